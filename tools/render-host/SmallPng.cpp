#include "SmallPng.h"

#include <libdeflate.h>
#include <png.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace renderhost {

namespace {

uint32_t bigEndian32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint32_t premultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    const auto channel = [a](uint32_t c) {
        const uint32_t t = c * a;
        return (t + (t >> 8) + 0x80) >> 8;
    };
    return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) | channel(p & 0xFF);
}

// Whether the chunks before the image data hold an ICC profile. libpng's simplified reader
// judges the colour space by the gamma and chromaticity chunks alone and would read a tagged
// file as sRGB, dropping the profile.
bool hasProfile(const unsigned char *bytes, size_t size)
{
    for (size_t at = 8; at + 8 <= size;) {
        const uint32_t length = bigEndian32(bytes + at);
        const unsigned char *type = bytes + at + 4;
        if (std::memcmp(type, "iCCP", 4) == 0)
            return true;
        if (std::memcmp(type, "IDAT", 4) == 0 || length > size - at - 8)
            return false;
        at += size_t(length) + 12;
    }
    return false;
}

// All of the file into `bytes`, read to its end rather than trusting its size, never past the cap.
bool readAll(int fd, size_t sizeHint, std::vector<unsigned char> *bytes)
{
    bytes->resize(sizeHint + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes->size()) {
            if (bytes->size() > size_t(kMaxFileBytes))
                return false;
            bytes->resize(std::min(bytes->size() * 2, size_t(kMaxFileBytes) + 1));
        }
        const ssize_t n = ::pread(fd, bytes->data() + filled, bytes->size() - filled, off_t(filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        filled += size_t(n);
    }
    bytes->resize(filled);
    return true;
}

// ---- The common case, decoded here -----------------------------------------------------------
//
// An 8-bit RGB or RGBA PNG, not interlaced, that says nothing of its colours but (at most) that
// they are sRGB: its chunks walked and their CRCs checked, its image data inflated in one call
// by libdeflate (three to four times zlib's speed, the Adler-32 checked as well), its rows
// unfiltered here. Anything else, and anything in doubt (a damaged chunk, a stream of the wrong
// length, a chunk that could change the colours), is left to libpng's simplified reader, which
// also says what is wrong.

enum class Quick { Decoded, NotHandled };

// One row's filters (PNG's five) undone: `in` holds the filtered bytes of the row, `bytes` long,
// `prior` the row above as already unfiltered (zeros for the first row), and `row` receives the
// row. `bpp` is 3 or 4; `in`, `row` and `prior` each have at least 4 bytes of room past `bytes`.
bool unfilterRow(int filter, const unsigned char *in, unsigned char *row, const unsigned char *prior, size_t bytes,
                 int bpp)
{
    const size_t step = size_t(bpp);
    switch (filter) {
    case 0:
        std::memcpy(row, in, bytes);
        return true;
    case 1: // Sub
        std::memcpy(row, in, step);
        for (size_t i = step; i < bytes; ++i)
            row[i] = uint8_t(in[i] + row[i - step]);
        return true;
    case 2: // Up
        for (size_t i = 0; i < bytes; ++i)
            row[i] = uint8_t(in[i] + prior[i]);
        return true;
    case 3: // Average
        for (size_t i = 0; i < step; ++i)
            row[i] = uint8_t(in[i] + (prior[i] >> 1));
        for (size_t i = step; i < bytes; ++i)
            row[i] = uint8_t(in[i] + ((row[i - step] + prior[i]) >> 1));
        return true;
    case 4: { // Paeth
#if defined(__SSE2__)
        // A pixel a step, in 16-bit lanes: the choice depends on the pixel just made.
        const __m128i zero = _mm_setzero_si128();
        const auto load = [&](const unsigned char *p) {
            int32_t v;
            std::memcpy(&v, p, 4);
            return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), zero);
        };
        const auto magnitude = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
        __m128i a = zero, c = zero;
        for (size_t i = 0; i < bytes; i += step) {
            const __m128i b = load(prior + i);
            const __m128i x = load(in + i);
            const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
            const __m128i pa = magnitude(bc), pb = magnitude(ac), pc = magnitude(_mm_add_epi16(bc, ac));
            const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
            // a when pa is the least, else b when pb is, else c.
            const __m128i useA = _mm_cmpeq_epi16(pa, least);
            const __m128i useB = _mm_andnot_si128(useA, _mm_cmpeq_epi16(pb, least));
            const __m128i useC = _mm_andnot_si128(_mm_or_si128(useA, useB), _mm_set1_epi16(-1));
            const __m128i predictor = _mm_or_si128(_mm_or_si128(_mm_and_si128(useA, a), _mm_and_si128(useB, b)),
                                                   _mm_and_si128(useC, c));
            const __m128i made = _mm_and_si128(_mm_add_epi16(x, predictor), _mm_set1_epi16(0xff));
            const int32_t pixel = _mm_cvtsi128_si32(_mm_packus_epi16(made, made));
            std::memcpy(row + i, &pixel, 4); // an RGB step's fourth byte is overwritten by the next step
            a = made;
            c = b;
        }
#else
        for (size_t i = 0; i < bytes; ++i) {
            const int a = i >= step ? row[i - step] : 0;
            const int b = prior[i];
            const int c = i >= step ? prior[i - step] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            row[i] = uint8_t(in[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
#endif
        return true;
    }
    default:
        return false;
    }
}

Quick quickDecode(const unsigned char *bytes, size_t size, Pixels *out)
{
    if (size < 8 + 25 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0)
        return Quick::NotHandled;
    uint32_t width = 0, height = 0;
    int bpp = 0;
    // The image data: one run of consecutive IDAT chunks, gathered (without copying when it is
    // one chunk).
    std::vector<unsigned char> gathered;
    const unsigned char *stream = nullptr;
    size_t streamBytes = 0;
    bool sawData = false, dataEnded = false, sawEnd = false;
    for (size_t at = 8; !sawEnd;) {
        if (size - at < 12)
            return Quick::NotHandled;
        const uint32_t length = bigEndian32(bytes + at);
        if (length > size - at - 12)
            return Quick::NotHandled;
        const unsigned char *type = bytes + at + 4;
        const unsigned char *data = bytes + at + 8;
        if (libdeflate_crc32(0, type, size_t(length) + 4) != bigEndian32(data + length))
            return Quick::NotHandled;
        const bool first = at == 8;
        at += size_t(length) + 12;
        if (first != (std::memcmp(type, "IHDR", 4) == 0))
            return Quick::NotHandled;
        if (first) {
            // 8 bits a sample, RGB or RGBA, deflate, the adaptive filters, not interlaced.
            if (length != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] != 0 || data[11] != 0
                || data[12] != 0)
                return Quick::NotHandled;
            width = bigEndian32(data);
            height = bigEndian32(data + 4);
            if (width == 0 || height == 0 || width > uint32_t(kMaxSmallPngSide) || height > uint32_t(kMaxSmallPngSide))
                return Quick::NotHandled;
            bpp = data[9] == 6 ? 4 : 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (dataEnded)
                return Quick::NotHandled;
            if (!sawData) {
                stream = data;
                streamBytes = length;
            } else {
                if (gathered.empty())
                    gathered.assign(stream, stream + streamBytes);
                gathered.insert(gathered.end(), data, data + length);
            }
            sawData = true;
        } else {
            dataEnded = sawData;
            if (std::memcmp(type, "IEND", 4) == 0)
                sawEnd = true;
            // Every other chunk that could change what the pixels are is libpng's to judge: a
            // palette, transparency, gamma, chromaticities, a profile, significant bits, and any
            // critical chunk not known here. The rest (text, density, time, sRGB) changes nothing.
            else if (!(type[0] & 0x20) || std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "gAMA", 4) == 0
                     || std::memcmp(type, "cHRM", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0
                     || std::memcmp(type, "sBIT", 4) == 0)
                return Quick::NotHandled;
        }
    }
    if (!sawData)
        return Quick::NotHandled;
    if (!gathered.empty()) {
        stream = gathered.data();
        streamBytes = gathered.size();
    }

    // The image data inflated in one piece (not cleared first: the inflate writes every byte, or
    // the file is left to libpng), with room past the last row for the filters' 4-byte steps.
    // The rows are unfiltered one at a time into a pair of row buffers and converted from there;
    // an RGBA image's pixels take the place of its own filtered rows, which they never overtake
    // (a row of pixels ends where the next filtered row begins, at the latest), so the image
    // costs one buffer of fresh pages, not two.
    const size_t rowBytes = size_t(width) * size_t(bpp);
    const size_t filteredBytes = size_t(height) * (rowBytes + 1);
    const size_t count = size_t(width) * height;
    auto *filtered = static_cast<unsigned char *>(std::malloc(filteredBytes + 8));
    if (!filtered)
        return Quick::NotHandled;
    std::memset(filtered + filteredBytes, 0, 8);
    auto *pixels = bpp == 4 ? filtered : static_cast<unsigned char *>(std::malloc(count * 4));
    const auto fail = [&] {
        if (pixels != filtered)
            std::free(pixels);
        std::free(filtered);
        return Quick::NotHandled;
    };
    libdeflate_decompressor *inflater = pixels ? libdeflate_alloc_decompressor() : nullptr;
    if (!inflater)
        return fail();
    size_t used = 0;
    const libdeflate_result inflated =
        libdeflate_zlib_decompress_ex(inflater, stream, streamBytes, filtered, filteredBytes, &used, nullptr);
    libdeflate_free_decompressor(inflater);
    if (inflated != LIBDEFLATE_SUCCESS || used != streamBytes)
        return fail();

    std::vector<unsigned char> rows(2 * (rowBytes + 8), 0); // the one above starts as zeros
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char *in = filtered + size_t(y) * (rowBytes + 1);
        unsigned char *row = rows.data() + (y & 1) * (rowBytes + 8);
        const unsigned char *prior = rows.data() + ((y & 1) ^ 1) * (rowBytes + 8);
        if (!unfilterRow(in[0], in + 1, row, prior, rowBytes, bpp))
            return fail();
        // R G B (A) to the canvas's B G R A.
        auto *to = reinterpret_cast<uint32_t *>(pixels + size_t(y) * width * 4);
        const unsigned char *from = row;
        for (uint32_t x = 0; x < width; ++x, from += bpp)
            to[x] = (uint32_t(bpp == 4 ? from[3] : 255) << 24) | (uint32_t(from[0]) << 16) | (uint32_t(from[1]) << 8)
                    | from[2];
        if (bpp == 4)
            premultiply(to, width);
    }
    if (pixels != filtered)
        std::free(filtered);
    *out = {pixels, int(width), int(height)};
    return Quick::Decoded;
}

} // namespace

