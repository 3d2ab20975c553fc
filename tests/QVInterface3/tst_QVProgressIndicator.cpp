#include "InterfaceTestSupport.h"
#include "QVLevelLayer.h"
#include "QVProgressIndicator.h"
#include "QVProgressLayer.h"
#include "QVProgressingStripLayer.h"
#include "QVSliderProgressLayer.h"

#include <QPainter>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A value layer's picture at 1 pixel per point.
QImage layerPicture(QVLayer &layer, QSizeF size)
{
    layer.display(size);
    return layer.contents();
}

// The first column of the middle row, from the left, that the filled part does not cover (the
// track beside it is translucent).
int filledEnd(const QImage &picture)
{
    const int y = picture.height() / 2;
    int x = 1;
    while (x < picture.width() && picture.pixelColor(x, y).alpha() > 200)
        ++x;
    return x;
}

QTimer *timerOf(QVProgressIndicator &indicator)
{
    return indicator.findChild<QTimer *>();
}

} // namespace

class tst_QVProgressIndicator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filledPart_data();
    void filledPart();
    void valueLayerDropsValues();
    void contentsScale();
    void layerColours_data();
    void layerColours();
    void stripePhaseAndCount();
    void roundedPathOfAShortFill();
    void indicatorValues();
    void formIndicator();
    void capsule();
    void animation();
    void timerOnlyWhileShown();
};

void tst_QVProgressIndicator::filledPart_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<int>("filled"); // columns of a 200 x 20 bar
    QTest::newRow("empty") << 0.0 << 100.0 << 0;
    QTest::newRow("half") << 50.0 << 100.0 << 100;
    QTest::newRow("full") << 100.0 << 100.0 << 200;
    QTest::newRow("rounded down") << 1.0 << 3.0 << 66;
    QTest::newRow("negative") << -5.0 << 100.0 << 0;
    QTest::newRow("no range") << 0.0 << 0.0 << 0;
}

// The filled part is floor(value / max x width) wide; the track beside it is translucent.
void tst_QVProgressIndicator::filledPart()
{
    QFETCH(double, value);
    QFETCH(double, maxValue);
    QFETCH(int, filled);
    QVProgressLayer layer;
    layer.setMaxValue(maxValue);
    QVERIFY(layer.setDoubleValue(value));
    QCOMPARE(layer.filledWidth(200), double(filled));
    const QImage picture = layerPicture(layer, QSizeF(200, 20));
    if (filled == 0)
        QCOMPARE(filledEnd(picture), 1);
    else if (filled < 200)
        QCOMPARE(filledEnd(picture), filled);
    else
        QVERIFY(filledEnd(picture) >= 198);
}

// A value above the maximum, or not a number, leaves the layer as it was.
void tst_QVProgressIndicator::valueLayerDropsValues()
{
    QVProgressLayer layer;
    QVERIFY(layer.setDoubleValue(40));
    const QImage before = layerPicture(layer, QSizeF(100, 12));
    QVERIFY(!layer.setDoubleValue(100.5));
    QVERIFY(!layer.setDoubleValue(std::numeric_limits<double>::quiet_NaN()));
    QCOMPARE(layer.doubleValue(), 40.0);
    QVERIFY(!layer.needsDisplay());
    QVERIFY(layer.setDoubleValue(100));
    QVERIFY(layer.needsDisplay());
    layerPicture(layer, QSizeF(100, 12));

    // A new maximum is only stored: the picture changes with the next accepted value.
    layer.setMaxValue(80);
    QVERIFY(!layer.needsDisplay());
    QVERIFY(layer.setDoubleValue(40));
    QCOMPARE(layer.filledWidth(100), 50.0);
    QVERIFY(layerPicture(layer, QSizeF(100, 12)) != before);
}

// A layer draws its picture at its contents scale, anew when the scale changes.
void tst_QVProgressIndicator::contentsScale()
{
    QVProgressLayer layer;
    layer.setDoubleValue(25);
    QImage picture = layerPicture(layer, QSizeF(200, 20));
    QCOMPARE(picture.size(), QSize(200, 20));
    layer.setContentsScale(2);
    QImage target(200, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    layer.draw(painter, QRectF(0, 0, 200, 20));
    picture = layer.contents();
    QCOMPARE(picture.size(), QSize(400, 40));
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(filledEnd(picture), 100);
}

void tst_QVProgressIndicator::layerColours_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("opaqueTrack");
    QTest::addColumn<bool>("yellowFill");
    QTest::newRow("progress") << int(QVValueLayer::Kind::Progress) << false << false;
    QTest::newRow("level") << int(QVValueLayer::Kind::Level) << true << true;
    QTest::newRow("slider") << int(QVValueLayer::Kind::SliderProgress) << true << false;
}

