// The export PNG encoder: what it writes must be an ordinary PNG, byte for byte what the
// standard allows, whatever the picture does to the deflate pieces it is cut into (one piece or
// many, stored, fixed or dynamic blocks, rows longer than a piece), with the same pixels back.

#include "ColorConversion.h"
#include "Dispatch.h"
#include "Image.h"
#include "QVPngEncoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <libdeflate.h>

#include <atomic>

// QVRenderCommon asks each deliverable for its colour space.
QColorSpace rendererColorSpace()
{
    return platform::sRGBColorSpace();
}

namespace {

enum class Picture { Gradient, Noise, Flat, Stripes };

QImage picture(Picture kind, int w, int h, bool translucent)
{
    QImage image(w, h, platform::kCanvasFormat);
    image.setColorSpace(platform::sRGBColorSpace());
    switch (kind) {
    case Picture::Gradient: {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, w, h);
        gradient.setColorAt(0, QColor(30, 120, 220));
        gradient.setColorAt(1, QColor(240, 90, 40));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        if (translucent)
            painter.drawEllipse(QRectF(0, 0, w, h));
        else
            painter.fillRect(QRectF(0, 0, w, h), gradient);
        break;
    }
    case Picture::Noise: {
        // Incompressible: deflate stores it.
        QRandomGenerator random(7);
        for (int y = 0; y < h; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int a = translucent ? int(random.bounded(256)) : 255;
                row[x] = qPremultiply(qRgba(int(random.bounded(256)), int(random.bounded(256)),
                                            int(random.bounded(256)), a));
            }
        }
        break;
    }
    case Picture::Flat:
        image.fill(translucent ? QColor(10, 200, 30, 128) : QColor(10, 200, 30));
        break;
    case Picture::Stripes:
        for (int y = 0; y < h; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = qPremultiply(qRgba((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255,
                                            translucent ? (x + y) & 255 : 255));
        }
        break;
    }
    return image;
}

struct PngChunks {
    QByteArray header;
    QByteArray imageData; // the IDAT chunks' data, joined
    QList<QByteArray> types;
    bool crcsGood = true;
};

PngChunks chunksOf(const QByteArray &png)
{
    PngChunks out;
    const auto *bytes = reinterpret_cast<const uchar *>(png.constData());
    const auto be32 = [&](qsizetype at) {
        return quint32(bytes[at]) << 24 | quint32(bytes[at + 1]) << 16 | quint32(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = be32(at);
        if (at + 12 + length > png.size()) {
            out.crcsGood = false;
            break;
        }
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray data = png.mid(at + 8, length);
        out.types.append(type);
        if (libdeflate_crc32(0, bytes + at + 4, size_t(length) + 4) != be32(at + 8 + length))
            out.crcsGood = false;
        if (type == "IHDR")
            out.header = data;
        else if (type == "IDAT")
            out.imageData += data;
        at += 12 + length;
    }
    return out;
}

} // namespace

