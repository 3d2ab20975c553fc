#pragma once
// The kit's exported version number and version string.
#include "QVKitExport.h"

extern "C" {
QVKIT_EXPORT extern const double QVKitVersionNumber;
QVKIT_EXPORT extern const unsigned char QVKitVersionString[];
}
