// The custom window buttons: which of the five images shows when, the group rollover and its
// notification, the capture count when a window goes away under the pointer, and the buttons
// disabling themselves while an application-modal panel is open.
#include "QVWindowButton.h"
#include "QVWindowButtonGroup.h"

#include "NotificationCenter.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// A 2x image of one colour: 24 pixels, 12 logical.
QPixmap solid(const QColor &color, int logical = 12)
{
    QPixmap pixmap(logical * 2, logical * 2);
    pixmap.fill(color);
    // With the ratio set, the 24 pixels count as 12 logical ones; without it the picture would be
    // laid out at twice the size.
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

// Five different colours, so one pixel of a grabbed button tells which image was painted.
const QColor kActive(Qt::red);
const QColor kNotKey(Qt::gray);
const QColor kInactive(Qt::darkGray);
const QColor kRollover(Qt::green);
const QColor kPressed(Qt::blue);

// The map is built once, on first use, when the application object that QPixmap needs already
// exists. Each later call returns a copy with the same cache key, which shown() relies on;
// building the pixmaps anew would give new keys and nothing would match. An unknown slot gives a
// null pixmap.
QPixmap imageFor(const QString &slot)
{
    static const QHash<QString, QPixmap> images = {
        {QStringLiteral("active"), solid(kActive)},
        {QStringLiteral("notKey"), solid(kNotKey)},
        {QStringLiteral("inactive"), solid(kInactive)},
        {QStringLiteral("rollover"), solid(kRollover)},
        {QStringLiteral("pressed"), solid(kPressed)},
    };
    return images.value(slot);
}

void setImages(QVWindowButton *button)
{
    button->setActiveImage(imageFor(QStringLiteral("active")));
    button->setActiveNotKeyWindowImage(imageFor(QStringLiteral("notKey")));
    button->setInactiveImage(imageFor(QStringLiteral("inactive")));
    button->setRolloverImage(imageFor(QStringLiteral("rollover")));
    button->setPressedImage(imageFor(QStringLiteral("pressed")));
}

// Which slot the button shows now ("" for none of them).
QString shown(const QVWindowButton *button)
{
    // Compares identity, not pixels: copies of a pixmap share its cache key, while a different
    // pixmap of the same colour has another. It reads image(), so it tells what the button has
    // picked, not what it has painted.
    for (const char *slot : {"active", "notKey", "inactive", "rollover", "pressed"}) {
        if (button->image().cacheKey() == imageFor(QLatin1String(slot)).cacheKey())
            return QLatin1String(slot);
    }
    return QString();
}

// sendEvent() delivers at once, so the result can be checked on the next line. The real pointer
// does not move, and Qt therefore sends no matching leave for it; a test has to call leave() or
// reset the group itself.
void enter(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent event(centre, widget->mapTo(widget->window(), centre),
                      widget->mapToGlobal(centre));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// A frameless window with close, minimise and zoom buttons of one group, as the auxiliary
// windows make them.
struct TitleBar {
    // Places the buttons at x = 8, 28 and 48. Each is made without a parent and then handed to the
    // window, which owns it from there on.
    explicit TitleBar(const QString &groupIdentifier)
    {
        window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        window->setGeometry(100, 100, 120, 40);
        for (int i = 0; i < 3; ++i) {
            QVWindowButton *button =
                QVWindowButton::windowButtonWithSize(QSize(12, 12), groupIdentifier);
            button->move(8 + 20 * i, 8);
            // The setters only store, so the images go in before the window is first shown.
            setImages(button);
            button->setParent(window.get());
            buttons << button;
        }
    }
    // Waits until the window is really active, because the choice between the active and the
    // not-key image depends on it. Returns false on a timeout, so callers wrap it in QVERIFY.
    bool showActive()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    // The slots in the order of the buttons, from left to right.
    QStringList shownAll() const
    {
        QStringList result;
        for (auto *button : buttons)
            result << shown(button);
        return result;
    }
    std::unique_ptr<QWidget> window;
    // Plain pointers into the window's children. A test that deletes a button has to take it out
    // of this list first.
    QList<QVWindowButton *> buttons;
};

// A group is found by its identifier and keeps its count, so a name shared between tests would
// carry captures over. The name is made of the test function and the data row, if there is one.
// Two calls within one row give the same name, and tests that need two groups add a suffix.
QString uniqueGroup()
{
    return QStringLiteral("group.") + QLatin1String(QTest::currentTestFunction()) +
           QLatin1Char('.') + QLatin1String(QTest::currentDataTag() ? QTest::currentDataTag() : "");
}

// Takes "Open" or "Close" and posts, for example, QVApplicationModalPanelDidOpenNotification. No
// panel is opened; the buttons react to the notification alone.
void postModal(const char *which)
{
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("QVApplicationModalPanelDid%1Notification").arg(QLatin1String(which)));
}

} // namespace

