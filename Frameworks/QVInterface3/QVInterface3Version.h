#pragma once
// The framework's exported version number and version string.
#include "QVInterface3Export.h"

extern "C" {
QVINTERFACE3_EXPORT extern const double QVInterface3VersionNumber;
QVINTERFACE3_EXPORT extern const unsigned char QVInterface3VersionString[];
}
