#include "IccProfile.h"

namespace platform {

QByteArray IccProfile::dataColourSpace(const QByteArray &profile)
{
    // The 128-byte header holds the signature at offset 16.
    constexpr qsizetype kHeaderSize = 128;
    if (profile.size() < kHeaderSize)
        return {};
    return profile.mid(16, 4);
}

} // namespace platform
