#pragma once
// LanczosResampler scales a bitmap to an exact pixel size with a Lanczos-3 filter. Every icon
// size the renderers write comes out of it, so it is both the product's quality and its hot path.
//
// The filter: kernel sinc(x) * sinc(x / 3) for |x| < 3, stretched by the scale factor when
// shrinking (so every source pixel contributes) and left at 3 when enlarging. Output pixel i is
// centred on source position (i + 0.5) * in / out - 0.5; positions beyond the border repeat the
// border pixel. It is separable and runs on premultiplied pixels, so transparent pixels carry no
// colour into opaque ones (no dark fringes); the colour channels are clamped to alpha afterwards
// because the kernel's negative lobes can push them past it.
//
// Arithmetic is fixed point with weights normalised to sum to exactly one, so a constant image
// stays exactly constant and a size equal to the source's returns the source's pixels unchanged;
// any other result is within one level per channel of the same filter computed in doubles.
//
// Threading: no state at all; safe on any thread, and several calls may run at once. A large
// result is made in bands of rows side by side on the worker pool (platform::concurrentFor: the
// caller runs every band that no pool thread has started, so it may itself be a pool thread).

#include <QImage>
#include <QSize>

class LanczosResampler {
public:
    // `source` in any format (converted first to the canvas format, platform::kCanvasFormat)
    // resampled to exactly `size`. The result is in the canvas format and carries the source's
    // colour space. A null image for a null source or an empty size, or when the result cannot
    // be allocated.
    static QImage resize(const QImage &source, const QSize &size);
};
