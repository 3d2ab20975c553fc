#include "QVButton.h"
#include "QVButtonGroup.h"
#include "ui_QVButtonsDemo.h"

#include <QSignalSpy>
#include <QTest>

// The controls as a Designer form leaves them: properties set by the form, set-up at first polish.
class tst_QVButtonForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formSetsUpTheControls();
};

void tst_QVButtonForm::formSetsUpTheControls()
{
    QWidget window;
    Ui::QVButtonsDemo ui;
    ui.setupUi(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Attributes arrive through the properties.
    QCOMPARE(ui.remember->buttonStyle(), QStringLiteral("check"));
    QCOMPARE(ui.more->borderStyle(), QStringLiteral("bottom"));
    QVERIFY(!ui.sample->offImage().isNull());
    QVERIFY(!ui.sample->onImage().isNull());

    // The group wired its children when it was polished; the text children are segments.
    QVERIFY(ui.page0->inSegmentMode());
    QSignalSpy pages(ui.pages, &QVButtonGroup::triggered);
    QTest::mouseClick(ui.page2, Qt::LeftButton, {}, QPoint(45, 14));
    QCOMPARE(pages.count(), 1);
    QCOMPARE(pages.at(0).at(0).value<QVButton *>(), ui.page2);
    QCOMPARE(ui.pages->tagOfSelectedSegment(), 2);
    QCOMPARE(ui.page0->state(), 0);

    // In a "resizable" window a bordered text button takes the width of its title.
    QCOMPARE(ui.apply->width(), int(std::ceil(ui.apply->titleSize().width() + 22)));
    QCOMPARE(ui.more->width(), int(std::ceil(ui.more->titleSize().width() + 10)));

    QSignalSpy apply(ui.apply, &QVButton::triggered);
    QTest::keyClick(&window, Qt::Key_Return);
    QCOMPARE(apply.count(), 1);
    QCOMPARE(apply.at(0).at(0).value<QVButton *>()->groupTag(), 7);
}

QTEST_MAIN(tst_QVButtonForm)
#include "tst_QVButtonForm.moc"
