/*
 * Checks how an Image, which holds representations and a size in points, is turned into plain
 * bitmaps: pixel size, colour space, rescaling and removal of alpha. Several of the tested calls
 * also change the image they are given, such as its point size or its selected PDF page, so the
 * checks after a call depend on its having run. The PNG and PDF cases go through a real file and
 * the image loader; the others build their pixels in memory.
 */
#include "BitmapRepresentationCategory.h"
#include "ImageSource.h"

#include <QBuffer>
#include <QColorSpace>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace BitmapRepresentationCategory;
using platform::Image;
using platform::ImageRep;

namespace {

QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, platform::kCanvasFormat);
    image.fill(colour);
    // This only labels the samples and does not alter them. The colour conversions tested below
    // need to know which space they start from.
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// A PDF of `pages` pages of 200 x 100 points, page i filled with colours[i].
QByteArray pdfDocument(const QList<QColor> &colours)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dpi one painter unit is one point, so the 200 x 100 rectangle below covers the page
    // exactly.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (qsizetype i = 0; i < colours.size(); ++i) {
        // The writer already starts on a first page; asking for another before it would put a
        // blank page in front.
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, 200, 100), colours[i]);
    }
    // Ending the painter writes the closing part of the PDF, so the bytes are complete only after
    // this.
    painter.end();
    return bytes;
}

} // namespace