class tst_QVWindowButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void groupRegistry();
    void groupCount();
    void creation();
    void imageStates_data();
    void imageStates();
    void settersOnlyStore();
    void pressedImageAndClick();
    void logicalImageSize();
    void groupRollover();
    void rolloverStaysInItsGroup();
    void realPointerRollover();
    void countNeverSticks_data();
    void countNeverSticks();
    void fullScreenHidesAndResets();
    void disabledWhileModalPanelIsOpen();
    void windowActions();
    void bundledImages();
};

// Qt Test calls this before each test function and before each data row.
void tst_QVWindowButton::init()
{
    // Keep the pointer off the test windows: a window shown under it gets real enter events,
    // and the hand-made ones below would count twice.
    QCursor::setPos(QPoint(790, 590));
}

void tst_QVWindowButton::groupRegistry()
{
    QVWindowButtonGroup *a = QVWindowButtonGroup::groupWithIdentifier(QStringLiteral("groupPref"));
    // The same identifier must give the same object, since buttons made separately share their
    // rollover through it.
    QCOMPARE(QVWindowButtonGroup::groupWithIdentifier(QStringLiteral("groupPref")), a);
    QCOMPARE(a->identifier(), QStringLiteral("groupPref"));
    QVERIFY(QVWindowButtonGroup::groupWithIdentifier(QStringLiteral("groupHelp")) != a);
    QVWindowButtonGroup *fallback = QVWindowButtonGroup::groupWithIdentifier();
    QCOMPARE(fallback->identifier(), kQVWindowButtonGroupDefault);
    // The default name has at least three parts joined by dots, which keeps it apart from plain
    // names such as groupPref.
    QVERIFY(kQVWindowButtonGroupDefault.count(QLatin1Char('.')) >= 2);
    QCOMPARE(QVWindowButtonGroupDidUpdateRolloverStateNotification,
             QStringLiteral("QVWindowButtonGroupDidUpdateRolloverStateNotification"));
}

void tst_QVWindowButton::groupCount()
{
    QVWindowButtonGroup *group = QVWindowButtonGroup::groupWithIdentifier(uniqueGroup());
    QList<qint64> posted;
    QObject context;
    // Only posts for this group are of interest. The count is read inside the callback, which
    // shows that it has already changed when the notification goes out.
    platform::NotificationCenter::defaultCenter().addObserver(
        QVWindowButtonGroupDidUpdateRolloverStateNotification, group, &context,
        [&](const platform::Notification &n) {
            QCOMPARE(n.object, group);
            QVERIFY(n.userInfo.isEmpty());
            posted << group->numberOfCaptures();
        });

    // The count is 0 and stays there: no negative count and no post.
    group->didReleaseMousePointer(); // an exit without an enter
    QCOMPARE(group->numberOfCaptures(), 0);
    group->didCaptureMousePointer();
    group->didCaptureMousePointer();
    QVERIFY(group->shouldDisplayRollOver());
    group->setNumberOfCaptures(2); // unchanged: no post
    group->setNumberOfCaptures(-3); // negative: ignored
    group->didReleaseMousePointer();
    // Goes from 1 to 0 and so posts once; the second reset below finds 0 and posts nothing.
    group->resetMouseCaptures();
    QVERIFY(!group->shouldDisplayRollOver());
    group->resetMouseCaptures();
    // The two captures post 1 and 2, the release posts 1 and the first reset posts 0. The release
    // at 0, the unchanged and the negative value and the second reset add nothing.
    QCOMPARE(posted, (QList<qint64>{1, 2, 1, 0}));
}

