// The target rows: the image names each target's on/off button gets, what each cell identifier
// makes, the close button that follows the pointer in the tab list, the calls a row makes to its
// delegate, the row-wide button, and the row view whose selection shows nothing.

#include "QVTableRowView.h"
#include "QVTargetCellView.h"
#include "QVTargetCellViewDelegate.h"
#include "QVTargets.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

struct Recorder : QVTargetCellViewDelegate {
    bool answers = true;
    QList<QVTargetCellView *> closed;
    int selectionChanges = 0;
    bool respondsTo(Method) const override { return answers; }
    void tabDidClose(QVTargetCellView *cell) override { closed.append(cell); }
    void targetSelectionDidChange() override { ++selectionChanges; }
};

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

} // namespace

class tst_QVTargetCellView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onOffImageNames_data();
    void onOffImageNames();
    void cellsByIdentifier_data();
    void cellsByIdentifier();
    void closeButtonFollowsPointer();
    void delegateCalls();
    void rowWideButton();
    void selectedRowLooksUnchanged();
};

void tst_QVTargetCellView::onOffImageNames_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("OS X") << QVTargets::kMac << QStringLiteral("SidebarOSX");
    QTest::newRow("iOS") << QVTargets::kiOS << QStringLiteral("SidebariOS");
    QTest::newRow("Watch") << QVTargets::kWatch << QStringLiteral("SidebarWatch");
    QTest::newRow("Web") << QVTargets::kWeb << QStringLiteral("SidebarWeb");
}

void tst_QVTargetCellView::onOffImageNames()
{
    QFETCH(QString, target);
    QFETCH(QString, prefix);
    const QVImageButton::OnOffImages images = QVTargetCellView::onOffImages(target);
    QVERIFY(images);
    QStringList active, inactive, pressed, rollover;
    images(active, inactive, pressed, rollover);
    QCOMPARE(active, (QStringList{prefix + "On", prefix + "Off"}));
    QCOMPARE(inactive, (QStringList{prefix + "On", prefix + "Off"}));
    QCOMPARE(pressed, (QStringList{prefix + "OnPressed", prefix + "OffPressed"}));
    QCOMPARE(rollover, (QStringList{prefix + "OnHover", prefix + "OffHover"}));

    // The row's button carries the same family by name, so every paint finds it again.
    const QString cellIdentifier = QVTargetCellView::cellIdentifierForTarget(target);
    std::unique_ptr<QVTargetCellView> cell(QVTargetCellView::makeCell(cellIdentifier, QVTargetCellView::List::Targets));
    QCOMPARE(QVImageButton::imageBase(cell->targetTypeButton()->imageName()), prefix);
    QCOMPARE(cell->targetTypeButton()->buttonType(), int(QVImageButton::OnOff));

    QVERIFY(!QVTargetCellView::onOffImages(QStringLiteral("Linux Icons")));
    QVERIFY(QVTargetCellView::cellIdentifierForTarget(QStringLiteral("Linux Icons")).isEmpty());
}

void tst_QVTargetCellView::cellsByIdentifier_data()
{
    QTest::addColumn<QString>("cellIdentifier");
    QTest::addColumn<QString>("picture");
    QTest::newRow("macCell") << QStringLiteral("macCell") << QStringLiteral("TargetPictureOSX");
    QTest::newRow("mobileCell") << QStringLiteral("mobileCell") << QStringLiteral("TargetPictureiOS");
    QTest::newRow("watchCell") << QStringLiteral("watchCell") << QStringLiteral("TargetPictureWatch");
    QTest::newRow("webCell") << QStringLiteral("webCell") << QStringLiteral("TargetPictureWeb");
}

void tst_QVTargetCellView::cellsByIdentifier()
{
    QFETCH(QString, cellIdentifier);
    QFETCH(QString, picture);

    std::unique_ptr<QVTargetCellView> row(QVTargetCellView::makeCell(cellIdentifier, QVTargetCellView::List::Targets));
    QCOMPARE(row->objectName(), cellIdentifier);
    QCOMPARE(row->splitterImageView()->imageName(), picture);
    QVERIFY(row->targetTypeButton());
    QVERIFY(row->splitterImageButton());
    // The source-image view's list has neither close button nor progress bar.
    QVERIFY(!row->closeTargetSectionButton());
    QVERIFY(!row->progress());
    row->resize(320, 100);
    QCOMPARE(row->height(), 100);

    std::unique_ptr<QVTargetCellView> tab(QVTargetCellView::makeCell(cellIdentifier, QVTargetCellView::List::Tabs));
    QVERIFY(tab->closeTargetSectionButton());
    QVERIFY(tab->progress());
    QVERIFY(tab->closeTargetSectionButton()->isHidden());
    QVERIFY(tab->progress()->isHidden());

    std::unique_ptr<QWidget> separator(QVTargetCellView::makeSeparatorCell());
    QCOMPARE(separator->objectName(), QStringLiteral("separatorCell"));
    QCOMPARE(separator->height(), 2);
}

