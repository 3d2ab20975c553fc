#include "InterfaceTestSupport.h"
#include "QVAudioSlider.h"
#include "QVAudioSliderDelegate.h"
#include "QVSlider.h"
#include "QVSliderProgressLayer.h"

#include "BackgroundWindowMover.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

namespace {

using Method = QVAudioSliderDelegate::Method;

// Writes down the calls it answers, in order.
class RecordingDelegate : public QVAudioSliderDelegate {
public:
    explicit RecordingDelegate(bool answers = true) : m_answers(answers) {}
    bool respondsTo(Method) const override { return m_answers; }
    void progressValueWillChange(QVAudioSlider *) override { calls << QStringLiteral("will"); }
    void progressValueIsChange(QVAudioSlider *slider) override
    {
        calls << QStringLiteral("is");
        values << slider->doubleValue();
    }
    void progressValueDidChange(QVAudioSlider *) override { calls << QStringLiteral("did"); }

    QStringList calls;
    QList<double> values;

private:
    bool m_answers;
};

// A slider 106 x 12 in a shown window: a track of 100 points, the range 0 to 100.
struct SliderFixture {
    SliderFixture()
    {
        slider = new QVAudioSlider(&window);
        slider->setGeometry(10, 10, 106, 12);
        window.resize(140, 40);
        window.show();
    }
    QWidget window;
    QVAudioSlider *slider;
};

} // namespace

class tst_QVAudioSlider : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dragClamp_data();
    void dragClamp();
    void setterPlacesTheKnob_data();
    void setterPlacesTheKnob();
    void delegateMessages_data();
    void delegateMessages();
    void silentDelegates();
    void noRangeNoTrack();
    void pressesNeverMoveTheWindow();
    void layersAndForm();
    void accessible();
    void staticSliderGeometry_data();
    void staticSliderGeometry();
    void staticSliderPicture();
};

void tst_QVAudioSlider::dragClamp_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<float>("clamped");
    QTest::newRow("beyond the left") << qreal(-5) << 3.0f;
    QTest::newRow("at 3") << qreal(3) << 3.0f;
    QTest::newRow("just inside") << qreal(3.2) << 3.2f;
    QTest::newRow("middle") << qreal(50) << 50.0f;
    QTest::newRow("at width - 3") << qreal(103) << 103.0f;
    QTest::newRow("beyond the right") << qreal(146) << 103.0f;
}

// A drag reads the mouse's x only between 3 and the width - 3.
void tst_QVAudioSlider::dragClamp()
{
    QFETCH(qreal, x);
    QFETCH(float, clamped);
    QCOMPARE(QVAudioSlider::clampedDragX(x, 106), clamped);
    // The value counts from the track's left end: 3 is 0 and width - 3 the maximum.
    QCOMPARE(QVAudioSlider::valueForDragX(clamped, 100, 100), double(clamped - 3.0f));
}

void tst_QVAudioSlider::setterPlacesTheKnob_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("layerValue");
    QTest::newRow("zero") << 0.0 << 0.0 << 0.0;
    // Half the track's width: 3 points left of the middle of the view (53).
    QTest::newRow("half") << 50.0 << 50.0 << 50.0;
    QTest::newRow("maximum") << 100.0 << 100.0 << 100.0;
    // Beyond the track's end; the track keeps its fill.
    QTest::newRow("above the maximum") << 150.0 << 150.0 << 0.0;
}

// The setter measures from the view's left edge: the knob's centre is value / max of the
// track's width (the view's width - 6).
void tst_QVAudioSlider::setterPlacesTheKnob()
{
    QFETCH(double, value);
    QFETCH(double, centre);
    QFETCH(double, layerValue);
    SliderFixture f;
    f.slider->setDoubleValue(value);
    QCOMPARE(f.slider->doubleValue(), value);
    QCOMPARE(f.slider->knobCentre(), centre);
    QCOMPARE(f.slider->knobFrame(), QRectF(centre - 3, 0, 6, 12));
    QCOMPARE(f.slider->valueLayer()->doubleValue(), layerValue);
    QCOMPARE(f.slider->valueLayerFrame(), QRectF(3, 3, 100, 6));
}

