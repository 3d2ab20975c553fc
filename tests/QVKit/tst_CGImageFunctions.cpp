/*
 * Checks the pixel functions that stretch an image to a size, centre an overlay on a stretched
 * base and turn a mask into alpha. Sources are generated as flat colours, grey levels or four
 * coloured quadrants, and results are judged by sampling pixels whose colour reveals scale and
 * position. Data-driven slots pair a table of inputs with one test body that runs once per row. A
 * null image is the expected answer to unusable input, and the tests compare it as size 0 x 0 or
 * through isNull().
 */
#include "CGImageFunctions.h"
#include "ColorConversion.h"
#include "Image.h"

#include <QColorSpace>
#include <QPainter>
#include <QTest>

namespace {

// `colour` is stored as raw sample values; the sRGB tag added afterwards does not alter them.
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, platform::kCanvasFormat);
    image.fill(colour);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// Makes a single-channel image with equal samples. It serves as a mask, and also as an input that
// the RGB functions must refuse.
QImage grey(int w, int h, int level)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(QColor(level, level, level));
    return image;
}

// Four quadrants of distinct colours, so stretching and placement show.
QImage quadrants(int w, int h)
{
    // The background is transparent, so an area the four rectangles missed would show up in the
    // alpha checks.
    QImage image = solid(w, h, Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    // The right and bottom parts take the remainder, so odd sizes are covered too: a width of 13
    // splits into 6 and 7.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return image;
}

} // namespace

