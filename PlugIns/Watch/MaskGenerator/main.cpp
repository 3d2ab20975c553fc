// Draws the watchOS renderer's round preview masks and its AlphaSpace background, and writes the
// resource file that compiles them into the plug-in. Run by the build:
//
//   watch-mask-generator OUTPUT_FOLDER
//
// One mask per pixel size ("Mask/Mask<px>.png"), each drawn at its own size so that the edge of
// the disc stays crisp: the disc fills the square, black inside (kept), white outside (cut),
// grey without alpha.

#include "QVWatchMaskSizes.h"
#include "QVMaskResourceWriter.h"

#include <QCoreApplication>
#include <QPainterPath>

namespace {

QPainterPath disc(int side)
{
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, side, side));
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto out = QVMaskResourceWriter::fromArguments("watch-mask-generator", argc, argv);
    if (!out)
        return 2;

    for (const int side : kQVWatchMaskSizes) {
        if (!out->write(QStringLiteral("Mask/Mask%1.png").arg(side), QVMaskResourceWriter::maskFor(side, disc(side))))
            return 1;
    }

    // Opaque white, the same white every slot is flattened onto, so the bands around a
    // non-square source match the files, which have no transparency.
    if (!out->writeAlphaSpace(Qt::white) || !out->writeResourceFile(QStringLiteral("QVWatchRenderer")))
        return 1;
    return 0;
}
