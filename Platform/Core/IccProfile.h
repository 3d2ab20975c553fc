#pragma once
// IccProfile: the little the image layer reads from an ICC profile itself. Internal to
// PlatformCore. Pure functions; any thread.

#include <QByteArray>

namespace platform {

class IccProfile {
public:
    // The profile's data colour space signature from its header: "RGB ", "GRAY", "CMYK", ...
    // Empty when the bytes are too short to be a profile.
    static QByteArray dataColourSpace(const QByteArray &profile);

    // True for an RGB profile.
    static bool isRgb(const QByteArray &profile) { return dataColourSpace(profile) == "RGB "; }
};

} // namespace platform
