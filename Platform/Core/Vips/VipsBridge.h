#pragma once
// VipsBridge: the boundary between Qt images and libvips, internal to the image engine
// library (PlatformVips) that PlatformCore loads on first use.
//
// Every pixel-format change between a vips::VImage and a QImage happens here, so the rest of
// the image layer sees only kCanvasFormat on the Qt side and 8-bit straight (unpremultiplied)
// RGBA or grey on the vips side.
//
// Threading: all functions may be called from any thread once start() has returned true.
// Errors: the conversions throw vips::VError when libvips fails (a decode error surfaces here,
// because vips loads lazily and decodes while the pixels are written out).

#include <QImage>
#include <QSizeF>
#include <QString>

#include <vips/vips8>

namespace platform {

class VipsBridge {
public:
    // Starts libvips once per process (safe to call from many threads at once; later calls
    // return at once). False when libvips could not start; that is logged once.
    //
    // The operation cache is switched off: loaders are fed from caller-owned buffers, and a
    // cached operation keyed on a buffer's address could hand back an image for memory that has
    // since been freed and reused. Every loader but those of the formats the image layer reads
    // is blocked.
    static bool start();

    // A vips image as a canvas bitmap (kCanvasFormat, no colour space set: the caller tags it).
    // Accepts straight (unpremultiplied) images of 1 to 4 or more bands in any format libvips
    // can map to 8-bit sRGB: grey is spread to RGB, 16-bit and float reduced to 8 bits, a
    // missing alpha made opaque, bands past the fourth dropped. Colour management (ICC
    // profiles) is the caller's business and must be done before.
    static QImage toCanvas(const vips::VImage &image);

    // Same for a 4-band image whose colour is already premultiplied by its alpha (the result of
    // resampling premultiplied pixels). Values are rounded to 8 bits and colour is clamped to
    // alpha, since a resampling kernel with negative lobes can overshoot it.
    static QImage premultipliedToCanvas(const vips::VImage &image);

    // A QImage's pixels as a vips image that owns a copy of them: grey formats as one band
    // (B_W, or GREY16 for 16-bit grey), everything else as 4-band straight 8-bit sRGB-ordered
    // RGBA. No ICC profile is attached. A null QImage throws.
    static vips::VImage fromQImage(const QImage &image);

    // Runs the libvips loader `loader` ("pngload_buffer", "pdfload_buffer", ...) over `data`
    // with `options` (consumed; may be null). vips reads the bytes lazily and without copying:
    // `data` must stay alive and unchanged as long as the image or anything made from it.
    static vips::VImage loadBuffer(const char *loader, const QByteArray &data,
                                   vips::VOption *options = nullptr);

    // The size in points of page `page` (0-based) of a PDF document, to a hundredth of a point,
    // and the number of pages in *pageCount when that is not null. Parses the document; draws
    // nothing.
    static QSizeF pdfPageSize(const QByteArray &document, int page, int *pageCount = nullptr);

    // The text of a libvips error, trimmed, for the log. Clears libvips' error buffer.
    static QString errorText(const vips::VError &error);
};

} // namespace platform
