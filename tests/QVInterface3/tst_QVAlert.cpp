// The application-modal alert: result codes from the three buttons, Return and Escape, the
// suppression check box, the update handler, the shared style settings, and the order of what
// happens at the end: modal-panel notifications, panel closed, then the completion handler.
#include "QVAlert.h"
#include "QVAlertPanel.h"
#include "QVButton.h"
#include "QVWindowButton.h"
#include "QVWindowButtonGroup.h"

#include "NotificationCenter.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs real alerts and answers them from inside. showAlertWithTitle() blocks until the alert has
// ended, so each test first queues its checks and clicks with whenUp() and then shows the alert; a
// timer finds the window by its object name and runs them within the modal loop. What the handlers
// stored in local variables is compared once the call has returned. All alerts go through one
// shared QVAlert, so settings made on it last until they are reset.
QDialog *visibleAlertWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("QVAlerWindow") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

// Counts windows instead of looking for one, so a test can tell a closed alert (0) from a single
// one (1) and from one left open behind another (2).
int visibleAlertWindows()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += widget->objectName() == QLatin1String("QVAlerWindow") && widget->isVisible();
    return count;
}

// The buttons are named "button1" to "button3", and the number is also the tag and the result
// code. The result is null if the window has no such child.
QVButton *button(QDialog *window, int tag)
{
    return window->findChild<QVButton *>(QStringLiteral("button%1").arg(tag));
}

// Runs `act` on the alert's window once it is up and active (from inside its modal loop).
// Fails the test and ends the alert when it does not come up.
void whenUp(std::function<void(QDialog *)> act)
{
    // On the heap because whenUp() returns before the alert is even opened. The timer deletes
    // itself, either once it has found the window or when it gives up.
    auto *poll = new QTimer;
    // Shared because the lambda is copied into the connection and cannot change a plain captured
    // value.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, act] {
        QDialog *window = visibleAlertWindow();
        if (!window) {
            // Gives up on the 201st look, about one second after the start at 5 ms a look. `act`
            // is then never called, which returnCodes() notices through `checked`.
            if (++*tries > 200)
                poll->deleteLater();
            return;
        }
        // The timer is given up before `act` runs, so one call of whenUp() serves one alert.
        poll->deleteLater();
        window->activateWindow();
        // Key presses need an active window. Some window systems are slow to grant it, so a
        // failure only warns and the checks in `act` decide.
        if (!QTest::qWaitForWindowActive(window))
            qWarning("alert window did not become active");
        act(window);
        // A failed check returns early from `act`: end the alert so the test reports it
        // instead of waiting in the modal loop.
        if (QTest::currentTestFailed() && window->isVisible())
            window->done(-1);
    });
    // Starts only when an event loop runs, which is the alert's own modal loop in these tests.
    poll->start(5);
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// Each test leaves the shared alert as it found it. sharedSettings() relies on that when it checks
// the defaults before changing anything.
class tst_QVAlert : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void returnCodes_data();
    void returnCodes();
    void checkBox_data();
    void checkBox();
    void panelClosedThenHandler();
    void updateHandler();
    void alertFromCompletionHandler();
    void sharedSettings();
};

void tst_QVAlert::returnCodes_data()
{
    // `action` is a list of steps separated by commas, and `code` is the position of the answering
    // button counted from 1. Return stands for the first button and Escape for the second.
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("code");

    const QStringList two{"Rate", "Later"};
    const QStringList three{"Yes", "No", "Maybe"};
    QTest::newRow("no titles: OK answers Return") << QStringList() << "return" << 1;
    QTest::newRow("two: Return") << two << "return" << 1;
    QTest::newRow("two: Escape") << two << "escape" << 2;
    QTest::newRow("two: click first") << two << "click1" << 1;
    QTest::newRow("two: click second") << two << "click2" << 2;
    QTest::newRow("three: click third") << three << "click3" << 3;
    // With three buttons Escape still answers 2, the second button, and not the last.
    QTest::newRow("three: Escape") << three << "escape" << 2;
    // Without a second button Escape is no way out: the click afterwards ends the alert.
    QTest::newRow("one: Escape ignored") << QStringList{"Fine"} << "escape,click1" << 1;
    // A held Control makes Return no key equivalent.
    QTest::newRow("two: Ctrl+Return ignored") << two << "ctrl-return,click2" << 2;
}

