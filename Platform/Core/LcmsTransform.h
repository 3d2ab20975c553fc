#pragma once
// Internal to PlatformCore: RGB-to-RGB colour transforms of whole canvases through Little CMS. Qt's own per-pixel transform costs about 25 ms for a
// 1024 x 1024 image on one core; lcms's optimised 8-bit matrix-shaper path a few. Transforms are
// made once per pair of profiles and intent and kept (a handful at most); any thread.

#include "ColorConversion.h"

#include <QColorSpace>
#include <QImage>

namespace platform::LcmsTransform {

// `image` must be in the canvas format (premultiplied ARGB32); returns the converted copy in the
// same format, tagged `to`, or a null image when lcms cannot make the transform. Alpha is kept.
QImage apply(const QImage &image, const QColorSpace &from, const QColorSpace &to,
             RenderingIntent intent);

// apply() written into `out` (canvas format, the image's size, its tag left alone); false when
// lcms cannot make the transform.
bool applyInto(const QImage &image, const QColorSpace &from, const QColorSpace &to, RenderingIntent intent,
               QImage &out);

} // namespace platform::LcmsTransform
