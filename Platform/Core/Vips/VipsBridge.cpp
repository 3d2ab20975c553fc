#include "VipsBridge.h"

#include "Image.h"
#include "ImageLogging.h"

#include <algorithm>
#include <mutex>

using vips::VImage;

namespace platform {

namespace {

void forwardVipsMessage(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer)
{
    // libvips reports recoverable trouble (a damaged chunk it skipped, say) through GLib; keep
    // it in our log rather than on the terminal.
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL))
        qCWarning(lcImage, "%s: %s", domain, message);
    else
        qCDebug(lcImage, "%s: %s", domain, message);
}

// Writes an 8-bit 4-band vips image straight into a QImage's pixel buffer of `format` (an
// RGBA8888 variant, whose byte order is vips' band order), with no intermediate copy.
QImage writeRgba(const VImage &rgba, QImage::Format format)
{
    QImage out(rgba.width(), rgba.height(), format);
    if (out.isNull())
        throw vips::VError("out of memory for the image");
    // A 32-bit QImage row is exactly width * 4 bytes, so the buffer is one packed block.
    VImage target = VImage::new_from_memory(out.bits(), size_t(out.sizeInBytes()), out.width(),
                                            out.height(), 4, VIPS_FORMAT_UCHAR);
    rgba.write(target);
    return out;
}

// Four bands of 8-bit straight colour, whatever came in.
VImage toRgba8(VImage img)
{
    const VipsInterpretation interpretation = vips_image_guess_interpretation(img.get_image());
    const bool plain8 = img.format() == VIPS_FORMAT_UCHAR
                        && (interpretation == VIPS_INTERPRETATION_sRGB
                            || interpretation == VIPS_INTERPRETATION_RGB
                            || interpretation == VIPS_INTERPRETATION_B_W);
    if (!plain8 && interpretation != VIPS_INTERPRETATION_MULTIBAND
        && vips_colourspace_issupported(img.get_image()))
        img = img.colourspace(VIPS_INTERPRETATION_sRGB);
    if (img.format() != VIPS_FORMAT_UCHAR)
        img = img.cast(VIPS_FORMAT_UCHAR);

    switch (img.bands()) {
    case 1:
        return VImage::bandjoin({img, img, img}).bandjoin_const({255});
    case 2: {
        VImage grey = img[0];
        return VImage::bandjoin({grey, grey, grey, img[1]});
    }
    case 3:
        return img.bandjoin_const({255});
    case 4:
        return img;
    default:
        return img.extract_band(0, VImage::option()->set("n", 4));
    }
}

} // namespace

bool VipsBridge::start()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        if (VIPS_INIT("tandrel") != 0) {
            qCWarning(lcImage, "libvips could not start: %s", vips_error_buffer());
            vips_error_clear();
            return;
        }
        vips_cache_set_max(0);
        // Only the loaders of the formats the image layer reads may run, whatever libvips
        // would otherwise try on unknown bytes (its CSV, matrix, PPM, FITS, HEIF... loaders).
        vips_operation_block_set("VipsForeignLoad", TRUE);
        for (const char *own : {"VipsForeignLoadPng", "VipsForeignLoadJpeg", "VipsForeignLoadTiff",
                                "VipsForeignLoadNsgif", "VipsForeignLoadWebp", "VipsForeignLoadSvg",
                                "VipsForeignLoadPdf", "VipsForeignLoadMagick",
                                "VipsForeignLoadMagick7"})
            vips_operation_block_set(own, FALSE);
        g_log_set_handler("VIPS",
                          GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL
                                         | G_LOG_FLAG_RECURSION),
                          forwardVipsMessage, nullptr);
        started = true;
    });
    return started;
}

QImage VipsBridge::toCanvas(const VImage &image)
{
    const bool opaque = !image.has_alpha();
    VImage rgba = toRgba8(image);
    // Opaque pixels need no premultiplying: RGBX to ARGB32 is a byte swizzle for Qt.
    QImage out = writeRgba(rgba, opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888);
    out.convertTo(kCanvasFormat);
    return out;
}

