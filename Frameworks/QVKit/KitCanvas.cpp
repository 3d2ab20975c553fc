#include "KitCanvas.h"

#include "ColorConversion.h"
#include "Image.h"

#include <cmath>

namespace kitcanvas {

namespace {
// Beyond this a side cannot be a canvas here: the image sources refuse anything larger, and
// QImage's own byte counts overflow far earlier than int does.
constexpr double kMaxCanvasSide = 32768;
} // namespace

std::optional<int> truncatedSide(double value)
{
    if (!std::isfinite(value) || value >= kMaxCanvasSide + 1)
        return std::nullopt;
    const int side = int(value); // truncation toward zero, as the callers' sizes require
    if (side <= 0)
        return std::nullopt;
    return side;
}

QImage makeCanvas(int w, int h, const QColorSpace &space)
{
    QImage canvas(w, h, platform::kCanvasFormat);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::transparent);
    if (space.isValid())
        canvas.setColorSpace(space);
    return canvas;
}

bool isRgbStyle(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return false;
    default:
        return true;
    }
}

QImage matchedTo(const QImage &image, const QColorSpace &space)
{
    QImage canvasImage = image.format() == platform::kCanvasFormat
                             ? image
                             : image.convertToFormat(platform::kCanvasFormat);
    const QColorSpace srgb(QColorSpace::SRgb);
    const QColorSpace from = image.colorSpace().isValid() ? image.colorSpace() : srgb;
    const QColorSpace to = space.isValid() ? space : srgb;
    if (from != to)
        return platform::convertToColorSpace(canvasImage, to);
    return canvasImage;
}

QImage stretched(const QImage &image, const QSize &size)
{
    if (image.size() == size)
        return image;
    QImage out = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (out.format() != platform::kCanvasFormat)
        out = out.convertToFormat(platform::kCanvasFormat);
    out.setColorSpace(image.colorSpace());
    return out;
}

} // namespace kitcanvas
