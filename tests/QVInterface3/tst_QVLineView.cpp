/*
 * Checks three line widgets by the pixels they cover: a separator placed by words or numbers, a
 * plain one-pixel line, and a progress line. covered() lists the painted pixels, and the tests
 * compare their count, place and colour with the expected rectangle. The separator's colour
 * depends on its mode and, when isAppearance is set, on the "appearance" property of its window,
 * so LineFixture supplies such a window. Words and numbers set the same position and mode, and
 * much of the testing is about which of them wins.
 */
#include "InterfaceTestSupport.h"
#include "QVLineProgressView.h"
#include "QVLineView.h"
#include "QVRegularLineView.h"

#include <QAccessible>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The pixels a painting covered.
QList<QPoint> covered(const QImage &image)
{
    // Any pixel that is not fully transparent counts, so a stray or half-transparent one makes the
    // count too high.
    QList<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                points << QPoint(x, y);
    return points;
}

// A line view 20 x 10 in a window of the given appearance.
struct LineFixture {
    explicit LineFixture(const QString &appearance)
    {
        window.setProperty("appearance", appearance);
        // The window owns the view and deletes it; the fixture keeps a plain pointer to it.
        view = new QVLineView(&window);
        view->resize(20, 10);
    }
    QWidget window;
    QVLineView *view;
};

} // namespace

class tst_QVLineView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void customColoursFollowTheWindow();
    void unlistedWordsKeepTheNumbers();
    void regularLine_data();
    void regularLine();
    void lineProgress_data();
    void lineProgress();
    void accessibleRoles();
};

void tst_QVLineView::lines_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("colorMode");
    QTest::addColumn<bool>("isAppearance");
    QTest::addColumn<QString>("appearance");
    QTest::addColumn<unsigned>("linePosition");
    QTest::addColumn<unsigned>("lineMode");
    QTest::addColumn<QRect>("line"); // empty: nothing drawn
    QTest::addColumn<QColor>("color");
    const QColor black(0, 0, 0), grey(110, 110, 110);
    // Without isAppearance the words give mode 0 for dark and 1 for light; with it they give 1000
    // for dark-light and 2000 for custom. Positions run from 0 to 3: left, right, top, bottom.
    QTest::newRow("LEFT Light") << "LEFT" << "Light" << false << "" << 0u << 1u
                                << QRect(0, 0, 1, 10) << grey;
    QTest::newRow("right DARK") << "right" << "DARK" << false << "" << 1u << 0u
                                << QRect(19, 0, 1, 10) << black;
    // The top line lies in row 1, not row 0, while the bottom line lies in the last row, 9.
    QTest::newRow("Top") << "Top" << "dark" << false << "" << 2u << 0u << QRect(0, 1, 20, 1)
                         << black;
    // The window is vibrantDark, but with isAppearance off that has no effect and the line stays
    // black.
    QTest::newRow("defaults: bottom, dark") << "" << "" << false << "vibrantDark" << 3u << 0u
                                            << QRect(0, 9, 20, 1) << black;
    // The line contrasts with the window: grey on vibrantDark, black on vibrantLight.
    QTest::newRow("dark-light, vibrant dark") << "left" << "Dark-Light" << true << "vibrantDark"
                                              << 0u << 1000u << QRect(0, 0, 1, 10) << grey;
    QTest::newRow("dark-light, vibrant light") << "left" << "dark-light" << true << "vibrantLight"
                                               << 0u << 1000u << QRect(0, 0, 1, 10) << black;
    QTest::newRow("appearance default") << "right" << "" << true << "vibrantDark" << 1u << 1000u
                                        << QRect(19, 0, 1, 10) << grey;
    // The mode is recognised, but with no colours set the line is clear. The empty QRect has the
    // area 0 x 0, so no pixel may be covered.
    QTest::newRow("custom without colours") << "left" << "CUSTOM" << true << "" << 0u << 2000u
                                            << QRect() << QColor();
}

// Words in any letter case; the line's place and colour.
void tst_QVLineView::lines()
{
    QFETCH(QString, position);
    QFETCH(QString, colorMode);
    QFETCH(bool, isAppearance);
    QFETCH(QString, appearance);
    QFETCH(unsigned, linePosition);
    QFETCH(unsigned, lineMode);
    QFETCH(QRect, line);
    QFETCH(QColor, color);
    LineFixture f(appearance);
    f.view->setProperty("position", position); // as a form sets them
    f.view->setProperty("colorMode", colorMode);
    // Set after colorMode, and still able to change its meaning: the empty word gives mode 0
    // without this flag and 1000 with it.
    f.view->setProperty("isAppearance", isAppearance);
    const QImage image = painted(f.view);
    QCOMPARE(f.view->linePosition(), linePosition);
    QCOMPARE(f.view->lineMode(), lineMode);
    const QList<QPoint> points = covered(image);
    // The right number of pixels, each inside the rectangle, means that the rectangle is filled
    // exactly: 1 x 10 needs ten different points among its ten.
    QCOMPARE(points.size(), line.width() * line.height());
    for (const QPoint &p : points) {
        QVERIFY(line.contains(p));
        QCOMPARE(image.pixelColor(p), color);
    }
}

