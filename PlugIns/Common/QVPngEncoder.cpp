#include "QVPngEncoder.h"

#include "Dispatch.h"

#include <QColorSpace>

#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// libdeflate's level, chosen by bench/all-exports. Icon pictures are smooth, and their filtered
// rows repeat at the distance of a row or more; level 6 gives up searching before it gets that
// far back and leaves every set larger than the usual tools' adaptive-filter output (zlib level
// 6), level 7 finds those matches and makes each set a tenth smaller than theirs. Level 8 takes
// over twice as long again for another 8 %. A picture smaller than 256 x 256 pixels has rows too
// short for that to matter: level 6 reaches as far back as its matches lie, within two per cent
// of level 7's size, in 40 % less time.
constexpr int kLevel = 7;
constexpr int kSmallPictureLevel = 6;
constexpr qint64 kSmallPicturePixels = 256 * 256;

int levelFor(const QImage &pixels)
{
    return qint64(pixels.width()) * pixels.height() < kSmallPicturePixels ? kSmallPictureLevel : kLevel;
}

// Filtered bytes per piece: large enough that starting each piece without the previous one's
// window costs under a per cent of size, small enough that a 1024-pixel image spreads over the
// pool. A mid-sized image (the 480-pixel watch file, a 512-pixel one, the 256-pixel favicon
// entry, often the last file of its export) is cut into smaller pieces, so that it too is done
// in a fraction of the time one piece takes; an image under 90 x 90 pixels is one piece.
constexpr qsizetype kMaxPieceBytes = 256 * 1024;
constexpr qsizetype kMinPieceBytes = 32 * 1024;
constexpr qsizetype kWantedPieces = 8;

// Every buffer the bit reader looks into ends in this many zero bytes, so it may load eight
// bytes at any position inside the data.
constexpr size_t kSlack = 32;

// ---- Output helpers -------------------------------------------------------------------------

void put32(uchar *out, quint32 value)
{
    out[0] = uchar(value >> 24);
    out[1] = uchar(value >> 16);
    out[2] = uchar(value >> 8);
    out[3] = uchar(value);
}

void put32(QByteArray &out, quint32 value)
{
    uchar bytes[4];
    put32(bytes, value);
    out.append(reinterpret_cast<const char *>(bytes), 4);
}

