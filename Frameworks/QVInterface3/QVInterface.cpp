/*
 * Builds the framework's one-sentence description at each call, putting in the exported version
 * number with one decimal place, so 3 reads as 3.0.
 */
#include "QVInterface.h"

#include "QVInterface3Version.h"

QString QVInterface::frameworkDescription()
{
    return QStringLiteral("QVInterface3 %1: Tandrel's interface controls (styled, image, text and "
                          "window buttons, the alert panel, progress and level bars, sliders, "
                          "tables with an empty placeholder, mark rows, separators, lines and "
                          "backgrounds).")
        .arg(QVInterface3VersionNumber, 0, 'f', 1);
}
