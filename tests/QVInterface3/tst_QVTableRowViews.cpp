/*
 * Compares the geometry and pixels of two row delegates, which draw a check mark or a circle, and
 * of a scroll view with separator lines against fixed values. The geometry tests call static
 * functions with plain row sizes. The painting tests run a delegate alone on a transparent image,
 * where alpha shows what was drawn, or inside a shown three-row table, where selection and columns
 * take part. The appearance is a dynamic property set on the window widget: the check mark and the
 * separators change colour with it, the circle does not.
 */
#include "InterfaceTestSupport.h"
#include "QVCheckMarkTableRowView.h"
#include "QVCircleMarkTableRowView.h"
#include "QVSeparatorSubview.h"
#include "QVTableSeparatorScrollView.h"

#include <QAccessible>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

// One row of `size` painted by `delegate` alone, selected or not, for a view in `window`.
QImage paintedRow(const QStyledItemDelegate &delegate, QSize size, bool selected, QWidget *window)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // inked() tells painted pixels from untouched ones by alpha alone, so the image has to start
    // fully transparent.
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    // No view is involved, so this widget is the delegate's link to the window whose appearance
    // property picks the colour.
    option.widget = window;
    QPainter painter(&image);
    delegate.paint(&painter, option, QModelIndex());
    return image;
}

// The bounding box of the painted pixels.
QRect inked(const QImage &image)
{
    // A default QRect is null, and uniting it with a pixel gives that pixel. Pixels (3, 4) and (6,
    // 5) give QRect(3, 4, 4, 2); with no painted pixel the result stays null, which markColours()
    // relies on for the unselected row.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A three-row table 200 points wide, rows 24 high, drawn by `rows`, with row 1 selected.
struct MarkTable {
    explicit MarkTable(QVMarkTableRowView *rows) : model(3, 1)
    {
        for (int r = 0; r < 3; ++r)
            model.setItem(r, 0, new QStandardItem(QStringLiteral("Item")));
        table.setModel(&model);
        // This makes the table the delegate's parent, so the table deletes the object that the
        // caller made with new.
        rows->install(&table);
        // Without headers, frame and grid, viewport coordinates are row coordinates: row r covers
        // y from 24 * r to 24 * r + 23.
        table.horizontalHeader()->hide();
        table.verticalHeader()->hide();
        table.horizontalHeader()->setStretchLastSection(true);
        table.verticalHeader()->setDefaultSectionSize(24);
        table.setShowGrid(false);
        table.setFrameShape(QFrame::NoFrame);
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        // Three rows take 72 of the 100 points, so no vertical scroll bar narrows the 200-point
        // viewport.
        table.resize(200, 100);
        table.show();
        table.selectRow(1);
    }
    QImage viewport() { return table.viewport()->grab().toImage(); }
    // Declared before the table, so it is destroyed after it and the view never outlives its
    // model.
    QStandardItemModel model;
    QTableView table;
};

} // namespace

class tst_QVTableRowViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkMarkPoints_data();
    void checkMarkPoints();
    void circleRect_data();
    void circleRect();
    void marksInATable();
    void markColours();
    void separators();
};

void tst_QVTableRowViews::checkMarkPoints_data()
{
    QTest::addColumn<QSizeF>("row");
    QTest::addColumn<bool>("left");
    QTest::addColumn<float>("shift");
    QTest::addColumn<QPolygonF>("points");
    // The shift of 10 leaves a left-hand mark where it is: the taller row below has the same x
    // values with a shift of 0.
    QTest::newRow("left") << QSizeF(200, 24) << true << 10.0f
                          << QPolygonF({{9.37494, 12.75006}, {12.00006, 15.375}, {18.0, 9.37506}});
    // The right-hand mark ends 5 points before the row's edge: 200 - 5 = 195, and 185 with the
    // shift of 10.
    QTest::newRow("right") << QSizeF(200, 24) << false << 0.0f
                           << QPolygonF({{186.37494, 12.75006}, {189.00006, 15.375}, {195.0, 9.37506}});
    // shiftValue 10 moves the right-hand mark 10 points further left.
    QTest::newRow("right, shifted") << QSizeF(200, 24) << false << 10.0f
                                    << QPolygonF({{176.37494, 12.75006}, {179.00006, 15.375}, {185.0, 9.37506}});
    // The mark is centred vertically: a row 16 points taller moves each y down by 8, from 12.75006
    // to 20.75006.
    QTest::newRow("taller row") << QSizeF(100, 40) << true << 0.0f
                                << QPolygonF({{9.37494, 20.75006}, {12.00006, 23.375}, {18.0, 17.37506}});
}