QImage VipsBridge::premultipliedToCanvas(const VImage &image)
{
    VImage rgba = image;
    if (rgba.format() != VIPS_FORMAT_UCHAR) {
        // cast truncates; round to nearest first so a full 255 that came back as 254.9999
        // after resampling stays 255.
        rgba = (rgba + 0.5).cast(VIPS_FORMAT_UCHAR);
    }
    if (rgba.bands() != 4)
        throw vips::VError("premultiplied image without four bands");
    QImage out = writeRgba(rgba, QImage::Format_RGBA8888_Premultiplied);
    const qsizetype pixels = qsizetype(out.width()) * out.height();
    uchar *p = out.bits();
    for (qsizetype i = 0; i < pixels; ++i, p += 4) {
        const uchar a = p[3];
        p[0] = std::min(p[0], a);
        p[1] = std::min(p[1], a);
        p[2] = std::min(p[2], a);
    }
    out.convertTo(kCanvasFormat);
    return out;
}

VImage VipsBridge::fromQImage(const QImage &image)
{
    if (image.isNull())
        throw vips::VError("null image");

    QImage packed;
    int bands = 4;
    VipsBandFormat format = VIPS_FORMAT_UCHAR;
    VipsInterpretation interpretation = VIPS_INTERPRETATION_sRGB;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        packed = image;
        bands = 1;
        interpretation = VIPS_INTERPRETATION_B_W;
        break;
    case QImage::Format_Grayscale16:
        packed = image;
        bands = 1;
        format = VIPS_FORMAT_USHORT;
        interpretation = VIPS_INTERPRETATION_GREY16;
        break;
    default:
        // Straight alpha: colour transforms and resamplers in vips expect it.
        packed = image.convertToFormat(QImage::Format_RGBA8888);
        break;
    }

    const int w = packed.width();
    const int h = packed.height();
    const size_t rowBytes = size_t(w) * bands * vips_format_sizeof(format);
    VipsImage *raw = nullptr;
    if (size_t(packed.bytesPerLine()) == rowBytes) {
        raw = vips_image_new_from_memory_copy(packed.constBits(), rowBytes * h, w, h, bands,
                                              format);
    } else {
        // Grey rows are padded to 32 bits; vips wants them packed.
        QByteArray rows(qsizetype(rowBytes * h), Qt::Uninitialized);
        for (int y = 0; y < h; ++y)
            memcpy(rows.data() + rowBytes * y, packed.constScanLine(y), rowBytes);
        raw = vips_image_new_from_memory_copy(rows.constData(), rowBytes * h, w, h, bands,
                                              format);
    }
    if (!raw)
        throw vips::VError();
    return VImage(raw).copy(VImage::option()->set("interpretation", interpretation));
}

VImage VipsBridge::loadBuffer(const char *loader, const QByteArray &data, vips::VOption *options)
{
    // vips keeps one error buffer and appends to it; start clean so the error this load may
    // throw says only what went wrong here.
    vips_error_clear();
    VipsBlob *blob = vips_blob_new(nullptr, data.constData(), size_t(data.size()));
    VImage out;
    try {
        VImage::call(loader, (options ? options : VImage::option())->set("buffer", blob)->set("out", &out));
    } catch (...) {
        vips_area_unref(VIPS_AREA(blob));
        throw;
    }
    vips_area_unref(VIPS_AREA(blob));
    return out;
}

QSizeF VipsBridge::pdfPageSize(const QByteArray &document, int page, int *pageCount)
{
    // poppler's page sizes are fractional, but vips rounds the image it describes to whole
    // pixels; describing the page at 100 pixels a point keeps the fractions to 0.01 pt. Only
    // the header is read, so the scale costs nothing.
    constexpr double kScale = 100.0;
    VImage header = loadBuffer("pdfload_buffer", document,
                               VImage::option()->set("page", page)->set("n", 1)->set("scale", kScale));
    if (pageCount)
        *pageCount = header.get_int("n-pages");
    return QSizeF(header.width() / kScale, header.height() / kScale);
}

QString VipsBridge::errorText(const vips::VError &error)
{
    // The error has its own copy of the text; empty the shared buffer for the next one.
    vips_error_clear();
    return QString::fromUtf8(error.what()).trimmed();
}

} // namespace platform