void chunk(QByteArray &out, const char type[4], const QByteArray &data)
{
    put32(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    put32(out, libdeflate_crc32(0, out.constData() + start, size_t(out.size() - start)));
}

// The Adler-32 of two byte runs one after the other, from the sums of each and the second's
// length (the sums are linear in the bytes, so the second run's sums only need shifting by
// what came before it).
quint32 adler32Combine(quint32 first, quint32 second, quint64 secondLength)
{
    constexpr quint32 kBase = 65521;
    const quint64 rem = secondLength % kBase;
    const quint64 a1 = first & 0xFFFF, b1 = first >> 16;
    const quint64 a2 = second & 0xFFFF, b2 = second >> 16;
    const quint64 a = (a1 + a2 + kBase - 1) % kBase;
    const quint64 b = (rem * a1 + b1 + b2 + kBase - rem) % kBase;
    return quint32(a | (b << 16));
}

// One libdeflate compressor per thread and level, made on the thread's first file at that level
// and kept: setting one up allocates and clears a few hundred KiB, which the pool's threads
// would otherwise do for every piece of every file.
libdeflate_compressor *threadCompressor(int level)
{
    struct Holder {
        libdeflate_compressor *compressor = nullptr;
        ~Holder() { libdeflate_free_compressor(compressor); }
    };
    thread_local Holder large, small;
    Holder &holder = level == kSmallPictureLevel ? small : large;
    if (!holder.compressor)
        holder.compressor = libdeflate_alloc_compressor(level);
    return holder.compressor;
}

// Buffers that a thread keeps from piece to piece: pages already mapped are reused rather than
// faulted in anew for every piece.
struct Scratch {
    std::unique_ptr<uchar[]> filtered;
    size_t filteredSize = 0;
    std::unique_ptr<uchar[]> deflated;
    size_t deflatedSize = 0;
};
uchar *grown(std::unique_ptr<uchar[]> &buffer, size_t &size, size_t wanted)
{
    if (size < wanted) {
        buffer.reset(new uchar[wanted]);
        size = wanted;
    }
    return buffer.get();
}
Scratch &threadScratch()
{
    thread_local Scratch scratch;
    return scratch;
}

// ---- Joining deflate streams ----------------------------------------------------------------
//
// libdeflate compresses a whole buffer into a complete stream whose last block is marked final.
// The pieces of one image become one stream by walking each piece's blocks to its last one,
// clearing that block's final bit and following its end with an empty stored block, which
// brings the stream to a byte boundary, so the next piece's bytes simply follow.

class BitReader {
public:
    // `data` ends in kSlack readable bytes past `size`.
    BitReader(const uchar *data, size_t size) : m_data(data), m_limit(quint64(size) * 8) {}

    quint64 position() const { return m_position; }
    bool overrun() const { return m_position > m_limit; }

    // The next `count` bits (at most 56), first bit lowest, without consuming them.
    quint32 peek(int count) const
    {
        quint64 word;
        std::memcpy(&word, m_data + (m_position >> 3), sizeof word);
        return quint32((word >> (m_position & 7)) & ((quint64(1) << count) - 1));
    }
    void skip(quint64 count) { m_position += count; }
    quint32 take(int count)
    {
        const quint32 value = peek(count);
        m_position += quint64(count);
        return value;
    }
    void alignToByte() { m_position = (m_position + 7) & ~quint64(7); }

private:
    const uchar *m_data;
    quint64 m_limit;
    quint64 m_position = 0;
};

// A canonical Huffman code as one lookup table indexed by the next `bits` input bits; each
// entry is (symbol << 4) | code length, 0 where no code lies.
class HuffmanTable {
public:
    bool build(const uchar *lengths, int symbols)
    {
        m_entries.clear();
        std::array<int, 16> count{};
        for (int s = 0; s < symbols; ++s)
            ++count[lengths[s]];
        count[0] = 0;
        m_bits = 0;
        for (int len = 1; len < 16; ++len)
            if (count[len])
                m_bits = len;
        if (m_bits == 0)
            return false;
        std::array<quint32, 16> next{};
        quint32 code = 0;
        for (int len = 1; len < 16; ++len) {
            code = (code + quint32(count[len - 1])) << 1;
            next[len] = code;
        }
        m_entries.assign(size_t(1) << m_bits, 0);
        for (int s = 0; s < symbols; ++s) {
            const int len = lengths[s];
            if (len == 0)
                continue;
            const quint32 canonical = next[len]++;
            if (canonical >= (quint32(1) << len))
                return false; // over-subscribed
            // The stream holds a code's bits first bit highest, the reader delivers them lowest first.
            quint32 reversed = 0;
            for (int i = 0; i < len; ++i)
                reversed |= ((canonical >> i) & 1u) << (len - 1 - i);
            const quint16 entry = quint16((s << 4) | len);
            for (quint32 i = reversed; i < m_entries.size(); i += quint32(1) << len)
                m_entries[i] = entry;
        }
        return true;
    }

    // The next symbol, or -1 where the input holds no code.
    int decode(BitReader &in) const
    {
        if (m_entries.empty())
            return -1;
        const quint16 entry = m_entries[in.peek(m_bits)];
        if (entry == 0)
            return -1;
        in.skip(entry & 15);
        return entry >> 4;
    }

private:
    int m_bits = 0;
    std::vector<quint16> m_entries;
};

constexpr uchar kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uchar kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uchar kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Reads a dynamic block's header into the two tables.
bool readDynamicTables(BitReader &in, HuffmanTable &literals, HuffmanTable &distances)
{
    const int literalCount = int(in.take(5)) + 257;
    const int distanceCount = int(in.take(5)) + 1;
    const int codeLengthCount = int(in.take(4)) + 4;
    uchar codeLengthLengths[19] = {};
    for (int i = 0; i < codeLengthCount; ++i)
        codeLengthLengths[kCodeLengthOrder[i]] = uchar(in.take(3));
    HuffmanTable codeLengths;
    if (!codeLengths.build(codeLengthLengths, 19))
        return false;
    uchar lengths[286 + 30] = {};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
        const int symbol = codeLengths.decode(in);
        if (symbol < 0 || in.overrun())
            return false;
        if (symbol < 16) {
            lengths[i++] = uchar(symbol);
            continue;
        }
        int repeat = 0;
        uchar value = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            value = lengths[i - 1];
            repeat = 3 + int(in.take(2));
        } else if (symbol == 17) {
            repeat = 3 + int(in.take(3));
        } else {
            repeat = 11 + int(in.take(7));
        }
        if (i + repeat > total)
            return false;
        std::fill(lengths + i, lengths + i + repeat, value);
        i += repeat;
    }
    if (lengths[256] == 0 || !literals.build(lengths, literalCount))
        return false;
    // A block of literals only may carry no distance code at all.
    const bool anyDistance = std::any_of(lengths + literalCount, lengths + total, [](uchar l) { return l != 0; });
    return !anyDistance || distances.build(lengths + literalCount, distanceCount);
}

