#include "LanczosResampler.h"

#include "Dispatch.h"
#include "Image.h"

#include <QColorSpace>
#include <QLoggingCategory>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <numeric>
#include <type_traits>
#include <vector>

// SSE2 is the amd64 baseline, so this path is what every x86-64 build runs; where the processor
// has AVX2 (checked at run time), the same steps run two at a time in 256-bit registers. All
// three paths compute exactly the same integers; QV_LANCZOS_SCALAR forces the portable one and
// QV_LANCZOS_NO_AVX2 the SSE2 one, so the tests can check each.
#if defined(__SSE2__) && !defined(QV_LANCZOS_SCALAR)
#define QV_LANCZOS_SSE2 1
#include <emmintrin.h>
#if defined(__GNUC__) || defined(__clang__)
#define QV_LANCZOS_ZEROUPPER 1
#include <immintrin.h>
#if !defined(QV_LANCZOS_NO_AVX2)
#define QV_LANCZOS_AVX2 1
#define QV_TARGET_AVX2 __attribute__((target("avx2")))
#endif
#endif
#endif

namespace {

Q_LOGGING_CATEGORY(lcLanczos, "tandrel.renderer.lanczos")

// Fixed point. Weights have 14 fraction bits: the largest weight a Lanczos-3 window can get
// (about 1.3 after border pixels are merged) still fits a signed 16-bit lane, which is what
// the multiply-add instruction takes. The intermediate keeps 6 fraction bits so the second pass
// does not add rounding of its own; the filter's overshoot (at most about 1.55 x 255) times 64
// still fits 16 bits, so the intermediate is never clipped.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
constexpr int kMidBits = 6;
constexpr int kFirstShift = kWeightBits - kMidBits;
constexpr int kSecondShift = kWeightBits + kMidBits;
constexpr int kRoundOffset = 1 << 20; // above any weight in fixed point

// Byte offset of alpha within a Format_ARGB32_Premultiplied pixel (a native-endian 0xAARRGGBB).
constexpr int kAlpha = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;

// Eight int16 lanes: two taps of four channels, laid out channel by channel (B B G G R R A A),
// so that one multiply-add with a block of weights (w0 w1 w0 w1 ...) does both taps of all four
// channels at once.
struct alignas(16) Block {
    int16_t v[8];
};

// Code that ran before (Qt's AVX2 fill, for one) may have left the upper halves of the vector
// registers dirty. On many Intel cores every SSE instruction then pays to merge them, which
// halves the speed of the passes; clearing them is one instruction where AVX exists.
#ifdef QV_LANCZOS_ZEROUPPER
__attribute__((target("avx"))) void clearUpperHalves()
{
    _mm256_zeroupper();
}

void prepareVectorUnit()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx"))
        clearUpperHalves();
}
#else
void prepareVectorUnit() {}
#endif

#ifdef QV_LANCZOS_AVX2
bool hasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

int roundUpEven(int n)
{
    return (n + 1) & ~1;
}

int16_t saturate16(int v)
{
    return int16_t(std::clamp(v, -32768, 32767));
}

// sinc(x) * sinc(x / 3) with theta = pi * x / 3 and s = sin(theta):
// sin(pi x) = sin(3 theta) = s (3 - 4 s^2), so one sine serves both factors.
double lanczos3(double theta, double s)
{
    if (std::abs(theta) >= std::numbers::pi)
        return 0.0;
    if (std::abs(theta) < 1e-9)
        return 1.0;
    return s * (3.0 - 4.0 * s * s) * s / (3.0 * theta * theta);
}

// The taps of one axis: for each output, the source range it reads and its weights, with the
// taps that fall beyond the border merged into the border pixel, and quantised so that each
// output's weights add up to exactly kWeightOne.
struct Taps {
    std::vector<int> first;  // first source index of each output
    std::vector<int> offset; // each output's weights in `weights`
    std::vector<int> count;
    std::vector<int16_t> weights;
};

