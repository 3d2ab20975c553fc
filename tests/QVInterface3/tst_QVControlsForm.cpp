#include "QVAudioSlider.h"
#include "QVCheckMarkTableRowView.h"
#include "QVLevelIndex.h"
#include "QVLevelLayer.h"
#include "QVLineProgressView.h"
#include "QVLineView.h"
#include "QVRegularLineView.h"
#include "QVSeparatorSubview.h"
#include "QVSliderProgressLayer.h"
#include "QVTableSeparatorScrollView.h"
#include "QVTableViewWithEmptyHolder.h"
#include "QVTextField.h"
#include "QVWorkspaceView.h"
#include "ui_QVControlsForm.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Checks every row but the first.
class NotTheFirst : public QVTableViewDelegate {
public:
    bool respondsTo(Method) const override { return true; }
    bool shouldSelectRow(QVTableViewWithEmptyHolder *, int row) override { return row != 0; }
};

} // namespace

// The controls as a Designer form leaves them: properties set by the form, then the owner's
// set-up (awakeFromNib for the bars, the outlets for the table), then shown in a window.
class tst_QVControlsForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formSetsUpTheControls();
};

void tst_QVControlsForm::formSetsUpTheControls()
{
    QWidget window;
    window.setProperty("appearance", QStringLiteral("vibrantDark"));
    Ui::QVControlsForm ui;
    ui.setupUi(&window);
    ui.level->awakeFromNib();
    ui.volume->awakeFromNib();
    QStandardItemModel files(0, 1);
    ui.attachments->setModel(&files);
    ui.attachments->setEmptyPlaceholder(ui.noAttachments);
    NotTheFirst delegate;
    ui.attachments->setDelegate(&delegate);
    (new QVCheckMarkTableRowView(ui.attachments))->install(ui.attachments);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The text field: the form's placeholder became the styled one at the first polish.
    QCOMPARE(ui.email->styledPlaceholderText(), QStringLiteral("Your e-mail"));
    QCOMPARE(ui.email->placeholderText(), QString());

    // The bars keep the form's values; their new layers start on their own range.
    QCOMPARE(ui.level->maxValue(), 50.0);
    QCOMPARE(ui.level->doubleValue(), 20.0);
    QCOMPARE(ui.level->valueLayer()->doubleValue(), 0.0);
    // A new value reaches the layer, whose maximum is still its own 100 until set again.
    ui.level->setDoubleValue(25);
    QCOMPARE(ui.level->valueLayer()->filledWidth(168), 42.0);
    ui.level->setMaxValue(50);
    ui.level->setDoubleValue(25);
    QCOMPARE(ui.level->valueLayer()->filledWidth(168), 84.0);
    QCOMPARE(ui.volume->maxValue(), 100.0);
    QCOMPARE(ui.volume->knobFrame(), QRectF(0, 0, 6, 12));
    QTest::mousePress(ui.volume, Qt::LeftButton, {}, QPoint(2, 6));
    QTest::mouseMove(ui.volume, QPoint(53, 6));
    QTest::mouseRelease(ui.volume, Qt::LeftButton, {}, QPoint(53, 6));
    QCOMPARE(ui.volume->doubleValue(), 50.0);

    // Lines and backgrounds read their words and numbers at their first paint.
    const QImage shot = window.grab().toImage();
    QCOMPARE(ui.edge->linePosition(), unsigned(QVLineView::Left));
    QCOMPARE(ui.edge->lineMode(), unsigned(QVLineView::Light));
    QCOMPARE(shot.pixelColor(200, 100), QVLineView::lightLineColor());
    QCOMPARE(ui.rule->drawMode(), 1u);
    QCOMPARE(shot.pixelColor(100, 156), QColor(0, 128, 255));
    QCOMPARE(ui.upload->doubleValue(), 0.5f);
    QCOMPARE(shot.pixelColor(16 + 40, 141), QColor(255, 129, 0));
    QVERIFY(shot.pixelColor(16 + 120, 141) != QColor(255, 129, 0));
    QCOMPARE(ui.workspace->mouseBehavior(), 1u);
    QCOMPARE(ui.workspace->borderColor(), QColor(0, 0, 0));
    QCOMPARE(shot.pixelColor(0, 300), QColor(0, 0, 0));

    // The list: the placeholder over the empty table, the form's separator colour, toggling.
    QCOMPARE(ui.attachmentsScroll->separatorView()->separatorColor(), QColor(Qt::red));
    QCOMPARE(ui.noAttachments->parentWidget(), ui.attachments->viewport());
    QVERIFY(ui.noAttachments->isVisible());
    for (const char *name : {"logo.png", "notes.txt", "crash.log"})
        files.appendRow(new QStandardItem(QString::fromLatin1(name)));
    QVERIFY(!ui.noAttachments->isVisible());
    const int rowHeight = ui.attachments->rowHeight(0);
    QSignalSpy changes(ui.attachments->selectionModel(), &QItemSelectionModel::selectionChanged);
    for (int row : {0, 1, 2})
        QTest::mouseClick(ui.attachments->viewport(), Qt::LeftButton, {},
                          QPoint(20, rowHeight * row + rowHeight / 2));
    QCOMPARE(ui.attachments->selectedRowIndexes(), (QList<int>{1, 2}));
    QCOMPARE(changes.count(), 2);
}

QTEST_MAIN(tst_QVControlsForm)
#include "tst_QVControlsForm.moc"
