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
#include <unistd.h>

using vips::VImage;
using vips::VOption;

namespace platform {

namespace {

// ---- raster images -------------------------------------------------------------------------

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

// The formats libvips may pick by itself; everything else it could read (through ImageMagick
// and a dozen other loaders) is not a format of ours. Photoshop files go to the ImageMagick
// loader by name only, once their header has been checked.
bool isOwnFormat(QByteArrayView loader)
{
    for (const char *own : {"pngload", "jpegload", "tiffload", "gifload", "webpload", "svgload"}) {
        if (loader.startsWith(own) && (loader.size() == qsizetype(strlen(own))
                                       || loader.sliced(strlen(own)).startsWith('_')))
            return true;
    }
    return false;
}

// The largest libjpeg DCT scale (1, 2, 4 or 8) whose output still covers `target`.
int jpegShrinkFor(const QSize &stored, const QSize &target)
{
    // Whole multiples only: the image engine sizes a reduced decode by dividing down, and a side
    // that comes out empty (narrower than the reduction) stops the decoder outright.
    int shrink = 1;
    for (int s : {2, 4, 8}) {
        if (stored.width() / s >= std::max(1, target.width()) && stored.height() / s >= std::max(1, target.height()))
            shrink = s;
    }
    return shrink;
}

// `image` resampled to exactly `target`: first an integer box shrink (on premultiplied 8-bit
// samples when there is alpha, so transparent pixels lend no colour), which a streamed decode
// feeds row by row in little memory, then Lanczos-3 for what is left (less than twice).
VImage resizedTo(VImage image, const QSize &target)
{
    if (image.width() == target.width() && image.height() == target.height())
        return image;
    const VipsBandFormat format = image.format();
    const bool alpha = image.has_alpha();
    VImage working = image;
    if (alpha)
        working = image.premultiply().cast(format, VImage::option()->set("shift", false));
    const int shrink = std::max(1, std::min(image.width() / target.width(), image.height() / target.height()) / 2 * 2);
    if (shrink >= 2)
        working = working.shrink(shrink, shrink, VImage::option()->set("ceil", true));
    VImage out = working.resize(double(target.width()) / working.width(),
                                VImage::option()
                                    ->set("vscale", double(target.height()) / working.height())
                                    ->set("kernel", VIPS_KERNEL_LANCZOS3));
    // The scale factors can round to one pixel either way of the target.
    if (out.width() != target.width() || out.height() != target.height())
        out = out.embed(0, 0, target.width(), target.height(),
                        VImage::option()->set("extend", VIPS_EXTEND_COPY));
    if (alpha)
        out = out.unpremultiply();
    return out.cast(format);
}

VipsRaster loadRaster(const QByteArray &data, int fd, const char *loaderName,
                      const VipsDecodeOptions &options)
{
    VipsRaster result;
    const bool streamed = fd >= 0;
    try {
        vips_error_clear();
        // The source of the bytes: the file, read from its start as the loader asks, or memory.
        VipsSource *rawSource = nullptr;
        if (streamed) {
            if (::lseek(fd, 0, SEEK_SET) != 0)
                return result;
            rawSource = vips_source_new_from_descriptor(fd);
        } else {
            rawSource = vips_source_new_from_memory(data.constData(), size_t(data.size()));
        }
        if (!rawSource)
            throw vips::VError();
        const vips::VSource source(rawSource);

        QByteArray loader;
        if (loaderName) {
            // ImageMagick's loader has no streaming variant.
            const bool bufferOnly = QByteArrayView(loaderName) == "magickload";
            if (bufferOnly && streamed)
                return result;
            loader = QByteArray(loaderName) + (bufferOnly ? "_buffer" : "_source");
        } else {
            // The answer is the loader's type name; its nickname says which format it reads.
            const char *found = vips_foreign_find_load_source(source.get_source());
            const char *nickname = found ? vips_nickname_find(g_type_from_name(found)) : nullptr;
            vips_error_clear();
            if (!nickname || !isOwnFormat(nickname)) {
                result.status = VipsRaster::Status::NotImage;
                return result;
            }
            loader = nickname;
        }

        // The header first (no pixels): the size, the orientation.
        auto load = [&](VOption *extra) {
            VOption *o = (extra ? extra : VImage::option())
                             ->set("access", VIPS_ACCESS_SEQUENTIAL)
                             ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
            if (loader.endsWith("_buffer"))
                return VipsBridge::loadBuffer(loader.constData(), data, o);
            VImage out;
            VImage::call(loader.constData(), o->set("source", source)->set("out", &out));
            return out;
        };
        VImage image = load(nullptr);
        int orientation = 1;
        if (image.get_typeof(VIPS_META_ORIENTATION) != 0) {
            orientation = image.get_int(VIPS_META_ORIENTATION);
            if (orientation < 1 || orientation > 8)
                orientation = 1;
        }
        const bool turned = orientation >= 5; // a quarter turn swaps the sides
        const QSize stored(image.width(), image.height());
        const QSize upright = turned ? stored.transposed() : stored;
        result.sourcePixels = upright;
        if (upright.width() > options.maxSide || upright.height() > options.maxSide) {
            result.status = VipsRaster::Status::TooLarge;
            result.size = QSizeF(upright);
            return result;
        }
        // The resolution as the file states it (shrinking on load would scale it).
        double xres = turned ? image.yres() : image.xres();
        double yres = turned ? image.xres() : image.yres();

        const QSize wanted = options.fitSide > 0 ? fittedPixelSize(upright, options.fitSide) : upright;
        const QSize wantedStored = turned ? wanted.transposed() : wanted;
        if (wanted != upright) {
            // Shrink while decoding where the format can: a JPEG at a reduced DCT scale, a WebP
            // or SVG drawn smaller; whatever is left is resampled row by row as the decoder
            // streams (sequential access keeps only a few rows in memory).
            const QByteArrayView name(loader);
            if (name.startsWith("jpegload")) {
                const int shrink = jpegShrinkFor(stored, wantedStored);
                if (shrink > 1)
                    image = load(VImage::option()->set("shrink", shrink));
            } else if (name.startsWith("webpload") || name.startsWith("svgload")) {
                const double scale = std::max(double(wantedStored.width()) / stored.width(),
                                              double(wantedStored.height()) / stored.height());
                image = load(VImage::option()->set("scale", scale));
            }
            image = resizedTo(image, wantedStored);
        }
        if (orientation > 1) {
            // Turning needs the pixels in any order: decode them first (at the size kept).
            image = image.copy_memory().autorot();
            if (wanted == upright) {
                xres = image.xres();
                yres = image.yres();
            }
        }

        QColorSpace space;
        image = toCanvasColour(image, &space, &result.sourceModel);
        result.bitmap = VipsBridge::toCanvas(image);
        result.bitmap.setColorSpace(space);
        result.size = QSizeF(upright.width() * 72.0 / dotsPerInch(xres),
                             upright.height() * 72.0 / dotsPerInch(yres));
        result.status = VipsRaster::Status::Ok;
        return result;
    } catch (const vips::VError &e) {
        const QString text = VipsBridge::errorText(e);
        qCInfo(lcImage, "%s failed: %s", loaderName ? loaderName : "decoding", qPrintable(text));
        if (text.contains(QLatin1String("out of memory"), Qt::CaseInsensitive))
            result.status = VipsRaster::Status::OutOfMemory;
        return result;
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