void tst_QVAudioSlider::delegateMessages_data()
{
    QTest::addColumn<int>("pressX");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("centre");
    // The knob starts at the left end, its frame from -3 to 3.
    QTest::newRow("knob, dragged beyond the right")
        << 1 << QList<int>{53, 200} << QStringList{"will", "is", "is", "did"} << 100.0 << 100.0;
    QTest::newRow("beside the knob, dragged")
        << 50 << QList<int>{30} << QStringList{"is", "did"} << 27.0 << 27.0;
    QTest::newRow("knob, clicked") << 1 << QList<int>{} << QStringList{"will", "did"} << 0.0 << 0.0;
    QTest::newRow("beside the knob, clicked")
        << 50 << QList<int>{} << QStringList{"did"} << 0.0 << 0.0;
    QTest::newRow("knob, dragged beyond the left")
        << 2 << QList<int>{40, -20} << QStringList{"will", "is", "is", "did"} << 0.0 << 0.0;
}

// The three messages and their order, and where a drag leaves the value and the knob.
void tst_QVAudioSlider::delegateMessages()
{
    QFETCH(int, pressX);
    QFETCH(QList<int>, moves);
    QFETCH(QStringList, calls);
    QFETCH(double, value);
    QFETCH(double, centre);
    SliderFixture f;
    RecordingDelegate delegate;
    f.slider->setDelegate(&delegate);
    QTest::mousePress(f.slider, Qt::LeftButton, {}, QPoint(pressX, 6));
    for (int x : moves)
        QTest::mouseMove(f.slider, QPoint(x, 6));
    QTest::mouseRelease(f.slider, Qt::LeftButton, {}, QPoint(moves.isEmpty() ? pressX : moves.last(), 6));
    QCOMPARE(delegate.calls, calls);
    QCOMPARE(f.slider->doubleValue(), value);
    QCOMPARE(f.slider->knobCentre(), centre);
    // Every drag event has set the value before it tells the delegate.
    if (!moves.isEmpty())
        QCOMPARE(delegate.values.last(), value);
}

// A delegate that answers none of the messages, and no delegate, drag silently.
void tst_QVAudioSlider::silentDelegates()
{
    SliderFixture f;
    RecordingDelegate mute(false);
    f.slider->setDelegate(&mute);
    QTest::mousePress(f.slider, Qt::LeftButton, {}, QPoint(1, 6));
    QTest::mouseMove(f.slider, QPoint(63, 6));
    QTest::mouseRelease(f.slider, Qt::LeftButton, {}, QPoint(63, 6));
    QVERIFY(mute.calls.isEmpty());
    QCOMPARE(f.slider->doubleValue(), 60.0);

    f.slider->setDelegate(nullptr);
    QTest::mousePress(f.slider, Qt::LeftButton, {}, QPoint(60, 6));
    QTest::mouseMove(f.slider, QPoint(23, 6));
    QTest::mouseRelease(f.slider, Qt::LeftButton, {}, QPoint(23, 6));
    QCOMPARE(f.slider->doubleValue(), 20.0);
}

// Without a range, or too narrow for a track, nothing divides by zero: the value stays 0 and
// the knob at the left end.
void tst_QVAudioSlider::noRangeNoTrack()
{
    SliderFixture f;
    f.slider->setMaxValue(0);
    QTest::mousePress(f.slider, Qt::LeftButton, {}, QPoint(1, 6));
    QTest::mouseMove(f.slider, QPoint(70, 6));
    QCOMPARE(f.slider->doubleValue(), 0.0);
    QCOMPARE(f.slider->knobCentre(), 0.0);
    QTest::mouseRelease(f.slider, Qt::LeftButton, {}, QPoint(70, 6));
    f.slider->setDoubleValue(5);
    QCOMPARE(f.slider->knobCentre(), 0.0);
    QVERIFY(!painted(f.slider).isNull());

    f.slider->setMaxValue(100);
    f.slider->setDoubleValue(0);
    f.slider->resize(6, 12);
    QTest::mousePress(f.slider, Qt::LeftButton, {}, QPoint(1, 6));
    QTest::mouseMove(f.slider, QPoint(5, 6));
    QCOMPARE(f.slider->doubleValue(), 0.0);
    QCOMPARE(f.slider->knobCentre(), 0.0);
    QTest::mouseRelease(f.slider, Qt::LeftButton, {}, QPoint(5, 6));
    painted(f.slider);
}

// In a window that moves by its background, a press on the slider stays with the slider.
void tst_QVAudioSlider::pressesNeverMoveTheWindow()
{
    SliderFixture f;
    auto *mover = platform::BackgroundWindowMover::install(&f.window);
    QSignalSpy moves(mover, &platform::BackgroundWindowMover::moveRequested);
    QVERIFY(!f.slider->mouseDownCanMoveWindow());
    QTest::mousePress(f.slider, Qt::LeftButton, {}, QPoint(50, 6));
    QTest::mouseRelease(f.slider, Qt::LeftButton, {}, QPoint(50, 6));
    QCOMPARE(moves.count(), 0);
    QTest::mousePress(&f.window, Qt::LeftButton, {}, QPoint(130, 30));
    QCOMPARE(moves.count(), 1);
}

