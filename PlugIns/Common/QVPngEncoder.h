#pragma once
// QVPngEncoder: the PNG files of every export. An icon set is mostly one 1024-pixel image, and a
// single deflate stream over it takes longer than rendering the whole set, so the image is cut
// into pieces of whole rows that are filtered (the usual per-row heuristic) and deflated side by
// side on the worker pool with libdeflate, then joined into one zlib stream: every piece but the
// last ends in a non-final block and an empty stored block, so the next piece's bytes simply
// follow; the Adler-32 sums of the pieces are combined. Each pool thread keeps its compressor
// and scratch buffers from file to file.
//
// Output: 8-bit RGBA (RGB when the image is opaque, unless alwaysRGBA), straight (not premultiplied) alpha, an sRGB
// chunk for sRGB images or the ICC profile for others, and a pHYs chunk for the given density.
// Decoders see an ordinary PNG.
//
// Threading: no shared state (each thread has its own compressor); any thread, including
// worker-pool threads.

#include <QByteArray>
#include <QImage>

class QVPngEncoder {
public:
    // Empty on failure (a null image, or one too large to encode). `alwaysRGBA` keeps the alpha
    // channel of an opaque image, for readers that expect 32-bit pixels.
    static QByteArray encode(const QImage &image, int dotsPerMeter = 2835, bool alwaysRGBA = false);
};