// One drawing, three sets of colours.
void tst_QVProgressIndicator::layerColours()
{
    QFETCH(int, kind);
    QFETCH(bool, opaqueTrack);
    QFETCH(bool, yellowFill);
    std::unique_ptr<QVValueLayer> layer;
    switch (QVValueLayer::Kind(kind)) {
    case QVValueLayer::Kind::Progress:
        layer = std::make_unique<QVProgressLayer>();
        break;
    case QVValueLayer::Kind::Level:
        layer = std::make_unique<QVLevelLayer>();
        break;
    case QVValueLayer::Kind::SliderProgress:
        layer = std::make_unique<QVSliderProgressLayer>();
        break;
    }
    QCOMPARE(int(layer->kind()), kind);
    layer->setDoubleValue(50);
    const QImage picture = layerPicture(*layer, QSizeF(200, 20));
    const QColor fill = picture.pixelColor(50, 10), track = picture.pixelColor(150, 10);
    QCOMPARE(fill.alpha(), 255);
    QCOMPARE(track.alpha() == 255, opaqueTrack);
    if (!opaqueTrack)
        QVERIFY(qAbs(track.alpha() - 77) <= 2); // 0.3
    QCOMPARE(fill.blue() < fill.red() - 100, yellowFill);
    // Gradients run from the bottom up: lighter at the top of the fill, darker at the track's.
    QVERIFY(picture.pixelColor(50, 3).lightness() > picture.pixelColor(50, 16).lightness());
    QVERIFY(picture.pixelColor(150, 3).lightness() < picture.pixelColor(150, 16).lightness());
}

// The phase moves on with every drawing, 1 to 20 and back to 0; each started 20 points of width
// holds one stripe.
void tst_QVProgressIndicator::stripePhaseAndCount()
{
    QVProgressingStripLayer stripes;
    QCOMPARE(stripes.progressOffset(), 0.0);
    stripes.display(QSizeF(40, 12));
    QCOMPARE(stripes.progressOffset(), 1.0);
    stripes.setProgressOffset(19);
    stripes.display(QSizeF(40, 12));
    QCOMPARE(stripes.progressOffset(), 20.0);
    stripes.display(QSizeF(40, 12));
    QCOMPARE(stripes.progressOffset(), 0.0);

    // Phase 1: the third stripe starts at x = 31 and leans right; half-way up it covers 34..44.
    const auto covered = [&stripes](qreal width) {
        stripes.setProgressOffset(0);
        return layerPicture(stripes, QSizeF(width, 20)).pixelColor(36, 10).alpha() > 0;
    };
    QVERIFY(!covered(39.9));
    QVERIFY(covered(40));
    // Stripes are 10 wide every 20, and rise one point above the bottom edge.
    stripes.setProgressOffset(0);
    const QImage picture = layerPicture(stripes, QSizeF(60, 20));
    // At phase 1 the first two start at x = -9 and x = 11.
    QCOMPARE(picture.pixelColor(15, 18).alpha(), 255);
    QCOMPARE(picture.pixelColor(5, 18).alpha(), 0);
    QCOMPARE(picture.pixelColor(15, 19).alpha(), 0);
}

// A fill narrower than the bar's height still draws (the inner corners fall to the origin).
void tst_QVProgressIndicator::roundedPathOfAShortFill()
{
    const QPainterPath wide = QVLayer::newPathForRoundedRect(QRectF(0, 0, 100, 20), 10);
    QCOMPARE(wide.boundingRect(), QRectF(0, 0, 100, 20));
    QVERIFY(wide.contains(QPointF(50, 10)));
    QVERIFY(!wide.contains(QPointF(1, 1)));

    const QPainterPath narrow = QVLayer::newPathForRoundedRect(QRectF(0, 0, 6, 20), 10);
    QVERIFY(narrow.boundingRect().isValid());
    QVERIFY(std::isfinite(narrow.boundingRect().width()));
    QVProgressLayer layer;
    layer.setDoubleValue(3); // 6 of 200 points
    QVERIFY(layerPicture(layer, QSizeF(200, 20)).pixelColor(2, 10).alpha() == 255);
}

