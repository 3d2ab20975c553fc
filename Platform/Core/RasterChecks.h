#pragma once
// RasterChecks: what the image layer verifies of a GIF or Photoshop file before a decoder sees
// it, because those decoders take a short frame as a whole one and fill in what is missing.
// Internal to PlatformCore. Pure functions over the file's bytes; any thread; never allocate
// more than a few kilobytes whatever the file declares.

#include <QByteArrayView>
#include <QSize>

namespace platform::rasterchecks {

enum class Verdict {
    Complete,  // every pixel of the first frame (GIF) or of the composite image (PSD) is there
    Truncated, // the data ends before the picture does, or a length points past the end
    Malformed, // not a file of that kind at all
};

// The GIF's logical screen (what the decoder allocates a frame of) and whether its first frame's
// compressed data yields a pixel for every position of that frame: the LZW codes are walked and
// counted, nothing is decoded into memory.
Verdict checkGif(QByteArrayView file, QSize *screen);

// A Photoshop file (PSD or PSB): its size, channel count and depth from the header, and whether
// every section (colour table, resources, layers) and the composite image's data fit in the file,
// raw or RLE compressed (whose per-row byte counts are added up).
struct PsdHeader {
    QSize size;
    int channels = 0;
    int depth = 0;
};
Verdict checkPsd(QByteArrayView file, PsdHeader *header);

} // namespace platform::rasterchecks
