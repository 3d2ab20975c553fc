#include "ColorConversion.h"

#include "LcmsTransform.h"
#include "IccProfile.h"
#include "Image.h"
#include "ImageLogging.h"
#include "VipsBackend.h"

#include <cstring>

namespace platform {

namespace {

bool hasProfile(const QColorSpace &space)
{
    return space.isValid() || !space.iccProfile().isEmpty();
}

QImage inCanvasFormat(const QImage &bitmap)
{
    return bitmap.format() == kCanvasFormat ? bitmap : bitmap.convertToFormat(kCanvasFormat);
}

// The colour space a bitmap's pixels are in: untagged ones count as sRGB.
QColorSpace sourceSpace(const QImage &bitmap)
{
    return hasProfile(bitmap.colorSpace()) ? bitmap.colorSpace() : sRGBColorSpace();
}

// RGB to RGB goes straight through lcms on the canvas; grey and CMYK profiles (which Qt reads,
// but as RGB spaces) go through libvips.
bool isRgbToRgb(const QColorSpace &source, const QColorSpace &target)
{
    return source.isValid() && IccProfile::isRgb(source.iccProfile()) && target.isValid()
           && IccProfile::isRgb(target.iccProfile());
}

QImage convertWithVips(const QImage &bitmap, const QColorSpace &source,
                       const QColorSpace &target, RenderingIntent intent)
{
    const VipsBackend *vips = vipsBackend();
    if (!vips)
        return {};
    // The engine's own sRGB stands for ours; any other target goes by its profile.
    const QByteArray targetProfile = target != sRGBColorSpace() ? target.iccProfile()
                                                                : QByteArray();
    QImage out = vips->convertColour(bitmap, source.iccProfile(), targetProfile, int(intent));
    if (!out.isNull())
        out.setColorSpace(target);
    return out;
}

} // namespace

// The spaces are made once and never destroyed: conversions on worker threads may still ask for
// them while the process exits.
QColorSpace sRGBColorSpace()
{
    static const QColorSpace *const space = new QColorSpace(QColorSpace::SRgb);
    return *space;
}

QColorSpace genericRGBColorSpace()
{
    static const QColorSpace *const space = [] {
        auto *generic = new QColorSpace(QPointF(0.3127, 0.3290), QPointF(0.630, 0.340), QPointF(0.295, 0.605),
                                        QPointF(0.155, 0.077), QColorSpace::TransferFunction::Gamma, 1.8f);
        generic->setDescription(QStringLiteral("Generic RGB"));
        return generic;
    }();
    return *space;
}

QImage convertToColorSpace(const QImage &bitmap, const QColorSpace &target, RenderingIntent intent)
{
    if (bitmap.isNull())
        return {};
    if (!hasProfile(target)) {
        qCWarning(lcImage, "convertToColorSpace: the target colour space is invalid");
        return {};
    }
    const QColorSpace source = sourceSpace(bitmap);

    if (source.isValid() && target.isValid() && source == target) {
        QImage out = inCanvasFormat(bitmap);
        if (out.colorSpace() != target)
            out.setColorSpace(target);
        return out;
    }

    if (isRgbToRgb(source, target)) {
        // Little CMS on the premultiplied pixels: the colour-management engine libvips uses
        // too, many times faster than Qt's per-pixel transform.
        const QImage out = LcmsTransform::apply(inCanvasFormat(bitmap), source, target, intent);
        if (!out.isNull())
            return out;
    }
    return convertWithVips(bitmap, source, target, intent);
}

bool convertToColorSpace(const QImage &bitmap, const QColorSpace &target, QImage &out, RenderingIntent intent)
{
    if (bitmap.isNull() || out.format() != kCanvasFormat || out.size() != bitmap.size())
        return false;
    // RGB to RGB straight into `out`; everything else the copying way.
    const QColorSpace source = sourceSpace(bitmap);
    if (hasProfile(target) && source != target && isRgbToRgb(source, target)
        && LcmsTransform::applyInto(inCanvasFormat(bitmap), source, target, intent, out))
        return true;
    const QImage converted = convertToColorSpace(bitmap, target, intent);
    if (converted.isNull())
        return false;
    for (int y = 0; y < out.height(); ++y)
        std::memcpy(out.scanLine(y), converted.constScanLine(y), size_t(out.width()) * 4);
    return true;
}

QImage retagColorSpace(const QImage &bitmap, const QColorSpace &target)
{
    QImage out = bitmap;
    out.setColorSpace(target);
    return out;
}

} // namespace platform
