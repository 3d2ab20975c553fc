// Draws the macOS renderer's mask images and its AlphaSpace background, and writes the resource
// file that compiles them into the plug-in. Run by the build:
//
//   mask-generator OUTPUT_FOLDER
//
// Corner masks: a folder per code with one mask per pixel size the renderer masks at, each drawn
// at its own size so that its edge stays crisp. The code is the corner radius in per cent of the
// side. Shape masks: one 1024-pixel image per shape in the folder "Mask", which the mask function
// stretches over any size. Masks are grey without alpha: black keeps the icon, white cuts it.

#include "QVMacMaskCodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

// Every pixel size the renderer masks at: its export images and previews.
constexpr int kMaskSizes[] = {16, 32, 64, 128, 256, 512, 1024};
constexpr int kShapeSize = 1024;

enum Shape {
    Circle = kQVShapeMaskCircle - 1000,
    Superellipse = kQVShapeMaskSuperellipse - 1000,
    InsetRoundedSquare = kQVShapeMaskAppIconGrid - 1000,
};

// A white canvas with `path` filled black, anti-aliased, as an 8-bit grey image.
QImage maskFor(int side, const QPainterPath &path)
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    painter.end();
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

QPainterPath roundedSquare(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// |x|^n + |y|^n = 1 over the whole square: the continuous-curvature "squircle".
QPainterPath superellipse(int side, double exponent)
{
    QPainterPath path;
    const double half = side / 2.0;
    constexpr int kSteps = 1440;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = 2 * M_PI * i / kSteps;
        const double c = std::cos(t);
        const double s = std::sin(t);
        const double x = half + half * std::copysign(std::pow(std::abs(c), 2.0 / exponent), c);
        const double y = half + half * std::copysign(std::pow(std::abs(s), 2.0 / exponent), s);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    path.closeSubpath();
    return path;
}

QPainterPath shapePath(Shape shape)
{
    const double side = kShapeSize;
    switch (shape) {
    case Circle: {
        QPainterPath path;
        path.addEllipse(QRectF(0, 0, side, side));
        return path;
    }
    case Superellipse:
        return superellipse(kShapeSize, 5.0);
    case InsetRoundedSquare: {
        // The desktop's app-icon grid: a square of 824/1024 of the side, corner radius 22.5 %.
        const double inner = side * 824.0 / 1024.0;
        const double margin = (side - inner) / 2;
        return roundedSquare(QRectF(margin, margin, inner, inner), inner * 0.225);
    }
    }
    return {};
}

bool save(const QImage &image, const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG")) {
        std::fprintf(stderr, "mask-generator: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mask-generator OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QStringList files;

    for (const int code : kQVCornerMaskCodes) {
        for (const int side : kMaskSizes) {
            const QString name = QStringLiteral("%1/Mask%2.png").arg(code).arg(side);
            const QImage mask = maskFor(side, roundedSquare(QRectF(0, 0, side, side), side * code / 100.0));
            if (!save(mask, out.filePath(name)))
                return 1;
            files << name;
        }
    }
    for (const int code : kQVShapeMaskCodes) {
        const Shape shape = Shape(code - 1000);
        const QString name = QStringLiteral("Mask/Mask%1.png").arg(int(shape));
        if (!save(maskFor(kShapeSize, shapePath(shape)), out.filePath(name)))
            return 1;
        files << name;
    }

    // The background of the square canvas that small or non-square sources are centred on:
    // transparent, so the icon keeps the source's own transparency around it.
    QImage alphaSpace(16, 16, QImage::Format_ARGB32);
    alphaSpace.fill(Qt::transparent);
    if (!save(alphaSpace, out.filePath(QStringLiteral("AlphaSpace.png"))))
        return 1;
    files << QStringLiteral("AlphaSpace.png");

    QFile qrc(out.filePath(QStringLiteral("QVDesktopRenderer.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "mask-generator: cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream qrcText(&qrc);
    qrcText << "<RCC>\n  <qresource prefix=\"/QVDesktopRenderer\">\n";
    for (const QString &file : files)
        qrcText << "    <file>" << file << "</file>\n";
    qrcText << "  </qresource>\n</RCC>\n";
    return 0;
}
