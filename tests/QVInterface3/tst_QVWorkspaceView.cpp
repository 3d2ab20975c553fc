/*
 * Paints three background widgets into images and compares single pixels, then drives the
 * workspace view's window-moving switch with simulated mouse presses. Opaque fills are compared
 * exactly, while translucent fills and the stretched image go through a comparison with a small
 * tolerance. Within a test the same view is changed and painted again, so the order of the steps
 * matters there. Between tests nothing is carried over, because each one builds its own widgets.
 */
#include "InterfaceTestSupport.h"
#include "QVSidebarBackground.h"
#include "QVTexturedBackground.h"
#include "QVWorkspaceView.h"

#include "BackgroundWindowMover.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

namespace {

// The colour of a pixel before premultiplication, within a step or two.
bool near(const QImage &image, QPoint at, const QColor &want)
{
    // In a premultiplied image pixel() returns the stored value, so white at alpha 0.3 reads as
    // about 77 in each channel until it is divided by its alpha again and gives 255.
    const QColor got = QColor::fromRgba(qUnpremultiply(image.pixel(at)));
    // At alpha 0.4 (102 of 255) one stored step is 2.5 steps of the restored colour, so rounding
    // alone could fail an exact comparison.
    const auto close = [](int a, int b) { return qAbs(a - b) <= 3; };
    return close(got.red(), want.red()) && close(got.green(), want.green())
        && close(got.blue(), want.blue()) && close(got.alpha(), want.alpha());
}

QColor rgba(int r, int g, int b, qreal a)
{
    QColor c(r, g, b);
    // The alpha is a fraction from 0 to 1: 0.4 becomes 102 of 255.
    c.setAlphaF(float(a));
    return c;
}

} // namespace

class tst_QVWorkspaceView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void translucentBackgrounds();
    // QTest finds the rows by name, so this slot must keep the name of its test followed by _data.
    void cornerPath_data();
    void cornerPath();
    void roundedTopAndBorder();
    void patternAndImage();
    void setIsCanMove();
    void accessibleRoles();
};

// Each fill by the window's appearance, decided again at each paint.
void tst_QVWorkspaceView::translucentBackgrounds()
{
    QWidget dark, light;
    dark.setProperty("appearance", QStringLiteral("vibrantDark"));
    light.setProperty("appearance", QStringLiteral("vibrantLight"));
    auto *sidebar = new QVSidebarBackground(&dark);
    auto *textured = new QVTexturedBackground(&dark);
    for (QWidget *view : {static_cast<QWidget *>(sidebar), static_cast<QWidget *>(textured)})
        view->resize(30, 20);
    QVERIFY(near(painted(sidebar), QPoint(15, 10), rgba(1, 1, 1, 0.4)));
    QVERIFY(near(painted(textured), QPoint(0, 19), rgba(44, 44, 44, 0.4)));
    // The same two objects move to the light window. A fill colour remembered from the first paint
    // would show up here as the dark one.
    sidebar->setParent(&light);
    textured->setParent(&light);
    QVERIFY(near(painted(sidebar), QPoint(29, 0), rgba(255, 255, 255, 0.3)));
    QVERIFY(near(painted(textured), QPoint(15, 10), rgba(235, 235, 235, 0.4)));
}

void tst_QVWorkspaceView::cornerPath_data()
{
    // A bit mask: 1 is the lower left corner, 8 the lower right, and 2 and 4 together (6) are the
    // upper pair.
    QTest::addColumn<unsigned>("corners");
    QTest::addColumn<QList<bool>>("rounded"); // upper left, upper right, lower left, lower right
    QTest::newRow("none") << 0u << QList<bool>{false, false, false, false};
    QTest::newRow("lower left") << 1u << QList<bool>{false, false, true, false};
    QTest::newRow("upper corners") << 6u << QList<bool>{true, true, false, false};
    QTest::newRow("lower right") << 8u << QList<bool>{false, false, false, true};
    QTest::newRow("all") << 15u << QList<bool>{true, true, true, true};
}

// The bits round their own corners and leave the others square.
void tst_QVWorkspaceView::cornerPath()
{
    QFETCH(unsigned, corners);
    QFETCH(QList<bool>, rounded);
    const QPainterPath path = QVWorkspaceView::borderPath(QSizeF(100, 60), corners, 8);
    // Rounding must not shrink the outline: the path still touches all four edges.
    QCOMPARE(path.boundingRect(), QRectF(0, 0, 100, 60));
    // With radius 8 the upper left arc is centred on (8, 8). The point (1, 1) lies 9.9 from it and
    // is cut off by the rounding, while (4, 4) lies 5.7 from it and stays inside either way.
    const QList<QPointF> corner{{1, 1}, {99, 1}, {1, 59}, {99, 59}};
    const QList<QPointF> insideArc{{4, 4}, {96, 4}, {4, 56}, {96, 56}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(path.contains(corner[i]), !rounded[i]);
        QVERIFY(path.contains(insideArc[i]));
    }
    QVERIFY(path.contains(QPointF(50, 30)));
}

