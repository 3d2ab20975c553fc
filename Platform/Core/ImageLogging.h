#pragma once
// The logging category of the image layer (decoders, rasteriser, colour conversion).
// Internal to PlatformCore.

#include <QLoggingCategory>

namespace platform {
Q_DECLARE_LOGGING_CATEGORY(lcImage)
}