void tst_QVAlert::returnCodes()
{
    QFETCH(QStringList, titles);
    QFETCH(QString, action);
    QFETCH(int, code);

    // A failed QCOMPARE in the lambda leaves only the lambda. This flag shows that its checks were
    // run to the end.
    bool checked = false;
    whenUp([&](QDialog *window) {
        QCOMPARE(button(window, 1)->title(), titles.isEmpty() ? QStringLiteral("OK") : titles[0]);
        // All three buttons exist whatever the number of titles; those without a title are hidden,
        // so they can be looked up here without a null check.
        QCOMPARE(button(window, 2)->isVisible(), titles.size() >= 2);
        QCOMPARE(button(window, 3)->isVisible(), titles.size() >= 3);
        QCOMPARE(button(window, 1)->keyEquivalentCode(), int(Qt::Key_Return));
        if (titles.size() >= 2)
            QCOMPARE(button(window, 2)->keyEquivalentCode(), int(Qt::Key_Escape));
        // The third button has no key and can only be clicked.
        QCOMPARE(button(window, 3)->keyEquivalentCode(), 0);
        // A step that is not a key is a click, and its last character is the button: "click2"
        // presses button 2.
        for (const QString &step : action.split(QLatin1Char(','))) {
            if (step == QLatin1String("return"))
                QTest::keyClick(window, Qt::Key_Return);
            else if (step == QLatin1String("ctrl-return"))
                QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
            else if (step == QLatin1String("escape"))
                QTest::keyClick(window, Qt::Key_Escape);
            else
                click(button(window, step.right(1).toInt()));
            // A step before the last must leave the alert open. For "escape,click1" this proves
            // that Escape did nothing and that the code came from the click.
            if (step != action.split(QLatin1Char(',')).last())
                QVERIFY(window->isVisible());
        }
        checked = true;
    });
    // -1 is no button's code, so a handler that is never called fails the comparison.
    int received = -1;
    QVAlert::showAlertWithTitle(QStringLiteral("Message"), QStringLiteral("Details"), titles,
                                [&](int c) { received = c; });
    QVERIFY(checked);
    QCOMPARE(received, code);
}

void tst_QVAlert::checkBox_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("expected");
    QTest::newRow("shown, ticked") << true << true << true;
    QTest::newRow("shown, left alone") << true << false << false;
    QTest::newRow("not shown") << false << false << false;
}

void tst_QVAlert::checkBox()
{
    // `expected` is what the handler must be told about the box, and a box that is not shown
    // counts as off.
    QFETCH(bool, show);
    QFETCH(bool, tick);
    QFETCH(bool, expected);

    whenUp([&](QDialog *window) {
        auto *box = window->findChild<QVButton *>(QStringLiteral("dontAskAgainCheckBox"));
        QVERIFY(box);
        // The box exists even when it is not asked for, but it is hidden and has no height, so it
        // takes no room in the window.
        QCOMPARE(box->height(), show ? 18 : 0);
        QCOMPARE(box->isVisible(), show);
        QCOMPARE(box->title(), QStringLiteral("Do not show this message again"));
        if (tick)
            click(box);
        QVERIFY(window->isVisible()); // the box does not end the alert
        click(button(window, 2));
    });
    int code = -1;
    // Starts as the opposite of the expected value, so the test cannot pass unless the handler
    // sets it.
    bool on = !expected;
    QVAlert::showAlertWithTitle(QStringLiteral("Message"), QString(),
                                {QStringLiteral("A"), QStringLiteral("B")}, show,
                                [&](int c, bool boxOn) { code = c; on = boxOn; });
    QCOMPARE(code, 2);
    QCOMPARE(on, expected);
}

