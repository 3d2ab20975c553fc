// Draws the iOS renderer's resources and writes the resource file that compiles them into the
// plug-in. Run by the build:
//
//   mobile-resource-generator OUTPUT_FOLDER

#include "QVMaskResourceWriter.h"

#include <QCoreApplication>
#include <QImage>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto out = QVMaskResourceWriter::fromArguments("mobile-resource-generator", argc, argv);
    if (!out)
        return 2;

    // The background of the square canvas that small or non-square sources are centred on.
    // iOS icons have no alpha, so the bands around such a source are opaque white, the same
    // white every slot is flattened onto; the file has no alpha either.
    QImage alphaSpace(16, 16, QImage::Format_RGB32);
    alphaSpace.fill(Qt::white);
    if (!out->write(QStringLiteral("AlphaSpace.png"), alphaSpace)
        || !out->writeResourceFile(QStringLiteral("QVMobileRenderer")))
        return 1;
    return 0;
}
