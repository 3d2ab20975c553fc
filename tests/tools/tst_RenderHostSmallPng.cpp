// render-host's own reading of the usual source (the small sRGB PNG its starter decodes while the
// program loads): the very pixels Qt gives for the file, premultiplied exactly as Qt does it, and
// a refusal, for the program to read the file its own way, of everything else.

#include "SmallPng.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <csetjmp>

#include <png.h>
#include <libdeflate.h>

namespace {

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every colour value at every alpha, with straight alpha.
QImage everyValueAtEveryAlpha(int width)
{
    QImage image(width, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(x & 255, (x * 7 + 3) & 255, 255 - (x & 255), y);
    }
    return image;
}

// `image` (straight alpha) as an 8-bit RGBA or RGB PNG written by libpng with the filters
// asked for (PNG_FILTER_* bits) and image data chunks of at most `chunkBytes`.
QByteArray pngWithFilters(const QImage &image, bool alpha, int filters, size_t chunkBytes)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray *>(png_get_io_ptr(p))->append(reinterpret_cast<const char *>(data), qsizetype(length));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_set_compression_buffer_size(png, chunkBytes);
    png_write_info(png, info);
    QByteArray row(image.width() * 4, '\0');
    for (int y = 0; y < image.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        char *to = row.data();
        for (int x = 0; x < image.width(); ++x) {
            *to++ = char(qRed(from[x]));
            *to++ = char(qGreen(from[x]));
            *to++ = char(qBlue(from[x]));
            if (alpha)
                *to++ = char(qAlpha(from[x]));
        }
        png_write_row(png, reinterpret_cast<png_const_bytep>(row.constData()));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A picture that every filter has work on: smooth runs, edges, noise, every alpha.
QImage busyPicture(int width, int height, bool alpha)
{
    QImage image(width, height, QImage::Format_ARGB32);
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int n = int(noise >> 24);
            row[x] = qRgba((x * 3 + y) & 255, x < width / 2 ? (y * 5) & 255 : n, (x ^ y) & 255,
                           alpha ? (x + 2 * y + n / 8) & 255 : 255);
        }
    }
    return image;
}

// The reader's pixels as the image that owns them.
QImage imageOf(const renderhost::Pixels &pixels)
{
    return QImage(pixels.data, pixels.width, pixels.height, pixels.width * 4, QImage::Format_ARGB32_Premultiplied,
                  [](void *data) { std::free(data); }, pixels.data);
}

bool read(const QByteArray &bytes, renderhost::Pixels *pixels)
{
    return renderhost::readSmallSRGBPng(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                        size_t(bytes.size()), pixels);
}

} // namespace

class tst_RenderHostSmallPng : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void premultipliesAsQtDoes_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("whole runs of four") << 256;
        QTest::newRow("a tail of three") << 259;
    }

    void premultipliesAsQtDoes()
    {
        QFETCH(int, width);
        const QImage straight = everyValueAtEveryAlpha(width);
        const QImage expected = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage mine = straight.copy();
        for (int y = 0; y < mine.height(); ++y)
            renderhost::premultiply(reinterpret_cast<uint32_t *>(mine.scanLine(y)), size_t(width));
        for (int y = 0; y < mine.height(); ++y)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(mine.constScanLine(y)), width * 4),
                     QByteArray(reinterpret_cast<const char *>(expected.constScanLine(y)), width * 4));
    }

    void readsThePixelsQtReads()
    {
        const QImage straight = everyValueAtEveryAlpha(300);
        const QByteArray png = pngOf(straight);
        renderhost::Pixels pixels;
        QVERIFY(renderhost::isSmallPng(reinterpret_cast<const unsigned char *>(png.constData()), size_t(png.size())));
        QVERIFY(read(png, &pixels));
        const QImage mine = imageOf(pixels);
        QCOMPARE(mine, QImage::fromData(png).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // Every filter alone and mixed, RGB and RGBA, widths with and without whole 4-byte steps,
    // image data in one chunk and in many; and files the reader leaves to libpng (gamma, damaged
    // chunks) read the same.
    void readsEveryFilterAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("png");
        const struct {
            const char *name;
            int filters;
        } kFilters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                        {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"all", PNG_ALL_FILTERS}};
        for (const auto &filter : kFilters) {
            for (const bool alpha : {true, false}) {
                for (const int width : {1, 3, 257}) {
                    QTest::addRow("%s, %s, %d wide", filter.name, alpha ? "RGBA" : "RGB", width)
                        << pngWithFilters(busyPicture(width, 37, alpha), alpha, filter.filters, 1 << 16);
                }
            }
        }
        QTest::newRow("many image data chunks")
            << pngWithFilters(busyPicture(300, 200, true), true, PNG_ALL_FILTERS, 256);
        // gAMA of 1/2.2 after the header: libpng's to judge (it takes it as sRGB).
        QByteArray gamma = pngWithFilters(busyPicture(40, 40, true), true, PNG_ALL_FILTERS, 1 << 16);
        QByteArray chunk("\0\0\0\x04gAMA\0\0\xb1\x8f", 12);
        const quint32 crc = libdeflate_crc32(0, chunk.constData() + 4, 8);
        chunk.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
        QTest::newRow("a gamma chunk") << gamma.insert(8 + 25, chunk);
    }

    void readsEveryFilterAsQtDoes()
    {
        QFETCH(QByteArray, png);
        QVERIFY(!png.isEmpty());
        renderhost::Pixels pixels;
        QVERIFY(read(png, &pixels));
        const QImage mine = imageOf(pixels);
        const QImage expected = QImage::fromData(png).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(mine.size(), expected.size());
        for (int y = 0; y < mine.height(); ++y)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(mine.constScanLine(y)), mine.width() * 4),
                     QByteArray(reinterpret_cast<const char *>(expected.constScanLine(y)), mine.width() * 4));
    }

    void refusesWhatItDoesNotRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QImage wide(1025, 4, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        QTest::newRow("wider than the renderers use") << pngOf(wide);
        QImage other(8, 8, QImage::Format_ARGB32);
        other.fill(Qt::red);
        other.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        QTest::newRow("another colour space") << pngOf(other);
        QTest::newRow("no PNG") << QByteArray("GIF89a not a PNG at all, but long enough");
        QTest::newRow("cut short") << pngOf(everyValueAtEveryAlpha(64)).left(200);
        // A changed byte in the image data: its chunk's CRC no longer holds.
        QByteArray damaged = pngWithFilters(busyPicture(64, 64, true), true, PNG_ALL_FILTERS, 1 << 16);
        damaged[damaged.indexOf("IDAT") + 40] = char(damaged[damaged.indexOf("IDAT") + 40] ^ 0x55);
        QTest::newRow("damaged image data") << damaged;
    }

    void refusesWhatItDoesNotRead()
    {
        QFETCH(QByteArray, bytes);
        renderhost::Pixels pixels;
        QVERIFY(!read(bytes, &pixels));
        QVERIFY(!pixels.data);
    }
};

QTEST_GUILESS_MAIN(tst_RenderHostSmallPng)
#include "tst_RenderHostSmallPng.moc"
