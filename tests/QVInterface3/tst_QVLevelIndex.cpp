/*
 * Checks a level bar through its pixels, its stored values and its accessibility data. The bar
 * keeps its own value and maximum apart from those of the layer that draws it, and the tests
 * follow where the two differ: above the maximum, and after loading from a form.
 */
#include "InterfaceTestSupport.h"
#include "QVLevelIndex.h"
#include "QVLevelLayer.h"

#include <QAccessible>
#include <QTest>
#include <QTimer>

namespace {

// A grey never passes: its red and blue are equal, so they cannot be above 230 and below 120 at
// once.
bool yellow(const QColor &c)
{
    return c.red() > 230 && c.green() > 220 && c.blue() < 120;
}

} // namespace

class tst_QVLevelIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void yellowOverGrey();
    void animationChangesNothing();
    void formAndAccessibility();
};

// A yellow filled part over an opaque grey track, in a capsule.
void tst_QVLevelIndex::yellowOverGrey()
{
    QVLevelIndex level;
    level.resize(200, 20);
    level.setDoubleValue(50);
    QCOMPARE(level.valueLayer()->doubleValue(), 50.0);
    const QImage picture = painted(&level);
    // 50 of 100 fills 100 of the 200 columns, so x = 50 lies in the fill and x = 150 in the track.
    QVERIFY(yellow(picture.pixelColor(50, 10)));
    const QColor track = picture.pixelColor(150, 10);
    QCOMPARE(track.alpha(), 255);
    QCOMPARE(track.red(), track.blue());
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);   // outside the capsule
    QCOMPARE(picture.pixelColor(1, 10).alpha(), 255);

    // Above the maximum: stored by the bar, the fill stays.
    level.setDoubleValue(120);
    QCOMPARE(level.doubleValue(), 120.0);
    QCOMPARE(painted(&level), picture);
}

// startAnimation() fills the bar and runs a timer whose ticks change nothing.
void tst_QVLevelIndex::animationChangesNothing()
{
    QVLevelIndex level;
    level.resize(120, 12);
    level.show();
    QVERIFY(QTest::qWaitForWindowExposed(&level));
    level.startAnimation();
    QCOMPARE(level.doubleValue(), 100.0);
    QVERIFY(level.isAnimating());
    auto *timer = level.findChild<QTimer *>();
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 20);
    const QImage full = level.grab().toImage();
    QVERIFY(yellow(full.pixelColor(110, 6)));
    // Long enough for about three ticks of 20 ms.
    QTest::qWait(70);
    QCOMPARE(level.grab().toImage(), full);
    level.stopAnimation();
    QVERIFY(!timer->isActive());
}

void tst_QVLevelIndex::formAndAccessibility()
{
    QVLevelIndex level;
    level.setProperty("doubleValue", 30.0); // as a form sets it
    // The form's 30 stays in the bar, the maximum it did not set becomes 0, and the layer does not
    // take the 30 over.
    level.awakeFromNib();
    QCOMPARE(level.doubleValue(), 30.0);
    QCOMPARE(level.maxValue(), 0.0);
    QCOMPARE(level.valueLayer()->doubleValue(), 0.0);

    // Needed for a usable range, as the maximum is 0 after loading.
    level.setMaxValue(60);
    level.setAccessibleName(QStringLiteral("Input level"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&level);
    QCOMPARE(iface->role(), QAccessible::ProgressBar);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Input level"));
    QCOMPARE(iface->valueInterface()->currentValue().toDouble(), 30.0);
    QCOMPARE(iface->valueInterface()->maximumValue().toDouble(), 60.0);
}

QTEST_MAIN(tst_QVLevelIndex)
#include "tst_QVLevelIndex.moc"