void tst_QVAlert::panelClosedThenHandler()
{
    // A window with custom window buttons, active before the alert; one button the window
    // disabled on its own.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(50, 50, 200, 60);
    // Both buttons are made under the name "alertTest" and placed in one window. The second is
    // moved to x = 40, clear of the first, which is 12 wide.
    auto *close = QVWindowButton::windowButtonWithSize(QSize(12, 12), QStringLiteral("alertTest"), &window);
    auto *zoom = QVWindowButton::windowButtonWithSize(QSize(12, 12), QStringLiteral("alertTest"), &window);
    zoom->move(40, 0);
    // Disabled before the alert opens, to see later whether the alert gives back more than it
    // took.
    zoom->setEnabled(false);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList events;
    // Passed as the observers' context object. It is declared after `events`, so it is destroyed
    // before the list their callbacks write to.
    QObject context;
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const char *name : {"Open", "Close"}) {
        // "Open" gives QVApplicationModalPanelDidOpenNotification and "Close" the matching one for
        // the end.
        center.addObserver(QStringLiteral("QVApplicationModalPanelDid%1Notification").arg(QLatin1String(name)),
                           nullptr, &context, [&, name](const platform::Notification &n) {
                               QCOMPARE(n.object, QVAlert::sharedAlert());
                               events << QLatin1String(name);
                           });
    }

    // The pointer over a window button when the alert opens leaves no rollover behind.
    QTest::mouseMove(close, close->rect().center());
    // The capture must be seen first; otherwise the zero checked while the alert is up would prove
    // nothing.
    QTRY_COMPARE(close->group()->numberOfCaptures(), 1);

    whenUp([&](QDialog *alert) {
        events << QStringLiteral("up");
        // Opening the alert has to drop the rollover itself, since the pointer has not been moved
        // off the button.
        QCOMPARE(close->group()->numberOfCaptures(), 0);
        QVERIFY(!close->isEnabled());
        QVERIFY(!zoom->isEnabled());
        click(button(alert, 1));
    });
    QVAlert::showAlertWithTitle(QStringLiteral("Message"), QString(), {}, [&](int code) {
        QCOMPARE(code, 1);
        // By the time the handler runs the panel is no longer visible, so a handler may open
        // another window at once.
        QCOMPARE(visibleAlertWindows(), 0);
        events << QStringLiteral("handler");
    });
    // "up" comes from inside the modal loop, so this one comparison fixes the whole order.
    QCOMPARE(events, (QStringList{"Open", "up", "Close", "handler"}));
    QVERIFY(close->isEnabled());
    // Only the button the alert disabled is enabled again; the one that was off before stays off.
    QVERIFY(!zoom->isEnabled());
    // The window system hands activation back in its own time, so this check is repeated until it
    // holds.
    QTRY_VERIFY(window.isActiveWindow());

    // A null completion handler is skipped.
    whenUp([&](QDialog *alert) { click(button(alert, 1)); });
    QVAlert::showAlertWithTitle(QStringLiteral("Message"), QString(), {}, QVAlert::CompletionHandler());
    QCOMPARE(visibleAlertWindows(), 0);
}

void tst_QVAlert::updateHandler()
{
    QList<QVButton *> seen;
    // Queued first, but it runs after the update handler, so it sees the changed title in the
    // window.
    whenUp([&](QDialog *window) {
        QCOMPARE(button(window, 1)->title(), QStringLiteral("Replaced"));
        QCOMPARE(button(window, 2)->title(), QStringLiteral("Second"));
        click(button(window, 2));
    });
    int code = -1;
    QVAlert::showAlertWithTitle(
        QStringLiteral("Message"), QString(), {QStringLiteral("First"), QStringLiteral("Second")},
        [&](const QList<QVButton *> &buttons) {
            seen = buttons;
            // All three buttons are passed although only two titles were given; the hidden third
            // is among them.
            QCOMPARE(buttons.size(), 3);
            QCOMPARE(buttons[0]->groupTag(), 1);
            QCOMPARE(buttons[1]->groupTag(), 2);
            QCOMPARE(buttons[2]->groupTag(), 3);
            QCOMPARE(buttons[0]->title(), QStringLiteral("First")); // after the set-up
            QCOMPARE(visibleAlertWindows(), 0);                     // before the run
            // A change made here must survive until the alert is shown, while the untouched second
            // button keeps its title.
            buttons[0]->setTitle(QStringLiteral("Replaced"));
        },
        [&](int c) { code = c; });
    // Also proves that the update handler was called, as the list starts empty.
    QCOMPARE(seen.size(), 3);
    QCOMPARE(code, 2);

    // A null update handler is skipped.
    whenUp([&](QDialog *window) { click(button(window, 1)); });
    // Still 2 from the first alert, so it is reset to keep an old value from hiding a handler that
    // was not called.
    code = -1;
    QVAlert::showAlertWithTitle(QStringLiteral("Message"), QString(), {},
                                QVAlert::UpdateHandler(), [&](int c) { code = c; });
    QCOMPARE(code, 1);
}

