// Draws the iOS renderer's resources and writes the resource file that compiles them into the
// plug-in. Run by the build:
//
//   mobile-resource-generator OUTPUT_FOLDER

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mobile-resource-generator OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "mobile-resource-generator: cannot create %s\n", argv[1]);
        return 1;
    }

    // The background of the square canvas that small or non-square sources are centred on.
    // iOS icons have no alpha, so the bands around such a source are opaque white, the same
    // white every slot is flattened onto.
    QImage alphaSpace(16, 16, QImage::Format_RGB32);
    alphaSpace.fill(Qt::white);
    const QString alphaSpacePath = out.filePath(QStringLiteral("AlphaSpace.png"));
    if (!alphaSpace.save(alphaSpacePath, "PNG")) {
        std::fprintf(stderr, "mobile-resource-generator: cannot write %s\n", qPrintable(alphaSpacePath));
        return 1;
    }

    QFile qrc(out.filePath(QStringLiteral("QVMobileRenderer.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "mobile-resource-generator: cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream qrcText(&qrc);
    qrcText << "<RCC>\n  <qresource prefix=\"/QVMobileRenderer\">\n"
            << "    <file>AlphaSpace.png</file>\n"
            << "  </qresource>\n</RCC>\n";
    return 0;
}