Taps computeTaps(int in, int out)
{
    Taps taps;
    taps.first.resize(out);
    taps.offset.resize(out);
    taps.count.resize(out);

    const double scale = double(in) / out;
    const double filterScale = std::max(scale, 1.0);
    const double support = 3.0 * filterScale;
    // theta advances by this much per source pixel; sin(theta) follows by rotation, which is
    // exact to far below the weights' resolution over a window and saves a sine per tap.
    const double step = std::numbers::pi / (3.0 * filterScale);
    const double stepCos = std::cos(step);
    const double stepSin = std::sin(step);

    std::vector<double> bins;
    std::vector<int> quantised;
    std::vector<double> error;
    std::vector<int> order;
    taps.weights.reserve(size_t(out) * size_t(2 * std::ceil(support) + 1));
    for (int i = 0; i < out; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int j0 = int(std::ceil(centre - support));
        const int j1 = int(std::floor(centre + support));
        const int lo = std::clamp(j0, 0, in - 1);
        const int hi = std::clamp(j1, 0, in - 1);
        bins.assign(size_t(hi - lo + 1), 0.0);

        double theta = (j0 - centre) * step;
        double s = std::sin(theta);
        double c = std::cos(theta);
        for (int j = j0; j <= j1; ++j) {
            theta = (j - centre) * step;
            bins[size_t(std::clamp(j, 0, in - 1) - lo)] += lanczos3(theta, s);
            const double next = s * stepCos + c * stepSin;
            c = c * stepCos - s * stepSin;
            s = next;
        }

        const double toFixed = kWeightOne / std::accumulate(bins.begin(), bins.end(), 0.0);
        const int n = int(bins.size());
        quantised.resize(size_t(n));
        error.resize(size_t(n));
        int residual = kWeightOne;
        for (int k = 0; k < n; ++k) {
            const double w = bins[size_t(k)] * toFixed;
            // Round to nearest; the offset keeps the argument positive, where truncation is floor.
            const int q = int(w + (kRoundOffset + 0.5)) - kRoundOffset;
            quantised[size_t(k)] = q;
            error[size_t(k)] = w - q;
            residual -= q;
        }
        // Rounding leaves the sum a few units off. Each unit goes to (or comes from) the weight
        // that rounding moved furthest the other way: the sum is exact and no weight is off by
        // more than one unit, however many taps there are.
        if (residual != 0) {
            const int sign = residual > 0 ? 1 : -1;
            const int count = std::min(std::abs(residual), n);
            order.resize(size_t(n));
            std::iota(order.begin(), order.end(), 0);
            std::nth_element(order.begin(), order.begin() + (count - 1), order.end(),
                             [&](int a, int b) { return sign * error[size_t(a)] > sign * error[size_t(b)]; });
            for (int k = 0; k < count; ++k)
                quantised[size_t(order[size_t(k)])] += sign;
        }

        // Zero weights at either end (all but one tap at an integer position, the kernel's far
        // ends) cost time and change nothing.
        int begin = 0;
        int end = n;
        while (begin < end - 1 && quantised[size_t(begin)] == 0)
            ++begin;
        while (end > begin + 1 && quantised[size_t(end - 1)] == 0)
            --end;

        taps.first[size_t(i)] = lo + begin;
        taps.offset[size_t(i)] = int(taps.weights.size());
        taps.count[size_t(i)] = end - begin;
        for (int k = begin; k < end; ++k)
            taps.weights.push_back(saturate16(quantised[size_t(k)]));
    }
    return taps;
}

// One axis laid out for a pass: every output reads the same even number of taps (zero-padded),
// so the loops have no per-output bounds, and each window starts on an even source index, where
// a pair of pixels (or rows) begins: a pair of taps is one multiply-add.
struct Filter {
    int taps = 0;
    std::vector<int> first;
    std::vector<int16_t> weights; // outputs x taps
};

Filter layOut(const Taps &source, int in)
{
    Filter filter;
    const int outputs = int(source.first.size());
    const int limit = roundUpEven(in);
    // Windows must never move back, or the pipeline's ring would have dropped rows a later
    // window needs; trimmed windows (an output centred on a source pixel has one tap) can start
    // after the next output's, so starts are lowered to the next one's where needed.
    std::vector<int> start(static_cast<size_t>(outputs));
    for (int i = outputs - 1; i >= 0; --i) {
        start[size_t(i)] = source.first[size_t(i)] & ~1;
        if (i + 1 < outputs)
            start[size_t(i)] = std::min(start[size_t(i)], start[size_t(i) + 1]);
    }
    int taps = 2;
    for (int i = 0; i < outputs; ++i)
        taps = std::max(taps, source.first[size_t(i)] + source.count[size_t(i)] - start[size_t(i)]);
    // No wider than the (even) axis: on a tiny axis every window is all of it.
    filter.taps = std::min(roundUpEven(taps), limit);
    filter.first.resize(size_t(outputs));
    filter.weights.assign(size_t(outputs) * size_t(filter.taps), 0);
    for (int i = 0; i < outputs; ++i) {
        const int lo = source.first[size_t(i)];
        const int first = std::min(start[size_t(i)], limit - filter.taps);
        filter.first[size_t(i)] = first;
        std::copy_n(source.weights.begin() + source.offset[size_t(i)], source.count[size_t(i)],
                    filter.weights.begin() + qsizetype(i) * filter.taps + (lo - first));
    }
    return filter;
}