void fixedTables(HuffmanTable &literals, HuffmanTable &distances)
{
    uchar lengths[288];
    std::fill(lengths, lengths + 144, uchar(8));
    std::fill(lengths + 144, lengths + 256, uchar(9));
    std::fill(lengths + 256, lengths + 280, uchar(7));
    std::fill(lengths + 280, lengths + 288, uchar(8));
    literals.build(lengths, 288);
    std::fill(lengths, lengths + 30, uchar(5));
    distances.build(lengths, 30);
}

struct LastBlock {
    quint64 headerBit = 0; // where the final block's header starts
    quint64 endBit = 0;    // just past its end-of-block code
};

// Walks the blocks of one complete deflate stream; false when it is not one.
bool findLastBlock(const uchar *data, size_t size, LastBlock *last)
{
    BitReader in(data, size);
    HuffmanTable literals, distances;
    for (;;) {
        const quint64 header = in.position();
        const bool final = in.take(1) != 0;
        const quint32 type = in.take(2);
        if (type == 0) {
            in.alignToByte();
            const quint32 length = in.take(16);
            const quint32 inverse = in.take(16);
            if ((length ^ inverse) != 0xFFFF)
                return false;
            in.skip(quint64(length) * 8);
        } else if (type == 1 || type == 2) {
            if (type == 1)
                fixedTables(literals, distances);
            else if (!readDynamicTables(in, literals, distances))
                return false;
            for (;;) {
                const int symbol = literals.decode(in);
                if (symbol < 0 || in.overrun())
                    return false;
                if (symbol < 256)
                    continue;
                if (symbol == 256)
                    break;
                if (symbol > 285)
                    return false;
                in.skip(kLengthExtra[symbol - 257]);
                const int distance = distances.decode(in);
                if (distance < 0 || distance >= 30)
                    return false;
                in.skip(kDistanceExtra[distance]);
            }
        } else {
            return false;
        }
        if (in.overrun())
            return false;
        if (final) {
            last->headerBit = header;
            last->endBit = in.position();
            return true;
        }
    }
}

// Turns a complete stream (in `stream`, `size` bytes followed by kSlack spare ones) into one that
// the next piece's stream may follow: its last block no longer final, then an empty stored block.
// The new size, or 0 when the stream could not be walked.
size_t makeJoinable(uchar *stream, size_t size)
{
    LastBlock last;
    if (!findLastBlock(stream, size, &last) || (last.endBit + 7) / 8 != size)
        return 0;
    stream[last.headerBit >> 3] &= uchar(~(1u << (last.headerBit & 7)));
    // Three zero bits (not final, stored) from the end-of-block code on, padding to the byte,
    // then LEN 0 and its complement.
    const size_t aligned = size_t((last.endBit + 3 + 7) / 8);
    if (last.endBit & 7)
        stream[last.endBit >> 3] &= uchar((1u << (last.endBit & 7)) - 1);
    std::fill(stream + size, stream + aligned, uchar(0));
    const uchar empty[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(stream + aligned, empty, 4);
    return aligned + 4;
}

// ---- Rows and filters -----------------------------------------------------------------------

// One row of a premultiplied ARGB32 image as the file stores it: straight RGBA, or RGB when the
// image is opaque (bpp 3).
void storedRow(const QImage &image, int y, int bpp, uchar *out)
{
    const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    const int w = image.width();
    if (bpp == 3) {
        for (int x = 0; x < w; ++x, out += 3) {
            out[0] = uchar(qRed(row[x]));
            out[1] = uchar(qGreen(row[x]));
            out[2] = uchar(qBlue(row[x]));
        }
        return;
    }
    for (int x = 0; x < w; ++x, out += 4) {
        const QRgb straight = qUnpremultiply(row[x]);
        out[0] = uchar(qRed(straight));
        out[1] = uchar(qGreen(straight));
        out[2] = uchar(qBlue(straight));
        out[3] = uchar(qAlpha(row[x]));
    }
}

// Paeth predictor of the PNG standard, without branches.
inline int paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int ab = (pb < pa) ? b : a;
    const int pab = (pb < pa) ? pb : pa;
    return (pc < pab) ? c : ab;
}

