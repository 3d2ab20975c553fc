/*
 * Keeps a point size and a list of representations in one shared block, and turns them into a
 * bitmap of whatever pixel size is asked for. Copies share the block until a non-const member
 * reaches through `d`, which detaches it first. A request chooses one representation, which is
 * then returned as it stands, resampled, or passed to rasterizeVector. The opacity scan at the end
 * works on a bare bitmap and uses none of that state.
 */
#include "Image.h"

#include <QColorSpace>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

ImageRep ImageRep::fromBitmap(const QImage &bitmap)
{
    ImageRep rep;
    rep.kind = Kind::Bitmap;
    // A bitmap already in the canvas format is shared, not copied.
    rep.bitmap = bitmap.format() == kCanvasFormat ? bitmap : bitmap.convertToFormat(kCanvasFormat);
    return rep;
}

int ImageRep::pixelsWide() const
{
    return kind == Kind::Bitmap ? bitmap.width() : 0;
}

int ImageRep::pixelsHigh() const
{
    return kind == Kind::Bitmap ? bitmap.height() : 0;
}

struct Image::Data : QSharedData {
    QSizeF size{0, 0};
    QList<ImageRep> reps;
};

Image::Image() : d(new Data) {}

Image::Image(const QImage &bitmap) : Image(bitmap, QSizeF(bitmap.size())) {}

Image::Image(const QImage &bitmap, const QSizeF &pointSize) : d(new Data)
{
    // A null bitmap adds no representation and its point size is dropped, so isNull() holds and
    // size() stays 0 x 0.
    if (bitmap.isNull())
        return;
    d->size = pointSize;
    d->reps.append(ImageRep::fromBitmap(bitmap));
}

// Defaulted here, where Data is complete: QSharedDataPointer needs the full type to copy or delete
// it.
Image::~Image() = default;
Image::Image(const Image &) = default;
Image &Image::operator=(const Image &) = default;
Image::Image(Image &&) noexcept = default;
Image &Image::operator=(Image &&) noexcept = default;

bool Image::isNull() const { return d->reps.isEmpty(); }
QSizeF Image::size() const { return d->size; }
void Image::setSize(const QSizeF &pointSize) { d->size = pointSize; }
const QList<ImageRep> &Image::representations() const { return d->reps; }
// Detaches even when the caller only reads; the const overload does not.
QList<ImageRep> &Image::representations() { return d->reps; }
void Image::addRepresentation(const ImageRep &rep) { d->reps.append(rep); }

namespace {

// The representation to draw at `want` pixels: the smallest bitmap that covers it, else the
// largest bitmap; a vector document beats a bitmap that would have to be enlarged.
const ImageRep *bestRepresentation(const QList<ImageRep> &reps, const QSize &want)
{
    const ImageRep *covering = nullptr;
    const ImageRep *largest = nullptr;
    const ImageRep *vector = nullptr;
    for (const ImageRep &rep : reps) {
        if (!rep.isBitmap()) {
            if (!vector)
                vector = &rep;
            continue;
        }
        if (rep.bitmap.isNull())
            continue;
        const QSize s = rep.bitmap.size();
        // Both sides must cover. For 100 x 100 wanted from 80, 400 and 200 pixel squares, 400 is
        // taken first and 200 then replaces it. Areas are 64-bit because the product of two sides
        // can overflow int.
        if (s.width() >= want.width() && s.height() >= want.height()
            && (!covering || qint64(s.width()) * s.height()
                                 < qint64(covering->bitmap.width()) * covering->bitmap.height()))
            covering = &rep;
        if (!largest || qint64(s.width()) * s.height()
                            > qint64(largest->bitmap.width()) * largest->bitmap.height())
            largest = &rep;
    }
    if (covering)
        return covering;
    if (vector)
        return vector;
    return largest;
}

} // namespace

QImage Image::cgImageForProposedRect(const QRectF &rect) const
{
    // Truncation makes a side below one pixel 0, which gives a null image.
    const QSize want(int(rect.width()), int(rect.height()));
    if (want.width() <= 0 || want.height() <= 0)
        return {};
    const ImageRep *rep = bestRepresentation(d->reps, want);
    if (!rep)
        return {};
    if (!rep->isBitmap())
        return rasterizeVector(*rep, want);
    if (rep->bitmap.size() == want)
        return rep->bitmap;
    QImage scaled = rep->bitmap.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.format() != kCanvasFormat)
        scaled = scaled.convertToFormat(kCanvasFormat);
    scaled.setColorSpace(rep->bitmap.colorSpace());
    return scaled;
}

bool isOpaque(const QImage &bitmap)
{
    if (!bitmap.hasAlphaChannel())
        return true;
    if (bitmap.format() != QImage::Format_ARGB32_Premultiplied && bitmap.format() != QImage::Format_ARGB32)
        return false;
    const int w = bitmap.width();
    const int h = bitmap.height();
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
        // ANDing keeps the alpha byte at 0xFF only while every pixel has it: one alpha of 0xFE
        // clears a bit for good.
        QRgb all = 0xFF000000u;
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: an export's source is a megapixel, scanned on its way out.
        __m128i all4 = _mm_set1_epi32(-1);
        for (; x + 4 <= w; x += 4)
            all4 = _mm_and_si128(all4, _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)));
        // Folds the four lanes into the lowest one. In a row of 10 pixels, 8 pass through here and
        // the loop below takes the last 2.
        all4 = _mm_and_si128(all4, _mm_srli_si128(all4, 8));
        all4 = _mm_and_si128(all4, _mm_srli_si128(all4, 4));
        all &= QRgb(_mm_cvtsi128_si32(all4));
#endif
        for (; x < w; ++x)
            all &= row[x];
        if ((all & 0xFF000000u) != 0xFF000000u)
            return false;
    }
    return true;
}

} // namespace platform
