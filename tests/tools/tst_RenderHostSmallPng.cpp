// render-host's own reading of the usual source (the small sRGB PNG its starter decodes while the
// program loads): the very pixels Qt gives for the file, premultiplied exactly as Qt does it, and
// a refusal, for the program to read the file its own way, of everything else.

#include "SmallPng.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QTest>

#include <cstdlib>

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
        const QImage mine(pixels.data, pixels.width, pixels.height, pixels.width * 4, QImage::Format_ARGB32_Premultiplied,
                          [](void *data) { std::free(data); }, pixels.data);
        QCOMPARE(mine, QImage::fromData(png).convertToFormat(QImage::Format_ARGB32_Premultiplied));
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
