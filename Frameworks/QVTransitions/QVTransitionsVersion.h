#pragma once
// The framework's exported version number and version string.
#include "QVTransitionsExport.h"

extern "C" {
QVTRANSITIONS_EXPORT extern const double QVTransitionsVersionNumber;
QVTRANSITIONS_EXPORT extern const unsigned char QVTransitionsVersionString[];
}