#ifdef QV_LANCZOS_SSE2
// Four pixels with each colour byte clamped to its pixel's alpha.
__m128i clampToAlpha4(__m128i px)
{
    __m128i alpha = _mm_srli_epi32(px, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    return _mm_min_epu8(px, _mm_or_si128(alpha, _mm_set1_epi32(int(0xff000000u))));
}
#endif

// True when no colour channel exceeds alpha, as premultiplied pixels should be.
bool isValidPremultiplied(const QImage &image)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        int x = 0;
#ifdef QV_LANCZOS_SSE2
        __m128i same = _mm_set1_epi32(-1);
        for (; x + 4 <= width; x += 4) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
            same = _mm_and_si128(same, _mm_cmpeq_epi8(px, clampToAlpha4(px)));
        }
        if (_mm_movemask_epi8(same) != 0xffff)
            return false;
#endif
        for (; x < width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (((p >> 16) & 0xff) > a || ((p >> 8) & 0xff) > a || (p & 0xff) > a)
                return false;
        }
    }
    return true;
}

void clampToAlpha(uchar *pixel)
{
    const uchar a = pixel[kAlpha];
    for (int c = 0; c < 4; ++c)
        pixel[c] = std::min(pixel[c], a);
}

// Source pairs filtered horizontally in one go: they share the weights.
constexpr int kBatchPairs = 4;

// Output rows per band of a large result (see resize), and the most bands.
constexpr int kBandRows = 128;
constexpr int kMaxBands = 8;

// The passes run as a pipeline over pairs of source rows, so every buffer stays in the core's
// cache whatever the image size, and the source is read once, row after row. Pairs of source
// rows are filtered horizontally into a ring that holds one vertical window and a batch of pairs
// beyond it; each output row is filtered vertically out of the ring as soon as its window is
// complete. (Horizontal first: the 8-bit source is widened once per pixel on the way in.)
//
// Layouts, both in blocks:
// - a widened source row: neighbouring pixels, B0 B1 G0 G1 R0 R1 A0 A1 (a phantom zero pixel
//   completes an odd width); horizontal windows start on even pixels;
// - a ring row: for each output column, the two rows of a source pair, Ba Bb Ga Gb Ra Rb Aa Ab
//   (a phantom zero row completes an odd height); vertical windows start on even rows.
class Pipeline {
public:
    Pipeline(const QImage &source, QImage &result, const Filter &horizontal, const Filter &vertical)
        : m_src(source.constBits()), m_srcBpl(source.bytesPerLine()), m_inW(source.width()),
          m_inH(source.height()), m_dst(result.bits()), m_dstBpl(result.bytesPerLine()),
          m_outW(result.width()), m_outH(result.height()), m_horizontal(horizontal),
          m_vertical(vertical), m_windowPairs(vertical.taps / 2)
    {
#ifdef QV_LANCZOS_AVX2
        m_avx2 = hasAvx2();
#endif
    }