inline uint magnitude(uchar v)
{
    return uint(std::abs(int(qint8(v))));
}

// The five filters of the PNG standard for one byte: x the byte, a the one to its left, b
// the one above, c the one above-left.
struct Filtered {
    uchar none, sub, up, average, paeth;
};
inline Filtered filters(int x, int a, int b, int c)
{
    return {uchar(x), uchar(x - a), uchar(x - b), uchar(x - ((a + b) >> 1)), uchar(x - paeth(a, b, c))};
}

#if defined(__SSE2__)
// The same filters sixteen bytes at a time. Every filter reads only unfiltered bytes, so the
// bytes of a row are independent of one another: x the row's bytes, a those one pixel to the
// left, b those above, c those above-left.
// The standard's average rounds down; _mm_avg_epu8 rounds up.
inline __m128i averageFloor(__m128i a, __m128i b)
{
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

inline __m128i abs16(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// The Paeth predictor of eight bytes widened to 16 bits.
inline __m128i paeth8(__m128i a, __m128i b, __m128i c)
{
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pa = abs16(bc);
    const __m128i pb = abs16(ac);
    const __m128i pc = abs16(_mm_add_epi16(bc, ac));
    const __m128i takeB = _mm_cmplt_epi16(pb, pa);
    const __m128i ab = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, a));
    const __m128i pab = _mm_min_epi16(pa, pb);
    const __m128i takeC = _mm_cmplt_epi16(pc, pab);
    return _mm_or_si128(_mm_and_si128(takeC, c), _mm_andnot_si128(takeC, ab));
}

inline __m128i paeth16(__m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = paeth8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i hi = paeth8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(lo, hi);
}

template <int Type>
inline __m128i filtered16(__m128i x, __m128i a, __m128i b, __m128i c)
{
    if constexpr (Type == 0)
        return x;
    else if constexpr (Type == 1)
        return _mm_sub_epi8(x, a);
    else if constexpr (Type == 2)
        return _mm_sub_epi8(x, b);
    else if constexpr (Type == 3)
        return _mm_sub_epi8(x, averageFloor(a, b));
    else
        return _mm_sub_epi8(x, paeth16(a, b, c));
}

// The magnitudes of sixteen filtered bytes read as signed, summed into the two halves of `sum`.
inline __m128i addMagnitudes(__m128i sum, __m128i v)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_add_epi64(sum, _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero));
}

inline uint total(__m128i sum)
{
    return uint(_mm_cvtsi128_si32(sum)) + uint(_mm_cvtsi128_si32(_mm_srli_si128(sum, 8)));
}

// Calls step(i, x, a, b, c) for each run of sixteen bytes at i of a row of `bytes` bytes, and
// returns where the runs end. The first run's left neighbours are the zeros before the row.
template <int Bpp, typename Step>
inline __attribute__((always_inline)) int forEachRun(const uchar *row, const uchar *above, int bytes, Step step)
{
    int i = 0;
    if (bytes >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(above));
        step(0, x, _mm_slli_si128(x, Bpp), b, _mm_slli_si128(b, Bpp));
        for (i = 16; i + 16 <= bytes; i += 16) {
            step(i, _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + i)),
                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + i - Bpp)),
                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + i)),
                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + i - Bpp)));
        }
    }
    return i;
}

// Filter `Type` over the runs of a row into `out`; where the runs end.
template <int Bpp, int Type>
int filterRuns(const uchar *row, const uchar *above, int bytes, uchar *out)
{
    return forEachRun<Bpp>(row, above, bytes, [out](int i, __m128i x, __m128i a, __m128i b, __m128i c) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), filtered16<Type>(x, a, b, c));
    });
}
#endif

