#include "ColorConversion.h"

#include "LcmsTransform.h"
#include "IccProfile.h"
#include "Image.h"
#include "ImageLogging.h"
#include "VipsBridge.h"

#include <QTemporaryFile>

using vips::VImage;

namespace platform {

namespace {

VipsIntent vipsIntent(RenderingIntent intent)
{
    switch (intent) {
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

bool hasProfile(const QColorSpace &space)
{
    return space.isValid() || !space.iccProfile().isEmpty();
}

QImage inCanvasFormat(const QImage &bitmap)
{
    return bitmap.format() == kCanvasFormat ? bitmap : bitmap.convertToFormat(kCanvasFormat);
}

QImage convertWithVips(const QImage &bitmap, const QColorSpace &source,
                       const QColorSpace &target, RenderingIntent intent)
{
    if (!VipsBridge::start())
        return {};
    try {
        VImage in = VipsBridge::fromQImage(bitmap);
        const QByteArray sourceProfile = source.iccProfile();
        vips_image_set_blob_copy(in.get_image(), VIPS_META_ICC_NAME, sourceProfile.constData(),
                                 size_t(sourceProfile.size()));

        // vips takes the output profile by name: its own sRGB, or a file holding ours.
        QTemporaryFile profileFile;
        QByteArray outputName = "srgb";
        if (target != sRGBColorSpace()) {
            const QByteArray profile = target.iccProfile();
            if (!profileFile.open() || profileFile.write(profile) != profile.size()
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
        QImage out = VipsBridge::toCanvas(converted);
        out.setColorSpace(target);
        return out;
    } catch (const vips::VError &e) {
        qCWarning(lcImage, "colour conversion failed: %s", qPrintable(VipsBridge::errorText(e)));
        return {};
    }
}

} // namespace

QColorSpace sRGBColorSpace()
{
    static const QColorSpace space(QColorSpace::SRgb);
    return space;
}

QColorSpace genericRGBColorSpace()
{
    static const QColorSpace space = [] {
        QColorSpace generic(QPointF(0.3127, 0.3290), QPointF(0.630, 0.340), QPointF(0.295, 0.605),
                            QPointF(0.155, 0.077), QColorSpace::TransferFunction::Gamma, 1.8f);
        generic.setDescription(QStringLiteral("Generic RGB"));
        return generic;
    }();
    return space;
}

QImage convertToColorSpace(const QImage &bitmap, const QColorSpace &target, RenderingIntent intent)
{
    if (bitmap.isNull())
        return {};
    if (!hasProfile(target)) {
        qCWarning(lcImage, "convertToColorSpace: the target colour space is invalid");
        return {};
    }
    const QColorSpace source = hasProfile(bitmap.colorSpace()) ? bitmap.colorSpace()
                                                               : sRGBColorSpace();

    if (source.isValid() && target.isValid() && source == target) {
        QImage out = inCanvasFormat(bitmap);
        if (out.colorSpace() != target)
            out.setColorSpace(target);
        return out;
    }

    // RGB-to-RGB goes straight through lcms on the canvas; grey and CMYK profiles (which Qt
    // reads, but as RGB spaces) go through libvips.
    const bool rgbToRgb = source.isValid() && IccProfile::isRgb(source.iccProfile())
                            && target.isValid() && IccProfile::isRgb(target.iccProfile());
    if (rgbToRgb) {
        // Little CMS on the premultiplied pixels: the colour-management engine libvips uses
        // too, many times faster than Qt's per-pixel transform.
        const QImage out = LcmsTransform::apply(inCanvasFormat(bitmap), source, target, intent);
        if (!out.isNull())
            return out;
    }
    return convertWithVips(bitmap, source, target, intent);
}

QImage retagColorSpace(const QImage &bitmap, const QColorSpace &target)
{
    QImage out = bitmap;
    out.setColorSpace(target);
    return out;
}

} // namespace platform