void tst_QVWindowButton::creation()
{
    // No parent is given, so the test owns the button and has to delete it.
    std::unique_ptr<QVWindowButton> button(
        QVWindowButton::windowButtonWithSize(QSize(12, 14), QStringLiteral("groupAbout")));
    QCOMPARE(button->geometry(), QRect(0, 0, 12, 14));
    QCOMPARE(button->groupIdentifier(), QStringLiteral("groupAbout"));
    QCOMPARE(button->group(), QVWindowButtonGroup::groupWithIdentifier(QStringLiteral("groupAbout")));
    QVERIFY(button->text().isEmpty());
    QVERIFY(!button->isCheckable());
    // Without an identifier the button joins the default group.
    std::unique_ptr<QVWindowButton> fallback(
        QVWindowButton::windowButtonWithSize(QSize(12, 12)));
    QCOMPARE(fallback->group()->identifier(), kQVWindowButtonGroupDefault);
}

void tst_QVWindowButton::imageStates_data()
{
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QString>("expected");

    // The rows fix an order of precedence: disabled beats rollover, and rollover beats the
    // difference between a key window and one that is not.
    QTest::newRow("active") << true << true << false << "active";
    QTest::newRow("not key") << false << true << false << "notKey";
    QTest::newRow("inactive, key window") << true << false << false << "inactive";
    QTest::newRow("inactive, not key") << false << false << false << "inactive";
    QTest::newRow("rollover") << true << true << true << "rollover";
    QTest::newRow("rollover in a window that is not key") << false << true << true << "rollover";
    QTest::newRow("disabled under the pointer") << true << false << true << "inactive";
}

void tst_QVWindowButton::imageStates()
{
    QFETCH(bool, windowActive);
    QFETCH(bool, enabled);
    QFETCH(bool, hovered);
    QFETCH(QString, expected);

    TitleBar bar(uniqueGroup());
    QVERIFY(bar.showActive());
    // Declared outside the branch so that it stays open, and keeps the activation, until the test
    // ends.
    QWidget other;
    if (!windowActive) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!bar.window->isActiveWindow());
    }
    QVWindowButton *button = bar.buttons.at(1);
    button->setEnabled(enabled);
    // Comes after setEnabled(), so the last row is a button that was already disabled when the
    // pointer arrived.
    if (hovered)
        enter(button);
    QCOMPARE(shown(button), expected);
    // The enter above has no leave, so the count is put back to 0 here.
    bar.buttons.first()->group()->resetMouseCaptures();
}

void tst_QVWindowButton::settersOnlyStore()
{
    TitleBar bar(uniqueGroup());
    QVERIFY(bar.showActive());
    QVWindowButton *button = bar.buttons.first();
    QCOMPARE(shown(button), QStringLiteral("active"));
    const QPixmap replacement = solid(Qt::yellow);
    // Replacing the stored image does not touch the one on show: the button still has the old
    // pixmap, whose key shown() recognises. Only reloadImages(), or another change of state, picks
    // again.
    button->setActiveImage(replacement);
    QCOMPARE(shown(button), QStringLiteral("active"));
    button->reloadImages();
    QCOMPARE(button->image().cacheKey(), replacement.cacheKey());

    // A button made without images shows nothing, in every state.
    auto *bare = QVWindowButton::windowButtonWithSize(QSize(12, 12), uniqueGroup(), bar.window.get());
    // The window is already on screen, and a child added to a visible window stays hidden until it
    // is shown itself.
    bare->show();
    QVERIFY(bare->image().isNull());
    enter(bare);
    QVERIFY(bare->image().isNull());
    // The bare button is in the same group as the bar, because uniqueGroup() gives one name per
    // test, so its capture is given back.
    leave(bare);
}