// One row filtered the way that leaves the smallest sum of magnitudes (libpng's heuristic):
// out[0] is the filter type, out[1..] the filtered bytes. `above` is the unfiltered row above
// (zeros for the first row). Runs of sixteen bytes go through the vector unit; what is left of
// the row, and a row shorter than a run, byte by byte.
template <int Bpp>
void filterRow(const uchar *row, const uchar *above, int bytes, uchar *out)
{
    uint sums[5] = {0, 0, 0, 0, 0};
    const auto add = [&sums](const Filtered &f) {
        sums[0] += magnitude(f.none);
        sums[1] += magnitude(f.sub);
        sums[2] += magnitude(f.up);
        sums[3] += magnitude(f.average);
        sums[4] += magnitude(f.paeth);
    };
    int start = 0;
#if defined(__SSE2__)
    {
        __m128i vs[5] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                         _mm_setzero_si128()};
        start = forEachRun<Bpp>(row, above, bytes, [&vs](int, __m128i x, __m128i a, __m128i b, __m128i c) {
            vs[0] = addMagnitudes(vs[0], filtered16<0>(x, a, b, c));
            vs[1] = addMagnitudes(vs[1], filtered16<1>(x, a, b, c));
            vs[2] = addMagnitudes(vs[2], filtered16<2>(x, a, b, c));
            vs[3] = addMagnitudes(vs[3], filtered16<3>(x, a, b, c));
            vs[4] = addMagnitudes(vs[4], filtered16<4>(x, a, b, c));
        });
        for (int k = 0; k < 5; ++k)
            sums[k] = total(vs[k]);
    }
#endif
    for (int i = start; i < Bpp && i < bytes; ++i)
        add(filters(row[i], 0, above[i], 0));
    for (int i = std::max(start, Bpp); i < bytes; ++i)
        add(filters(row[i], row[i - Bpp], above[i], above[i - Bpp]));
    const int best = int(std::min_element(sums, sums + 5) - sums);
    out[0] = uchar(best);
    uchar *o = out + 1;
    const auto pick = [best](const Filtered &f) {
        switch (best) {
        case 0: return f.none;
        case 1: return f.sub;
        case 2: return f.up;
        case 3: return f.average;
        default: return f.paeth;
        }
    };
#if defined(__SSE2__)
    switch (best) {
    case 0: start = filterRuns<Bpp, 0>(row, above, bytes, o); break;
    case 1: start = filterRuns<Bpp, 1>(row, above, bytes, o); break;
    case 2: start = filterRuns<Bpp, 2>(row, above, bytes, o); break;
    case 3: start = filterRuns<Bpp, 3>(row, above, bytes, o); break;
    default: start = filterRuns<Bpp, 4>(row, above, bytes, o); break;
    }
#endif
    for (int i = start; i < Bpp && i < bytes; ++i)
        o[i] = pick(filters(row[i], 0, above[i], 0));
    for (int i = std::max(start, Bpp); i < bytes; ++i)
        o[i] = pick(filters(row[i], row[i - Bpp], above[i], above[i - Bpp]));
}

// Rows [first, last) stored and filtered into `out` (one filter byte and rowBytes per row).
void filterRows(const QImage &pixels, int first, int last, int bpp, uchar *out)
{
    const qsizetype rowBytes = qsizetype(pixels.width()) * bpp;
    std::vector<uchar> rows(size_t(2 * rowBytes), 0);
    uchar *above = rows.data();
    uchar *current = rows.data() + rowBytes;
    if (first > 0)
        storedRow(pixels, first - 1, bpp, above);
    for (int y = first; y < last; ++y, out += rowBytes + 1) {
        storedRow(pixels, y, bpp, current);
        if (bpp == 4)
            filterRow<4>(current, above, int(rowBytes), out);
        else
            filterRow<3>(current, above, int(rowBytes), out);
        std::swap(above, current);
    }
}

bool isTranslucent(const QImage &pixels, int first, int last)
{
    for (int y = first; y < last; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        QRgb all = 0xFF000000u;
        for (int x = 0, w = pixels.width(); x < w; ++x)
            all &= row[x];
        if ((all & 0xFF000000u) != 0xFF000000u)
            return true;
    }
    return false;
}

// One piece of the image: a run of whole rows, filtered and deflated.
struct Piece {
    int firstRow = 0;
    int lastRow = 0;
    QByteArray deflated;
    quint32 adler = 1;
    quint64 rawBytes = 0;
};

