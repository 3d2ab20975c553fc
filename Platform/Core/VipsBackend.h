#pragma once
// VipsBackend: the part of the image layer that needs libvips (decoding the raster formats Qt
// does not handle, PDF pages, and colour conversion through non-RGB profiles), internal to
// PlatformCore.
//
// libvips and what it pulls in (poppler, ImageMagick, the codec libraries: over a hundred
// shared objects) cost every process tens of milliseconds in the dynamic loader before main,
// although most processes (the render host reading a PNG, the tests, the shell until a
// non-PNG file is opened) never touch it. So that code lives in a library of its own,
// libPlatformVips, installed next to PlatformCore, which vipsBackend() loads on first use.
//
// The interface passes Qt types only, so the backend does not link PlatformCore; both are
// built from one tree and the version field guards against a stale copy.
//
// Threading: vipsBackend() may be called from any thread (it loads once); the functions are
// safe on any thread.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cmath>

namespace platform {

// The resolution of a file in dots per inch, from pixels per millimetre as libvips describes it:
// 1.0 is what libvips leaves when a file has none (and its own writers store that 1.0 as 25.4
// dpi, so it comes back the same), which says nothing, as does nonsense; 72 dpi then.
inline double dotsPerInch(double pixelsPerMm)
{
    if (pixelsPerMm == 1.0)
        return 72.0;
    const double dpi = pixelsPerMm * 25.4;
    if (!(dpi >= 1.0 && dpi <= 100000.0))
        return 72.0;
    // PNG keeps whole pixels per metre, which cannot hold a whole dpi exactly (144 dpi is
    // stored as 5669, 143.9926 dpi); within that rounding, the whole number is what was meant.
    const double whole = std::round(dpi);
    if (std::abs(dpi - whole) <= 0.02)
        return whole;
    return dpi;
}

// A raster file as libvips decoded it.
struct VipsRaster {
    enum class Status { Ok, NotImage, TooLarge, Damaged, OutOfMemory };
    Status status = Status::Damaged;
    QImage bitmap;       // Ok: kCanvasFormat, colour space set
    QSizeF size;         // Ok: in points (of the source, however large the bitmap)
    QSize sourcePixels;  // Ok, TooLarge: the source's upright size in pixels
    QString sourceModel; // Ok: "CMYK", "Grey", "Lab" when converted from that, else empty
};

struct VipsDecodeOptions {
    int maxSide = 0; // sides over this are refused (TooLarge) before the pixels are decoded
    int fitSide = 0; // 0: the source's own size; else shrunk while decoding to
                     // fittedPixelSize(upright source size, fitSide)
};

struct VipsBackend {
    int version;

    // Decodes with the libvips loader `loader` ("pngload", "magickload", ...; the buffer or
    // source variant is chosen here), or, when null, the one libvips picks provided it is one of
    // PNG, JPEG, TIFF, GIF, WebP and SVG (anything else is NotImage). With `fd` >= 0 the file
    // behind the descriptor is streamed from its start and `data` is not used.
    VipsRaster (*loadRaster)(const QByteArray &data, int fd, const char *loader,
                             const VipsDecodeOptions &options);

    // The size in points of page `page` (0-based) of a PDF, and the page count in *pageCount
    // when not null. False on failure, with libvips' error text in *error.
    bool (*pdfPageSize)(const QByteArray &document, int page, QSizeF *size, int *pageCount,
                        QString *error);

    // Page `page` of a PDF drawn at exactly `pixels` (kCanvasFormat, sRGB); null on failure
    // (logged). `maxSide` bounds the intermediate drawing.
    QImage (*rasterizePdf)(const QByteArray &document, int page, const QSize &pixels,
                           int maxSide);

    // A PNG (Ghostscript's page) decoded to kCanvasFormat, sRGB; null when it fails or is not
    // exactly `pixels` (logged).
    QImage (*decodePng)(const QByteArray &png, const QSize &pixels);

    // Converts `bitmap` from the ICC profile `sourceProfile` to `targetProfile` (empty: the
    // engine's own sRGB) with `intent` (a RenderingIntent). No colour space is set on the result;
    // null on failure (logged).
    QImage (*convertColour)(const QImage &bitmap, const QByteArray &sourceProfile,
                            const QByteArray &targetProfile, int intent);
};

inline constexpr int kVipsBackendVersion = 2;

// The backend, loaded and started on first call; null when the library is missing or libvips
// could not start (logged once).
const VipsBackend *vipsBackend();

} // namespace platform

// The backend library's one exported symbol.
#define TANDREL_VIPS_BACKEND_ENTRY "tandrel_platform_vips_backend"
