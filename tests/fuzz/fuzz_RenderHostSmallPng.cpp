// libFuzzer target: render-host's reader of the usual source (tools/render-host/SmallPng.h),
// which walks a PNG's chunks, inflates its image data and unfilters its rows itself before it
// leaves anything else to libpng, over any bytes.
//
// Whatever the bytes: no crash, no sanitizer report, and pixels only of a size it promises (at
// most kMaxSmallPngSide a side), or nothing allocated. An input of even length has its chunks'
// CRCs made right first, so that mutations reach the image data rather than stop at a checksum;
// one of odd length is read as it is, damaged checksums and all.

#include "SmallPng.h"

#include <libdeflate.h>

#include <cstdlib>
#include <vector>

namespace {

uint32_t bigEndian32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void fixChunkCrcs(std::vector<uint8_t> &png)
{
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = bigEndian32(png.data() + at);
        if (length > png.size() - at - 12)
            return;
        const uint32_t crc = libdeflate_crc32(0, png.data() + at + 4, size_t(length) + 4);
        uint8_t *field = png.data() + at + 8 + length;
        field[0] = uint8_t(crc >> 24);
        field[1] = uint8_t(crc >> 16);
        field[2] = uint8_t(crc >> 8);
        field[3] = uint8_t(crc);
        at += size_t(length) + 12;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> png(data, data + size);
    if (size % 2 == 0)
        fixChunkCrcs(png);
    renderhost::Pixels pixels;
    if (renderhost::readSmallSRGBPng(png.data(), png.size(), &pixels)) {
        if (!pixels.data || pixels.width <= 0 || pixels.height <= 0 || pixels.width > renderhost::kMaxSmallPngSide
            || pixels.height > renderhost::kMaxSmallPngSide)
            std::abort();
        // Every pixel is there to read: premultiplied alpha keeps each colour at most its alpha.
        const auto *p = reinterpret_cast<const uint32_t *>(pixels.data);
        for (size_t i = 0, n = size_t(pixels.width) * size_t(pixels.height); i < n; ++i) {
            const uint32_t a = p[i] >> 24;
            if (((p[i] >> 16) & 0xff) > a || ((p[i] >> 8) & 0xff) > a || (p[i] & 0xff) > a)
                std::abort();
        }
        std::free(pixels.data);
    } else if (pixels.data) {
        std::abort();
    }
    return 0;
}
