/*
 * Defines the image layer's logging category; qCInfo messages stay hidden by default.
 */
#include "ImageLogging.h"

namespace platform {
Q_LOGGING_CATEGORY(lcImage, "tandrel.platform.image", QtWarningMsg)
}
