#pragma once
// QVPngEncoder: the PNG files of every export. An icon set is mostly one 1024-pixel image, and a
// single deflate stream over it takes longer than rendering the whole set, so the filtered rows
// are compressed in blocks side by side on the worker pool and joined into one zlib stream (each
// block is flushed to a byte boundary, so the blocks simply concatenate; the adler32 sums are
// combined). Rows are filtered with the usual per-row heuristic, in parallel too.
//
// Output: 8-bit RGBA (RGB when the image is opaque), straight (not premultiplied) alpha, an sRGB
// chunk for sRGB images or the ICC profile for others, and a pHYs chunk for the given density.
// Decoders see an ordinary PNG.
//
// Threading: no state; any thread, including worker-pool threads.

#include <QByteArray>
#include <QImage>

class QVPngEncoder {
public:
    // Empty on failure (a null image, or one too large to encode).
    static QByteArray encode(const QImage &image, int dotsPerMeter = 2835);
};
