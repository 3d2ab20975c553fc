// Draws the watchOS renderer's round preview masks and its AlphaSpace background, and writes the
// resource file that compiles them into the plug-in. Run by the build:
//
//   watch-mask-generator OUTPUT_FOLDER
//
// One mask per pixel size ("Mask/Mask<px>.png"), each drawn at its own size so that the edge of
// the disc stays crisp: the disc fills the square, black inside (kept), white outside (cut),
// grey without alpha.

#include "QVWatchMaskSizes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

QImage discMask(int side)
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.end();
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

bool save(const QImage &image, const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG")) {
        std::fprintf(stderr, "watch-mask-generator: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: watch-mask-generator OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QStringList files;

    for (const int side : kQVWatchMaskSizes) {
        const QString name = QStringLiteral("Mask/Mask%1.png").arg(side);
        if (!save(discMask(side), out.filePath(name)))
            return 1;
        files << name;
    }

    // The background of the square canvas that small or non-square sources are centred on:
    // opaque white, the same white every slot is flattened onto, so the bands around a
    // non-square source match the files, which have no transparency.
    QImage alphaSpace(16, 16, QImage::Format_ARGB32);
    alphaSpace.fill(Qt::white);
    if (!save(alphaSpace, out.filePath(QStringLiteral("AlphaSpace.png"))))
        return 1;
    files << QStringLiteral("AlphaSpace.png");

    QFile qrc(out.filePath(QStringLiteral("QVWatchRenderer.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "watch-mask-generator: cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream qrcText(&qrc);
    qrcText << "<RCC>\n  <qresource prefix=\"/QVWatchRenderer\">\n";
    for (const QString &file : files)
        qrcText << "    <file>" << file << "</file>\n";
    qrcText << "  </qresource>\n</RCC>\n";
    return 0;
}