void tst_QVTableRowViews::checkMarkPoints()
{
    QFETCH(QSizeF, row);
    QFETCH(bool, left);
    QFETCH(float, shift);
    QFETCH(QPolygonF, points);
    const QPolygonF got = QVCheckMarkTableRowView::checkMarkPoints(row, left, shift);
    // QCOMPARE leaves the function on failure, so the loop below cannot index past a shorter
    // polygon.
    QCOMPARE(got.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(qAbs(got[i].x() - points[i].x()) < 1e-4, qPrintable(QString::number(got[i].x())));
        QVERIFY(qAbs(got[i].y() - points[i].y()) < 1e-4);
    }
}

void tst_QVTableRowViews::circleRect_data()
{
    QTest::addColumn<QSizeF>("row");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QRectF>("circle");
    QTest::newRow("left") << QSizeF(200, 24) << true << QRectF(14, 3, 18, 18);
    // The circle is 18 across and ends 10.5 points before the right edge: 200 - 10.5 - 18 = 171.5.
    // Its top is half the spare height: (24 - 18) / 2 = 3, or 6 for a row 30 high.
    QTest::newRow("right") << QSizeF(200, 24) << false << QRectF(171.5, 3, 18, 18);
    QTest::newRow("right, taller") << QSizeF(120, 30) << false << QRectF(91.5, 6, 18, 18);
}

void tst_QVTableRowViews::circleRect()
{
    QFETCH(QSizeF, row);
    QFETCH(bool, left);
    QFETCH(QRectF, circle);
    QCOMPARE(QVCircleMarkTableRowView::circleRect(row, left), circle);
}

// In a table: the selected row shows its mark and no highlight; the others show nothing.
void tst_QVTableRowViews::marksInATable()
{
    auto *circle = new QVCircleMarkTableRowView;
    MarkTable t(circle);
    QCOMPARE(circle->parent(), &t.table);
    QCOMPARE(t.table.itemDelegate(), circle);
    QImage image = t.viewport();
    // The right-hand circle spans x from 171.5 to 189.5, so pixel 180 is at its middle; 24 + 12 is
    // the middle of row 1.
    QCOMPARE(image.pixelColor(180, 24 + 12), QVCircleMarkTableRowView::markColor());
    QVERIFY(image.pixelColor(180, 12) != QVCircleMarkTableRowView::markColor());
    // No highlight: the selected row's background is that of the others.
    QCOMPARE(image.pixelColor(100, 24 + 2), image.pixelColor(100, 2));
    circle->setProperty("isLeftMark", true); // as a form sets it
    t.table.viewport()->update();
    image = t.viewport();
    // On the left the circle starts at 14, which puts its middle at 14 + 9 = 23.
    QCOMPARE(image.pixelColor(23, 24 + 12), QVCircleMarkTableRowView::markColor());
    QVERIFY(image.pixelColor(180, 24 + 12) != QVCircleMarkTableRowView::markColor());

    // Two columns: the mark belongs to the row, not to a cell.
    t.model.setColumnCount(2);
    // Column 1 now stretches from 30 to 200, so pixel 180 lies in the second cell.
    t.table.horizontalHeader()->resizeSection(0, 30);
    // The earlier selection held only the cell of column 0; selecting again takes in the new
    // column's cell too.
    t.table.selectRow(1);
    circle->setIsLeftMark(false);
    image = t.viewport();
    QCOMPARE(image.pixelColor(180, 24 + 12), QVCircleMarkTableRowView::markColor());
}