void tst_QVWindowButton::pressedImageAndClick()
{
    TitleBar bar(uniqueGroup());
    QVERIFY(bar.showActive());
    QVWindowButton *button = bar.buttons.first();
    QSignalSpy actions(button, &QVWindowButton::action);
    const QPoint centre = button->rect().center();

    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    // Read from the painted pixels, since the pressed look belongs to the drawing while the mouse
    // is down. The action must wait for the release.
    QCOMPARE(button->grab().toImage().pixelColor(centre), kPressed);
    QCOMPARE(actions.count(), 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    QCOMPARE(actions.count(), 1);
    // The signal carries the button that sent it, so one receiver can serve several buttons.
    QCOMPARE(actions.first().first().value<QVWindowButton *>(), button);
    QVERIFY(button->grab().toImage().pixelColor(centre) != kPressed);

    // Released outside: no action.
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    // (40, 40) is outside the 12 x 12 button.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(actions.count(), 1);

    // Disabled: no pressed image, no action.
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, centre);
    QCOMPARE(actions.count(), 1);
    // Disabling picks the inactive image at once, with no call to reloadImages().
    QCOMPARE(button->grab().toImage().pixelColor(centre), kInactive);
}

void tst_QVWindowButton::logicalImageSize()
{
    // A 2x image of 12 logical pixels covers 12 pixels of a 20-pixel button, centred; drawn at
    // its pixel size it would cover 24 and fill the button.
    QWidget window;
    window.resize(40, 40);
    auto *button = QVWindowButton::windowButtonWithSize(QSize(20, 20), uniqueGroup(), &window);
    // Both images get the same colour, so the result does not depend on whether the window becomes
    // active; the test only waits until it is exposed.
    button->setActiveNotKeyWindowImage(solid(kNotKey));
    button->setActiveImage(solid(kNotKey));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    button->reloadImages();
    const QImage drawn = button->grab().toImage();
    QCOMPARE(drawn.pixelColor(10, 10), kNotKey);
    // The margin is (20 - 12) / 2 = 4, so the image covers pixels 4 to 15 in both directions. 4
    // and 15 are its outermost pixels, while 2 and 17 below lie in the margin.
    QCOMPARE(drawn.pixelColor(4, 4), kNotKey);
    QCOMPARE(drawn.pixelColor(15, 15), kNotKey);
    QVERIFY(drawn.pixelColor(2, 2) != kNotKey);
    QVERIFY(drawn.pixelColor(17, 17) != kNotKey);
}

void tst_QVWindowButton::groupRollover()
{
    TitleBar bar(uniqueGroup());
    QVERIFY(bar.showActive());
    // A disabled button keeps its inactive image while its group is in rollover.
    bar.buttons.at(2)->setEnabled(false);
    QVWindowButtonGroup *group = bar.buttons.first()->group();
    QList<qint64> counts;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(
        QVWindowButtonGroupDidUpdateRolloverStateNotification, group, &context,
        [&](const platform::Notification &) { counts << group->numberOfCaptures(); });

    // One hovered button puts every enabled button of the group into rollover.
    enter(bar.buttons.at(0));
    QCOMPARE(bar.shownAll(), (QStringList{"rollover", "rollover", "inactive"}));
    // Straight to the neighbour, leave first (as the pointer does between two buttons) and
    // enter first (as overlapping hover areas do).
    leave(bar.buttons.at(0));
    enter(bar.buttons.at(1));
    QCOMPARE(bar.shownAll(), (QStringList{"rollover", "rollover", "inactive"}));
    // The disabled button still counts the pointer. If it did not, the leave that follows would
    // drop the count to 0 and end the rollover with the pointer still over the group.
    enter(bar.buttons.at(2));
    leave(bar.buttons.at(1));
    QCOMPARE(bar.shownAll(), (QStringList{"rollover", "rollover", "inactive"}));
    leave(bar.buttons.at(2));
    QCOMPARE(bar.shownAll(), (QStringList{"active", "active", "inactive"}));
    // Leave first passes through 0 (1, 0, 1), enter first through 2 (2, 1), and the last leave
    // ends at 0. Each change posts exactly once.
    QCOMPARE(counts, (QList<qint64>{1, 0, 1, 2, 1, 0}));

    // A second leave without an enter changes nothing.
    leave(bar.buttons.at(2));
    QCOMPARE(group->numberOfCaptures(), 0);
    QCOMPARE(counts.size(), 6);
}