void tst_QVAlert::alertFromCompletionHandler()
{
    // Collects the codes of both alerts. The handlers can hold it by reference because the outer
    // call returns only after the inner alert has ended.
    QList<int> codes;
    whenUp([&](QDialog *window) { click(button(window, 2)); });
    QVAlert::showAlertWithTitle(
        QStringLiteral("First"), QString(), {QStringLiteral("A"), QStringLiteral("B")},
        [&](int code) {
            // Stored before the second alert opens, which makes the final order 2, then 1.
            codes << code;
            // Queued from the handler, when the first window is already gone, so the timer can
            // only find the second one.
            whenUp([&](QDialog *window) {
                // One, not two: the first alert must not stay on screen while its handler shows
                // another.
                QCOMPARE(visibleAlertWindows(), 1);
                QCOMPARE(window->findChild<QLabel *>(QStringLiteral("messageLabel"))->text(),
                         QStringLiteral("Second"));
                click(button(window, 1));
            });
            QVAlert::showAlertWithTitle(QStringLiteral("Second"), QString(), {},
                                        [&](int second) { codes << second; });
        });
    QCOMPARE(codes, (QList<int>{2, 1}));
}

void tst_QVAlert::sharedSettings()
{
    QVAlert *shared = QVAlert::sharedAlert();
    QCOMPARE(QVAlert::sharedAlert(), shared);
    // Appearance 0 is the light one and 1 the dark one, as the window property shows in the two
    // runs below.
    QCOMPARE(shared->alertAppearance(), 0u);

    // Defaults: light appearance, kern 0.5 on both labels.
    whenUp([&](QDialog *window) {
        QCOMPARE(window->property("appearance").toString(), QStringLiteral("vibrantLight"));
        auto *message = window->findChild<QLabel *>(QStringLiteral("messageLabel"));
        QCOMPARE(message->font().letterSpacing(), 0.5);
        QCOMPARE(message->text(), QStringLiteral("Message"));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("informativeLabel"))->text(), QString());
        click(button(window, 1));
    });
    QVAlert::showAlertWithTitle(QStringLiteral("Message"), QString(), {}, QVAlert::CompletionHandler());

    shared->setAlertAppearance(1);
    // No font size is given for the title, so it must keep its 13 pixels, while the informative
    // text below takes 15.
    shared->setTitleSettings({{"fontKern", 1.5}, {"fontName", "DejaVu Sans"}});
    shared->setInformSettings({{"fontKern", 0.0}, {"fontName", "DejaVu Sans"}, {"fontSize", 15}});
    // One map for each button, in order. The first sets no font name and the second sets nothing
    // else.
    shared->setButtonsSettings({{{"fontSize", 15.7}, {"kern", 2.0}, {"offColor", QColor(Qt::red)}},
                                {{"fontName", "DejaVu Serif"}}});
    whenUp([&](QDialog *window) {
        QCOMPARE(window->property("appearance").toString(), QStringLiteral("vibrantDark"));
        const QFont title = window->findChild<QLabel *>(QStringLiteral("messageLabel"))->font();
        QCOMPARE(title.letterSpacing(), 1.5);
        QCOMPARE(title.pixelSize(), 13);
        QCOMPARE(title.family(), QStringLiteral("DejaVu Sans"));
        const QFont inform = window->findChild<QLabel *>(QStringLiteral("informativeLabel"))->font();
        QCOMPARE(inform.pixelSize(), 15);
        // The size 15.7 is cut to 15, not rounded to 16.
        QCOMPARE(button(window, 1)->fontSize(), 15);
        QCOMPARE(button(window, 1)->fontKern(), 2.0);
        // The "offColor" setting is read back through offState().
        QCOMPARE(button(window, 1)->offState(), QColor(Qt::red));
        QCOMPARE(button(window, 2)->fontName(), QStringLiteral("DejaVu Serif"));
        click(button(window, 1));
    });
    QVAlert::showAlertWithTitle(QStringLiteral("Message"), QStringLiteral("Details"),
                                {QStringLiteral("A"), QStringLiteral("B")}, QVAlert::CompletionHandler());
    // The shared alert lives on after this test, so appearance and settings are put back for
    // whatever shows an alert next.
    shared->setAlertAppearance(0);
    shared->setTitleSettings({});
    shared->setInformSettings({});
    shared->setButtonsSettings({});
}

// Needs a full QApplication because the tests show real widgets.
QTEST_MAIN(tst_QVAlert)
#include "tst_QVAlert.moc"