void tst_QVProgressIndicator::indicatorValues()
{
    QVProgressIndicator indicator;
    QCOMPARE(indicator.minValue(), 0.0);
    QCOMPARE(indicator.maxValue(), 100.0);
    QCOMPARE(indicator.doubleValue(), 0.0);
    indicator.resize(200, 20);
    const QImage zero = painted(&indicator);
    indicator.setDoubleValue(30);
    QCOMPARE(indicator.valueLayer()->doubleValue(), 30.0);
    const QImage thirty = painted(&indicator);
    QVERIFY(thirty != zero);

    // Above the maximum and not a number: stored by the indicator, not drawn.
    indicator.setDoubleValue(150);
    QCOMPARE(indicator.doubleValue(), 150.0);
    QCOMPARE(painted(&indicator), thirty);
    indicator.setDoubleValue(std::numeric_limits<double>::quiet_NaN());
    QVERIFY(std::isnan(indicator.doubleValue()));
    QCOMPARE(painted(&indicator), thirty);

    // The range reaches the layer but shows only with the next accepted value.
    indicator.setMaxValue(60);
    QCOMPARE(indicator.valueLayer()->maxValue(), 60.0);
    QCOMPARE(painted(&indicator), thirty);
    indicator.setDoubleValue(30);
    QVERIFY(painted(&indicator) != thirty);
    QCOMPARE(indicator.valueLayer()->filledWidth(indicator.width()), 100.0);
}

// Made by a form: values the form left alone are 0; the new layers start on their own.
void tst_QVProgressIndicator::formIndicator()
{
    QVProgressIndicator indicator;
    indicator.setProperty("minValue", 5.0);
    indicator.awakeFromNib();
    QCOMPARE(indicator.minValue(), 5.0);
    QCOMPARE(indicator.maxValue(), 0.0);
    QCOMPARE(indicator.doubleValue(), 0.0);
    QCOMPARE(indicator.valueLayer()->maxValue(), 100.0);
    QCOMPARE(indicator.valueLayer()->minValue(), 0.0);

    // Started with no range: the value is its own maximum 0, so no filled part shows.
    indicator.resize(100, 12);
    indicator.startAnimation();
    QCOMPARE(indicator.doubleValue(), 0.0);
    QCOMPARE(indicator.valueLayer()->doubleValue(), 0.0);
    indicator.stopAnimation();
}

// The layers are masked to a capsule of half the height's radius.
void tst_QVProgressIndicator::capsule()
{
    QVProgressIndicator indicator;
    indicator.resize(100, 20);
    indicator.setDoubleValue(100);
    const QImage picture = painted(&indicator);
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(picture.pixelColor(99, 19).alpha(), 0);
    QCOMPARE(picture.pixelColor(1, 2).alpha(), 0); // outside the left end's arc
    QCOMPARE(picture.pixelColor(50, 10).alpha(), 255);
    QCOMPARE(picture.pixelColor(1, 10).alpha(), 255);
}

// While it animates the stripes move on each tick; once stopped they stand still.
void tst_QVProgressIndicator::animation()
{
    QVProgressIndicator indicator;
    indicator.resize(120, 12);
    indicator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&indicator));
    indicator.setMaxValue(50);
    indicator.startAnimation();
    QCOMPARE(indicator.doubleValue(), 50.0);
    QVERIFY(indicator.isAnimating());
    indicator.startAnimation();
    QCOMPARE(indicator.findChildren<QTimer *>().size(), 1);
    QCOMPARE(timerOf(indicator)->interval(), 20);

    const QImage first = indicator.grab().toImage();
    QTRY_VERIFY_WITH_TIMEOUT(indicator.grab().toImage() != first, 1000);

    indicator.stopAnimation();
    QVERIFY(!indicator.isAnimating());
    QVERIFY(!timerOf(indicator)->isActive());
    const double phase = indicator.stripeLayer()->progressOffset();
    const QImage stopped = indicator.grab().toImage();
    QTest::qWait(80);
    QCOMPARE(indicator.grab().toImage(), stopped);
    QCOMPARE(indicator.stripeLayer()->progressOffset(), phase);
    indicator.stopAnimation(); // nothing runs: nothing changes
    QVERIFY(!timerOf(indicator)->isActive());
}

// Hiding pauses the timer and showing resumes it; started while hidden, it runs once shown.
void tst_QVProgressIndicator::timerOnlyWhileShown()
{
    QWidget window;
    auto *indicator = new QVProgressIndicator(&window);
    indicator->setGeometry(0, 0, 100, 12);
    indicator->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    indicator->startAnimation();
    QVERIFY(indicator->isAnimating());
    QVERIFY(!timerOf(*indicator)->isActive());
    indicator->show();
    QVERIFY(timerOf(*indicator)->isActive());
    window.hide();
    QVERIFY(!timerOf(*indicator)->isActive());
    QVERIFY(indicator->isAnimating());
    window.show();
    QVERIFY(timerOf(*indicator)->isActive());
    indicator->hide();
    indicator->stopAnimation();
    indicator->show();
    QVERIFY(!timerOf(*indicator)->isActive());
}

QTEST_MAIN(tst_QVProgressIndicator)
#include "tst_QVProgressIndicator.moc"
