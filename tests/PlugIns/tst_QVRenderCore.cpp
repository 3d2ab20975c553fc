// The render core on its own: the direct and canvas cases of a slot render, the renderer's
// Lanczos rescale, source bounding and flattening. The macOS renderer's tests cover the queue
// and the deliveries through the real plug-in.

#include "ColorConversion.h"
#include "Image.h"
#include "QVIconPrototype.h"
#include "QVRenderCore.h"
#include "RendererImageFunctions.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The colour space is only a tag here: setting it after the fill leaves the pixel values as they
// are, so `colour` counts as sRGB.
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, platform::kCanvasFormat);
    image.fill(colour);
    image.setColorSpace(platform::sRGBColorSpace());
    return image;
}

// A null image has no representation to ask, so it gives the invalid size (-1, -1), and a size
// comparison fails with a message instead of reaching into an empty list.
QSize pixelSize(const platform::Image &image)
{
    return image.isNull() ? QSize() : image.representations().first().bitmap.size();
}

// The image must not be null: `first()` needs a representation. Check the size or `isNull()`
// before sampling.
QColor pixel(const platform::Image &image, int x, int y)
{
    return image.representations().first().bitmap.pixelColor(x, y);
}

// The tolerance is inclusive and applies to each channel, alpha too: against 255, 253 passes and
// 252 does not.
bool near(QColor a, QColor b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace

// The temporary folder lives as long as the test object, so its background file serves every test
// that calls `core()`.
class tst_QVRenderCore : public QObject {
    Q_OBJECT

    QTemporaryDir m_resources;

    // Each call builds a new core that lasts until the end of the calling statement; what a test
    // checks afterwards is held by its own prototype.
    QVRenderCore core(bool flatten = false) const
    {
        // sRGB, like the macOS renderer.
        return QVRenderCore({.queueLabel = QStringLiteral("org.tandrel.test"),
                             .resourcePrefix = m_resources.path(),
                             .colorSpace = platform::sRGBColorSpace(),
                             .flattenOntoWhite = flatten},
                            1);
    }

private Q_SLOTS:
    // Qt Test runs this before the other tests and skips them if it fails. The background is one
    // flat colour, so the expected value is the same wherever outside the source a test samples.
    void initTestCase()
    {
        QVERIFY(m_resources.isValid());
        // An opaque blue background, so the canvas around a source shows.
        QVERIFY(solid(4, 4, Qt::blue).save(m_resources.filePath(QStringLiteral("AlphaSpace.png"))));
    }

    void renderCases_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("retina");
        // Where the red source lies in the export image (empty: the whole image).
        QTest::addColumn<QRect>("redInExport");

        QTest::newRow("square large: direct") << QSize(1024, 1024) << 256 << 512 << QRect();
        QTest::newRow("square larger than slot: direct") << QSize(300, 300) << 16 << 32 << QRect();
        // Canvas 256: the source unscaled in the middle.
        QTest::newRow("square small: canvas") << QSize(100, 100) << 256 << 512 << QRect(78, 78, 100, 100);
        // Canvas 1000: background bands 200 high above and below, then scaled to 128.
        QTest::newRow("wide: canvas of its width") << QSize(1000, 600) << 128 << 256
                                                   << QRect(0, 26, 128, 76);
        // The wide case turned on its side. The 1000 canvas shrinks by 0.128, so the source spans
        // 25.6 to 102.4; the pixels wholly inside are 26 to 101, hence a start of 26 and a width
        // of 76.
        QTest::newRow("tall: canvas of its height") << QSize(600, 1000) << 128 << 256
                                                    << QRect(26, 0, 76, 128);
    }
    void renderCases()
    {
        QFETCH(QSize, source);
        QFETCH(int, size);
        QFETCH(int, retina);
        QFETCH(QRect, redInExport);

        QVIconPrototype prototype;
        core().createIconTo(prototype, platform::Image(solid(source.width(), source.height(), Qt::red)),
                            size, retina);
        QCOMPARE(pixelSize(prototype.toolImageSize()), QSize(size, size));
        QCOMPARE(pixelSize(prototype.interfaceImageSize()), QSize(size, size));
        QCOMPARE(pixelSize(prototype.hiresInterfaceImageSize()), QSize(retina, retina));
        QCOMPARE(prototype.toolImageSize().size(), QSizeF(size, size)); // points = pixels

        const platform::Image tool = prototype.toolImageSize();
        // A null rectangle marks the direct case, where red must reach every edge and there is no
        // background to sample.
        const QRect red = redInExport.isNull() ? QRect(0, 0, size, size) : redInExport;
        // Inside the source, clear of the filter's reach at its edges: red; outside: background.
        QVERIFY(near(pixel(tool, red.center().x(), red.center().y()), Qt::red));
        QVERIFY(near(pixel(tool, red.left() + 4, red.top() + 4), Qt::red));
        // `right()` and `bottom()` are the last pixels inside the rectangle, so this mirrors the
        // corner above: the wide case samples (4, 30) and (123, 97).
        QVERIFY(near(pixel(tool, red.right() - 4, red.bottom() - 4), Qt::red));
        if (!redInExport.isNull()) {
            // Steps six pixels left where there is room, otherwise up: the small square gives (72,
            // 127), the wide source, which starts at column 0, gives (63, 20).
            const QPoint outside = red.left() > 6 ? QPoint(red.left() - 6, red.center().y())
                                                  : QPoint(red.center().x(), red.top() - 6);
            QVERIFY2(near(pixel(tool, outside.x(), outside.y()), Qt::blue),
                     qPrintable(pixel(tool, outside.x(), outside.y()).name()));
            // The 2x preview shows the same geometry at twice the size.
            const platform::Image hires = prototype.hiresInterfaceImageSize();
            // Doubling the coordinates works only while a row's `retina` is twice its `size`; keep
            // that in new rows.
            QVERIFY(near(pixel(hires, 2 * red.center().x(), 2 * red.center().y()), Qt::red));
            QVERIFY(near(pixel(hires, 2 * outside.x(), 2 * outside.y()), Qt::blue));
        }
    }

    void transparencyKeptOrFlattened()
    {
        QImage source = solid(64, 64, Qt::transparent);
        // The temporary painter ends with this statement, so the image is no longer being painted
        // on when it is rendered.
        QPainter(&source).fillRect(16, 16, 32, 32, Qt::red);
        QVIconPrototype kept;
        core().createIconTo(kept, platform::Image(source), 32, 64);
        // At half size the red square covers pixels 8 to 23, so (1, 1) lies in the transparent
        // margin and (16, 16) well inside the red.
        QCOMPARE(pixel(kept.toolImageSize(), 1, 1).alpha(), 0);
        QVERIFY(near(pixel(kept.toolImageSize(), 16, 16), Qt::red));

        QVIconPrototype flattened;
        core(true).createIconTo(flattened, platform::Image(source), 32, 64);
        QVERIFY(near(pixel(flattened.toolImageSize(), 1, 1), Qt::white));
        QVERIFY(near(pixel(flattened.toolImageSize(), 16, 16), Qt::red));
    }

    void rescaleExactSize()
    {
        QImage source = solid(1000, 1000, QColor(10, 200, 30));
        // An untagged source must keep its values and come out tagged with the requested space.
        // The comparisons are exact, since resampling a flat colour must not change it, even in
        // the corner.
        source.setColorSpace(QColorSpace());
        const QImage scaled = CGImageRescaleImageFromCGImage(source, 512, 512, platform::sRGBColorSpace());
        QCOMPARE(scaled.size(), QSize(512, 512));
        QCOMPARE(scaled.colorSpace(), platform::sRGBColorSpace());
        QCOMPARE(scaled.pixelColor(0, 0), QColor(10, 200, 30));
        QCOMPARE(scaled.pixelColor(255, 300), QColor(10, 200, 30));
        // A width below one pixel gives a null image, as does a null source.
        QVERIFY(CGImageRescaleImageFromCGImage(source, 0.5, 16, platform::sRGBColorSpace()).isNull());
        QVERIFY(CGImageRescaleImageFromCGImage(QImage(), 16, 16, platform::sRGBColorSpace()).isNull());
    }

    void boundedImage()
    {
        const platform::Image large(solid(2048, 1024, Qt::red));
        const platform::Image bounded = QVRenderCore::boundedImage(large);
        QCOMPARE(pixelSize(bounded), QSize(1024, 512));
        QCOMPARE(bounded.size(), QSizeF(1024, 512));
        QVERIFY(near(pixel(bounded, 512, 256), Qt::red));

        // A longer side of exactly 1024 is still within the bound. Equal cache keys show that the
        // same pixel data is handed back, not a rescaled copy.
        const platform::Image small(solid(1024, 300, Qt::red));
        QCOMPARE(QVRenderCore::boundedImage(small).representations().first().bitmap.cacheKey(),
                 small.representations().first().bitmap.cacheKey());
    }

    void nullSourceGivesNullImages()
    {
        QVIconPrototype prototype;
        // The background is available here, yet the result must be null and not an icon of
        // background alone.
        core().createIconTo(prototype, platform::Image(), 16, 32);
        QVERIFY(prototype.toolImageSize().isNull());
        QVERIFY(prototype.hiresInterfaceImageSize().isNull());
    }

    void missingBackgroundGivesNullImages()
    {
        QVRenderCore bare({.queueLabel = QStringLiteral("org.tandrel.test"),
                           .resourcePrefix = QStringLiteral("/nonexistent"),
                           .colorSpace = platform::sRGBColorSpace()},
                          1);
        QVIconPrototype prototype;
        // At 10 pixels the source is smaller than the 16 pixel slot, so it needs the canvas, whose
        // background cannot be loaded from this folder.
        bare.createIconTo(prototype, platform::Image(solid(10, 10, Qt::red)), 16, 32);
        QVERIFY(prototype.toolImageSize().isNull());
    }
};

QTEST_GUILESS_MAIN(tst_QVRenderCore)
#include "tst_QVRenderCore.moc"
