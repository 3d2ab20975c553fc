// A frameless window moves by its background: presses that no control takes start a system
// move; presses on controls, other buttons and other windows' presses do not.
#include "BackgroundWindowMover.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

class tst_BackgroundWindowMover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backgroundPressesMoveTheWindow();
};

void tst_BackgroundWindowMover::backgroundPressesMoveTheWindow()
{
    // Layout used below: the label covers x 10 to 89 and y 10 to 29, the button starts at y 60,
    // and the point (150, 20) is bare background.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(200, 100);
    auto *label = new QLabel(QStringLiteral("title"), &window);
    label->setGeometry(10, 10, 80, 20);
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    button->setGeometry(100, 60, 80, 30);
    QWidget other;
    other.resize(50, 50);

    platform::BackgroundWindowMover *mover = platform::BackgroundWindowMover::install(&window);
    // Installing twice gives the same mover, so one press does not produce two requests.
    QCOMPARE(platform::BackgroundWindowMover::install(&window), mover);
    QSignalSpy requests(mover, &platform::BackgroundWindowMover::moveRequested);
    window.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(150, 20));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(150, 20));
    QCOMPARE(requests.count(), 1);
    // QLabel leaves the press unaccepted and Qt passes it on to the window. Although both widgets
    // see it, the count must rise by only one.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(requests.count(), 2);

    // Shows that the button still gets its click while the mover is installed.
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(150, 20));
    QTest::mouseClick(&other, Qt::LeftButton);
    // Still 2 after the button click, the right click and the click in the other window.
    QCOMPARE(requests.count(), 2);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_BackgroundWindowMover)
#include "tst_BackgroundWindowMover.moc"