void tst_QVWindowButton::rolloverStaysInItsGroup()
{
    // The suffixes give two groups within one test; without them both bars would share a single
    // count.
    TitleBar first(uniqueGroup() + QStringLiteral("first"));
    TitleBar second(uniqueGroup() + QStringLiteral("second"));
    first.window->show();
    QVERIFY(second.showActive());
    enter(second.buttons.at(1));
    QCOMPARE(second.shownAll(), (QStringList{"rollover", "rollover", "rollover"}));
    // The first window lost the activation to the second, so its buttons show the not-key image,
    // untouched by the other group's rollover.
    QCOMPARE(first.shownAll(), (QStringList{"notKey", "notKey", "notKey"}));
    leave(second.buttons.at(1));
}

void tst_QVWindowButton::realPointerRollover()
{
    // Through the window system's pointer events rather than hand-made ones. The buttons sit
    // at x 8, 28 and 48 (12 wide, 8 apart), y 8; each hover area reaches 4 pixels further.
    TitleBar bar(uniqueGroup());
    QVERIFY(bar.showActive());
    QVWindowButtonGroup *group = bar.buttons.first()->group();
    QWidget *window = bar.window.get();
    // Starts in a corner that no hover area reaches, so the next move is a real entry.
    QTest::mouseMove(window, QPoint(100, 30));
    QCOMPARE(group->numberOfCaptures(), 0);
    QTest::mouseMove(window, QPoint(14, 14));
    QTRY_COMPARE(bar.shownAll(), (QStringList{"rollover", "rollover", "rollover"}));

    // Across the gap to the neighbour: the count never drops to 0 on the way.
    QList<qint64> counts;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(
        QVWindowButtonGroupDidUpdateRolloverStateNotification, group, &context,
        [&](const platform::Notification &) { counts << group->numberOfCaptures(); });
    // Moves pixel by pixel. With 4 extra pixels the first area ends at x = 23 and the second
    // begins at x = 24, so the areas meet in the gap and there is no column without a hover.
    for (int x = 15; x <= 34; ++x)
        QTest::mouseMove(window, QPoint(x, 14));
    // The second button holds the only capture left; the first has given its own back.
    QCOMPARE(group->numberOfCaptures(), 1);
    QVERIFY(!counts.contains(0));
    QCOMPARE(bar.shownAll(), (QStringList{"rollover", "rollover", "rollover"}));

    // In the margin below a button (3 pixels out) the rollover stays, 6 pixels out it ends.
    QTest::mouseMove(window, QPoint(34, 22));
    QCOMPARE(group->numberOfCaptures(), 1);
    QTest::mouseMove(window, QPoint(34, 26));
    QCOMPARE(group->numberOfCaptures(), 0);
    QCOMPARE(bar.shownAll(), (QStringList{"active", "active", "active"}));

    // Into the margin only, never over the button itself: the rollover shows.
    QTest::mouseMove(window, QPoint(5, 5));
    // The first button starts at (8, 8), so its hover area starts at (4, 4) and takes in this
    // point.
    QCOMPARE(group->numberOfCaptures(), 1);
    QCOMPARE(bar.shownAll(), (QStringList{"rollover", "rollover", "rollover"}));
    QTest::mouseMove(window, QPoint(100, 30));
    QCOMPARE(group->numberOfCaptures(), 0);
}

void tst_QVWindowButton::countNeverSticks_data()
{
    QTest::addColumn<QString>("how");
    // Each row takes the hovered button off the screen in a different way, with no hand-made leave
    // before it.
    QTest::newRow("window closes") << "close";
    QTest::newRow("window hides") << "hide";
    QTest::newRow("window minimises") << "minimise";
    QTest::newRow("button hides") << "hideButton";
    QTest::newRow("button destroyed") << "delete";
}

