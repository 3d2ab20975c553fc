#pragma once
// platform::Image stands for the desktop image object the kit and the renderers work with:
// a point size and a list of representations. A representation is either a bitmap (a QImage in
// the canvas format, tagged with its colour space) or a vector document (PDF or EPS) that is
// rasterised again at whatever pixel size is asked for.
//
// Image is a value type with implicit sharing: copies are cheap, and changing one copy (its
// point size, a PDF page selection) never changes another. Not thread-safe for one object;
// separate copies may be used on separate threads.

#include "PlatformCoreExport.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSharedDataPointer>
#include <QSizeF>

#include <algorithm>

namespace platform {

// The one pixel format of every canvas in the project (premultiplied 8-bit ARGB, QPainter's
// fastest). Images are converted to it when they enter the system.
inline constexpr QImage::Format kCanvasFormat = QImage::Format_ARGB32_Premultiplied;

struct PLATFORMCORE_EXPORT ImageRep {
    enum class Kind { Bitmap, Pdf, Eps };

    Kind kind = Kind::Bitmap;
    QImage bitmap;        // Bitmap: the pixels, in kCanvasFormat, with their colour space.
    QByteArray document;  // Pdf, Eps: the whole file.
    int page = 0;         // Pdf: the page drawn (0-based).
    int pageCount = 1;    // Pdf: pages in the document.
    QSizeF bounds;        // Pdf, Eps: the page (or bounding box) size in points.
    // Bitmap: the colour model of the file when its pixels were converted to sRGB on the way in
    // ("CMYK", "Grey" or "Lab"), so that the user can still be told what the file holds; empty
    // when the pixels are in the file's own colour space.
    QString sourceColorModel;
    // Bitmap: the pixel size of the source it was made from when that was larger and the bitmap
    // was shrunk to what the application uses of it (or a vector document drawn at that size);
    // empty when the bitmap holds the source at its own size.
    QSize sourcePixels;

    static ImageRep fromBitmap(const QImage &bitmap);

    bool isBitmap() const { return kind == Kind::Bitmap; }
    // Pixel counts as the representation reports them: a bitmap's own size; 0 for vector
    // documents, which match whatever device they are drawn on.
    int pixelsWide() const;
    int pixelsHigh() const;
};

class PLATFORMCORE_EXPORT Image {
public:
    Image();
    // A bitmap image whose point size equals its pixel size (72 dpi).
    explicit Image(const QImage &bitmap);
    Image(const QImage &bitmap, const QSizeF &pointSize);
    ~Image();
    Image(const Image &);
    Image &operator=(const Image &);
    Image(Image &&) noexcept;
    Image &operator=(Image &&) noexcept;

    // True when the image has no representation.
    bool isNull() const;

    QSizeF size() const;
    void setSize(const QSizeF &pointSize);

    const QList<ImageRep> &representations() const;
    QList<ImageRep> &representations();
    void addRepresentation(const ImageRep &rep);

    // A bitmap of the image drawn into rect's pixel size (rect.size() truncated), picking the
    // representation that fits best: a bitmap of exactly that size is returned as it is (shared,
    // not copied), a larger or smaller one is resampled, a vector document is rasterised at that
    // size. A null QImage when there is nothing to draw or the size is empty.
    QImage cgImageForProposedRect(const QRectF &rect) const;

private:
    struct Data;
    QSharedDataPointer<Data> d;
};

// Rasterises a PDF page or an EPS document at exactly `pixels`, stretched to fill it.
// Null on any failure (which is logged), and for a size over kMaxImageSide on a side or whose
// pixels would take more than the pixel budget (ImageSource.h). Safe on any thread.
//
// In this process by default; a process that must never interpret documents itself (the
// application) installs a rasteriser that hands the work to its decoding helper.
PLATFORMCORE_EXPORT QImage rasterizeVector(const ImageRep &rep, const QSize &pixels);
using VectorRasterizer = QImage (*)(const ImageRep &rep, const QSize &pixels);
PLATFORMCORE_EXPORT void setVectorRasterizer(VectorRasterizer rasterizer);
// The rasteriser of this process itself, whatever is installed.
PLATFORMCORE_EXPORT QImage rasterizeVectorHere(const ImageRep &rep, const QSize &pixels);

// The pixel size a source of `source` pixels is used at when no side may exceed `maxSide`: the
// source's own when it fits; else the longer side becomes maxSide and the other its share,
// computed in double precision, rounded to single precision and truncated (at least 1), as the
// record of the source image derives its tool image.
inline QSize fittedPixelSize(const QSize &source, int maxSide)
{
    const int w = source.width();
    const int h = source.height();
    if (w <= 0 || h <= 0 || maxSide <= 0 || (w <= maxSide && h <= maxSide))
        return source;
    if (w == h)
        return QSize(maxSide, maxSide);
    if (w > h)
        return QSize(maxSide, std::max(1, int(float(double(h) * maxSide / w))));
    return QSize(std::max(1, int(float(double(w) * maxSide / h))), maxSide);
}

// Whether every pixel of `bitmap` has alpha 255: always for formats without alpha; scanned for
// the canvas format and ARGB32; never for other formats, which are not worth a scan.
PLATFORMCORE_EXPORT bool isOpaque(const QImage &bitmap);

} // namespace platform