// The custom pair by the window's appearance, decided again at each paint.
void tst_QVLineView::customColoursFollowTheWindow()
{
    QWidget dark, other;
    dark.setProperty("appearance", QStringLiteral("vibrantDark"));
    auto *view = new QVLineView(&dark);
    view->resize(20, 10);
    view->setIsAppearance(true);
    view->setColorMode(QStringLiteral("custom"));
    view->setPosition(QStringLiteral("right"));
    view->setForDarkColor(Qt::red);
    view->setForLightColor(Qt::blue);
    QCOMPARE(painted(view).pixelColor(19, 5), QColor(Qt::red));
    // The second window has no appearance property and counts as light. Nothing is set on the view
    // itself, so the change of colour comes from its new window alone.
    view->setParent(&other);
    QCOMPARE(painted(view).pixelColor(19, 5), QColor(Qt::blue));

    // Without the pair: clear, nothing visible.
    view->setForLightColor(QColor());
    QCOMPARE(view->forLightColor().alpha(), 0);
    QVERIFY(covered(painted(view)).isEmpty());
}

// A word that is not listed keeps the number a setter gave; a listed one replaces it.
void tst_QVLineView::unlistedWordsKeepTheNumbers()
{
    QVLineView view;
    view.resize(20, 10);
    view.setPosition(QStringLiteral("middle"));
    view.setColorMode(QStringLiteral("grey"));
    // The words above are unknown, so these numbers hold: a light line in column 19, ten pixels
    // high.
    view.setLinePosition(QVLineView::Right);
    view.setLineMode(QVLineView::Light);
    QImage image = painted(&view);
    QCOMPARE(covered(image).size(), 10);
    QCOMPARE(image.pixelColor(19, 0), QVLineView::lightLineColor());

    // A number of the other mode draws nothing.
    view.setLineMode(QVLineView::DarkLight);
    QVERIFY(covered(painted(&view)).isEmpty());
    // 7 is no side, so nothing is drawn even though the word "dark" has already turned the mode
    // into 0. Once "Left" replaces the 7, the line is back.
    view.setLinePosition(7);
    view.setColorMode(QStringLiteral("dark"));
    QVERIFY(covered(painted(&view)).isEmpty());
    QCOMPARE(view.lineMode(), 0u);
    view.setPosition(QStringLiteral("Left"));
    QCOMPARE(covered(painted(&view)).size(), 10);
}

void tst_QVLineView::regularLine_data()
{
    QTest::addColumn<unsigned>("drawMode");
    QTest::addColumn<int>("row");
    // The view is 6 high, so its bottom row is 5.
    QTest::newRow("bottom") << 0u << 5;
    QTest::newRow("top") << 1u << 0;
    QTest::newRow("5 is top too") << 5u << 0;
}

void tst_QVLineView::regularLine()
{
    QFETCH(unsigned, drawMode);
    QFETCH(int, row);
    QVRegularLineView view;
    view.resize(30, 6);
    view.setProperty("drawMode", drawMode);
    QVERIFY(covered(painted(&view)).isEmpty()); // no colour, no line
    view.setLineColor(QColor(10, 200, 30));
    const QImage image = painted(&view);
    // One pixel for each of the 30 columns; the two end pixels then fix the row.
    QCOMPARE(covered(image).size(), 30);
    QCOMPARE(image.pixelColor(0, row), QColor(10, 200, 30));
    QCOMPARE(image.pixelColor(29, row), QColor(10, 200, 30));
}

void tst_QVLineView::lineProgress_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("columns"); // of 200
    QTest::newRow("0") << 0.0f << 0;
    QTest::newRow("half") << 0.5f << 100;
    QTest::newRow("whole") << 1.0f << 200;
    // 1.5 x 200 would be 300 columns; the view shows its 200.
    QTest::newRow("beyond, cut at the edge") << 1.5f << 200;
    QTest::newRow("negative") << -0.2f << 0;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0;
    // Infinity is not treated as "more than full": it draws nothing, as does a value that is not a
    // number.
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 0;
}

// The fraction of the width over the full height; nothing for what has no width.
void tst_QVLineView::lineProgress()
{
    QFETCH(float, value);
    QFETCH(int, columns);
    QVLineProgressView view;
    view.resize(200, 3);
    view.setDoubleValue(value);
    QCOMPARE(view.progressColor(), QColor(255, 129, 0));
    // The first colour is the default, the second shows that the setter reaches the painting.
    for (const QColor &color : {QColor(255, 129, 0), QColor(20, 120, 250)}) {
        view.setProgressColor(color);
        const QImage image = painted(&view);
        QCOMPARE(covered(image).size(), columns * 3);
        // With no columns there is no last one to read; columns - 1 would be -1.
        if (columns > 0) {
            QCOMPARE(image.pixelColor(columns - 1, 0), color);
            QCOMPARE(image.pixelColor(0, 2), color);
        }
    }
}

void tst_QVLineView::accessibleRoles()
{
    QVLineView line;
    QVRegularLineView regular;
    QCOMPARE(QAccessible::queryAccessibleInterface(&line)->role(), QAccessible::Separator);
    QCOMPARE(QAccessible::queryAccessibleInterface(&regular)->role(), QAccessible::Separator);

    QVLineProgressView upload;
    upload.setAccessibleName(QStringLiteral("Upload"));
    // 0.25 is exact in binary, so the float stays equal to the double it is compared with; 0.1f
    // would not.
    upload.setDoubleValue(0.25f);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&upload);
    QCOMPARE(iface->role(), QAccessible::ProgressBar);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Upload"));
    QCOMPARE(iface->valueInterface()->currentValue().toDouble(), 0.25);
    QCOMPARE(iface->valueInterface()->maximumValue().toDouble(), 1.0);
}

QTEST_MAIN(tst_QVLineView)
#include "tst_QVLineView.moc"