    // Output rows [firstRow, lastRow). Bands of rows are independent: each filters the source
    // rows its windows need, so several may run at once into one result.
    bool run(int firstRow, int lastRow)
    {
        // Slots for a window and a batch beyond it, so that pairs can be filtered ahead of need
        // and go through the horizontal pass a batch at a time; rows a line longer than the
        // image, so that the same column of different rows does not fall into one cache set.
        const int slots = m_windowPairs + kBatchPairs - 1;
        const qsizetype stride = m_outW + 4;
        std::unique_ptr<Block[]> ring(new (std::nothrow) Block[size_t(slots * stride)]);
        if (!ring || !prepare())
            return false;
        const auto slot = [&](int pair) { return ring.get() + qsizetype(pair % slots) * stride; };
        std::vector<const Block *> window(static_cast<size_t>(m_windowPairs));
        const int rowPairs = (m_inH + 1) / 2;
        prepareVectorUnit(); // nothing below calls out of this file
        int next = 0; // the next source pair to filter horizontally
        for (int y = firstRow; y < lastRow; ++y) {
            const int first = m_vertical.first[size_t(y)] / 2;
            next = std::max(next, first);
            while (next < first + m_windowPairs) {
                // Windows end within the pairs (see layOut), so count is at least one.
                const int count = std::min({kBatchPairs, first + slots - next, rowPairs - next});
                Q_ASSERT(count > 0);
                Block *const out[kBatchPairs] = {slot(next), slot(next + 1), slot(next + 2), slot(next + 3)};
                filterRowPairs(next, count, out);
                next += count;
            }
            for (int m = 0; m < m_windowPairs; ++m)
                window[size_t(m)] = slot(first + m);
            filterOutputRow(y, window.data());
        }
        return true;
    }

private:
    bool prepare();
    // Widened rows are a line longer than needed, for the same reason as the ring's.
    qsizetype wideStride() const { return (qsizetype(m_inW) + 1) / 2 + 4; }
    // Source pairs pair .. pair + count - 1 (count <= kBatchPairs) into out[0 .. count - 1].
    void filterRowPairs(int pair, int count, Block *const *out);
    void filterOutputRow(int y, const Block *const *window);

    const uchar *m_src;
    qsizetype m_srcBpl;
    int m_inW;
    int m_inH;
    uchar *m_dst;
    qsizetype m_dstBpl;
    int m_outW;
    int m_outH;
    const Filter &m_horizontal;
    const Filter &m_vertical;
    int m_windowPairs;
#ifdef QV_LANCZOS_SSE2
    std::unique_ptr<Block[]> m_wide;          // a batch of widened source rows
    std::vector<Block> m_horizontalWeights;   // outputs x taps / 8 blocks of eight taps
    std::vector<Block> m_verticalWeights;     // one output row's weight pairs
#endif
#ifdef QV_LANCZOS_AVX2
    bool m_avx2 = false;
#endif
};

#ifdef QV_LANCZOS_SSE2

// Two weights repeated across a block (w0 w1 w0 w1 ...), the multiply-add's other operand.
Block weightPair(int16_t a, int16_t b)
{
    return Block{{a, b, a, b, a, b, a, b}};
}

__m128i load(const Block *block)
{
    return _mm_load_si128(reinterpret_cast<const __m128i *>(block));
}

bool Pipeline::prepare()
{
    // Zeroed: the 256-bit steps read one block past a window, with a weight of zero.
    m_wide.reset(new (std::nothrow) Block[size_t(2 * kBatchPairs * wideStride())]());
    if (!m_wide)
        return false;
    // Each output's taps in groups of eight (four pairs) per block, zero-padded: a group takes one
    // load, and each pair is broadcast from it on the shuffle port, which the multiply-adds
    // leave idle. A quarter of the size of one block per pair, the table stays in L1.
    const int groups = (m_horizontal.taps + 7) / 8;
    m_horizontalWeights.assign(size_t(m_outW) * size_t(groups), Block{});
    for (int x = 0; x < m_outW; ++x) {
        std::copy_n(m_horizontal.weights.begin() + qsizetype(x) * m_horizontal.taps, m_horizontal.taps,
                    m_horizontalWeights[size_t(x) * size_t(groups)].v);
    }
    m_verticalWeights.resize(size_t(m_windowPairs));
    return true;
}

// One source row into pixel pairs. `ahead`, when not null, is a row to fetch into the cache
// meanwhile: rows are a page or more apart, where the hardware prefetcher gives up.
void widenRow(const uchar *row, const uchar *ahead, int width, Block *out)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i *o = reinterpret_cast<__m128i *>(out);
    int x = 0;
    for (; x + 4 <= width; x += 4, o += 2) {
        if (ahead && (x & 15) == 0)
            _mm_prefetch(reinterpret_cast<const char *>(ahead + 4 * x), _MM_HINT_T0);
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + 4 * x));
        // Low halves of these hold pixels 0, 1 and 2, 3 with their bytes interleaved.
        const __m128i next = _mm_srli_si128(px, 4);
        _mm_store_si128(o, _mm_unpacklo_epi8(_mm_unpacklo_epi8(px, next), zero));
        _mm_store_si128(o + 1, _mm_unpacklo_epi8(_mm_unpackhi_epi8(px, next), zero));
    }
    if (x < width) {
        Block *b = reinterpret_cast<Block *>(o);
        std::memset(b, 0, size_t((width - x + 1) / 2) * sizeof(Block));
        for (int i = 0; x + i < width; ++i) {
            for (int c = 0; c < 4; ++c)
                b[i / 2].v[c * 2 + (i & 1)] = row[4 * (x + i) + c];
        }
    }
}