void tst_QVTargetCellView::closeButtonFollowsPointer()
{
    QWidget list;
    list.resize(320, 210);
    QVTargetCellView *first = QVTargetCellView::makeCell(QStringLiteral("macCell"), QVTargetCellView::List::Tabs, &list);
    QVTargetCellView *second = QVTargetCellView::makeCell(QStringLiteral("webCell"), QVTargetCellView::List::Tabs, &list);
    first->setGeometry(0, 0, 320, 100);
    second->setGeometry(0, 102, 320, 100);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // Through the window system's pointer: into the first row, over to the second, out.
    QTest::mouseMove(&list, QPoint(40, 50));
    QTRY_VERIFY(first->closeTargetSectionButton()->isVisible());
    QVERIFY(!second->closeTargetSectionButton()->isVisible());
    QTest::mouseMove(&list, QPoint(40, 150));
    QTRY_VERIFY(second->closeTargetSectionButton()->isVisible());
    QVERIFY(!first->closeTargetSectionButton()->isVisible());

    // Moved and resized: the row still tracks the pointer over its new area.
    second->setGeometry(0, 0, 320, 100);
    first->setGeometry(0, 102, 320, 100);
    QTest::mouseMove(&list, QPoint(300, 180));
    QTRY_VERIFY(first->closeTargetSectionButton()->isVisible());
    QTRY_VERIFY(!second->closeTargetSectionButton()->isVisible());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(first, &leave);
    QVERIFY(!first->closeTargetSectionButton()->isVisible());
}

void tst_QVTargetCellView::delegateCalls()
{
    QWidget window;
    QVTargetCellView *row = QVTargetCellView::makeCell(QStringLiteral("watchCell"), QVTargetCellView::List::Tabs, &window);
    row->setGeometry(0, 0, 320, 100);
    row->setTabTypeID(QVTargets::kWatch);
    Recorder recorder;
    row->setTargetDelegate(&recorder);
    window.resize(320, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The on/off button: its state flips and the owner hears of it.
    QVImageButton *toggle = row->targetTypeButton();
    QCOMPARE(toggle->state(), 0);
    click(toggle);
    QCOMPARE(toggle->state(), 1);
    QCOMPARE(recorder.selectionChanges, 1);
    click(toggle);
    QCOMPARE(toggle->state(), 0);
    QCOMPARE(recorder.selectionChanges, 2);

    // The close button, shown while the pointer is over the row.
    row->mouseEntered();
    click(row->closeTargetSectionButton());
    QCOMPARE(recorder.closed, QList<QVTargetCellView *>{row});

    // An owner that does not take the calls is not sent them; no owner at all is no failure.
    recorder.answers = false;
    click(toggle);
    click(row->closeTargetSectionButton());
    QCOMPARE(recorder.selectionChanges, 2);
    QCOMPARE(recorder.closed.size(), 1);
    row->setTargetDelegate(nullptr);
    click(toggle);
    click(row->closeTargetSectionButton());
}

void tst_QVTargetCellView::rowWideButton()
{
    QWidget window;
    QVTargetCellView *row = QVTargetCellView::makeCell(QStringLiteral("mobileCell"), QVTargetCellView::List::Tabs, &window);
    row->setGeometry(0, 0, 320, 100);
    Recorder recorder;
    row->setTargetDelegate(&recorder);
    window.resize(320, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(row, &QVTargetCellView::rowClicked);

    // Over the picture: the row-wide button takes the click, switches the target on and has the
    // row selected; the on/off button's own action is not sent.
    QCOMPARE(window.childAt(row->splitterImageView()->geometry().center()), row->splitterImageButton());
    QCOMPARE(window.childAt(row->targetTypeButton()->geometry().center()), row->targetTypeButton());
    click(row->splitterImageButton());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(row->targetTypeButton()->state(), 1);
    // A press on the row itself selects it as well.
    QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(row->targetTypeButton()->state(), 1);
    QCOMPARE(recorder.selectionChanges, 0);
    // A press on a disabled on/off button is the button's: it does not select the row.
    row->targetTypeButton()->setEnabled(false);
    QTest::mouseClick(row->targetTypeButton(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(recorder.selectionChanges, 0);
}

void tst_QVTargetCellView::selectedRowLooksUnchanged()
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 60, 90));
    window.setPalette(palette);
    auto *row = new QVTableRowView(&window);
    row->setGeometry(0, 0, 120, 40);
    window.resize(120, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage before = window.grab().toImage();
    row->setSelected(true);
    QVERIFY(row->isSelected());
    const QImage after = window.grab().toImage();
    QCOMPARE(after, before);
    QCOMPARE(after.pixelColor(60, 20), QColor(30, 60, 90));
}

QTEST_MAIN(tst_QVTargetCellView)
#include "tst_QVTargetCellView.moc"
