// Where a pop-up goes against its anchor: on the side asked for, on the other side when only that
// one has room (an anchor near the screen's top or bottom edge, a maximised window), and always
// wholly inside the screen's available area.

#include "PopupPlacement.h"

#include <QTest>

using platform::PopupEdge;

Q_DECLARE_METATYPE(PopupEdge)

class tst_PopupPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void frame_data();
    void frame();
};

void tst_PopupPlacement::frame_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<PopupEdge>("edge");
    QTest::addColumn<QRect>("expected");

    // A 1280 x 800 screen with a 24-pixel panel at the top.
    const QSize popover(200, 100);
    QTest::newRow("below, room") << QRect(500, 300, 80, 24) << popover << PopupEdge::Below
                                 << QRect(440, 324, 200, 100);
    QTest::newRow("above, room") << QRect(500, 300, 80, 24) << popover << PopupEdge::Above
                                 << QRect(440, 200, 200, 100);
    QTest::newRow("above at the top edge: below") << QRect(1100, 40, 80, 24) << popover << PopupEdge::Above
                                                   << QRect(1040, 64, 200, 100);
    QTest::newRow("below at the bottom edge: above") << QRect(500, 760, 80, 24) << popover << PopupEdge::Below
                                                      << QRect(440, 660, 200, 100);
    QTest::newRow("at the right edge: moved left") << QRect(1240, 300, 40, 24) << popover << PopupEdge::Below
                                                    << QRect(1080, 324, 200, 100);
    QTest::newRow("at the left edge: moved right") << QRect(0, 300, 40, 24) << popover << PopupEdge::Above
                                                    << QRect(0, 200, 200, 100);
    QTest::newRow("no room either side: inside all the same")
        << QRect(500, 300, 80, 400) << QSize(200, 500) << PopupEdge::Above << QRect(440, 24, 200, 500);
    QTest::newRow("larger than the screen: its top left corner")
        << QRect(500, 300, 80, 24) << QSize(2000, 1000) << PopupEdge::Below << QRect(0, 24, 2000, 1000);
}

void tst_PopupPlacement::frame()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, size);
    QFETCH(PopupEdge, edge);
    QFETCH(QRect, expected);
    const QRect area(0, 24, 1280, 776);
    const QRect frame = platform::popupFrame(anchor, size, edge, area);
    QCOMPARE(frame, expected);
    if (size.width() <= area.width() && size.height() <= area.height())
        QVERIFY(area.contains(frame));
}

QTEST_GUILESS_MAIN(tst_PopupPlacement)
#include "tst_PopupPlacement.moc"