// Calls step(k, w) for each pair k < pairs of taps, with w the pair broadcast across a block,
// from blocks of eight taps.
template <typename Step>
inline __attribute__((always_inline)) void forEachPair(const Block *groups, int pairs, Step step)
{
    int k = 0;
    for (; k + 4 <= pairs; k += 4, ++groups) {
        const __m128i w = load(groups);
        step(k, _mm_shuffle_epi32(w, 0x00));
        step(k + 1, _mm_shuffle_epi32(w, 0x55));
        step(k + 2, _mm_shuffle_epi32(w, 0xaa));
        step(k + 3, _mm_shuffle_epi32(w, 0xff));
    }
    if (k < pairs) {
        const __m128i w = load(groups);
        step(k, _mm_shuffle_epi32(w, 0x00));
        if (k + 1 < pairs)
            step(k + 1, _mm_shuffle_epi32(w, 0x55));
        if (k + 2 < pairs)
            step(k + 2, _mm_shuffle_epi32(w, 0xaa));
    }
}

// Sums of two source rows (B G R A as int32 each) rounded to the intermediate and stored as
// one ring block: Ba Bb Ga Gb Ra Rb Aa Ab.
inline __m128i packRowPair(__m128i a, __m128i b)
{
    const __m128i round = _mm_set1_epi32(1 << (kFirstShift - 1));
    a = _mm_srai_epi32(_mm_add_epi32(a, round), kFirstShift);
    b = _mm_srai_epi32(_mm_add_epi32(b, round), kFirstShift);
    return _mm_packs_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
}

// The horizontal pass over `Pairs` source pairs (2 x Pairs widened rows) at once: every weight
// broadcast serves all of them.
template <int Pairs>
void filterWideRows(const Filter &horizontal, const Block *weights, int outW, Block *const *wide,
                    Block *const *out)
{
    constexpr int kRows = 2 * Pairs;
    const int pairs = horizontal.taps / 2;
    const int groups = (horizontal.taps + 7) / 8;
    for (int x = 0; x < outW; ++x, weights += groups) {
        const qsizetype first = horizontal.first[size_t(x)] / 2;
        const Block *row[kRows];
        __m128i sum[kRows];
        // Unrolled, so that the sums live in registers.
#pragma GCC unroll 8
        for (int r = 0; r < kRows; ++r) {
            row[r] = wide[r] + first;
            sum[r] = _mm_setzero_si128();
        }
        forEachPair(weights, pairs, [&](int k, __m128i w) {
#pragma GCC unroll 8
            for (int r = 0; r < kRows; ++r)
                sum[r] = _mm_add_epi32(sum[r], _mm_madd_epi16(load(row[r] + k), w));
        });
#pragma GCC unroll 4
        for (int p = 0; p < Pairs; ++p)
            _mm_store_si128(reinterpret_cast<__m128i *>(out[p] + x), packRowPair(sum[2 * p], sum[2 * p + 1]));
    }
}

// Up to four finished pixels (B G R A sums as int32) to 8-bit, colour clamped to alpha.
inline void storePixels(uchar *out, __m128i p0, __m128i p1, __m128i p2, __m128i p3, int count)
{
    const __m128i round = _mm_set1_epi32(1 << (kSecondShift - 1));
    p0 = _mm_srai_epi32(_mm_add_epi32(p0, round), kSecondShift);
    p1 = _mm_srai_epi32(_mm_add_epi32(p1, round), kSecondShift);
    p2 = _mm_srai_epi32(_mm_add_epi32(p2, round), kSecondShift);
    p3 = _mm_srai_epi32(_mm_add_epi32(p3, round), kSecondShift);
    const __m128i px = clampToAlpha4(
        _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3)));
    if (count == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), px);
    } else {
        alignas(16) uchar buffer[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(buffer), px);
        std::memcpy(out, buffer, size_t(count) * 4);
    }
}

#ifdef QV_LANCZOS_AVX2

QV_TARGET_AVX2 inline __m256i load2(const Block *block)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block));
}

