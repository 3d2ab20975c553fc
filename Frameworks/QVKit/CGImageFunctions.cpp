#include "CGImageFunctions.h"

#include "Image.h"
#include "KitCanvas.h"

#include <QPainter>

using namespace kitcanvas;

extern "C" {

QImage CGImageRescaleImageFromCGImage(const QImage &source, double width, double height)
{
    const auto w = truncatedSide(width);
    const auto h = truncatedSide(height);
    if (!w || !h || source.isNull())
        return {};
    // The device colour space is the display's, taken as sRGB on this platform.
    const QColorSpace device(QColorSpace::SRgb);
    // A new canvas starts transparent and the source covers it whole, so the resampled source
    // is the result; a null image here is a canvas that could not be allocated.
    QImage result = stretched(matchedTo(source, device), QSize(*w, *h));
    if (result.isNull())
        return {};
    result.setColorSpace(device);
    return result;
}

QImage CGImageSetMaskOnImage(const QImage &image, const QImage &mask)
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

QImage CGImageSetImageOnImage(const QImage &base, const QImage &overlay, double width, double height)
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
}
