#pragma once
// The pixel sizes the watchOS renderer has a round preview mask for: every export image and
// 1x and 2x preview of its slots, and the 56-pixel notification size at which that slot is
// named (its images are 55 and 110 pixels). Shared by the mask generator, which draws exactly
// these, and the renderer, which checks at compile time that every slot size is among them.

#include <algorithm>
#include <array>

inline constexpr std::array<int, 20> kQVWatchMaskSizes{48, 96,  80,  160, 172, 344, 56, 112, 55, 110,
                                                       88, 176, 196, 392, 480, 960, 58, 116, 87, 174};

constexpr bool qvWatchHasMaskFor(int pixels)
{
    return std::find(kQVWatchMaskSizes.begin(), kQVWatchMaskSizes.end(), pixels) != kQVWatchMaskSizes.end();
}
