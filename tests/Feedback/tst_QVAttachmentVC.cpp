// The attachments popover: the file panel's size rule at the limit, the over-limit state and its
// way back, the same file twice, cancelling, order, removal, and what the window takes over.
#include "FeedbackTestSupport.h"

#include "QVAttachmentCellView.h"
#include "QVAttachmentVC.h"
#include "QVButton.h"
#include "QVFeedbackUpload.h"
#include "QVTableViewWithEmptyHolder.h"
#include "QVTransition.h"

#include <QFile>

// Makes files of chosen sizes in a temporary folder and hands their URLs to the attachments view
// controller, first on its own and at the end inside a feedback window. The slots that test it
// alone construct it on the stack, so no list carries over from one to the next. What they share
// is the folder, where a file name used again replaces the earlier file. The 3 MB limit is met in
// two places: shouldEnableURL judges one file, addFiles judges the sum.
class tst_QVAttachmentVC : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void panelRule_data();
    void panelRule();
    void overLimitAndBack();
    void limitExactly();
    void sameFileTwiceAndOrder();
    void cancelChangesNothing();
    void windowTakesTheList();

private:
    QUrl file(const QString &name, qint64 size);
    QTemporaryDir m_dir;
};

void tst_QVAttachmentVC::initTestCase()
{
    QVERIFY(m_dir.isValid());
    useTestSettings(m_dir);
    QVTransition::setDurationScale(0.01);
}

// Only the size matters: WriteOnly truncates whatever the name held before, and resize sets the
// length without any data being written. A failure only warns, because QVERIFY returns without a
// value and cannot be used in a function that has to return a URL.
QUrl tst_QVAttachmentVC::file(const QString &name, qint64 size)
{
    const QString path = m_dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || !out.resize(size))
        qWarning("cannot make the fixture");
    return QUrl::fromLocalFile(path);
}

void tst_QVAttachmentVC::panelRule_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << qint64(0) << true;
    // The limit is 3 * 1024 * 1024 = 3,145,728 bytes and is exclusive: this size is still enabled,
    // one byte more is not.
    QTest::newRow("3,145,727 bytes") << qint64(3145727) << true;
    QTest::newRow("3,145,728 bytes") << qint64(3145728) << false;
    QTest::newRow("4 MB") << qint64(4 << 20) << false;
}

void tst_QVAttachmentVC::panelRule()
{
    QFETCH(qint64, size);
    QFETCH(bool, enabled);
    QCOMPARE(QVAttachmentVC::shouldEnableURL(file(QStringLiteral("rule.bin"), size)), enabled);
    // Folders stay enabled for browsing.
    QVERIFY(QVAttachmentVC::shouldEnableURL(QUrl::fromLocalFile(m_dir.path())));
}

