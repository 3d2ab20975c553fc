// Draws the web renderer's resources and writes the resource file that compiles them into the
// plug-in. Run by the build:
//
//   web-resource-generator OUTPUT_FOLDER
//
// The only resource is the AlphaSpace background of the square canvas: fully transparent, since
// web clips and favicons keep the source's transparency. It is stretched over every canvas, so
// a small image serves every size.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: web-resource-generator OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "web-resource-generator: cannot create %s\n", argv[1]);
        return 1;
    }
    const QDir out(folder);

    QImage alphaSpace(16, 16, QImage::Format_ARGB32);
    alphaSpace.fill(Qt::transparent);
    if (!alphaSpace.save(out.filePath(QStringLiteral("AlphaSpace.png")), "PNG")) {
        std::fprintf(stderr, "web-resource-generator: cannot write AlphaSpace.png\n");
        return 1;
    }

    QFile qrc(out.filePath(QStringLiteral("QVWebRenderer.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "web-resource-generator: cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream text(&qrc);
    text << "<RCC>\n  <qresource prefix=\"/QVWebRenderer\">\n    <file>AlphaSpace.png</file>\n"
            "  </qresource>\n</RCC>\n";
    return 0;
}