void tst_QVWindowButton::countNeverSticks()
{
    QFETCH(QString, how);
    TitleBar bar(uniqueGroup());
    QVERIFY(bar.showActive());
    // Fetched up front and used to the end: the group lives on when one of its buttons is deleted.
    QVWindowButtonGroup *group = bar.buttons.first()->group();
    QVWindowButton *hovered = bar.buttons.at(1);
    enter(hovered);
    QCOMPARE(group->numberOfCaptures(), 1);

    if (how == QLatin1String("close"))
        bar.window->close();
    else if (how == QLatin1String("hide"))
        bar.window->hide();
    else if (how == QLatin1String("minimise"))
        bar.window->showMinimized();
    else if (how == QLatin1String("hideButton"))
        hovered->hide();
    else if (how == QLatin1String("delete"))
        delete bar.buttons.takeAt(1);
    // Checked at once, without running the event loop: the capture has to be given back during the
    // call itself.
    QCOMPARE(group->numberOfCaptures(), 0);

    // Back on screen, nothing is left in rollover, and a later leave (the pointer finally
    // moving off) cannot take the count below what the buttons hold.
    QVERIFY(bar.showActive());
    for (QVWindowButton *button : std::as_const(bar.buttons)) {
        // Needed in the row that hid the button itself, since showing the window does not bring
        // back a child that was hidden on its own.
        button->show();
        QVERIFY2(shown(button) != QLatin1String("rollover"), qPrintable(shown(button)));
        // The button no longer holds a capture, so this leave must not be counted.
        leave(button);
    }
    QCOMPARE(group->numberOfCaptures(), 0);
    // Counting has to work as before after the cleanup: one enter gives 1, not 2 and not 0.
    enter(bar.buttons.first());
    QCOMPARE(group->numberOfCaptures(), 1);
    leave(bar.buttons.first());
}

void tst_QVWindowButton::fullScreenHidesAndResets()
{
    TitleBar bar(uniqueGroup());
    QVERIFY(bar.showActive());
    bar.buttons.at(2)->hide(); // hidden by its window: stays hidden after full screen
    enter(bar.buttons.first());
    bar.window->showFullScreen();
    // The hovered button goes away together with the others, so its capture must go too, or the
    // rollover would still be on when the window returns.
    QCOMPARE(bar.buttons.first()->group()->numberOfCaptures(), 0);
    for (QVWindowButton *button : std::as_const(bar.buttons))
        QVERIFY(button->isHidden());
    bar.window->showNormal();
    QVERIFY(!bar.buttons.at(0)->isHidden());
    QVERIFY(!bar.buttons.at(1)->isHidden());
    // Leaving full screen must bring back only the buttons that full screen hid, so each button
    // has to remember which case it is.
    QVERIFY(bar.buttons.at(2)->isHidden());
    QCOMPARE(bar.buttons.first()->group()->numberOfCaptures(), 0);
}

void tst_QVWindowButton::disabledWhileModalPanelIsOpen()
{
    TitleBar first(uniqueGroup() + QStringLiteral("first"));
    TitleBar second(uniqueGroup() + QStringLiteral("second"));
    second.window->show();
    QVERIFY(first.showActive());
    first.buttons.at(2)->setEnabled(false); // disabled by its window, before the panel
    QSignalSpy actions(first.buttons.first(), &QVWindowButton::action);

    postModal("Open");
    // Every button reacts, whatever its group and whether or not its window is active.
    for (const TitleBar *bar : {&first, &second}) {
        QCOMPARE(bar->shownAll(), (QStringList{"inactive", "inactive", "inactive"}));
        for (QVWindowButton *button : bar->buttons)
            QVERIFY(!button->isEnabled());
    }
    QTest::mouseClick(first.buttons.first(), Qt::LeftButton);
    QCOMPARE(actions.count(), 0);

    postModal("Close");
    // Enabled buttons return to the image that fits their window, active in the first and not-key
    // in the second. The one disabled beforehand stays as it was.
    QCOMPARE(first.shownAll(), (QStringList{"active", "active", "inactive"}));
    QCOMPARE(second.shownAll(), (QStringList{"notKey", "notKey", "notKey"}));
    QVERIFY(!first.buttons.at(2)->isEnabled());
    QTest::mouseClick(first.buttons.first(), Qt::LeftButton);
    QCOMPARE(actions.count(), 1);

    // A close without an open (a button made while a panel was up) enables nothing.
    postModal("Close");
    // The button's own disabled state is not mistaken for one that the panel caused.
    QVERIFY(!first.buttons.at(2)->isEnabled());
}

