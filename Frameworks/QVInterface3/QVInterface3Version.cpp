/*
 * Defines the two version constants; the header's extern declarations give these consts external
 * linkage.
 */
#include "QVInterface3Version.h"

extern "C" {
const double QVInterface3VersionNumber = 1.0;
const unsigned char QVInterface3VersionString[] = "@(#)PROGRAM:QVInterface3  PROJECT:QVInterface3-1\n";
}
