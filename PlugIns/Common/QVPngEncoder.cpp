#include "QVPngEncoder.h"

#include "Dispatch.h"

#include <QColorSpace>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <vector>

namespace {

// Raw bytes per block: large enough that starting each block without a dictionary costs under
// a per cent of ratio, small enough that a 1024-pixel image spreads over the pool.
constexpr qsizetype kBlockBytes = 64 * 1024;

// A pass over the blocks, side by side on the worker pool. A small image is one block and runs
// here without a hand-over; a larger one may be encoded while its sibling files are, so the pass
// follows the pool rule and runs whatever no pool thread has picked up.
template <typename Sequence, typename Function>
void forEachBlock(Sequence &blocks, Function function)
{
    platform::concurrentFor(qsizetype(blocks.size()), [&](qsizetype i) { function(blocks[size_t(i)]); });
}
// zlib's fastest greedy matcher that still looks for longer matches: after the per-row filters it
// gives files about as small as the usual tools' default output, in well under half the time
// of the default level 6 (whose lazy matching buys another quarter off the size, at the cost of
// most of an export's encoding time). Level 1 and 2 files come out a third larger or more.
constexpr int kLevel = 3;

void put32(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void chunk(QByteArray &out, const char type[4], const QByteArray &data)
{
    put32(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(out.constData() + start), uInt(out.size() - start));
    put32(out, quint32(crc));
}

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

// One row filtered the way that leaves the smallest sum of magnitudes (libpng's heuristic):
// out[0] is the filter type, out[1..] the filtered bytes. `above` is the unfiltered row above
// (zeros for the first row). The first pixel, which has no left neighbour, is done apart so the
// main loops have no branches and vectorise.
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
    for (int i = 0; i < Bpp && i < bytes; ++i)
        add(filters(row[i], 0, above[i], 0));
    for (int i = Bpp; i < bytes; ++i)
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
    for (int i = 0; i < Bpp && i < bytes; ++i)
        o[i] = pick(filters(row[i], 0, above[i], 0));
    switch (best) {
    case 0:
        std::copy(row, row + bytes, o);
        break;
    case 1:
        for (int i = Bpp; i < bytes; ++i)
            o[i] = uchar(row[i] - row[i - Bpp]);
        break;
    case 2:
        for (int i = Bpp; i < bytes; ++i)
            o[i] = uchar(row[i] - above[i]);
        break;
    case 3:
        for (int i = Bpp; i < bytes; ++i)
            o[i] = uchar(row[i] - ((row[i - Bpp] + above[i]) >> 1));
        break;
    default:
        for (int i = Bpp; i < bytes; ++i)
            o[i] = uchar(row[i] - paeth(row[i - Bpp], above[i], above[i - Bpp]));
        break;
    }
}

struct Block {
    qsizetype begin = 0; // into the filtered data
    qsizetype end = 0;
    bool last = false;
    QByteArray deflated;
    uLong adler = 1;
    bool ok = false;
};

// One deflate state per pool thread, reset between blocks: setting one up allocates a few
// hundred KiB, which fifteen threads doing it for every block turn into page-fault traffic.
struct Deflater {
    z_stream z{};
    bool ready = false;
    Deflater() { ready = deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater()
    {
        if (ready)
            deflateEnd(&z);
    }
};

void deflateBlock(const QByteArray &filtered, Block &block)
{
    thread_local Deflater deflater;
    if (!deflater.ready || deflateReset(&deflater.z) != Z_OK)
        return;
    z_stream &z = deflater.z;
    const auto *data = reinterpret_cast<const Bytef *>(filtered.constData());
    const uInt length = uInt(block.end - block.begin);
    block.deflated.resize(qsizetype(deflateBound(&z, length)) + 16);
    z.next_in = const_cast<Bytef *>(data + block.begin);
    z.avail_in = length;
    z.next_out = reinterpret_cast<Bytef *>(block.deflated.data());
    z.avail_out = uInt(block.deflated.size());
    const int status = deflate(&z, block.last ? Z_FINISH : Z_SYNC_FLUSH);
    block.ok = block.last ? status == Z_STREAM_END : (status == Z_OK && z.avail_in == 0);
    block.deflated.resize(qsizetype(z.total_out));
    block.adler = adler32(1, data + block.begin, length);
}

} // namespace

QByteArray QVPngEncoder::encode(const QImage &image, int dotsPerMeter)
{
    if (image.isNull())
        return {};
    // Premultiplied ARGB32, the canvas format, is what every export image is already in.
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return {};
    const int w = pixels.width();
    const int h = pixels.height();
    const qsizetype maxRowBytes = qsizetype(w) * 4;
    if (maxRowBytes + 1 > std::numeric_limits<int>::max() / std::max(1, h))
        return {};

    // Row blocks: the unit of every parallel pass below.
    const int rowsPerBlock = int(std::max<qsizetype>(1, kBlockBytes / (maxRowBytes + 1)));
    std::vector<int> firstRows;
    for (int y = 0; y < h; y += rowsPerBlock)
        firstRows.push_back(y);

    // Opaque images are stored without alpha.
    std::atomic<bool> translucent{false};
    if (pixels.hasAlphaChannel()) {
        forEachBlock(firstRows, [&](int first) {
            const int last = std::min(h, first + rowsPerBlock);
            for (int y = first; y < last && !translucent.load(std::memory_order_relaxed); ++y) {
                const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    if (qAlpha(row[x]) != 255) {
                        translucent = true;
                        break;
                    }
                }
            }
        });
    }
    const bool opaque = !translucent;
    const int bpp = opaque ? 3 : 4;
    const qsizetype rowBytes = qsizetype(w) * bpp;

