/*
 * Follows the structure of a GIF or Photoshop file to tell whether its picture data is all there,
 * without producing pixels. Both checks move a Cursor forward through the bytes, and a read or
 * skip past the end makes the verdict Truncated. checkGif goes to the first frame and passes its
 * cursor on to countLzwPixels, which adds up the pixels the codes stand for. checkPsd steps over
 * three sections and compares the size of the image data with the bytes left. The size is handed
 * out once the header is read, so it may be set even when the verdict is not Complete.
 */
#include "RasterChecks.h"

#include <QtEndian>

namespace platform::rasterchecks {

namespace {

// A bounds-checked cursor over the file.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes) : m_bytes(bytes) {}

    // Refusing negative counts means the cursor never moves backwards.
    bool has(qint64 n) const { return n >= 0 && m_at + n <= m_bytes.size(); }
    qint64 at() const { return m_at; }
    qint64 left() const { return m_bytes.size() - m_at; }
    // A skip that does not fit leaves the position where it was.
    bool skip(qint64 n)
    {
        if (!has(n))
            return false;
        m_at += n;
        return true;
    }
    bool byte(quint8 *out)
    {
        if (!has(1))
            return false;
        *out = quint8(m_bytes[m_at++]);
        return true;
    }
    template <typename T, bool Big> bool number(T *out)
    {
        if (!has(sizeof(T)))
            return false;
        // The conversion takes an untyped pointer, so the number may start at any address, aligned
        // or not.
        const void *p = m_bytes.data() + m_at;
        *out = Big ? qFromBigEndian<T>(p) : qFromLittleEndian<T>(p);
        m_at += sizeof(T);
        return true;
    }

private:
    // A view, not a copy: the file's bytes must outlive the cursor.
    QByteArrayView m_bytes;
    qint64 m_at = 0;
};

// Counts the pixels the LZW stream of one GIF frame yields, up to `wanted` (then stops: the rest
// does not matter). Data sub-blocks are read as one bit stream, as decoders do.
Verdict countLzwPixels(Cursor &cursor, int minimumCodeSize, qint64 wanted)
{
    // Codes start one bit wider than this and may have 12 bits at most, hence the limit of 11.
    if (minimumCodeSize < 1 || minimumCodeSize > 11)
        return Verdict::Malformed;
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    // The length of the string each code stands for; 4096 codes at most.
    quint16 length[4096];
    // Each root code stands for one pixel. The slots of the clear and end codes stay unset and are
    // not read, as both codes are handled before any lookup.
    for (int i = 0; i < clear; ++i)
        length[i] = 1;
    // The first free code. A minimum size of 2 gives clear 4, end 5, first free 6 and codes of 3
    // bits.
    int next = clear + 2;
    int codeSize = minimumCodeSize + 1;
    // Negative means that no code has come since the start or the last clear.
    int previous = -1;
    qint64 pixels = 0;

    quint32 bits = 0;
    int bitCount = 0;
    quint8 blockLeft = 0;
    for (;;) {
        // Codes may straddle bytes and sub-blocks, so leftover bits and blockLeft carry over from
        // one code to the next.
        while (bitCount < codeSize) {
            if (blockLeft == 0) {
                if (!cursor.byte(&blockLeft))
                    return Verdict::Truncated;
                if (blockLeft == 0) // the frame's data ended without an end code
                    return pixels >= wanted ? Verdict::Complete : Verdict::Truncated;
            }
            quint8 b = 0;
            if (!cursor.byte(&b))
                return Verdict::Truncated;
            --blockLeft;
            bits |= quint32(b) << bitCount;
            bitCount += 8;
        }
        // The lowest bits come first. With 3-bit codes the byte 0x8C (10001100) holds 100 = 4,
        // then 001 = 1, and leaves two bits for the next code.
        const int code = int(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == clear) {
            // The old lengths need no wiping: a slot at or above next is written again before it
            // is read.
            next = clear + 2;
            codeSize = minimumCodeSize + 1;
            previous = -1;
            continue;
        }
        if (code == end)
            return pixels >= wanted ? Verdict::Complete : Verdict::Truncated;
        // The first code after a clear has no predecessor to extend, so it adds no table entry and
        // must be a root code.
        if (previous < 0) {
            if (code >= clear)
                return Verdict::Malformed;
            pixels += 1;
        } else if (code < next) {
            pixels += length[code];
            // The new entry is the previous string plus one pixel. Once the table is full, codes
            // go on being read without new entries until a clear.
            if (next < 4096)
                length[next++] = quint16(std::min<int>(length[previous] + 1, 0xFFFF));
        } else if (code == next && next < 4096) {
            // The code names the very entry being made: the previous string followed by its own
            // first pixel. With a minimum size of 2, codes 1, 6, 7 yield 1, 2 and 3 pixels, 6 in
            // all.
            length[next] = quint16(std::min<int>(length[previous] + 1, 0xFFFF));
            pixels += length[next++];
        } else {
            return Verdict::Malformed;
        }
        if (pixels >= wanted)
            return Verdict::Complete;
        // Must follow the table update: when next reaches 8, 3-bit codes are used up and the
        // following code has 4 bits. The width stays at 12 even when the table is full.
        if (next == (1 << codeSize) && codeSize < 12)
            ++codeSize;
        previous = code;
    }
}

// Each sub-block is a size byte and that many bytes; a size of zero ends the chain and is consumed
// too.
bool skipSubBlocks(Cursor &cursor)
{
    for (;;) {
        quint8 size = 0;
        if (!cursor.byte(&size))
            return false;
        if (size == 0)
            return true;
        if (!cursor.skip(size))
            return false;
    }
}

} // namespace

