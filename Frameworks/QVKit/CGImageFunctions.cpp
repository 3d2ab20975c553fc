#include "CGImageFunctions.h"

#include "Image.h"
#include "KitCanvas.h"


using namespace kitcanvas;

extern "C" {

QImage CGImageRescaleImageFromCGImage(const QImage &source, double width, double height)
{
    const auto w = truncatedSide(width);
    const auto h = truncatedSide(height);
    if (!w || !h || source.isNull())
        return {};
    // The device colour space is the display's, taken as sRGB on this platform.
    const QColorSpace device(QColorSpace::SRgb);
    // A new canvas starts transparent and the source covers it whole, so the resampled source
    // is the result; a null image here is a canvas that could not be allocated.
    QImage result = stretched(matchedTo(source, device), QSize(*w, *h));
    if (result.isNull())
        return {};
    result.setColorSpace(device);
    return result;
}

QImage CGImageSetMaskOnImage(const QImage &image, const QImage &mask)
{
    return setMaskOnImage(image, mask);
}

QImage CGImageSetImageOnImage(const QImage &base, const QImage &overlay, double width, double height)
{
    return setImageOnImage(base, overlay, width, height);
}
}