    // Each block converts its rows (and the one above its first) to the stored form and filters
    // them; a row's filter needs only the stored row above it.
    QByteArray filtered(qsizetype(h) * (rowBytes + 1), Qt::Uninitialized);
    forEachBlock(firstRows, [&](int first) {
        const int last = std::min(h, first + rowsPerBlock);
        std::vector<uchar> above(size_t(rowBytes), 0);
        std::vector<uchar> current(static_cast<size_t>(rowBytes));
        if (first > 0)
            storedRow(pixels, first - 1, bpp, above.data());
        for (int y = first; y < last; ++y) {
            storedRow(pixels, y, bpp, current.data());
            uchar *out = reinterpret_cast<uchar *>(filtered.data()) + qsizetype(y) * (rowBytes + 1);
            if (bpp == 4)
                filterRow<4>(current.data(), above.data(), int(rowBytes), out);
            else
                filterRow<3>(current.data(), above.data(), int(rowBytes), out);
            std::swap(above, current);
        }
    });

    std::vector<Block> blocks;
    for (qsizetype begin = 0; begin < filtered.size(); begin += kBlockBytes) {
        Block block;
        block.begin = begin;
        block.end = std::min(filtered.size(), begin + kBlockBytes);
        block.last = block.end == filtered.size();
        blocks.push_back(block);
    }
    forEachBlock(blocks, [&](Block &block) { deflateBlock(filtered, block); });

    QByteArray zlibStream;
    zlibStream.append(char(0x78));
    zlibStream.append(char(0x9C));
    uLong adler = 1;
    for (const Block &block : blocks) {
        if (!block.ok)
            return {};
        zlibStream.append(block.deflated);
        adler = adler32_combine(adler, block.adler, z_off_t(block.end - block.begin));
    }
    put32(zlibStream, quint32(adler));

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
        uLongf size = compressBound(uLong(icc.size()));
        QByteArray packed(qsizetype(size), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
                      reinterpret_cast<const Bytef *>(icc.constData()), uLong(icc.size()), kLevel) == Z_OK) {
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
    chunk(png, "IDAT", zlibStream);
    chunk(png, "IEND", QByteArray());
    return png;
}
