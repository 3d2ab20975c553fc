/*
 * Sizes here are counted in pixels first, and that count drives the rest: it is the rectangle a
 * bitmap is rendered into and the point size of each converted image. The six colour conversions
 * share one helper that renders through bitmapImageRepresentation, so they leave the given image
 * resized, while copyCGImage renders without resizing. CGImageNoAlphaWithSize chains both paths,
 * converting first and then copying the converted image. A side that is unusable, or a step that
 * yields no bitmap, ends the chain with a null result.
 */
#include "BitmapRepresentationCategory.h"

#include "KitCanvas.h"

#include <QPainter>

#include <algorithm>

using platform::Image;
using platform::ImageRep;

namespace BitmapRepresentationCategory {

namespace {

enum class Axis { Wide, High };

// Each axis is measured separately, so the two sides may come from different representations:
// bitmaps of 100x300 and 200x50 give 200x300. A bitmap wins even when smaller: a bitmap 64 wide
// beside another kind 512 wide gives 64.
qint64 pixelCount(const Image &image, Axis axis)
{
    qint64 bitmapMax = 0;
    qint64 otherMax = 0;
    for (const ImageRep &rep : image.representations()) {
        const qint64 n = axis == Axis::Wide ? rep.pixelsWide() : rep.pixelsHigh();
        if (n <= 0)
            continue;
        qint64 &slot = rep.isBitmap() ? bitmapMax : otherMax;
        slot = std::max(slot, n);
    }
    if (bitmapMax != 0)
        return bitmapMax;
    if (otherMax != 0)
        return otherMax;
    return qint64(axis == Axis::Wide ? image.size().width() : image.size().height());
}

enum class Operation { Convert, Retag };

// The intent matters to Convert only; Retag ignores it. The new image takes its point size from
// the source image's pixel size, not from the bitmap returned.
Image converted(Image &image, const QColorSpace &target, Operation op,
                platform::RenderingIntent intent = platform::RenderingIntent::Default)
{
    const QImage rep = bitmapImageRepresentation(image);
    if (rep.isNull())
        return {};
    const QImage out = op == Operation::Retag ? platform::retagColorSpace(rep, target)
                                              : platform::convertToColorSpace(rep, target, intent);
    if (out.isNull())
        return {};
    return Image(out, pixelSize(image));
}

// The drawing of a vector document at its own point size, as a bitmap of that many pixels.
QImage rasterizedAtPointSize(const ImageRep &rep)
{
    // Fractions are dropped, so bounds of 595.3 x 841.9 give 595x841 pixels, and a side below one
    // point gives no bitmap.
    const auto w = kitcanvas::truncatedSide(rep.bounds.width());
    const auto h = kitcanvas::truncatedSide(rep.bounds.height());
    if (!w || !h)
        return {};
    return platform::rasterizeVector(rep, QSize(*w, *h));
}

} // namespace

qint64 pixelsWide(const Image &image) { return pixelCount(image, Axis::Wide); }
qint64 pixelsHigh(const Image &image) { return pixelCount(image, Axis::High); }
QSizeF pixelSize(const Image &image) { return QSizeF(pixelsWide(image), pixelsHigh(image)); }

QImage bitmapImageRepresentation(Image &image)
{
    const QSizeF pixels = pixelSize(image);
    const auto w = kitcanvas::truncatedSide(pixels.width());
    const auto h = kitcanvas::truncatedSide(pixels.height());
    // Leaving before setSize keeps an image without usable pixels unchanged.
    if (!w || !h)
        return {};
    // With the point size equal to the proposed rectangle, one point is one pixel. The new size
    // stays even if the rendering below returns null.
    image.setSize(QSizeF(*w, *h));
    return image.cgImageForProposedRect(QRectF(0, 0, *w, *h));
}

Image rgbaImage(Image &image)
{
    return converted(image, platform::genericRGBColorSpace(), Operation::Convert);
}

Image sRGBImage(Image &image)
{
    return converted(image, platform::sRGBColorSpace(), Operation::Convert);
}

Image rgbaImageRetagged(Image &image)
{
    return converted(image, platform::genericRGBColorSpace(), Operation::Retag);
}

Image sRGBImageRetagged(Image &image)
{
    return converted(image, platform::sRGBColorSpace(), Operation::Retag);
}

Image rgbaImageWithIntent(Image &image, platform::RenderingIntent intent)
{
    return converted(image, platform::genericRGBColorSpace(), Operation::Convert, intent);
}

Image sRGBImageWithIntent(Image &image, platform::RenderingIntent intent)
{
    return converted(image, platform::sRGBColorSpace(), Operation::Convert, intent);
}

QImage copyCGImage(Image &image)
{
    if (image.isNull())
        return {};
    // The first representation alone picks the path: a PDF followed by bitmaps is still
    // rasterised. It is held by reference so that the page choice reaches the image itself.
    ImageRep &first = image.representations().first();
    switch (first.kind) {
    case ImageRep::Kind::Pdf:
        first.page = 0;
        return rasterizedAtPointSize(first);
    case ImageRep::Kind::Eps:
        return rasterizedAtPointSize(first);
    case ImageRep::Kind::Bitmap:
        break;
    }
    // The size is that of the whole image, not of the first bitmap: a 16-pixel one followed by a
    // 64-pixel one asks for 64.
    const QSizeF pixels = pixelSize(image);
    const auto w = kitcanvas::truncatedSide(pixels.width());
    const auto h = kitcanvas::truncatedSide(pixels.height());
    if (!w || !h)
        return {};
    return image.cgImageForProposedRect(QRectF(0, 0, *w, *h));
}

QImage copyCGImageRescaleImageToSize(Image &image, const QSizeF &size)
{
    // Checked before copying, so a bad size costs no rendering and leaves a PDF's page alone.
    const auto w = kitcanvas::truncatedSide(size.width());
    const auto h = kitcanvas::truncatedSide(size.height());
    if (!w || !h)
        return {};
    const QImage source = copyCGImage(image);
    if (source.isNull() || !kitcanvas::isRgbStyle(source))
        return {};
    return kitcanvas::stretched(source, QSize(*w, *h));
}

QImage CGImageNoAlphaWithSize(Image &image, const QSizeF &size)
{
    const auto w = kitcanvas::truncatedSide(size.width());
    const auto h = kitcanvas::truncatedSide(size.height());
    if (!w || !h)
        return {};
    Image generic = rgbaImage(image);
    const QImage source = copyCGImage(generic);
    if (source.isNull())
        return {};
    // An opaque bitmap already at the size comes out of the white canvas as it went in. Every
    // iOS export file is such a picture (flattened when rendered), so it is handed back as a
    // read-only view of the same pixels: premultiplied ARGB32 with alpha 255 is RGB32's layout.
    if (source.size() == QSize(*w, *h) && source.format() == QImage::Format_RGB32)
        return source;
    if (source.size() == QSize(*w, *h) && source.format() == QImage::Format_ARGB32_Premultiplied
        && platform::isOpaque(source)) {
        // The view does not own its pixels. This heap copy shares them with source and keeps them
        // alive until the view's last user is gone, when the cleanup function deletes it; a local
        // QImage would leave the view dangling.
        auto *held = new QImage(source);
        QImage view(held->constBits(), *w, *h, held->bytesPerLine(), QImage::Format_RGB32,
                    [](void *info) { delete static_cast<QImage *>(info); }, held);
        view.setColorSpace(source.colorSpace());
        return view;
    }
    // An opaque canvas: the first byte of each 32-bit pixel is unused.
    QImage canvas(*w, *h, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    // New canvas memory is uninitialised, and the source blends over it: black at alpha 128 ends
    // up as a grey near 127.
    canvas.fill(Qt::white);
    canvas.setColorSpace(source.colorSpace());
    QPainter painter(&canvas);
    painter.drawImage(QPointF(0, 0), kitcanvas::stretched(source, QSize(*w, *h)));
    painter.end();
    return canvas;
}

} // namespace BitmapRepresentationCategory
