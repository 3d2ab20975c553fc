#pragma once
// The quickest way from the usual source, an sRGB PNG no larger than the renderers use, to
// canvas pixels: 8-bit RGB and RGBA files decoded here (libdeflate inflates their image data),
// the rest by libpng's simplified reader, then premultiplied. Nothing here uses Qt, so
// render-host's starter (main.cpp), which links no Qt, decodes with it while the rest of the
// program loads; the program (RenderHost.cpp) uses the same functions when the starter had
// nothing for it.
//
// Threading: no state; any thread.

#include <cstddef>
#include <cstdint>

namespace renderhost {

// The largest side read here and the largest file read at all: the image layer's
// kMaxUsedSide and kMaxImageFileBytes (RenderHost.cpp checks that they agree).
inline constexpr int kMaxSmallPngSide = 1024;
inline constexpr long long kMaxFileBytes = 512LL * 1024 * 1024;

// Premultiplied 32-bit pixels, bytes B G R A (QImage::Format_ARGB32_Premultiplied on this
// little-endian machine), rows of width * 4 bytes, allocated with malloc: whoever holds them
// frees them.
struct Pixels {
    unsigned char *data = nullptr;
    int width = 0;
    int height = 0;
};

// Whether `head` (the file's first `size` bytes) starts a PNG of at most kMaxSmallPngSide a side.
bool isSmallPng(const unsigned char *head, size_t size);

// The pixels of `bytes` when they are an sRGB PNG (one without colour chunks counts as sRGB; one
// with an ICC profile does not, whatever the profile) of at most kMaxSmallPngSide a side; false,
// with nothing allocated, for anything else.
bool readSmallSRGBPng(const unsigned char *bytes, size_t size, Pixels *out);

// The file at `path`, opened as every source file is (without blocking, a regular file of at
// most kMaxFileBytes), read with readSmallSRGBPng; false for any other file, which the program
// then opens its own way (and reports what is wrong with it).
bool readSmallSRGBPngFile(const char *path, Pixels *out);

// Straight-alpha B G R A pixels premultiplied in place, rounded exactly as Qt premultiplies
// (each colour byte c becomes (t + (t >> 8) + 128) >> 8 with t = c * alpha).
void premultiply(uint32_t *pixels, size_t count);

} // namespace renderhost
