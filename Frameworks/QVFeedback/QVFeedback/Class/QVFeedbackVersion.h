#pragma once
// The framework's exported version number and version string.
#include "QVFeedbackExport.h"

extern "C" {
QVFEEDBACK_EXPORT extern const double QVFeedbackVersionNumber;
QVFEEDBACK_EXPORT extern const unsigned char QVFeedbackVersionString[];
}