void premultiply(uint32_t *pixels, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Two pixels a register in 16-bit lanes; each lane's product and rounding stay below 2^16.
    // The alpha lane is multiplied by 255, which gives the alpha back unchanged.
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i zero = _mm_setzero_si128();
    const auto two = [&](__m128i p) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_or_si128(_mm_and_si128(a, colourLanes), alphaLanes);
        const __m128i t = _mm_mullo_epi16(p, a);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    for (; i + 4 <= count; i += 4) {
        auto *at = reinterpret_cast<__m128i *>(pixels + i);
        const __m128i p = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_packus_epi16(two(_mm_unpacklo_epi8(p, zero)), two(_mm_unpackhi_epi8(p, zero))));
    }
#endif
    for (; i < count; ++i)
        pixels[i] = premultiplied(pixels[i]);
}

bool isSmallPng(const unsigned char *head, size_t size)
{
    return size >= 24 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0
           && bigEndian32(head + 16) <= uint32_t(kMaxSmallPngSide) && bigEndian32(head + 20) <= uint32_t(kMaxSmallPngSide);
}

bool readSmallSRGBPng(const unsigned char *bytes, size_t size, Pixels *out)
{
    if (quickDecode(bytes, size, out) == Quick::Decoded)
        return true;
    if (hasProfile(bytes, size))
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size))
        return false;
    bool read = false;
    const bool fits = png.width > 0 && png.height > 0 && png.width <= uint32_t(kMaxSmallPngSide)
                      && png.height <= uint32_t(kMaxSmallPngSide);
    if (fits && !(png.flags & PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB)) {
        png.format = PNG_FORMAT_BGRA;
        const size_t count = size_t(png.width) * png.height;
        auto *pixels = static_cast<unsigned char *>(std::malloc(count * 4));
        if (pixels && png_image_finish_read(&png, nullptr, pixels, png_int_32(png.width * 4), nullptr)) {
            premultiply(reinterpret_cast<uint32_t *>(pixels), count);
            *out = {pixels, int(png.width), int(png.height)};
            read = true;
        } else {
            std::free(pixels);
        }
    }
    png_image_free(&png);
    return read;
}

bool readSmallSRGBPngFile(const char *path, Pixels *out)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    unsigned char head[24];
    std::vector<unsigned char> bytes;
    const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileBytes
                      && ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) && isSmallPng(head, sizeof head)
                      && readAll(fd, size_t(info.st_size), &bytes) && readSmallSRGBPng(bytes.data(), bytes.size(), out);
    ::close(fd);
    return read;
}

} // namespace renderhost
