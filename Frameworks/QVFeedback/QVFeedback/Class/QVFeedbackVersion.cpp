/*
 * Defines the framework's two exported version constants; the header's extern declarations give
 * these const objects external linkage.
 */
#include "QVFeedbackVersion.h"

extern "C" {
const double QVFeedbackVersionNumber = 1.0;
const unsigned char QVFeedbackVersionString[] = "@(#)PROGRAM:QVFeedback  PROJECT:QVFeedback-1\n";
}
