// The libvips side of the image layer (see VipsBackend.h), built into libPlatformVips, which
// PlatformCore loads on first use. What each function does is documented on VipsBackend.

#include "VipsBackend.h"

#include "ColorConversion.h"
#include "IccProfile.h"
#include "Image.h"
#include "ImageLogging.h"
#include "VipsBridge.h"

#include <QColorSpace>
#include <QFile>
#include <QTemporaryFile>

#include <cmath>

using vips::VImage;

namespace platform {

namespace {

// ---- raster images -------------------------------------------------------------------------

// vips describes resolution in pixels per millimetre and leaves it at 1.0 when a file has none,
// except that its PNG and JPEG loaders already fill in 72 dpi themselves.
double dotsPerInch(double pixelsPerMm, const char *loader)
{
    const QByteArrayView name(loader);
    const bool loaderDefaults = name.startsWith("pngload") || name.startsWith("jpegload");
    if (!loaderDefaults && pixelsPerMm == 1.0)
        return 72.0;
    const double dpi = pixelsPerMm * 25.4;
    // Nonsense (zero, negative, or a loader's garbled units) counts as saying nothing.
    if (!(dpi >= 1.0 && dpi <= 100000.0))
        return 72.0;
    // PNG keeps whole pixels per metre, which cannot hold a whole dpi exactly (144 dpi is
    // stored as 5669, 143.9926 dpi); within that rounding, the whole number is what was meant.
    const double whole = std::round(dpi);
    if (std::abs(dpi - whole) <= 0.02)
        return whole;
    return dpi;
}

QByteArray iccProfileOf(const VImage &image)
{
    if (image.get_typeof(VIPS_META_ICC_NAME) == 0)
        return {};
    size_t length = 0;
    const void *data = image.get_blob(VIPS_META_ICC_NAME, &length);
    return QByteArray(static_cast<const char *>(data), qsizetype(length));
}

// Brings a decoded image to RGB the canvas can hold, and says which colour space it is then
// in. A profile Qt can represent is kept (the pixels stay as the file has them); any other
// profile, and every CMYK or grey source, is converted to sRGB.
VImage toCanvasColour(VImage image, QColorSpace *space, QString *sourceModel)
{
    *space = QColorSpace(QColorSpace::SRgb);
    const VipsInterpretation interpretation = vips_image_guess_interpretation(image.get_image());
    switch (interpretation) {
    case VIPS_INTERPRETATION_CMYK:
        *sourceModel = QStringLiteral("CMYK");
        break;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        *sourceModel = QStringLiteral("Grey");
        break;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        *sourceModel = QStringLiteral("Lab");
        break;
    default:
        break;
    }
    const bool rgb = interpretation == VIPS_INTERPRETATION_sRGB
                     || interpretation == VIPS_INTERPRETATION_RGB
                     || interpretation == VIPS_INTERPRETATION_RGB16;
    const QByteArray icc = iccProfileOf(image);
    if (icc.isEmpty())
        return image; // untagged RGB is sRGB; CMYK, Lab and grey map to sRGB in the bridge
    if (rgb && IccProfile::isRgb(icc)) {
        const QColorSpace embedded = QColorSpace::fromIccProfile(icc);
        if (embedded.isValid()) {
            *space = embedded;
            return image;
        }
    }
    try {
        return image.icc_transform("srgb", VImage::option()
                                               ->set("embedded", true)
                                               ->set("intent", VIPS_INTENT_PERCEPTUAL));
    } catch (const vips::VError &e) {
        // A broken profile: show the pixels as they are rather than refuse the image, and drop
        // the profile so that nothing further down tries it again.
        qCInfo(lcImage, "ignoring an unusable colour profile: %s",
               qPrintable(VipsBridge::errorText(e)));
        VImage plain = image.copy();
        vips_image_remove(plain.get_image(), VIPS_META_ICC_NAME);
        return plain;
    }
}

VipsRaster loadRaster(const QByteArray &data, const char *loader, int maxSide)
{
    VipsRaster result;
    if (!loader) {
        loader = vips_foreign_find_load_buffer(data.constData(), size_t(data.size()));
        if (!loader) {
            vips_error_clear();
            result.status = VipsRaster::Status::NotImage;
            return result;
        }
    }

    try {
        // Only the header is read here; pixels are decoded, in one sequential pass, when the
        // bridge writes them out.
        VImage image = VipsBridge::loadBuffer(loader, data,
                                              VImage::option()
                                                  ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                  ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        if (image.width() > maxSide || image.height() > maxSide) {
            result.status = VipsRaster::Status::TooLarge;
            result.size = QSizeF(image.width(), image.height());
            return result;
        }

        if (image.get_typeof(VIPS_META_ORIENTATION) != 0) {
            const int orientation = image.get_int(VIPS_META_ORIENTATION);
            // Rotating needs the pixels in any order; decode them first.
            if (orientation > 1 && orientation <= 8)
                image = image.copy_memory().autorot();
        }

        QColorSpace space;
        image = toCanvasColour(image, &space, &result.sourceModel);
        result.bitmap = VipsBridge::toCanvas(image);
        result.bitmap.setColorSpace(space);
        result.size = QSizeF(image.width() * 72.0 / dotsPerInch(image.xres(), loader),
                             image.height() * 72.0 / dotsPerInch(image.yres(), loader));
        result.status = VipsRaster::Status::Ok;
        return result;
    } catch (const vips::VError &e) {
        qCInfo(lcImage, "%s failed: %s", loader, qPrintable(VipsBridge::errorText(e)));
        return VipsRaster{};
    }
}

// ---- vector documents ----------------------------------------------------------------------

bool pdfPageSize(const QByteArray &document, int page, QSizeF *size, int *pageCount,
                 QString *error)
{
    try {
        *size = VipsBridge::pdfPageSize(document, page, pageCount);
        return true;
    } catch (const vips::VError &e) {
        *error = VipsBridge::errorText(e);
        return false;
    }
}

QImage rasterizePdf(const QByteArray &document, int pageIndex, const QSize &pixels, int maxSide)
{
    try {
        // The page's own size: pages of one document need not match the first one's bounds.
        const QSizeF page = VipsBridge::pdfPageSize(document, pageIndex);
        if (page.isEmpty()) {
            qCWarning(lcImage, "PDF page %d is empty", pageIndex);
            return {};
        }
        // Draw at least as large as asked on both axes, so the final resize only shrinks (and
        // stretches); but never past maxSide, which a very thin page asked to fill a square
        // would otherwise demand.
        const double fill = std::max(pixels.width() / page.width(), pixels.height() / page.height());
        const double limit = maxSide / std::max(page.width(), page.height());
        const double scale = std::min(fill, limit);
        VImage drawn = VipsBridge::loadBuffer("pdfload_buffer", document,
                                              VImage::option()
                                                  ->set("page", pageIndex)
                                                  ->set("n", 1)
                                                  ->set("scale", scale)
                                                  ->set("background", std::vector<double>{0.0}));
        QImage out;
        if (drawn.width() == pixels.width() && drawn.height() == pixels.height()) {
            out = VipsBridge::toCanvas(drawn);
        } else {
            // Resample premultiplied, or transparent pixels would bleed their colour into the
            // edges.
            VImage resized = drawn.premultiply().resize(
                double(pixels.width()) / drawn.width(),
                VImage::option()->set("vscale", double(pixels.height()) / drawn.height()));
            out = VipsBridge::premultipliedToCanvas(resized);
        }
        if (out.size() != pixels) {
            qCWarning(lcImage, "PDF page came out %dx%d, not %dx%d", out.width(), out.height(),
                      pixels.width(), pixels.height());
            return {};
        }
        out.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return out;
    } catch (const vips::VError &e) {
        qCWarning(lcImage, "cannot draw PDF page %d: %s", pageIndex,
                  qPrintable(VipsBridge::errorText(e)));
        return {};
    }
}

QImage decodePng(const QByteArray &png, const QSize &pixels)
{
    try {
        VImage page = VipsBridge::loadBuffer("pngload_buffer", png,
                                             VImage::option()->set("access",
                                                                   VIPS_ACCESS_SEQUENTIAL));
        if (page.width() != pixels.width() || page.height() != pixels.height()) {
            qCWarning(lcImage, "Ghostscript drew %dx%d, not %dx%d", page.width(), page.height(),
                      pixels.width(), pixels.height());
            return {};
        }
        QImage out = VipsBridge::toCanvas(page);
        out.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return out;
    } catch (const vips::VError &e) {
        qCWarning(lcImage, "cannot read Ghostscript's page: %s",
                  qPrintable(VipsBridge::errorText(e)));
        return {};
    }
}

// ---- colour conversion ---------------------------------------------------------------------

VipsIntent vipsIntent(int intent)
{
    switch (RenderingIntent(intent)) {
    case RenderingIntent::AbsoluteColorimetric:
        return VIPS_INTENT_ABSOLUTE;
    case RenderingIntent::RelativeColorimetric:
        return VIPS_INTENT_RELATIVE;
    case RenderingIntent::Saturation:
        return VIPS_INTENT_SATURATION;
    case RenderingIntent::Default:
    case RenderingIntent::Perceptual:
        break;
    }
    return VIPS_INTENT_PERCEPTUAL;
}

QImage convertColour(const QImage &bitmap, const QByteArray &sourceProfile,
                     const QByteArray &targetProfile, int intent)
{
    try {
        VImage in = VipsBridge::fromQImage(bitmap);
        vips_image_set_blob_copy(in.get_image(), VIPS_META_ICC_NAME, sourceProfile.constData(),
                                 size_t(sourceProfile.size()));

        // vips takes the output profile by name: its own sRGB, or a file holding ours.
        QTemporaryFile profileFile;
        QByteArray outputName = "srgb";
        if (!targetProfile.isEmpty()) {
            if (!profileFile.open() || profileFile.write(targetProfile) != targetProfile.size()
                || !profileFile.flush()) {
                qCWarning(lcImage, "cannot write the target colour profile: %s",
                          qPrintable(profileFile.errorString()));
                return {};
            }
            outputName = QFile::encodeName(profileFile.fileName());
        }
        VImage converted = in.icc_transform(outputName.constData(),
                                            VImage::option()
                                                ->set("embedded", true)
                                                ->set("input_profile", "srgb")
                                                ->set("intent", vipsIntent(intent)));
        return VipsBridge::toCanvas(converted);
    } catch (const vips::VError &e) {
        qCWarning(lcImage, "colour conversion failed: %s", qPrintable(VipsBridge::errorText(e)));
        return {};
    }
}

const VipsBackend kBackend = {
    kVipsBackendVersion, loadRaster, pdfPageSize, rasterizePdf, decodePng, convertColour,
};

} // namespace

} // namespace platform

// Starts libvips and hands out the functions; null when libvips cannot start.
extern "C" Q_DECL_EXPORT const platform::VipsBackend *tandrel_platform_vips_backend()
{
    return platform::VipsBridge::start() ? &platform::kBackend : nullptr;
}