// Two files of 2,000,000 bytes: over the limit (Add and Close disabled, red, the total named);
// removing either returns to normal.
void tst_QVAttachmentVC::overLimitAndBack()
{
    QVAttachmentVC vc;
    vc.show();
    vc.viewWillAppear();
    QCOMPARE(vc.attachmentsSizeLabel()->text(), QStringLiteral("Attachments up to 3 MB in all"));
    // Each file alone passes the panel's rule; only the sum, 4,000,000 against 3,145,728, is too
    // large.
    vc.addFiles({file(QStringLiteral("one.bin"), 2000000), file(QStringLiteral("two.bin"), 2000000)});
    QCOMPARE(vc.fileList().size(), 2);
    QVERIFY(vc.isOverLimit());
    QVERIFY(!vc.addAttachmentsButton()->isEnabled());
    QVERIFY(!vc.closeAttachmentsButton()->isEnabled());
    QCOMPARE(vc.attachmentsSizeLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY2(vc.attachmentsSizeLabel()->text().contains(QVAttachmentVC::formattedSize(4000000)),
             qPrintable(vc.attachmentsSizeLabel()->text()));
    QCOMPARE(vc.cellAt(1)->fileSizeTF()->text(), QVAttachmentVC::formattedSize(2000000));

    // The button is not used again after the click, since its row is the one being removed.
    QVButton *remove = vc.cellAt(0)->removeButton();
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    QCOMPARE(vc.fileList().size(), 1);
    QCOMPARE(vc.fileList().at(0).fileName, QStringLiteral("two.bin"));
    QVERIFY(!vc.isOverLimit());
    QVERIFY(vc.addAttachmentsButton()->isEnabled());
    QVERIFY(vc.closeAttachmentsButton()->isEnabled());
    QCOMPARE(vc.attachmentsSizeLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(vc.attachmentsSizeLabel()->text(), QStringLiteral("Attachments up to 3 MB in all"));
    // The list is shorter at once, while the table gets time to drop its row.
    QTRY_COMPARE(vc.attachmentTableView()->numberOfRows(), 1);
    // A row no longer listed: nothing.
    QVAttachmentCellView stray;
    vc.removeItem(&stray);
    QCOMPARE(vc.fileList().size(), 1);
}

// A total of exactly 3,145,728 bytes counts as over the limit; one byte less does not.
void tst_QVAttachmentVC::limitExactly()
{
    QVAttachmentVC vc;
    vc.addFiles({file(QStringLiteral("big.bin"), 3145727)});
    QVERIFY(!vc.isOverLimit());
    // 3,145,727 + 1 reaches the limit exactly, so the comparison has to include equality.
    vc.addFiles({file(QStringLiteral("byte.bin"), 1)});
    QVERIFY(vc.isOverLimit());
}

void tst_QVAttachmentVC::sameFileTwiceAndOrder()
{
    QVAttachmentVC vc;
    const QUrl a = file(QStringLiteral("a.txt"), 1000000);
    const QUrl b = file(QStringLiteral("b.txt"), 10);
    // 1,000,000 + 10 + 1,000,000 is 2,000,010 bytes, under the limit. The repeated file is neither
    // merged nor moved.
    vc.addFiles({a, b, a});
    QCOMPARE(vc.fileList().size(), 3);
    QCOMPARE(vc.fileList().at(0).fileName, QStringLiteral("a.txt"));
    QCOMPARE(vc.fileList().at(1).fileName, QStringLiteral("b.txt"));
    QCOMPARE(vc.fileList().at(2).fileURL, a);
    QCOMPARE(vc.fileList().at(2).fileSizeRAW, 1000000);
    QVERIFY(!vc.isOverLimit());
    // Two more make 4,000,010 bytes in five rows; counted once, the same file would leave the
    // total far below the limit.
    vc.addFiles({a, a});
    QVERIFY(vc.isOverLimit()); // four times a counts four times
    QCOMPARE(vc.attachmentTableView()->numberOfRows(), 5);
    QCOMPARE(vc.cellAt(4)->fileNameTF()->text(), QStringLiteral("a.txt"));
}

void tst_QVAttachmentVC::cancelChangesNothing()
{
    QVAttachmentVC vc;
    vc.addFiles({file(QStringLiteral("c.txt"), 5)});
    int asked = 0;
    // Takes the place of the file panel; an empty list is what a cancelled panel gives.
    vc.setFileChooser([&asked](QWidget *) {
        ++asked;
        return QList<QUrl>();
    });
    vc.addAttachments(vc.addAttachmentsButton());
    QCOMPARE(asked, 1);
    QCOMPARE(vc.fileList().size(), 1);
    // Has to be announced before the call that logs it, and the test fails if the warning does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not attached")));
    vc.addFiles({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.txt")))});
    QCOMPARE(vc.fileList().size(), 1);
}

// The popover keeps the send button disabled until Close, which hands the list to the window;
// Close is disabled while over the limit.
void tst_QVAttachmentVC::windowTakesTheList()
{
    // Declared before the window, which keeps a pointer to it, so that it is destroyed after the
    // window.
    TestDelegate delegate;
    QVFeedbackWC wc;
    wc.setDelegate(&delegate);
    wc.showWindow(nullptr);
    QVButton *send = widget<QVButton>(wc, "sendFeedbackButton");
    QVButton *attachments = widget<QVButton>(wc, "attachmentButton");
    QTest::mouseClick(attachments, Qt::LeftButton, {}, attachments->rect().center());
    QVERIFY(wc.attachmentsPopover()->isVisible());
    QVERIFY(!send->isEnabled());
    QVAttachmentVC *vc = wc.attachmentVC();
    vc->addFiles({file(QStringLiteral("d1.bin"), 2000000), file(QStringLiteral("d2.bin"), 2000000)});
    QVERIFY(!vc->closeAttachmentsButton()->isEnabled());
    // Removing the second row brings the total back to 2,000,000 bytes, which enables Close again.
    QTest::mouseClick(vc->cellAt(1)->removeButton(), Qt::LeftButton, {}, vc->cellAt(1)->removeButton()->rect().center());
    QVButton *close = vc->closeAttachmentsButton();
    QVERIFY(close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    QVERIFY(!wc.attachmentsPopover()->isVisible());
    QVERIFY(send->isEnabled());
    QCOMPARE(wc.filesList().size(), 1);
    QCOMPARE(wc.filesList().at(0).fileName, QStringLiteral("d1.bin"));
    // A click beside the popover does not close it.
    QTest::mouseClick(attachments, Qt::LeftButton, {}, attachments->rect().center());
    QTest::mouseClick(wc.window(), Qt::LeftButton, {}, QPoint(5, 100));
    QVERIFY(wc.attachmentsPopover()->isVisible());
}

QTEST_MAIN(tst_QVAttachmentVC)
#include "tst_QVAttachmentVC.moc"