// The two halves of a 256-bit sum added: one pixel's (or row's) four channel sums.
QV_TARGET_AVX2 inline __m128i foldHalves(__m256i v)
{
    return _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// filterWideRows with two pairs of taps per step: one 256-bit load takes two neighbouring
// blocks of a widened row, and the weights of pair k go to its low half, those of pair k + 1 to
// its high half. An odd last pair is completed by the zero weights that pad each group (the
// block it reads beyond the window is in the row's slack).
template <int Pairs>
QV_TARGET_AVX2 void filterWideRowsAvx2(const Filter &horizontal, const Block *weights, int outW,
                                       Block *const *wide, Block *const *out)
{
    constexpr int kRows = 2 * Pairs;
    const int pairs = horizontal.taps / 2;
    const int groups = (horizontal.taps + 7) / 8;
    const __m256i pick01 = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i pick23 = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    for (int x = 0; x < outW; ++x, weights += groups) {
        const qsizetype first = horizontal.first[size_t(x)] / 2;
        const Block *row[kRows];
        __m256i sum[kRows];
#pragma GCC unroll 8
        for (int r = 0; r < kRows; ++r) {
            row[r] = wide[r] + first;
            sum[r] = _mm256_setzero_si256();
        }
        const Block *group = weights;
        int k = 0;
        for (; k + 4 <= pairs; k += 4, ++group) {
            const __m256i w = _mm256_castsi128_si256(load(group));
            const __m256i w01 = _mm256_permutevar8x32_epi32(w, pick01);
            const __m256i w23 = _mm256_permutevar8x32_epi32(w, pick23);
#pragma GCC unroll 8
            for (int r = 0; r < kRows; ++r) {
                sum[r] = _mm256_add_epi32(sum[r], _mm256_madd_epi16(load2(row[r] + k), w01));
                sum[r] = _mm256_add_epi32(sum[r], _mm256_madd_epi16(load2(row[r] + k + 2), w23));
            }
        }
        if (k < pairs) {
            const __m256i w = _mm256_castsi128_si256(load(group));
            const __m256i w01 = _mm256_permutevar8x32_epi32(w, pick01);
#pragma GCC unroll 8
            for (int r = 0; r < kRows; ++r)
                sum[r] = _mm256_add_epi32(sum[r], _mm256_madd_epi16(load2(row[r] + k), w01));
            if (k + 2 < pairs) {
                const __m256i w23 = _mm256_permutevar8x32_epi32(w, pick23);
#pragma GCC unroll 8
                for (int r = 0; r < kRows; ++r)
                    sum[r] = _mm256_add_epi32(sum[r], _mm256_madd_epi16(load2(row[r] + k + 2), w23));
            }
        }
#pragma GCC unroll 4
        for (int p = 0; p < Pairs; ++p) {
            _mm_store_si128(reinterpret_cast<__m128i *>(out[p] + x),
                            packRowPair(foldHalves(sum[2 * p]), foldHalves(sum[2 * p + 1])));
        }
    }
}

// filterOutputRow two columns per register: a 256-bit load takes the blocks of neighbouring
// output columns, which share the row's weights.
QV_TARGET_AVX2 void filterOutputRowAvx2(const Block *weights, int windowPairs, const Block *const *window,
                                        int outW, uchar *out)
{
    int x = 0;
    for (; x + 16 <= outW; x += 16) {
        __m256i acc[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            acc[j] = _mm256_setzero_si256();
        for (int m = 0; m < windowPairs; ++m) {
            const __m256i wm = _mm256_broadcastsi128_si256(load(weights + m));
            const Block *s = window[m] + x;
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j)
                acc[j] = _mm256_add_epi32(acc[j], _mm256_madd_epi16(load2(s + 2 * j), wm));
        }
#pragma GCC unroll 4
        for (int j = 0; j < 8; j += 2) {
            storePixels(out + 4 * (x + 2 * j), _mm256_castsi256_si128(acc[j]), _mm256_extracti128_si256(acc[j], 1),
                        _mm256_castsi256_si128(acc[j + 1]), _mm256_extracti128_si256(acc[j + 1], 1), 4);
        }
    }
    for (; x < outW; x += 4) {
        const int count = std::min(4, outW - x);
        __m256i acc01 = _mm256_setzero_si256();
        __m256i acc23 = _mm256_setzero_si256();
        for (int m = 0; m < windowPairs; ++m) {
            const __m256i wm = _mm256_broadcastsi128_si256(load(weights + m));
            const Block *s = window[m] + x;
            acc01 = _mm256_add_epi32(acc01, _mm256_madd_epi16(count >= 2 ? load2(s) : _mm256_zextsi128_si256(load(s)), wm));
            if (count > 2) {
                acc23 = _mm256_add_epi32(acc23, _mm256_madd_epi16(count == 4 ? load2(s + 2) : _mm256_zextsi128_si256(load(s + 2)), wm));
            }
        }
        storePixels(out + 4 * x, _mm256_castsi256_si128(acc01), _mm256_extracti128_si256(acc01, 1),
                    _mm256_castsi256_si128(acc23), _mm256_extracti128_si256(acc23, 1), count);
    }
}

#endif

void Pipeline::filterRowPairs(int pair, int count, Block *const *out)
{
    const qsizetype wideBlocks = (qsizetype(m_inW) + 1) / 2;
    const int rows = 2 * count;
    Block *wide[2 * kBatchPairs];
    for (int r = 0; r < rows; ++r) {
        wide[r] = m_wide.get() + r * wideStride();
        const int y = 2 * pair + r;
        if (y < m_inH) {
            const uchar *row = m_src + qsizetype(y) * m_srcBpl;
            widenRow(row, y + rows < m_inH ? row + rows * m_srcBpl : nullptr, m_inW, wide[r]);
        } else {
            std::memset(wide[r], 0, size_t(wideBlocks) * sizeof(Block)); // phantom row
        }
    }
    const Block *weights = m_horizontalWeights.data();
    const auto kernel = [&](auto pairs) {
        constexpr int kPairs = decltype(pairs)::value;
#ifdef QV_LANCZOS_AVX2
        if (m_avx2) {
            filterWideRowsAvx2<kPairs>(m_horizontal, weights, m_outW, wide, out);
            return;
        }
#endif
        filterWideRows<kPairs>(m_horizontal, weights, m_outW, wide, out);
    };
    switch (count) {
    case 4:
        kernel(std::integral_constant<int, 4>());
        break;
    case 3:
        kernel(std::integral_constant<int, 3>());
        break;
    case 2:
        kernel(std::integral_constant<int, 2>());
        break;
    default:
        kernel(std::integral_constant<int, 1>());
        break;
    }
}

void Pipeline::filterOutputRow(int y, const Block *const *window)
{
    const int16_t *w = m_vertical.weights.data() + qsizetype(y) * m_vertical.taps;
    for (int m = 0; m < m_windowPairs; ++m)
        m_verticalWeights[size_t(m)] = weightPair(w[2 * m], w[2 * m + 1]);
    const Block *weights = m_verticalWeights.data();
    uchar *out = m_dst + qsizetype(y) * m_dstBpl;
#ifdef QV_LANCZOS_AVX2
    if (m_avx2) {
        filterOutputRowAvx2(weights, m_windowPairs, window, m_outW, out);
        return;
    }
#endif
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 8 <= m_outW; x += 8) {
        __m128i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
        __m128i acc4 = zero, acc5 = zero, acc6 = zero, acc7 = zero;
        for (int m = 0; m < m_windowPairs; ++m) {
            const __m128i wm = load(weights + m);
            const Block *s = window[m] + x;
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(load(s), wm));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(load(s + 1), wm));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(load(s + 2), wm));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(load(s + 3), wm));
            acc4 = _mm_add_epi32(acc4, _mm_madd_epi16(load(s + 4), wm));
            acc5 = _mm_add_epi32(acc5, _mm_madd_epi16(load(s + 5), wm));
            acc6 = _mm_add_epi32(acc6, _mm_madd_epi16(load(s + 6), wm));
            acc7 = _mm_add_epi32(acc7, _mm_madd_epi16(load(s + 7), wm));
        }
        storePixels(out + 4 * x, acc0, acc1, acc2, acc3, 4);
        storePixels(out + 4 * x + 16, acc4, acc5, acc6, acc7, 4);
    }
    for (; x < m_outW; x += 4) {
        const int count = std::min(4, m_outW - x);
        __m128i acc[4] = {zero, zero, zero, zero};
        for (int m = 0; m < m_windowPairs; ++m) {
            const __m128i wm = load(weights + m);
            for (int i = 0; i < count; ++i)
                acc[i] = _mm_add_epi32(acc[i], _mm_madd_epi16(load(window[m] + x + i), wm));
        }
        storePixels(out + 4 * x, acc[0], acc[1], acc[2], acc[3], count);
    }
}

