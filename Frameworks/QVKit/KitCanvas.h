#pragma once
// Internal: the canvas every image function draws on, the colour matching that drawing one
// image into another's colour space implies, and the mask and overlay drawing itself.
//
// Not exported. QVKit compiles this file, and so does each renderer plug-in (through
// QVRenderCommon), whose own hidden CGImageSetMaskOnImage and CGImageSetImageOnImage must behave
// exactly like QVKit's: one source, and one copy of the machine code in each deliverable.

#include <QColorSpace>
#include <QImage>
#include <optional>

namespace kitcanvas {

// (int)value for a pixel count, or nothing when it is not a usable canvas dimension
// (0 or below, NaN, or too large for a canvas).
std::optional<int> truncatedSide(double value);

// A cleared (fully transparent) canvas of w x h in the canvas format, tagged `space`.
// Null when it cannot be allocated.
QImage makeCanvas(int w, int h, const QColorSpace &space);

// True for images that can back a 32-bit RGB canvas (not grey, mono or alpha-only formats).
bool isRgbStyle(const QImage &image);

// `image` in the canvas format with its pixels converted into `space`, as drawing it into a
// canvas of that space does. Untagged images and canvases are taken as sRGB.
QImage matchedTo(const QImage &image, const QColorSpace &space);

// `image` resampled to exactly `size` (stretched), with smoothing.
QImage stretched(const QImage &image, const QSize &size);

// Draws `image` (canvas format) onto `canvas` with source-over at `origin`, which may fall between
// pixels: a fractional origin is drawn by bilinear interpolation, as a renderer that does not snap
// to the pixel grid draws it (QPainter snaps untransformed images to whole pixels).
void drawAt(QImage &canvas, const QImage &image, const QPointF &origin);

// The body of CGImageSetMaskOnImage (see CGImageFunctions.h for its contract).
QImage setMaskOnImage(const QImage &image, const QImage &mask);

// The body of CGImageSetImageOnImage (see CGImageFunctions.h for its contract).
QImage setImageOnImage(const QImage &base, const QImage &overlay, double width, double height);

} // namespace kitcanvas
