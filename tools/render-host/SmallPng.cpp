#include "SmallPng.h"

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