#else

bool Pipeline::prepare()
{
    return true;
}

void Pipeline::filterRowPairs(int pair, int count, Block *const *out)
{
    const int taps = m_horizontal.taps;
    for (int r = 0; r < 2 * count; ++r) {
        const int sourceRow = 2 * pair + r;
        const uchar *row = sourceRow < m_inH ? m_src + qsizetype(sourceRow) * m_srcBpl : nullptr;
        Block *ringRow = out[r / 2];
        for (int x = 0; x < m_outW; ++x) {
            const int first = m_horizontal.first[size_t(x)];
            const int16_t *w = m_horizontal.weights.data() + qsizetype(x) * taps;
            for (int c = 0; c < 4; ++c) {
                int acc = 0;
                // Taps past the last pixel (the phantom one) have zero weight.
                for (int k = 0; row && k < taps; ++k)
                    acc += w[k] * row[4 * std::min(first + k, m_inW - 1) + c];
                ringRow[x].v[c * 2 + (r & 1)] =
                    row ? saturate16((acc + (1 << (kFirstShift - 1))) >> kFirstShift) : 0;
            }
        }
    }
}

void Pipeline::filterOutputRow(int y, const Block *const *window)
{
    const int16_t *w = m_vertical.weights.data() + qsizetype(y) * m_vertical.taps;
    uchar *out = m_dst + qsizetype(y) * m_dstBpl;
    for (int x = 0; x < m_outW; ++x) {
        for (int c = 0; c < 4; ++c) {
            int acc = 0;
            for (int m = 0; m < m_windowPairs; ++m) {
                const Block &b = window[m][x];
                acc += w[2 * m] * b.v[c * 2] + w[2 * m + 1] * b.v[c * 2 + 1];
            }
            out[4 * x + c] = uchar(std::clamp((acc + (1 << (kSecondShift - 1))) >> kSecondShift, 0, 255));
        }
        clampToAlpha(out + 4 * x);
    }
}

