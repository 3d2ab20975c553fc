#pragma once
// The kit's three image functions. Each makes one new image from the images it is given and
// keeps none of them: the result belongs to the caller, the arguments stay the caller's.
//
// A null QImage stands for "no image": every function returns one when its canvas cannot be
// made (a size that truncates to 0 or below, or an input that is not an RGB-style bitmap), and
// callers test for it. Sizes given as doubles become pixel counts by truncation toward zero.
//
// The functions keep no state: any thread, in parallel. They are exported under these exact,
// unmangled names; the renderer plug-ins carry hidden copies of their own under the same names.

#include "QVKitExport.h"

#include <QImage>

extern "C" {

// `source` stretched (aspect ratio not kept) to (int)width x (int)height pixels, on a canvas in
// the device colour space (sRGB here): a tagged source is colour-matched into it.
QVKIT_EXPORT QImage CGImageRescaleImageFromCGImage(const QImage &source, double width, double height);

// `image` with a grey-level mask applied, at the image's pixel size and in its colour space. A
// mask sample of 0 (black) lets the image show, the maximum (white) hides it, values between let
// it show partly. A mask of another size is stretched over the whole image. The mask is read as
// single-channel grey; other formats are taken by their grey level, alpha ignored.
// Null when the image or the mask is null.
QVKIT_EXPORT QImage CGImageSetMaskOnImage(const QImage &image, const QImage &mask);

// A canvas of width x height pixels (truncated) in base's colour space: base stretched over the
// whole canvas, overlay centred on it at its own pixel size (half-pixel origins when the
// difference is odd; an overlay larger than the canvas overhangs evenly and is cut off).
QVKIT_EXPORT QImage CGImageSetImageOnImage(const QImage &base, const QImage &overlay, double width,
                                           double height);
}
