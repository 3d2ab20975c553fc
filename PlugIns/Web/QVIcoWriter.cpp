#include "QVIcoWriter.h"

#include "Dispatch.h"
#include "QVPngEncoder.h"

#include <QLoggingCategory>
#include <QtEndian>

#include <atomic>
#include <cstring>

Q_LOGGING_CATEGORY(lcIcoWriter, "tandrel.renderer.web.ico")

namespace {

constexpr int kHeaderSize = 6;
constexpr int kDirectoryEntrySize = 16;
constexpr int kBitmapInfoHeaderSize = 40;
// Pixels with less alpha than this are marked transparent in the AND mask, for readers that
// draw the colour through the mask and ignore the alpha.
constexpr int kMaskThreshold = 128;

void put16(char *at, quint16 value) { qToLittleEndian(value, at); }
void put32(char *at, quint32 value) { qToLittleEndian(value, at); }

bool fits(const QImage &image)
{
    return !image.isNull() && image.width() <= QVIcoWriter::kMaxSide && image.height() <= QVIcoWriter::kMaxSide;
}

} // namespace

QByteArray QVIcoWriter::bitmapEntry(const QImage &image)
{
    if (!fits(image))
        return {};
    // Straight alpha, bytes B G R A on this little-endian machine: the row layout of the format.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const int w = pixels.width();
    const int h = pixels.height();
    const int colourRow = w * 4;
    const int maskRow = ((w + 31) / 32) * 4; // 1 bit a pixel, rows padded to 32 bits
    const int dataSize = h * (colourRow + maskRow);

    QByteArray out(kBitmapInfoHeaderSize + dataSize, '\0');
    char *header = out.data();
    put32(header + 0, kBitmapInfoHeaderSize);
    put32(header + 4, quint32(w));
    put32(header + 8, quint32(2 * h)); // the colour rows and the mask rows
    put16(header + 12, 1);             // planes
    put16(header + 14, 32);            // bits per pixel
    put32(header + 16, 0);             // BI_RGB
    put32(header + 20, quint32(dataSize));

    char *colour = out.data() + kBitmapInfoHeaderSize;
    char *mask = colour + h * colourRow;
    for (int y = 0; y < h; ++y) {
        const int row = h - 1 - y; // bottom-up
        const auto *src = reinterpret_cast<const quint32 *>(pixels.constScanLine(y));
        std::memcpy(colour + row * colourRow, src, size_t(colourRow));
        auto *bits = reinterpret_cast<uchar *>(mask + row * maskRow);
        for (int x = 0; x < w; ++x) {
            if (qAlpha(src[x]) < kMaskThreshold)
                bits[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return out;
}

QByteArray QVIcoWriter::encode(const QList<Entry> &entries)
{
    if (entries.isEmpty() || entries.size() > 0xFFFF) {
        qCWarning(lcIcoWriter, "an icon file holds 1 to 65535 images, not %lld", static_cast<long long>(entries.size()));
        return {};
    }
    for (const Entry &entry : entries) {
        if (!fits(entry.image)) {
            qCWarning(lcIcoWriter, "no icon entry for a %d x %d image (1 to %d pixels a side)", entry.image.width(),
                      entry.image.height(), kMaxSide);
            return {};
        }
    }
    // The entries side by side: they are independent, and the large ones take most of the time.
    QList<QByteArray> data(entries.size());
    std::atomic<bool> failed{false};
    platform::concurrentFor(entries.size(), [&](qsizetype i) {
        const Entry &entry = entries[i];
        // 32-bit RGBA like the bitmap entries, opaque or not: some icon readers take nothing else.
        data[i] = entry.encoding == Encoding::Png ? QVPngEncoder::encode(entry.image, 2835, true) : bitmapEntry(entry.image);
        if (data[i].isEmpty()) {
            qCWarning(lcIcoWriter, "cannot encode the %d x %d icon entry", entry.image.width(), entry.image.height());
            failed = true;
        }
    });
    if (failed)
        return {};

    const qsizetype directorySize = kHeaderSize + kDirectoryEntrySize * entries.size();
    qsizetype total = directorySize;
    for (const QByteArray &bytes : data)
        total += bytes.size();
    if (total > qsizetype(0x7FFFFFFF)) {
        qCWarning(lcIcoWriter, "icon file too large");
        return {};
    }

    QByteArray out(total, '\0');
    char *p = out.data();
    put16(p + 0, 0);                      // reserved
    put16(p + 2, 1);                      // type: icon
    put16(p + 4, quint16(entries.size()));
    quint32 offset = quint32(directorySize);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QImage &image = entries[i].image;
        char *record = p + kHeaderSize + kDirectoryEntrySize * i;
        record[0] = char(image.width() == kMaxSide ? 0 : image.width());
        record[1] = char(image.height() == kMaxSide ? 0 : image.height());
        record[2] = 0; // no palette
        record[3] = 0; // reserved
        put16(record + 4, 1);  // planes
        put16(record + 6, 32); // bits per pixel: both forms hold RGBA
        put32(record + 8, quint32(data[i].size()));
        put32(record + 12, offset);
        std::memcpy(p + offset, data[i].constData(), size_t(data[i].size()));
        offset += quint32(data[i].size());
    }
    return out;
}