class tst_QVPngEncoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("translucent");
        QTest::newRow("one pixel") << int(Picture::Flat) << 1 << 1 << true;
        QTest::newRow("odd size, opaque") << int(Picture::Stripes) << 37 << 5 << false;
        QTest::newRow("1024 gradient, many pieces") << int(Picture::Gradient) << 1024 << 1024 << true;
        QTest::newRow("1024 gradient, opaque") << int(Picture::Gradient) << 1024 << 1024 << false;
        QTest::newRow("noise, stored pieces") << int(Picture::Noise) << 700 << 500 << true;
        QTest::newRow("noise, opaque") << int(Picture::Noise) << 513 << 511 << false;
        QTest::newRow("flat, long matches") << int(Picture::Flat) << 1024 << 1024 << false;
        QTest::newRow("stripes, translucent") << int(Picture::Stripes) << 800 << 600 << true;
        QTest::newRow("rows longer than a piece") << int(Picture::Stripes) << 70000 << 3 << true;
    }
    // The file is well formed down to every checksum (the zlib stream is inflated strictly,
    // Adler-32 included), stores alpha only where there is some, and decodes to the same pixels.
    void roundTrip()
    {
        QFETCH(int, kind);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, translucent);
        const QImage image = picture(Picture(kind), width, height, translucent);
        const QByteArray png = QVPngEncoder::encode(image, 2835);
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));

        const PngChunks chunks = chunksOf(png);
        QVERIFY(chunks.crcsGood);
        QCOMPARE(chunks.types.first(), QByteArray("IHDR"));
        QCOMPARE(chunks.types.last(), QByteArray("IEND"));
        QVERIFY(chunks.types.contains("sRGB"));
        QVERIFY(chunks.types.contains("pHYs"));
        QCOMPARE(chunks.header.size(), 13);
        const int colourType = uchar(chunks.header[9]);
        QCOMPARE(colourType, translucent ? 6 : 2);
        const int bpp = translucent ? 4 : 3;

        const size_t raw = size_t(height) * (size_t(width) * bpp + 1);
        QByteArray filtered(qsizetype(raw) + 1, Qt::Uninitialized);
        libdeflate_decompressor *inflater = libdeflate_alloc_decompressor();
        size_t produced = 0;
        const libdeflate_result result =
            libdeflate_zlib_decompress(inflater, chunks.imageData.constData(), size_t(chunks.imageData.size()),
                                       filtered.data(), size_t(filtered.size()), &produced);
        libdeflate_free_decompressor(inflater);
        QCOMPARE(int(result), int(LIBDEFLATE_SUCCESS));
        QCOMPARE(produced, raw);

        QImage decoded = QImage::fromData(png, "png");
        QVERIFY(!decoded.isNull());
        QCOMPARE(decoded.size(), image.size());
        decoded = decoded.convertToFormat(platform::kCanvasFormat);
        for (int y = 0; y < height; ++y)
            QVERIFY2(std::memcmp(decoded.constScanLine(y), image.constScanLine(y), size_t(width) * 4) == 0,
                     qPrintable(QStringLiteral("row %1 differs").arg(y)));
    }

    // Pool threads keep their compressors from file to file: files encoded side by side come
    // out exactly as each does alone.
    void sideBySideMatchesAlone()
    {
        QList<QImage> images;
        for (int i = 0; i < 12; ++i)
            images.append(picture(i % 2 ? Picture::Gradient : Picture::Stripes, 200 + 83 * i, 150 + 61 * i, i % 3 != 0));
        QList<QByteArray> alone;
        for (const QImage &image : images)
            alone.append(QVPngEncoder::encode(image));
        QList<QByteArray> together(images.size());
        platform::concurrentFor(images.size(), [&](qsizetype i) { together[i] = QVPngEncoder::encode(images[i]); });
        QCOMPARE(together, alone);
    }

    // A picture that several files hold is encoded once; once its pixels or its colour space
    // change it is encoded anew, also when the change is made through the very same image.
    void samePictureTwice()
    {
        QImage image = picture(Picture::Gradient, 300, 300, true);
        QList<QByteArray> files(4);
        platform::concurrentFor(files.size(), [&](qsizetype i) { files[i] = QVPngEncoder::encode(image); });
        QVERIFY(!files[0].isEmpty());
        for (const QByteArray &file : files)
            QCOMPARE(file, files[0]);
        image.setPixel(10, 10, qRgba(0, 0, 0, 255));
        const QByteArray changed = QVPngEncoder::encode(image);
        QVERIFY(changed != files[0]);
        QCOMPARE(QImage::fromData(changed, "png").pixel(10, 10), qRgba(0, 0, 0, 255));
        // A new colour space keeps the image's cache key.
        image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        const QByteArray retagged = QVPngEncoder::encode(image);
        QVERIFY(chunksOf(retagged).types.contains("iCCP"));
        QCOMPARE(QImage::fromData(retagged, "png").colorSpace().primaries(), QColorSpace::Primaries::DciP3D65);
    }

    // Other colour spaces travel as an ICC profile that readers take back.
    void iccProfile()
    {
        QImage image = picture(Picture::Gradient, 64, 64, true);
        image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        const QByteArray png = QVPngEncoder::encode(image);
        const PngChunks chunks = chunksOf(png);
        QVERIFY(chunks.crcsGood);
        QVERIFY(chunks.types.contains("iCCP"));
        QVERIFY(!chunks.types.contains("sRGB"));
        const QImage decoded = QImage::fromData(png, "png");
        QVERIFY(decoded.colorSpace().isValid());
        QCOMPARE(decoded.colorSpace().primaries(), QColorSpace::Primaries::DciP3D65);
    }

    // Opaque RGB32 (the iOS files) is written as the same file as the same pixels in the canvas
    // format.
    void opaqueRgb32AsCanvas()
    {
        const QImage canvas = picture(Picture::Gradient, 300, 200, false);
        const QImage rgb32 = canvas.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(rgb32.format(), QImage::Format_RGB32);
        QCOMPARE(QVPngEncoder::encode(rgb32), QVPngEncoder::encode(canvas.copy()));
    }

    void nothingForANullImage() { QVERIFY(QVPngEncoder::encode(QImage()).isEmpty()); }
};

QTEST_GUILESS_MAIN(tst_QVPngEncoder)
#include "tst_QVPngEncoder.moc"
