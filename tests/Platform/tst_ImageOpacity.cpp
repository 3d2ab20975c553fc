// platform::isOpaque: a scan of every pixel of the formats that carry alpha, whatever the
// width (the scan takes pixels four at a time and the rest one by one).

#include "Image.h"

#include <QTest>

// Checks platform::isOpaque against small canvases built in memory. Qt Test calls isOpaque once
// for each row of isOpaque_data, with the image and the expected answer. The rows place a single
// translucent pixel where a scan by fours could miss it, then vary the format.
class tst_ImageOpacity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isOpaque_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("opaque");
        const auto canvas = [](int w, int h, QImage::Format format, QPoint clear) {
            QImage image(w, h, format);
            image.fill(qRgb(200, 30, 90));
            // A negative x means no pixel is changed, so the fill's alpha of 255 stands
            // throughout.
            if (clear.x() >= 0)
                image.setPixel(clear, qRgba(10, 10, 10, 20));
            return image;
        };
        const QPoint none(-1, -1);
        QTest::newRow("opaque canvas") << canvas(37, 5, platform::kCanvasFormat, none) << true;
        // x = 9 falls in the third run of four (8 to 11).
        QTest::newRow("translucent among the runs of four") << canvas(37, 5, platform::kCanvasFormat, QPoint(9, 3)) << false;
        // 37 is 9 * 4 + 1, so x = 36 is the one pixel left over.
        QTest::newRow("translucent in the last pixels") << canvas(37, 5, platform::kCanvasFormat, QPoint(36, 4)) << false;
        QTest::newRow("narrower than a run") << canvas(3, 2, platform::kCanvasFormat, QPoint(2, 1)) << false;
        QTest::newRow("straight ARGB32") << canvas(16, 16, QImage::Format_ARGB32, QPoint(0, 15)) << false;
        QTest::newRow("opaque straight ARGB32") << canvas(16, 16, QImage::Format_ARGB32, none) << true;
        QTest::newRow("RGB32 has no alpha") << canvas(16, 16, QImage::Format_RGB32, none) << true;
        // The answer is false although the pixels are opaque.
        QTest::newRow("other formats with alpha are not scanned") << canvas(16, 16, QImage::Format_RGBA8888, none) << false;
    }
    void isOpaque()
    {
        QFETCH(QImage, image);
        QFETCH(bool, opaque);
        QCOMPARE(platform::isOpaque(image), opaque);
    }
};

QTEST_GUILESS_MAIN(tst_ImageOpacity)
#include "tst_ImageOpacity.moc"