// The track lies 3 points in and is clipped to a capsule; the knob over it spans the height.
void tst_QVAudioSlider::layersAndForm()
{
    SliderFixture f;
    f.slider->setDoubleValue(50); // knob from 47 to 53
    const QImage picture = painted(f.slider);
    QCOMPARE(picture.pixelColor(20, 1).alpha(), 0);    // above the track
    QCOMPARE(picture.pixelColor(50, 1).alpha(), 255);  // the knob
    QCOMPARE(picture.pixelColor(20, 6).alpha(), 255);  // the filled part
    QVERIFY(picture.pixelColor(3, 3).alpha() < 20);    // outside the capsule's end
    QVERIFY(picture.pixelColor(20, 6).lightness() > picture.pixelColor(80, 6).lightness());
    // The knob is lighter at the top than at the bottom.
    QVERIFY(picture.pixelColor(50, 2).lightness() > picture.pixelColor(50, 10).lightness());

    // A form's slider: its values start at 0 and the new knob stands at x = 0.
    QVAudioSlider formSlider;
    formSlider.resize(106, 12);
    formSlider.awakeFromNib();
    QCOMPARE(formSlider.maxValue(), 0.0);
    QCOMPARE(formSlider.knobFrame(), QRectF(0, 0, 6, 12));
    QCOMPARE(formSlider.valueLayer()->maxValue(), 100.0);
    formSlider.startAnimation();
    QVERIFY(formSlider.isAnimating());
    formSlider.stopAnimation();
}

void tst_QVAudioSlider::accessible()
{
    SliderFixture f;
    f.slider->setAccessibleName(QStringLiteral("Volume"));
    f.slider->setDoubleValue(40);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.slider);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Slider);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Volume"));
    QVERIFY(iface->valueInterface());
    QCOMPARE(iface->valueInterface()->currentValue().toDouble(), 40.0);
    QCOMPARE(iface->valueInterface()->maximumValue().toDouble(), 100.0);

    QVSlider picture;
    QCOMPARE(QAccessible::queryAccessibleInterface(&picture)->role(), QAccessible::Graphic);
}

void tst_QVAudioSlider::staticSliderGeometry_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QRectF>("line");
    QTest::addColumn<QRectF>("knob");
    QTest::addColumn<QRectF>("rim");
    QTest::newRow("100 x 24") << QSizeF(100, 24) << QRectF(10, 10.5, 80, 3)
                              << QRectF(40, 4.5, 15, 15) << QRectF(39.5, 3.25, 16, 16);
    QTest::newRow("200 x 30") << QSizeF(200, 30) << QRectF(10, 13.5, 180, 3)
                              << QRectF(40, 7.5, 15, 15) << QRectF(39.5, 6.25, 16, 16);
}

// The fixed picture: the track 10 points in from each side, the knob's centre at x = 47.5,
// in the middle of the height.
void tst_QVAudioSlider::staticSliderGeometry()
{
    QFETCH(QSizeF, size);
    QFETCH(QRectF, line);
    QFETCH(QRectF, knob);
    QFETCH(QRectF, rim);
    QCOMPARE(QVSlider::sliderLineRect(size), line);
    QCOMPARE(QVSlider::sliderKnobRect(size), knob);
    QCOMPARE(QVSlider::sliderKnobRimRect(size), rim);
    QCOMPARE(knob.center(), QPointF(47.5, size.height() / 2));
}

void tst_QVAudioSlider::staticSliderPicture()
{
    QVSlider slider;
    slider.resize(100, 24);
    const QImage picture = painted(&slider);
    QCOMPARE(picture.pixelColor(20, 12), QColor(190, 190, 190));
    QCOMPARE(picture.pixelColor(47, 12), QColor(190, 190, 190));
    QCOMPARE(picture.pixelColor(5, 12).alpha(), 0);
    QCOMPARE(picture.pixelColor(20, 8).alpha(), 0);
    // The dark rim shows above the knob (it stands 1.25 points higher).
    QVERIFY(picture.pixelColor(47, 3).lightness() < 100);
    QVERIFY(picture.pixelColor(47, 3).alpha() > 100);
}

QTEST_MAIN(tst_QVAudioSlider)
#include "tst_QVAudioSlider.moc"