class tst_CGImageFunctions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rescaleSizes_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QSize>("expected"); // empty: no image
        // Fractions are cut, not rounded: 511.9 gives 511.
        QTest::newRow("truncated") << 511.9 << 512.0 << QSize(511, 512);
        QTest::newRow("stretched") << 1024.0 << 1024.0 << QSize(1024, 1024);
        QTest::newRow("zero width") << 0.0 << 512.0 << QSize(0, 0);
        // The limit applies after truncation: 0.99 is positive but becomes 0, so there is no
        // image.
        QTest::newRow("below one") << 0.99 << 512.0 << QSize(0, 0);
        QTest::newRow("negative") << -16.0 << 16.0 << QSize(0, 0);
        // NaN makes every ordered comparison false, so a plain "less than one" check would let it
        // through. This row needs a guard that also catches that.
        QTest::newRow("nan") << qQNaN() << 16.0 << QSize(0, 0);
        // 1e12 does not fit in an int, so the size has to be refused before it is converted.
        QTest::newRow("absurd") << 1e12 << 16.0 << QSize(0, 0);
    }
    void rescaleSizes()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSize, expected);
        const QImage source = quadrants(1000, 500);
        const QImage result = CGImageRescaleImageFromCGImage(source, width, height);
        QCOMPARE(result.size(), expected);
        // The source is untouched and stays usable.
        QCOMPARE(source.size(), QSize(1000, 500));
        // Pixel (10, 10) lies deep in the red quadrant, and its colour shows that rescaling did
        // not draw into the source.
        QCOMPARE(source.pixelColor(10, 10), QColor(Qt::red));
    }

    void rescaleStretchesToFill()
    {
        // The scale differs by axis, 1.024 across and 2.048 down, so keeping the aspect ratio
        // would leave bands on the square canvas. Samples five pixels in from the corners stay
        // clear of the blended seams between quadrants.
        const QImage result = CGImageRescaleImageFromCGImage(quadrants(1000, 500), 1024, 1024);
        QCOMPARE(result.size(), QSize(1024, 1024));
        QCOMPARE(result.format(), platform::kCanvasFormat);
        QCOMPARE(result.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(result.pixelColor(1018, 5), QColor(Qt::green));
        QCOMPARE(result.pixelColor(5, 1018), QColor(Qt::blue));
        QCOMPARE(result.pixelColor(1018, 1018), QColor(Qt::yellow));
        // No transparent margin: the content fills the canvas.
        QCOMPARE(result.pixelColor(0, 0).alpha(), 255);
        // Together with the first pixel this covers both ends of the canvas, where smooth scaling
        // could leave a half-transparent edge.
        QCOMPARE(result.pixelColor(1023, 1023).alpha(), 255);
    }

    void rescaleColourMatchesIntoDeviceRGB()
    {
        // Retagging leaves the samples at (255, 0, 0) but makes them mean P3 red, a colour sRGB
        // cannot hold.
        QImage p3 = solid(8, 8, QColor(255, 0, 0));
        p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        const QImage result = CGImageRescaleImageFromCGImage(p3, 4, 4);
        QCOMPARE(result.colorSpace(), QColorSpace(QColorSpace::SRgb));
        // P3 red lies outside sRGB: matched, its green and blue go negative and clip, red stays
        // saturated; an unmatched copy would be identical, so compare with Qt's own transform.
        const QImage expected = p3.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
        QVERIFY(qAbs(result.pixelColor(1, 1).red() - expected.pixelColor(1, 1).red()) <= 1);
    }

    void overlayPlacement_data()
    {
        QTest::addColumn<int>("overlaySide");
        QTest::addColumn<int>("canvas");
        // The overlay keeps its own size and is centred at (canvas - side) / 2. The rows give
        // origins of 1.5, 0 and -512: a fractional position, an exact fit and a cropped overlay.
        QTest::newRow("three narrower") << 13 << 16;
        QTest::newRow("same size") << 16 << 16;
        QTest::newRow("larger") << 2048 << 1024;
    }
    void overlayPlacement()
    {
        QFETCH(int, overlaySide);
        QFETCH(int, canvas);
        // The base is much smaller than the canvas, so blue near the canvas edges also proves that
        // it was stretched.
        const QImage base = solid(4, 4, Qt::blue);
        const QImage overlay = quadrants(overlaySide, overlaySide);
        const QImage result = CGImageSetImageOnImage(base, overlay, canvas, canvas);
        QCOMPARE(result.size(), QSize(canvas, canvas));
        QCOMPARE(result.format(), platform::kCanvasFormat);
        if (overlaySide == canvas - 3) {
            // Origin 1.5: column 0 is base only, column 1 half base and half overlay, column 2
            // overlay only (all in the red quadrant, top left).
            QCOMPARE(result.pixelColor(0, 8), QColor(Qt::blue));
            const QColor half = result.pixelColor(1, 4);
            // An even mix of red and blue is about 127 in each channel. The wide range allows for
            // different rounding and filtering but still rejects an origin snapped to a whole
            // pixel.
            QVERIFY2(half.red() > 100 && half.red() < 155 && half.blue() > 100 && half.blue() < 155,
                     qPrintable(half.name()));
            QCOMPARE(result.pixelColor(2, 4), QColor(Qt::red));
            // The overlay ends at 1.5 + 13 = 14.5, so the last column shows only the base.
            QCOMPARE(result.pixelColor(15, 8), QColor(Qt::blue));
        } else if (overlaySide == canvas) {
            // Opaque overlay of the canvas's size covers the base everywhere.
            QCOMPARE(result.pixelColor(0, 0), QColor(Qt::red));
            QCOMPARE(result.pixelColor(15, 15), QColor(Qt::yellow));
        } else {
            // The central 1024 x 1024 of the 2048 overlay: its four quadrants meet in the middle,
            // each cut to 512 x 512.
            QCOMPARE(result.pixelColor(0, 0), QColor(Qt::red));
            // Canvas pixel x shows overlay pixel x + 512. The overlay's seam at 1024 therefore
            // falls between 511 and 512, and the samples on both sides catch a shift of a single
            // pixel.
            QCOMPARE(result.pixelColor(511, 511), QColor(Qt::red));
            QCOMPARE(result.pixelColor(512, 0), QColor(Qt::green));
            QCOMPARE(result.pixelColor(0, 512), QColor(Qt::blue));
            QCOMPARE(result.pixelColor(1023, 1023), QColor(Qt::yellow));
        }
    }

    void overlayKeepsBaseWhereTransparent()
    {
        // The overlay is as large as the canvas, so its origin is 0 and its one opaque pixel lands
        // at (4, 4) without blending.
        QImage overlay = solid(8, 8, Qt::transparent);
        overlay.setPixelColor(4, 4, Qt::white);
        const QImage result = CGImageSetImageOnImage(solid(2, 2, Qt::green), overlay, 8.0, 8.0);
        QCOMPARE(result.pixelColor(0, 0), QColor(Qt::green)); // base stretched to the canvas
        QCOMPARE(result.pixelColor(4, 4), QColor(Qt::white));
        QCOMPARE(result.pixelColor(7, 7), QColor(Qt::green));
    }

    void overlayFailures()
    {
        QVERIFY(CGImageSetImageOnImage(solid(4, 4, Qt::red), solid(2, 2, Qt::red), 0, 4).isNull());
        QVERIFY(CGImageSetImageOnImage(QImage(), solid(2, 2, Qt::red), 4, 4).isNull());
        // A grey base cannot back an RGB canvas.
        QVERIFY(CGImageSetImageOnImage(grey(4, 4, 0), solid(2, 2, Qt::red), 4, 4).isNull());
        // No overlay: the base alone.
        QCOMPARE(CGImageSetImageOnImage(solid(4, 4, Qt::red), QImage(), 4, 4).pixelColor(2, 2),
                 QColor(Qt::red));
    }

    void mask_data()
    {
        QTest::addColumn<QImage>("mask");
        QTest::addColumn<int>("alphaLeft");
        QTest::addColumn<int>("alphaRight");
        QTest::newRow("black shows") << grey(16, 16, 0) << 255 << 255;
        QTest::newRow("white hides") << grey(16, 16, 255) << 0 << 0;
        // A mask works inversely to alpha: opacity is 255 minus the grey level, so 128 gives 127.
        QTest::newRow("mid grey") << grey(16, 16, 128) << 127 << 127;
        QImage halves = grey(512, 512, 0);
        // The temporary painter is destroyed at the end of the statement, so drawing has finished
        // before the image is copied into the row.
        QPainter(&halves).fillRect(256, 0, 256, 512, Qt::white);
        // The mask is half the image's width, so image column 100 reads mask column 50, which is
        // black, and column 900 reads column 450, which is white.
        QTest::newRow("512 mask stretched") << halves << 255 << 0;
        // At 8 pixels wide, one mask column covers 128 image columns: column 100 falls in mask
        // column 0, black, and column 900 in column 7, white.
        QImage rgbMask = solid(8, 8, Qt::white);
        QPainter(&rgbMask).fillRect(0, 0, 4, 8, Qt::black);
        QTest::newRow("rgb mask by grey level") << rgbMask << 255 << 0;
    }
    void mask()
    {
        QFETCH(QImage, mask);
        QFETCH(int, alphaLeft);
        QFETCH(int, alphaRight);
        QImage image = quadrants(1024, 1024);
        // A space other than sRGB is used so that an unwanted conversion would show, both in the
        // tag and in the exact pixel comparison below.
        image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        const QImage result = CGImageSetMaskOnImage(image, mask);
        QCOMPARE(result.size(), QSize(1024, 1024));
        QCOMPARE(result.colorSpace(), image.colorSpace()); // the image's own, not converted
        QVERIFY(qAbs(result.pixelColor(100, 100).alpha() - alphaLeft) <= 1);
        QVERIFY(qAbs(result.pixelColor(900, 900).alpha() - alphaRight) <= 1);
        if (alphaLeft == 255)
            QCOMPARE(result.pixel(100, 100), image.pixel(100, 100));
        // With alpha 0 there is no colour left to compare. For the mid-grey row, (900, 900) is
        // yellow, and the margin of 5 absorbs rounding at half opacity.
        if (alphaRight > 0) {
            // Partly shown pixels keep their colour.
            const QColor c = result.pixelColor(900, 900);
            QVERIFY(c.red() >= 250 && c.green() >= 250 && c.blue() <= 5);
        }
    }

    void maskFailures()
    {
        QVERIFY(CGImageSetMaskOnImage(QImage(), grey(4, 4, 0)).isNull());
        // A grey image is refused even with a valid mask; only the mask may be grey.
        QVERIFY(CGImageSetMaskOnImage(grey(4, 4, 0), grey(4, 4, 0)).isNull());
        // A missing mask must not erase the image into a transparent one.
        QVERIFY(CGImageSetMaskOnImage(solid(4, 4, Qt::red), QImage()).isNull());
    }
};

QTEST_GUILESS_MAIN(tst_CGImageFunctions)
#include "tst_CGImageFunctions.moc"
