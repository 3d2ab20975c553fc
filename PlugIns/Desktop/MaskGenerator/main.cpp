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
#include "QVMaskResourceWriter.h"

#include <QCoreApplication>
#include <QPainterPath>

#include <cmath>

namespace {

// Every pixel size the renderer masks at: its export images and previews.
constexpr int kMaskSizes[] = {16, 32, 64, 128, 256, 512, 1024};
constexpr int kShapeSize = 1024;

enum Shape {
    Circle = kQVShapeMaskCircle - 1000,
    Superellipse = kQVShapeMaskSuperellipse - 1000,
    InsetRoundedSquare = kQVShapeMaskAppIconGrid - 1000,
};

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto out = QVMaskResourceWriter::fromArguments("mask-generator", argc, argv);
    if (!out)
        return 2;

    for (const int code : kQVCornerMaskCodes) {
        for (const int side : kMaskSizes) {
            const QString name = QStringLiteral("%1/Mask%2.png").arg(code).arg(side);
            const QPainterPath corners = roundedSquare(QRectF(0, 0, side, side), side * code / 100.0);
            if (!out->write(name, QVMaskResourceWriter::maskFor(side, corners)))
                return 1;
        }
    }
    for (const int code : kQVShapeMaskCodes) {
        const Shape shape = Shape(code - 1000);
        const QString name = QStringLiteral("Mask/Mask%1.png").arg(int(shape));
        if (!out->write(name, QVMaskResourceWriter::maskFor(kShapeSize, shapePath(shape))))
            return 1;
    }

    // Transparent, so the icon keeps the source's own transparency around it.
    if (!out->writeAlphaSpace(Qt::transparent) || !out->writeResourceFile(QStringLiteral("QVDesktopRenderer")))
        return 1;
    return 0;
}
