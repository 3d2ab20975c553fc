/*
 * Defines the version constants; the header's extern declarations give them external linkage.
 */
#include "QVTransitionsVersion.h"

extern "C" {
const double QVTransitionsVersionNumber = 1.0;
const unsigned char QVTransitionsVersionString[] =
    "@(#)PROGRAM:QVTransitions  PROJECT:QVTransitions-1\n";
}
