#pragma once
// Colour conversion of canvas bitmaps, and the colour spaces the renderers name.
//
// Threading: all functions are reentrant; any thread.

#include "PlatformCoreExport.h"

#include <QColorSpace>
#include <QImage>

namespace platform {

// Values as the desktop platform numbered its rendering intents.
enum class RenderingIntent {
    Default = 0,              // perceptual, the usual intent for photographs and artwork
    AbsoluteColorimetric = 1,
    RelativeColorimetric = 2,
    Perceptual = 3,
    Saturation = 4,
};

// The sRGB colour space (IEC 61966-2-1), which untagged pixels are taken to be in.
PLATFORMCORE_EXPORT QColorSpace sRGBColorSpace();

// The "generic RGB" working space: white point D65, primaries R (0.630, 0.340),
// G (0.295, 0.605), B (0.155, 0.077), a pure gamma of 1.8.
PLATFORMCORE_EXPORT QColorSpace genericRGBColorSpace();

// The bitmap's pixels converted from its own colour space (untagged counts as sRGB) into
// `target`: a new image in kCanvasFormat tagged `target`. Alpha is kept; premultiplied colour
// is unpremultiplied for the conversion and premultiplied again.
//
// Sources whose ICC profile Qt cannot apply go through libvips icc_transform (lcms): grey
// profiles (on a grey QImage), and CMYK or table-based RGB profiles, which a QImage carries as
// an invalid QColorSpace that still holds the profile. So does any conversion asking for
// absolute colorimetric rendering, which Qt does not offer. Everything else goes through Qt's
// QColorSpace transform, which is exact for parametric and matrix/curve spaces; `intent`
// matters only on the libvips path (for matrix/curve profiles the other intents coincide).
//
// Converting to the colour space the bitmap is already in converts nothing: a bitmap already in
// kCanvasFormat comes back as it is (shared, not copied). A null bitmap, or a target that is
// neither valid nor carries a profile, gives a null image (logged).
PLATFORMCORE_EXPORT QImage convertToColorSpace(const QImage &bitmap, const QColorSpace &target,
                                               RenderingIntent intent = RenderingIntent::Default);

// convertToColorSpace with the result written into `out`, which must be in kCanvasFormat and
// of the bitmap's size, and may be a view of rows of a larger image (its tag is left alone):
// a band of an image converted side by side with the others straight into the whole. False,
// with `out` unspecified, where convertToColorSpace would give a null image.
PLATFORMCORE_EXPORT bool convertToColorSpace(const QImage &bitmap, const QColorSpace &target, QImage &out,
                                             RenderingIntent intent = RenderingIntent::Default);

// The same pixels (format and bytes unchanged) tagged `target` instead.
PLATFORMCORE_EXPORT QImage retagColorSpace(const QImage &bitmap, const QColorSpace &target);

} // namespace platform
