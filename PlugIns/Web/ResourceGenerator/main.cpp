// Draws the web renderer's resources and writes the resource file that compiles them into the
// plug-in. Run by the build:
//
//   web-resource-generator OUTPUT_FOLDER
//
// The only resource is the AlphaSpace background of the square canvas: fully transparent, since
// web clips and favicons keep the source's transparency. It is stretched over every canvas, so
// a small image serves every size.

#include "QVMaskResourceWriter.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto out = QVMaskResourceWriter::fromArguments("web-resource-generator", argc, argv);
    if (!out)
        return 2;
    if (!out->writeAlphaSpace(Qt::transparent) || !out->writeResourceFile(QStringLiteral("QVWebRenderer")))
        return 1;
    return 0;
}