void tst_QVWindowButton::windowActions()
{
    TitleBar bar(uniqueGroup());
    QVERIFY(bar.showActive());
    // With an action set, a click works on the button's window directly; nothing is connected to
    // the signal here.
    bar.buttons.at(0)->setWindowAction(QVWindowButton::WindowAction::PerformClose);
    bar.buttons.at(1)->setWindowAction(QVWindowButton::WindowAction::PerformMiniaturize);
    bar.buttons.at(2)->setWindowAction(QVWindowButton::WindowAction::PerformZoom);

    QTest::mouseClick(bar.buttons.at(2), Qt::LeftButton);
    QVERIFY(bar.window->isMaximized());
    // Zoom is a toggle: the second click puts the window back.
    QTest::mouseClick(bar.buttons.at(2), Qt::LeftButton);
    QVERIFY(!bar.window->isMaximized());
    QTest::mouseClick(bar.buttons.at(1), Qt::LeftButton);
    QVERIFY(bar.window->isMinimized());
    QVERIFY(bar.showActive());
    // Clears the minimised state, so that the close click starts from a normal window. Closing
    // comes last because it takes the window off the screen.
    bar.window->showNormal();
    QTest::mouseClick(bar.buttons.at(0), Qt::LeftButton);
    QVERIFY(!bar.window->isVisible());
}

void tst_QVWindowButton::bundledImages()
{
    // The images the auxiliary windows ask the main bundle for, at 1x and 2x.
    QStringList names;
    for (const char *kind : {"Close", "Min", "Zoom"}) {
        for (const char *look : {"ForDark", "ForLight"}) {
            QList<QImage> states;
            // Builds names such as CloseDefaultSingleForDark. Three kinds, two looks and three
            // states make 18 names, and the two added after the loops make 20.
            for (const char *state : {"Default", "Hover", "Pressed"}) {
                names << QLatin1String(kind) + QLatin1String(state) + QStringLiteral("Single") +
                             QLatin1String(look);
                states << QImage(QStringLiteral(":/Tandrel/") + names.last() + QStringLiteral("@2x.png"));
            }
            // The three states must differ in pairs, or hovering or pressing would show no change.
            // Two images that failed to load would also compare equal and fail here.
            QVERIFY(states[0] != states[1] && states[1] != states[2] && states[0] != states[2]);
        }
    }
    names << QStringLiteral("InactiveDefaultSingleForLight") << QStringLiteral("DisabledDefaultSingleForLight");
    for (const QString &name : std::as_const(names)) {
        const QImage normal(QStringLiteral(":/Tandrel/") + name + QStringLiteral(".png"));
        const QImage dense(QStringLiteral(":/Tandrel/") + name + QStringLiteral("@2x.png"));
        // The name goes into the message, because the loop would not otherwise tell which image is
        // absent.
        QVERIFY2(!normal.isNull() && !dense.isNull(), qPrintable(name));
        QCOMPARE(normal.size(), QSize(12, 12));
        QCOMPARE(dense.size(), QSize(24, 24));
        QVERIFY(dense.hasAlphaChannel());
        QCOMPARE(dense.pixelColor(0, 0).alpha(), 0);     // round: the corners are clear
        // (12, 12) is the middle of the 24-pixel image, where the button has to be drawn.
        QVERIFY(dense.pixelColor(12, 12).alpha() > 0);
    }
}

QTEST_MAIN(tst_QVWindowButton)
#include "tst_QVWindowButton.moc"
