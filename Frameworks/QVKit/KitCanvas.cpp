#include "KitCanvas.h"

#include "ColorConversion.h"
#include "Image.h"

#include <QPainter>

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

namespace {

// `image` moved right by fx and down by fy (each in [0, 1)), one pixel larger on each shifted
// axis; premultiplied pixels interpolate correctly as they are.
QImage subpixelShifted(const QImage &image, double fx, double fy)
{
    const int w = image.width() + (fx > 0 ? 1 : 0);
    const int h = image.height() + (fy > 0 ? 1 : 0);
    QImage out(w, h, platform::kCanvasFormat);
    if (out.isNull())
        return {};
    out.setColorSpace(image.colorSpace());
    const auto at = [&image](int x, int y) -> QRgb {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return 0;
        return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
    };
    // Weights of the pixel itself and of its left/upper neighbour, in 1/256ths.
    const int wx1 = int(std::lround(fx * 256)), wx0 = 256 - wx1;
    const int wy1 = int(std::lround(fy * 256)), wy0 = 256 - wy1;
    for (int y = 0; y < h; ++y) {
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p00 = at(x, y), p10 = at(x - 1, y), p01 = at(x, y - 1), p11 = at(x - 1, y - 1);
            const int k00 = wx0 * wy0, k10 = wx1 * wy0, k01 = wx0 * wy1, k11 = wx1 * wy1;
            const auto mix = [&](int shift) {
                const int v = int((p00 >> shift) & 0xff) * k00 + int((p10 >> shift) & 0xff) * k10
                              + int((p01 >> shift) & 0xff) * k01 + int((p11 >> shift) & 0xff) * k11;
                return uint((v + 32768) >> 16);
            };
            dst[x] = (mix(24) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        }
    }
    return out;
}

} // namespace

void drawAt(QImage &canvas, const QImage &image, const QPointF &origin)
{
    const double x0 = std::floor(origin.x());
    const double y0 = std::floor(origin.y());
    const double fx = origin.x() - x0;
    const double fy = origin.y() - y0;
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (fx == 0 && fy == 0)
        painter.drawImage(QPointF(x0, y0), image);
    else
        painter.drawImage(QPointF(x0, y0), subpixelShifted(image, fx, fy));
}

QImage setMaskOnImage(const QImage &image, const QImage &mask)
{
    if (image.isNull() || mask.isNull() || !isRgbStyle(image))
        return {};
    const int w = image.width();
    const int h = image.height();
    QImage result = makeCanvas(w, h, image.colorSpace());
    if (result.isNull())
        return {};
    // The flat image: drawn into a canvas of its own size and colour space, its pixels as
    // they are.
    const QImage flat = image.convertToFormat(platform::kCanvasFormat);

    // The mask's grey samples, stretched over the whole image (with interpolation).
    QImage grey = mask.format() == QImage::Format_Grayscale8
                      ? mask
                      : mask.convertToFormat(QImage::Format_Grayscale8);
    if (grey.size() != image.size())
        grey = grey.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_Grayscale8);

    // Premultiplied pixels: the mask scales every channel alike; 0 keeps, 255 clears.
    for (int y = 0; y < h; ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(flat.constScanLine(y));
        const uchar *m = grey.constScanLine(y);
        QRgb *dst = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint keep = 255u - m[x];
            if (keep == 255u) {
                dst[x] = src[x];
            } else if (keep != 0u) {
                const QRgb p = src[x];
                const auto scale = [keep](uint c) { return (c * keep + 127u) / 255u; };
                dst[x] = qRgba(scale(qRed(p)), scale(qGreen(p)), scale(qBlue(p)), scale(qAlpha(p)));
            }
        }
    }
    return result;
}

QImage setImageOnImage(const QImage &base, const QImage &overlay, double width, double height)
{
    const auto w = truncatedSide(width);
    const auto h = truncatedSide(height);
    if (!w || !h || base.isNull() || !isRgbStyle(base))
        return {};
    const QColorSpace space = base.colorSpace();
    // The base covers (0, 0, width, height) with the sizes as given: for whole sizes that is
    // the canvas exactly, so resample it once instead of letting the painter interpolate.
    const QImage flatBase = base.convertToFormat(platform::kCanvasFormat);
    QImage canvas;
    if (width == *w && height == *h) {
        canvas = stretched(flatBase, QSize(*w, *h));
    } else {
        canvas = makeCanvas(*w, *h, space);
        if (canvas.isNull())
            return {};
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), flatBase);
    }
    if (canvas.isNull())
        return {};
    canvas.setColorSpace(space);

    if (!overlay.isNull()) {
        const double ow = overlay.width();
        const double oh = overlay.height();
        drawAt(canvas, matchedTo(overlay, space), QPointF((width - ow) * 0.5, (height - oh) * 0.5));
    }
    return canvas;
}

} // namespace kitcanvas