// The check mark's grey by the window's appearance; the circle's orange in any.
void tst_QVTableRowViews::markColours()
{
    QWidget dark, light;
    dark.setProperty("appearance", QStringLiteral("vibrantDark"));
    QVCheckMarkTableRowView check;
    const QImage inDark = paintedRow(check, QSize(200, 24), true, &dark);
    // The mark's box: x from 186.4 to 195, y from 9.4 to 15.4, the pen 1.3 wide around it.
    const QRect box = inked(inDark);
    QVERIFY2(QRect(184, 7, 13, 11).contains(box), qPrintable(QStringLiteral("%1 %2 %3 %4")
        .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    // From 186.4 to 195 the mark touches pixel columns 186 to 194, which are nine even without the
    // pen's width.
    QVERIFY(box.width() >= 9);
    // White is not the mark's colour, so the comparison fails if no opaque pixel is found. The
    // loop keeps the last fully opaque pixel; the softened edges have lower alpha and are passed
    // over.
    QColor darkest(255, 255, 255);
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (inDark.pixelColor(x, y).alpha() == 255)
                darkest = inDark.pixelColor(x, y);
    QCOMPARE(darkest, QVCheckMarkTableRowView::markColor(true));
    QCOMPARE(QVCheckMarkTableRowView::markColor(true), QColor(190, 190, 190));
    QCOMPARE(QVCheckMarkTableRowView::markColor(false), QColor(34, 34, 34));
    QVERIFY(paintedRow(check, QSize(200, 24), true, &light) != inDark);
    QVERIFY(inked(paintedRow(check, QSize(200, 24), false, &dark)).isNull());

    check.setShiftValue(10);
    // The shift is a whole number of points, so the edges fall on pixels in the same way and the
    // box moves by exactly 10.
    QCOMPARE(inked(paintedRow(check, QSize(200, 24), true, &dark)), box.translated(-10, 0));

    QVCircleMarkTableRowView circle;
    for (QWidget *window : {&dark, &light})
        QCOMPARE(paintedRow(circle, QSize(200, 24), true, window).pixelColor(180, 12),
                 QVCircleMarkTableRowView::markColor());
}

// Hairlines along the top and the bottom of the scroll view, by appearance or in the colour set.
void tst_QVTableRowViews::separators()
{
    QWidget light, dark;
    dark.setProperty("appearance", QStringLiteral("vibrantDark"));
    auto *scroll = new QVTableSeparatorScrollView(&light);
    auto *list = new QListWidget;
    list->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->resize(200, 100);
    light.show();
    QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
    // An invalid colour means none was set, and the lines then follow the appearance: 170 grey in
    // the light window, 81 in the dark one.
    QVERIFY(!scroll->separatorColor().isValid());
    QCOMPARE(scroll->separatorView()->geometry(), scroll->rect());

    QImage image = painted(scroll);
    for (int x : {0, 100, 199}) {
        QCOMPARE(image.pixelColor(x, 0), QColor(170, 170, 170));
        QCOMPARE(image.pixelColor(x, 99), QColor(170, 170, 170));
    }
    // The line is one pixel thick, so the next pixel row already belongs to the content.
    QVERIFY(image.pixelColor(100, 1) != QColor(170, 170, 170));

    scroll->setParent(&dark);
    // Changing a widget's parent hides it, so it has to be shown again.
    scroll->show();
    dark.show();
    QCOMPARE(painted(scroll).pixelColor(100, 99), QColor(81, 81, 81));
    scroll->setProperty("separatorColor", QColor(Qt::red));
    QCOMPARE(scroll->separatorView()->separatorColor(), QColor(Qt::red));
    image = painted(scroll);
    QCOMPARE(image.pixelColor(100, 0), QColor(Qt::red));
    QCOMPARE(image.pixelColor(100, 99), QColor(Qt::red));

    // It follows the size and lets the mouse through to the list.
    scroll->resize(150, 60);
    QCOMPARE(scroll->separatorView()->geometry(), QRect(0, 0, 150, 60));
    // The separator view covers this point, but childAt() skips widgets that are transparent for
    // mouse events.
    QVERIFY(scroll->childAt(75, 0) != scroll->separatorView());
    QCOMPARE(QAccessible::queryAccessibleInterface(scroll->separatorView())->role(),
             QAccessible::Separator);
}

QTEST_MAIN(tst_QVTableRowViews)
#include "tst_QVTableRowViews.moc"