// The temporary directory lives as long as the test object and is shared by the tests that load
// files, so their file names must differ.
class tst_BitmapRepresentationCategory : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void pixelSizeFromBestBitmap()
    {
        Image image(solid(64, 64, Qt::red), QSizeF(32, 32));
        // The second bitmap has twice the pixels of the first. The pixel size follows the larger
        // one, while the size in points stays at 32.
        image.addRepresentation(ImageRep::fromBitmap(solid(128, 128, Qt::blue)));
        QCOMPARE(pixelSize(image), QSizeF(128, 128));
        QCOMPARE(image.size(), QSizeF(32, 32));

        // No bitmap, a vector document: its point size, truncated.
        Image vector;
        ImageRep pdf;
        pdf.kind = ImageRep::Kind::Pdf;
        // 100.7 tells cutting off from rounding: the expected width is 100, not 101.
        pdf.bounds = QSizeF(100.7, 50.2);
        vector.addRepresentation(pdf);
        vector.setSize(pdf.bounds);
        QCOMPARE(pixelSize(vector), QSizeF(100, 50));

        QCOMPARE(pixelSize(Image()), QSizeF(0, 0));
        Image empty;
        QVERIFY(bitmapImageRepresentation(empty).isNull());
        QVERIFY(copyCGImage(empty).isNull());
    }

    void bitmapRepresentationSetsPointSize()
    {
        // A 1024-pixel PNG marked 144 dpi: 512 points until a bitmap is made of it.
        QImage source = solid(1024, 1024, Qt::red);
        // The resolution is kept as whole dots per metre: 144 / 0.0254 = 5669.3 becomes 5669, or
        // 143.99 dpi. The loaded width is then about 512.03 points, which is why it is compared
        // with a margin.
        source.setDotsPerMeterX(qRound(144 / 0.0254));
        source.setDotsPerMeterY(qRound(144 / 0.0254));
        const QString path = dir.filePath(QStringLiteral("retina.png"));
        QVERIFY(source.save(path));
        const platform::ImageLoadResult loaded = platform::ImageSource::loadFile(path);
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        // A copy of its own, since the load result is const and the call below changes the image's
        // size.
        Image image = loaded.image;
        QVERIFY(qAbs(image.size().width() - 512) < 0.1);

        const QImage bitmap = bitmapImageRepresentation(image);
        QCOMPARE(bitmap.size(), QSize(1024, 1024));
        QCOMPARE(image.size(), QSizeF(1024, 1024));
    }

    void conversions()
    {
        Image image(solid(64, 64, QColor(200, 100, 50)), QSizeF(32, 32));
        const Image generic = rgbaImage(image);
        QCOMPARE(image.size(), QSizeF(64, 64)); // the receiver's point size changed for good
        QCOMPARE(generic.size(), QSizeF(64, 64));
        QCOMPARE(generic.representations().size(), 1);
        const QImage genericBitmap = generic.representations().first().bitmap;
        QCOMPARE(genericBitmap.colorSpace(), platform::genericRGBColorSpace());
        // This needs a colour such as (200, 100, 50); black or white would have the same samples
        // in both spaces.
        QVERIFY(genericBitmap.pixel(3, 3) != image.representations().first().bitmap.pixel(3, 3));

        // sRGB to sRGB changes nothing; retagging keeps the samples.
        QCOMPARE(sRGBImage(image).representations().first().bitmap.pixel(3, 3),
                 image.representations().first().bitmap.pixel(3, 3));
        // The result carries the same label as that of rgbaImage(), but there the samples are
        // recalculated to keep the look of the colour. Here the numbers stay and the look changes.
        const Image retagged = rgbaImageRetagged(image);
        QCOMPARE(retagged.representations().first().bitmap.colorSpace(),
                 platform::genericRGBColorSpace());
        QCOMPARE(retagged.representations().first().bitmap.pixel(3, 3),
                 image.representations().first().bitmap.pixel(3, 3));
        QVERIFY(!sRGBImageWithIntent(image, platform::RenderingIntent::Perceptual).isNull());

        Image empty;
        QVERIFY(rgbaImage(empty).isNull());
    }

    void copyRasterisesPageZero()
    {
        const QString path = dir.filePath(QStringLiteral("two.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdfDocument({Qt::red, Qt::blue}));
        // Closing flushes the data; the loader opens the file by its path and could otherwise find
        // it incomplete.
        file.close();
        const platform::ImageLoadResult loaded = platform::ImageSource::loadFile(path);
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        Image image = loaded.image;
        QCOMPARE(image.representations().first().kind, ImageRep::Kind::Pdf);

        // Pages count from 0, so this selects the blue one. A copy that followed the selection
        // would fail the colour check below.
        image.representations().first().page = 1; // another page selected before
        const QImage copy = copyCGImage(image);
        QCOMPARE(copy.size(), QSize(200, 100));
        const QColor centre = copy.pixelColor(100, 50);
        // The limits leave room for small differences in rendering, and the centre is far from any
        // edge.
        QVERIFY2(centre.red() > 240 && centre.blue() < 15, qPrintable(centre.name()));
        QCOMPARE(image.representations().first().page, 0); // the selection stays
    }

    void rescaledCopies_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("truncated") << QSizeF(99.9, 100) << QSize(99, 100);
        QTest::newRow("enlarged") << QSizeF(300, 300) << QSize(300, 300);
        // One side of zero is enough to give a null image, whose size is 0 x 0 rather than 0 x
        // 100.
        QTest::newRow("zero") << QSizeF(0, 100) << QSize(0, 0);
        QTest::newRow("negative") << QSizeF(-5, -5) << QSize(0, 0);
    }
    void rescaledCopies()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSize, expected);
        Image image(solid(200, 200, Qt::red));
        const QImage rescaled = copyCGImageRescaleImageToSize(image, size);
        QCOMPARE(rescaled.size(), expected);
        const QImage opaque = CGImageNoAlphaWithSize(image, size);
        QCOMPARE(opaque.size(), expected);
    }

    // An opaque picture already at the size comes back as its own pixels, without alpha; the
    // result is a copy as far as anyone writing to it can tell.
    void noAlphaKeepsAnOpaquePicture()
    {
        QImage pixels(40, 30, platform::kCanvasFormat);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                pixels.setPixel(x, y, qRgb(6 * x, 8 * y, 100));
        pixels.setColorSpace(platform::genericRGBColorSpace());
        Image image(pixels);
        QImage opaque = CGImageNoAlphaWithSize(image, QSizeF(40, 30));
        QCOMPARE(opaque.format(), QImage::Format_RGB32);
        QVERIFY(!opaque.hasAlphaChannel());
        QCOMPARE(opaque.colorSpace(), pixels.colorSpace());
        QCOMPARE(opaque, pixels.convertToFormat(QImage::Format_RGB32));
        // Writing to the result must reach neither the source pixels nor the image, so both are
        // read again afterwards.
        opaque.setPixel(0, 0, qRgb(1, 2, 3));
        QCOMPARE(pixels.pixel(0, 0), qRgb(0, 0, 100));
        QCOMPARE(CGImageNoAlphaWithSize(image, QSizeF(40, 30)).pixel(0, 0), qRgb(0, 0, 100));
    }

    void noAlphaFlattensOntoWhite()
    {
        // Fully transparent pixels are stored as zeros, so dropping the alpha without a white
        // ground would turn them black.
        Image transparent(solid(64, 64, Qt::transparent));
        const QImage flat = CGImageNoAlphaWithSize(transparent, QSizeF(32, 48));
        QCOMPARE(flat.size(), QSize(32, 48));
        QCOMPARE(flat.format(), QImage::Format_RGB32);
        QVERIFY(!flat.hasAlphaChannel());
        QCOMPARE(flat.pixelColor(0, 0), QColor(Qt::white));
        // The opposite corner shows that the white reaches the full new size, although the
        // proportions changed from square to 32 x 48.
        QCOMPARE(flat.pixelColor(31, 47), QColor(Qt::white));
    }
};

QTEST_MAIN(tst_BitmapRepresentationCategory)
#include "tst_BitmapRepresentationCategory.moc"