// Filters and deflates a piece; every piece but the image's last is left joinable.
bool deflatePiece(const QImage &pixels, int bpp, bool lastPiece, Piece &piece)
{
    libdeflate_compressor *compressor = threadCompressor(levelFor(pixels));
    if (!compressor)
        return false;
    const qsizetype rowBytes = qsizetype(pixels.width()) * bpp;
    const size_t raw = size_t(piece.lastRow - piece.firstRow) * size_t(rowBytes + 1);
    Scratch &scratch = threadScratch();
    uchar *filtered = grown(scratch.filtered, scratch.filteredSize, raw);
    filterRows(pixels, piece.firstRow, piece.lastRow, bpp, filtered);
    piece.rawBytes = raw;
    piece.adler = libdeflate_adler32(1, filtered, raw);
    // Room for the stream, the joining block and the reader's slack.
    const size_t bound = libdeflate_deflate_compress_bound(compressor, raw);
    uchar *deflated = grown(scratch.deflated, scratch.deflatedSize, bound + 5 + kSlack);
    size_t size = libdeflate_deflate_compress(compressor, filtered, raw, deflated, bound);
    if (size == 0)
        return false;
    if (!lastPiece) {
        std::fill(deflated + size, deflated + size + 5 + kSlack, uchar(0));
        size = makeJoinable(deflated, size);
        if (size == 0)
            return false;
    }
    piece.deflated = QByteArray(reinterpret_cast<const char *>(deflated), qsizetype(size));
    return true;
}

// The files of one export often hold the same picture twice (an icon set's 32-pixel image is
// both icon_16x16@2x.png and icon_32x32.png, its 512-pixel one two files too), and every file
// of a set is encoded at once: a picture already being encoded, or encoded a moment ago, is
// taken from that encode. A cache key names one unchanged state of one image's pixels and is
// never given to another image; its colour space, which the file carries too, may be changed
// without a new key, and is compared as well, so an answer kept cannot go stale.
class RecentEncodes {
public:
    // The shared result for (image, density), and whether the caller is the one to make it.
    std::pair<std::shared_future<QByteArray>, std::shared_ptr<std::promise<QByteArray>>> claim(const QImage &image,
                                                                                              int dotsPerMeter,
                                                                                              bool alwaysRGBA)
    {
        const qint64 key = image.cacheKey();
        const QColorSpace space = image.colorSpace();
        std::lock_guard<std::mutex> locker(m_lock);
        for (const Entry &entry : m_entries)
            if (entry.key == key && entry.dotsPerMeter == dotsPerMeter && entry.alwaysRGBA == alwaysRGBA
                && entry.space == space)
                return {entry.png, nullptr};
        auto mine = std::make_shared<std::promise<QByteArray>>();
        if (m_entries.size() >= kKept)
            m_entries.pop_front();
        m_entries.push_back({key, space, dotsPerMeter, alwaysRGBA, mine->get_future().share()});
        return {m_entries.back().png, mine};
    }

private:
    // A set's files, with room to spare; the oldest answers go first.
    static constexpr size_t kKept = 16;
    struct Entry {
        qint64 key;
        QColorSpace space;
        int dotsPerMeter;
        bool alwaysRGBA;
        std::shared_future<QByteArray> png;
    };
    std::mutex m_lock;
    std::deque<Entry> m_entries;
};

QByteArray encodeImage(const QImage &image, int dotsPerMeter, bool alwaysRGBA);

} // namespace

QByteArray QVPngEncoder::encode(const QImage &image, int dotsPerMeter, bool alwaysRGBA)
{
    if (image.isNull())
        return {};
    static RecentEncodes &recent = *new RecentEncodes; // never destroyed: encodes may outlive exit
    auto [png, mine] = recent.claim(image, dotsPerMeter, alwaysRGBA);
    // Whoever waits here waits for an encode that is running on another thread (which runs
    // every piece of it that nobody else has started), never for queued work.
    if (mine)
        mine->set_value(encodeImage(image, dotsPerMeter, alwaysRGBA));
    return png.get();
}

