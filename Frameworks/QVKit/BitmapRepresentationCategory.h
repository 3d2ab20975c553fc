#pragma once
// Bitmap helpers on platform::Image: pixel (not point) sizes, a bitmap at the pixel size,
// colour-space conversions, and bitmaps made from an image (a plain copy that rasterises PDF and
// EPS documents, a copy at a given pixel size, a copy flattened onto white without alpha).
//
// Like the desktop image object they stand for, several of these change the image they are
// given: bitmapImageRepresentation (and every conversion built on it) sets the point size to the
// pixel size for good, and copyCGImage selects page 0 of a PDF. Pass only images that no other
// thread uses at the same time; copies of an Image are independent.
//
// Returned bitmaps are the caller's. A null QImage (or a null Image) means "none": callers test.

#include "QVKitExport.h"

#include "ColorConversion.h"
#include "Image.h"

#include <QImage>
#include <QSizeF>

namespace BitmapRepresentationCategory {

// A bitmap of the image at its pixel size, or null when it has no pixels; sets the image's point
// size to its pixel size.
QVKIT_EXPORT QImage bitmapImageRepresentation(platform::Image &image);

// The largest bitmap representation's pixel count, else the largest other representation's
// (vector documents report none), else the point size truncated.
QVKIT_EXPORT qint64 pixelsWide(const platform::Image &image);
QVKIT_EXPORT qint64 pixelsHigh(const platform::Image &image);
QVKIT_EXPORT QSizeF pixelSize(const platform::Image &image);

// A new image converted to (or, Retagged, merely tagged with) the generic RGB or the sRGB
// colour space; its point size is the receiver's pixel size. Null when there is no bitmap.
QVKIT_EXPORT platform::Image rgbaImage(platform::Image &image);
QVKIT_EXPORT platform::Image sRGBImage(platform::Image &image);
QVKIT_EXPORT platform::Image rgbaImageRetagged(platform::Image &image);
QVKIT_EXPORT platform::Image sRGBImageRetagged(platform::Image &image);
QVKIT_EXPORT platform::Image rgbaImageWithIntent(platform::Image &image, platform::RenderingIntent intent);
QVKIT_EXPORT platform::Image sRGBImageWithIntent(platform::Image &image, platform::RenderingIntent intent);

// The image as a bitmap: a PDF (page 0, selected for good) or EPS first representation is
// rasterised at its point size; otherwise the bitmap at the pixel size.
QVKIT_EXPORT QImage copyCGImage(platform::Image &image);

// copyCGImage stretched to (int)width x (int)height, in the copy's colour space.
QVKIT_EXPORT QImage copyCGImageRescaleImageToSize(platform::Image &image, const QSizeF &size);

// The generic-RGB copy stretched to (int)width x (int)height over opaque white, without alpha
// (QImage::Format_RGB32); transparent parts come out white.
QVKIT_EXPORT QImage CGImageNoAlphaWithSize(platform::Image &image, const QSizeF &size);

} // namespace BitmapRepresentationCategory
