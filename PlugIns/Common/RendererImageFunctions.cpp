#include "RendererImageFunctions.h"

#include "ColorConversion.h"
#include "Image.h"
#include "KitCanvas.h"
#include "LanczosResampler.h"

extern "C" {

QImage CGImageRescaleImageFromCGImage(const QImage &source, double width, double height, const QColorSpace &space)
{
    const auto w = kitcanvas::truncatedSide(width);
    const auto h = kitcanvas::truncatedSide(height);
    if (!w || !h || source.isNull() || !kitcanvas::isRgbStyle(source))
        return {};
    QImage scaled = LanczosResampler::resize(source, QSize(*w, *h));
    if (scaled.isNull())
        return {};
    // Untagged pixels are sRGB by the platform's rule; tag them so the conversion below is a
    // no-op for them and exact for anything else.
    if (!scaled.colorSpace().isValid())
        scaled.setColorSpace(platform::sRGBColorSpace());
    return platform::convertToColorSpace(scaled, space);
}

QImage CGImageSetMaskOnImage(const QImage &image, const QImage &mask)
{
    return kitcanvas::setMaskOnImage(image, mask);
}

QImage CGImageSetImageOnImage(const QImage &base, const QImage &overlay, double width, double height)
{
    return kitcanvas::setImageOnImage(base, overlay, width, height);
}
}
