#pragma once
// The mask codes the macOS renderer ships masks for (its mask generator draws exactly these),
// for the panel that offers them. A corner code is the corner radius in per cent of the side
// (folder "<code>", one mask per pixel size); a shape code above 1000 names one stretched shape
// ("Mask/Mask<code - 1000>").

#include <array>

inline constexpr std::array<int, 7> kQVCornerMaskCodes{5, 10, 12, 16, 20, 22, 25};

inline constexpr int kQVShapeMaskCircle = 1001;
inline constexpr int kQVShapeMaskSuperellipse = 1002;
inline constexpr int kQVShapeMaskAppIconGrid = 1003; // the inset rounded square of app icons
inline constexpr std::array<int, 3> kQVShapeMaskCodes{kQVShapeMaskCircle, kQVShapeMaskSuperellipse,
                                                      kQVShapeMaskAppIconGrid};