namespace {

QByteArray encodeImage(const QImage &image, int dotsPerMeter, bool alwaysRGBA)
{
    // Premultiplied ARGB32, the canvas format, is what every export image is already in; opaque
    // RGB32 (the iOS files) is the same layout with alpha 255, and is taken as it is too.
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return {};
    const int w = pixels.width();
    const int h = pixels.height();
    const qsizetype maxRowBytes = qsizetype(w) * 4;
    if (maxRowBytes + 1 > std::numeric_limits<int>::max() / std::max(1, h))
        return {};

    // Pieces of whole rows: the unit of every parallel pass below.
    const qsizetype pieceBytes = std::clamp((maxRowBytes + 1) * h / kWantedPieces, kMinPieceBytes, kMaxPieceBytes);
    const int rowsPerPiece = int(std::max<qsizetype>(1, pieceBytes / (maxRowBytes + 1)));
    std::vector<Piece> pieces;
    for (int y = 0; y < h; y += rowsPerPiece) {
        Piece piece;
        piece.firstRow = y;
        piece.lastRow = std::min(h, y + rowsPerPiece);
        pieces.push_back(std::move(piece));
    }
    const auto forEachPiece = [&pieces](const std::function<void(Piece &)> &work) {
        platform::concurrentFor(qsizetype(pieces.size()), [&](qsizetype i) { work(pieces[size_t(i)]); });
    };

    // Opaque images are stored without alpha, unless the caller wants it kept.
    std::atomic<bool> translucent{false};
    if (!alwaysRGBA && pixels.hasAlphaChannel()) {
        forEachPiece([&](Piece &piece) {
            if (!translucent.load(std::memory_order_relaxed) && isTranslucent(pixels, piece.firstRow, piece.lastRow))
                translucent = true;
        });
    }
    const bool opaque = !alwaysRGBA && !translucent;
    const int bpp = opaque ? 3 : 4;

    std::atomic<bool> failed{false};
    forEachPiece([&](Piece &piece) {
        if (!deflatePiece(pixels, bpp, &piece == &pieces.back(), piece))
            failed = true;
    });
    if (failed)
        return {};

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, quint32(w));
    put32(header, quint32(h));
    header.append(char(8));                // bit depth
    header.append(char(opaque ? 2 : 6));   // truecolour, with alpha unless opaque
    header.append(3, char(0));             // deflate, adaptive filtering, no interlace
    chunk(png, "IHDR", header);

    const QColorSpace space = image.colorSpace();
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb)) {
        chunk(png, "sRGB", QByteArray(1, char(0))); // perceptual
    } else if (const QByteArray icc = space.iccProfile(); !icc.isEmpty()) {
        libdeflate_compressor *compressor = threadCompressor(kLevel);
        QByteArray packed(qsizetype(libdeflate_zlib_compress_bound(compressor, size_t(icc.size()))), Qt::Uninitialized);
        const size_t size = libdeflate_zlib_compress(compressor, icc.constData(), size_t(icc.size()),
                                                     packed.data(), size_t(packed.size()));
        if (size > 0) {
            packed.resize(qsizetype(size));
            chunk(png, "iCCP", QByteArray("ICC Profile") + '\0' + '\0' + packed);
        }
    }
    if (dotsPerMeter > 0) {
        QByteArray density;
        put32(density, quint32(dotsPerMeter));
        put32(density, quint32(dotsPerMeter));
        density.append(char(1)); // per metre
        chunk(png, "pHYs", density);
    }

    // The image data, written in place: length, type, the zlib header, the pieces, the Adler-32
    // of the filtered bytes, the chunk's CRC.
    size_t streamBytes = 2 + 4;
    quint32 adler = 1;
    for (const Piece &piece : pieces) {
        streamBytes += size_t(piece.deflated.size());
        adler = adler32Combine(adler, piece.adler, piece.rawBytes);
    }
    if (streamBytes > size_t(std::numeric_limits<qint32>::max()) - 64)
        return {};
    const qsizetype idat = png.size();
    png.resize(idat + 8 + qsizetype(streamBytes) + 4);
    auto *out = reinterpret_cast<uchar *>(png.data()) + idat;
    put32(out, quint32(streamBytes));
    std::memcpy(out + 4, "IDAT", 4);
    uchar *at = out + 8;
    *at++ = 0x78; // deflate, 32 KiB window
    *at++ = 0x9C; // no dictionary; the level field is only a hint
    for (const Piece &piece : pieces) {
        std::memcpy(at, piece.deflated.constData(), size_t(piece.deflated.size()));
        at += piece.deflated.size();
    }
    put32(at, adler);
    at += 4;
    put32(at, libdeflate_crc32(0, out + 4, size_t(at - (out + 4))));
    chunk(png, "IEND", QByteArray());
    return png;
}

} // namespace