// Rounded top, square bottom; a border 2 points wide shows one point inside the outline.
void tst_QVWorkspaceView::roundedTopAndBorder()
{
    QVWorkspaceView view;
    view.resize(100, 60);
    // Set by name through the meta-object. If the name did not match a declared property, Qt would
    // only store a dynamic one and the corner checks below would fail.
    view.setProperty("cornerPosition", 6u); // as a form sets them
    view.setProperty("cornerRadius", 8u);
    view.setBackgroundColor(QColor(200, 0, 0));
    QImage image = painted(&view);
    // The centre of this pixel is about 10.6 from the arc's centre at (8, 8), well beyond the
    // radius of 8, so antialiasing does not reach it.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(99, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(0, 59), QColor(200, 0, 0));
    QCOMPARE(image.pixelColor(50, 30), QColor(200, 0, 0));
    // A paint without a border leaves the colour unset; black appears only once there is a border
    // width.
    QVERIFY(!view.borderColor().isValid());

    view.setBorderLineWidth(2);
    image = painted(&view);
    QCOMPARE(view.borderColor(), QColor(0, 0, 0)); // kept from the first bordered paint
    for (const QPoint &edge : {QPoint(0, 30), QPoint(99, 30), QPoint(50, 0), QPoint(50, 59)})
        QCOMPARE(image.pixelColor(edge), QColor(0, 0, 0));
    // These points are the second pixel in from each edge, taken at mid-edge to keep clear of the
    // arcs, which use up the first 8 pixels.
    for (const QPoint &inner : {QPoint(1, 30), QPoint(98, 30), QPoint(50, 1), QPoint(50, 58)})
        QCOMPARE(image.pixelColor(inner), QColor(200, 0, 0));
    QCOMPARE(image.pixelColor(0, 59), QColor(0, 0, 0)); // the square corner
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

    // Another mode draws no background; the border stays.
    view.setBackgroundMode(7);
    image = painted(&view);
    QCOMPARE(image.pixelColor(50, 30).alpha(), 0);
    QCOMPARE(image.pixelColor(0, 30), QColor(0, 0, 0));
}

// Mode 1 tiles the pattern from the lower left corner; mode 2 stretches the whole image.
void tst_QVWorkspaceView::patternAndImage()
{
    QVWorkspaceView view;
    // The odd height shows where the tiling starts. With a tile of 2 rows, 50 rows would look the
    // same counted from the top or from the bottom.
    view.resize(100, 51);
    view.setBackgroundMode(QVWorkspaceView::PatternBackground);
    QVERIFY(painted(&view).pixelColor(50, 25).alpha() == 0); // no pattern yet
    QImage tile(2, 2, QImage::Format_ARGB32_Premultiplied);
    tile.setPixelColor(0, 0, Qt::red);
    tile.setPixelColor(1, 0, Qt::green);
    tile.setPixelColor(0, 1, Qt::blue);
    tile.setPixelColor(1, 1, Qt::yellow);
    view.setPatternImage(QPixmap::fromImage(tile));
    QImage image = painted(&view);
    QCOMPARE(image.pixelColor(0, 50), QColor(Qt::blue));  // the tile's lower row at the bottom
    QCOMPARE(image.pixelColor(1, 49), QColor(Qt::green));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::blue));   // 51 rows: odd from the bottom

    view.setBackgroundMode(QVWorkspaceView::ImageBackground);
    QVERIFY(painted(&view).pixelColor(50, 25).alpha() == 0); // no image yet
    QImage halves(2, 1, QImage::Format_ARGB32_Premultiplied);
    halves.setPixelColor(0, 0, Qt::red);
    halves.setPixelColor(1, 0, Qt::blue);
    view.setBackgroundImage(QPixmap::fromImage(halves));
    image = painted(&view);
    // The seam between the two source pixels falls at column 50, so columns 5 and 95 stay clear of
    // any blending there. The different heights show that the single source row fills the whole
    // view.
    QVERIFY(near(image, QPoint(5, 40), QColor(Qt::red)));
    QVERIFY(near(image, QPoint(95, 10), QColor(Qt::blue)));
}

// Only mouseBehavior 1 lets a press move the window.
void tst_QVWorkspaceView::setIsCanMove()
{
    QWidget window;
    window.resize(120, 80);
    auto *view = new QVWorkspaceView(&window);
    view->setGeometry(10, 10, 100, 60);
    auto *mover = platform::BackgroundWindowMover::install(&window);
    // The spy is never cleared, so the counts below are running totals.
    QSignalSpy moves(mover, &platform::BackgroundWindowMover::moveRequested);
    window.show();

    // 2 is neither of the values that setIsCanMove() writes, and it must not pass for "on" just
    // because it is not zero.
    view->setMouseBehavior(2);
    QVERIFY(!view->mouseDownCanMoveWindow());
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 30));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(50, 30));
    QCOMPARE(moves.count(), 0);

    view->setIsCanMove(true);
    QVERIFY(view->isCanMove());
    QCOMPARE(view->mouseBehavior(), 1u);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 30));
    QCOMPARE(moves.count(), 1);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(50, 30));

    // Switching off writes 0; the 2 set at the start does not come back.
    view->setIsCanMove(false);
    QCOMPARE(view->mouseBehavior(), 0u);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 30));
    QCOMPARE(moves.count(), 1);
}

void tst_QVWorkspaceView::accessibleRoles()
{
    QVWorkspaceView workspace;
    QVSidebarBackground sidebar;
    QVTexturedBackground textured;
    // The list type is spelled out because the three pointers have different types and could not
    // be deduced from bare braces. Qt owns the interfaces, so they are not deleted here.
    for (QWidget *view : std::initializer_list<QWidget *>{&workspace, &sidebar, &textured})
        QCOMPARE(QAccessible::queryAccessibleInterface(view)->role(), QAccessible::Pane);
}

QTEST_MAIN(tst_QVWorkspaceView)
#include "tst_QVWorkspaceView.moc"
