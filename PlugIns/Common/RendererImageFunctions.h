#pragma once
// The renderer's own image functions. Every renderer plug-in carries these under the same
// unmangled names as QVKit's (CGImageFunctions.h), built hidden into each module so that each
// resolves the names to its own copy; a translation unit includes either this header or QVKit's,
// never both.
//
// CGImageSetMaskOnImage and CGImageSetImageOnImage behave exactly as QVKit's: they compile the
// same drawing code (Frameworks/QVKit/KitCanvas.cpp). The rescale differs: Lanczos-3 on
// premultiplied pixels (LanczosResampler), then the result in the renderer's colour space, which
// the caller names (QVRenderCore::Options::colorSpace).
//
// No state; any thread, in parallel. Results belong to the caller; null means "no image".

#include <QColorSpace>
#include <QImage>

extern "C" {

// `source` resampled to (int)width x (int)height pixels with Lanczos-3, converted to `space`
// (untagged pixels count as sRGB). The renderers only ever scale square images, where this is the
// uniform scale of width / source width; a non-square target is stretched. Null for a null
// source or a size that truncates below 1.
QImage CGImageRescaleImageFromCGImage(const QImage &source, double width, double height, const QColorSpace &space);

// As QVKit's: the grey mask applied (black keeps, white cuts), stretched over the image.
QImage CGImageSetMaskOnImage(const QImage &image, const QImage &mask);

// As QVKit's: base stretched over a width x height canvas, overlay centred at its own size.
QImage CGImageSetImageOnImage(const QImage &base, const QImage &overlay, double width, double height);
}