#endif

} // namespace

QImage LanczosResampler::resize(const QImage &source, const QSize &size)
{
    if (source.isNull() || size.isEmpty())
        return QImage();
    const QImage canvas = source.format() == platform::kCanvasFormat
                              ? source
                              : source.convertToFormat(platform::kCanvasFormat);
    if (canvas.isNull())
        return QImage();

    // At scale one every tap but the centre sits on a zero of the kernel: the filter is the
    // identity, bar the clamp of colour to alpha.
    if (size == canvas.size()) {
        prepareVectorUnit();
        if (isValidPremultiplied(canvas))
            return canvas;
        QImage copy = canvas.copy();
        for (int y = 0; y < copy.height(); ++y) {
            uchar *row = copy.scanLine(y);
            for (int x = 0; x < copy.width(); ++x)
                clampToAlpha(row + 4 * x);
        }
        return copy;
    }

    QImage result(size, platform::kCanvasFormat);
    if (result.isNull()) {
        qCWarning(lcLanczos) << "cannot allocate a" << size << "image";
        return QImage();
    }
    result.setColorSpace(canvas.colorSpace());

    const Taps horizontalTaps = computeTaps(canvas.width(), size.width());
    const bool sameAxes = canvas.width() == canvas.height() && size.width() == size.height();
    const Taps verticalTaps = sameAxes ? Taps() : computeTaps(canvas.height(), size.height());
    const Filter horizontal = layOut(horizontalTaps, canvas.width());
    const Filter vertical = layOut(sameAxes ? horizontalTaps : verticalTaps, canvas.height());

    // A large result is made in bands of rows side by side (the caller runs every band nobody
    // has started); each band filters again the few source rows its first window shares with
    // the band before, a few per cent of the work.
    const int bands = std::clamp(size.height() / kBandRows, 1, kMaxBands);
    std::atomic<bool> failed{false};
    const auto band = [&](qsizetype index) {
        const int first = int(qint64(size.height()) * index / bands);
        const int last = int(qint64(size.height()) * (index + 1) / bands);
        if (!Pipeline(canvas, result, horizontal, vertical).run(first, last))
            failed = true;
    };
    if (bands == 1)
        band(0);
    else
        platform::concurrentFor(bands, band);
    if (failed) {
        qCWarning(lcLanczos) << "cannot allocate the buffers to resample" << canvas.size() << "to" << size;
        return QImage();
    }
    return result;
}
