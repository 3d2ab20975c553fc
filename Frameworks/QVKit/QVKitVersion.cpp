/*
 * Defines the version constants; the header's extern declarations give them external linkage.
 */
#include "QVKitVersion.h"

extern "C" {
const double QVKitVersionNumber = 1.0;
const unsigned char QVKitVersionString[] = "@(#)PROGRAM:QVKit  PROJECT:QVKit-1\n";
}