Verdict checkGif(QByteArrayView file, QSize *screen)
{
    Cursor cursor(file);
    if (!(file.startsWith("GIF87a") || file.startsWith("GIF89a")))
        return Verdict::Malformed;
    // Cannot fail, since the signature just matched has these six bytes.
    cursor.skip(6);
    quint16 width = 0, height = 0;
    quint8 flags = 0;
    if (!cursor.number<quint16, false>(&width) || !cursor.number<quint16, false>(&height)
        || !cursor.byte(&flags) || !cursor.skip(2))
        return Verdict::Truncated;
    *screen = QSize(width, height);
    // The top bit says that a colour table follows, the low three bits its size: 7 means 2 << 7 =
    // 256 colours of 3 bytes, 768 bytes to skip.
    if (flags & 0x80 && !cursor.skip(3 * (2 << (flags & 7))))
        return Verdict::Truncated;
    for (;;) {
        quint8 introducer = 0;
        if (!cursor.byte(&introducer))
            return Verdict::Truncated;
        if (introducer == 0x21) { // an extension: a label and sub-blocks
            if (!cursor.skip(1) || !skipSubBlocks(cursor))
                return Verdict::Truncated;
            continue;
        }
        if (introducer == 0x3B) // the trailer before any frame: no picture at all
            return Verdict::Truncated;
        if (introducer != 0x2C)
            return Verdict::Malformed;
        quint16 left = 0, top = 0, frameWidth = 0, frameHeight = 0;
        quint8 frameFlags = 0, minimumCodeSize = 0;
        if (!cursor.number<quint16, false>(&left) || !cursor.number<quint16, false>(&top)
            || !cursor.number<quint16, false>(&frameWidth) || !cursor.number<quint16, false>(&frameHeight)
            || !cursor.byte(&frameFlags))
            return Verdict::Truncated;
        if (frameFlags & 0x80 && !cursor.skip(3 * (2 << (frameFlags & 7))))
            return Verdict::Truncated;
        if (!cursor.byte(&minimumCodeSize))
            return Verdict::Truncated;
        // The verdict rests on the first frame alone; later frames are not looked at. The product
        // is taken in 64 bits because two 16-bit sides can overflow an int.
        return countLzwPixels(cursor, minimumCodeSize, qint64(frameWidth) * frameHeight);
    }
}

Verdict checkPsd(QByteArrayView file, PsdHeader *header)
{
    Cursor cursor(file);
    if (!file.startsWith("8BPS"))
        return Verdict::Malformed;
    cursor.skip(4);
    quint16 version = 0, channels = 0, depth = 0, mode = 0;
    quint32 height = 0, width = 0;
    if (!cursor.number<quint16, true>(&version) || !cursor.skip(6)
        || !cursor.number<quint16, true>(&channels) || !cursor.number<quint32, true>(&height)
        || !cursor.number<quint32, true>(&width) || !cursor.number<quint16, true>(&depth)
        || !cursor.number<quint16, true>(&mode))
        return Verdict::Truncated;
    // Filled in before the checks below, so a Malformed header also reports its numbers. The cap
    // keeps the sides within an int; the row sums further down use the uncapped values.
    header->size = QSize(int(std::min<quint32>(width, 1u << 30)), int(std::min<quint32>(height, 1u << 30)));
    header->channels = channels;
    header->depth = depth;
    const bool big = version == 2;
    if ((version != 1 && !big) || channels < 1 || channels > 56 || width == 0 || height == 0
        || (depth != 1 && depth != 8 && depth != 16 && depth != 32))
        return Verdict::Malformed;

    // Colour mode data, image resources: 4-byte lengths; layer and mask information: 8 in a PSB.
    for (int section = 0; section < 3; ++section) {
        quint64 length = 0;
        if (section == 2 && big) {
            if (!cursor.number<quint64, true>(&length))
                return Verdict::Truncated;
        } else {
            quint32 short32 = 0;
            if (!cursor.number<quint32, true>(&short32))
                return Verdict::Truncated;
            length = short32;
        }
        // Compared while still unsigned: a huge 64-bit length would turn negative in the cast.
        if (length > quint64(cursor.left()) || !cursor.skip(qint64(length)))
            return Verdict::Truncated;
    }

    quint16 compression = 0;
    if (!cursor.number<quint16, true>(&compression))
        return Verdict::Truncated;
    // Each channel is stored as a plane of its own, so an RGB image of height 100 has 300 rows.
    const quint64 rows = quint64(height) * channels;
    switch (compression) {
    case 0: { // raw
        // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
        const quint64 rowBytes = (quint64(width) * depth + 7) / 8;
        return rowBytes * rows <= quint64(cursor.left()) ? Verdict::Complete : Verdict::Truncated;
    }
    case 1: { // PackBits, with a table of every row's byte count first
        const qint64 countBytes = big ? 4 : 2;
        // With the whole table known to be there, the reads in the loop cannot fail, and the
        // number of rounds is bounded by the file's size rather than by the stated height.
        if (rows * quint64(countBytes) > quint64(cursor.left()))
            return Verdict::Truncated;
        quint64 total = 0;
        for (quint64 row = 0; row < rows; ++row) {
            quint32 count = 0;
            if (big) {
                cursor.number<quint32, true>(&count);
            } else {
                quint16 c16 = 0;
                cursor.number<quint16, true>(&c16);
                count = c16;
            }
            total += count;
        }
        // The cursor now stands after the table, so what is left is compared with the packed rows
        // alone. The rows are not unpacked; only their stated sizes count.
        return total <= quint64(cursor.left()) ? Verdict::Complete : Verdict::Truncated;
    }
    default:
        // Zip-compressed composite data: its length is not stated; at least some must be there.
        return cursor.left() > 0 ? Verdict::Complete : Verdict::Truncated;
    }
}

} // namespace platform::rasterchecks
