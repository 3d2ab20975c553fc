// The pairing window over a scripted connection manager (its services and replies set by the
// test): the four content views, the groups' insertions and removals, the passcode cells with
// QTest keys, the replies applied to the device that sent them, the "working" device asked only
// after its passcode, the records it takes and refuses, the details, and plain texts.

#include "DeviceLinkTestSupport.h"

#include "QVDeviceInfoTableModel.h"
#include "QVPairListTableRowView.h"
#include "QVPasscodeCellView.h"
#include "QVRequestWriter.h"
#include "QVTouchDeviceManager.h"
#include "QVTouchListModel.h"
#include "QVTouchWC.h"
#include "SidebarTableCellView.h"

#include "QVTransition.h"
#include "QVWindowButton.h"

#include "Resources.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace DeviceLinkTest;

namespace {

// One recorded sendData() call. The tests tell the messages apart by type: 0 carries the passcode,
// 1 the computer's information, 2 asks a device for its record. reply() takes the same numbers as
// its request.
struct Sent {
    QByteArray body;
    uint type;
    QString device;
};

// A connection manager whose services and replies the test sets; it writes nothing.
class ScriptedManager : public QVConnectionManager {
public:
    QList<QVTouchService> touchServices() const override { return services; }
    // Keeps the call in order and answers nothing, so a reply comes when a test calls reply() and
    // at no other time. That lets a test change the selection or the services between a message
    // and its answer.
    void sendData(const QByteArray &body, uint type, const QString &device) override { sent.append({body, type, device}); }

    // The list is replaced before the post, because an observer that asks touchServices() while
    // handling the notification must get the new one. The tests compare right after this call, so
    // they count on the observers having run by the time it returns. Passing the manager's own
    // services is fine and simply announces the same list again.
    void change(const QList<QVTouchService> &now)
    {
        services = now;
        platform::NotificationCenter::defaultCenter().post(QVServicesCountDidChangeNotification, this);
    }
    // Builds the response as a map with the status as text, so "200" and not 200. The body is
    // tested with isNull(), not isEmpty(): a reply without the argument goes out as "nil" with no
    // body key, while an empty but non-null array would still be sent as "json".
    void reply(const QString &device, uint request, const QString &status, const QByteArray &body = QByteArray())
    {
        QVariantMap response {{QStringLiteral("statusCode"), status}, {QStringLiteral("statusText"), QString()}};
        if (!body.isNull()) {
            response.insert(QStringLiteral("contentType"), QStringLiteral("json"));
            response.insert(QStringLiteral("body"), body);
        } else {
            response.insert(QStringLiteral("contentType"), QStringLiteral("nil"));
        }
        platform::NotificationCenter::defaultCenter().post(
                QVServiceResponseDidGetNotification, this,
                {{QStringLiteral("TDTID"), device}, {QStringLiteral("request"), request}, {QStringLiteral("response"), response}});
    }
    // Copies the messages of one type in the order they were sent, so first() and last() mean
    // oldest and newest of that type even when others lie between them.
    QList<Sent> sentOf(uint type) const
    {
        QList<Sent> found;
        for (const Sent &one : sent) {
            if (one.type == type)
                found.append(one);
        }
        return found;
    }

    // Setting this directly posts nothing. Tests do so before the window exists, to give it
    // something to load; once it is open they go through change().
    QList<QVTouchService> services;
    QList<Sent> sent;
};

// Derives all fields from one letter: "A" gives "Phone A", "ID-A" and identity 65, the letter's
// code. The same letter therefore always gives the same identity, and a test that needs two
// services of one device has to change one of them. The letter must not be empty, as its first
// character is read.
QVTouchService service(const QString &letter, const QString &mode = QString(), const QString &model = QStringLiteral("iPhone"))
{
    return {QString(QStringLiteral("Phone ") + letter), model, QString(QStringLiteral("ID-") + letter), mode,
            quintptr(letter.at(0).unicode())};
}

// The paired counterpart of service(): record("A") has the same ID, "ID-A", as service("A"), which
// is how a test ties a record to the device that sends it. The values are all strings, so a record
// survives the trip through JSON and still compares equal.
QVariantMap record(const QString &letter, const QString &model = QStringLiteral("iPhone"))
{
    return {{QStringLiteral("ID"), QString(QStringLiteral("ID-") + letter)}, {QStringLiteral("name"), QString(QStringLiteral("Phone ") + letter)},
            {QStringLiteral("model"), model}, {QStringLiteral("version"), QStringLiteral("17.4")},
            {QStringLiteral("appVersion"), QStringLiteral("2.1")}};
}

QByteArray json(const QVariantMap &map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson();
}

// Pending items keep their name under "Name" and paired records under "name", so the key is picked
// for each item. An item with neither adds an empty string, which keeps the count equal to the
// number of items.
QStringList names(const QList<QVariantMap> &items)
{
    QStringList found;
    for (const QVariantMap &item : items)
        found << item.value(item.contains(QStringLiteral("Name")) ? QStringLiteral("Name") : QStringLiteral("name")).toString();
    return found;
}

// Short form for expected lists: phones({"C", "A"}) gives "Phone C", "Phone A", in the order
// written, to compare with what names() returns.
QStringList phones(std::initializer_list<const char *> letters)
{
    QStringList found;
    for (const char *letter : letters)
        found << QStringLiteral("Phone ") + QLatin1String(letter);
    return found;
}

// Services with no mode and the default iPhone model, one for each letter and in the order
// written; different letters give different identities.
QList<QVTouchService> services(std::initializer_list<const char *> letters)
{
    QList<QVTouchService> found;
    for (const char *letter : letters)
        found << service(QLatin1String(letter));
    return found;
}

// A widget of the window by its name: the window's own, or one of the content views, which
// live outside the window while another one is shown. Each test has one window alive.
template<typename T>
T *child(const QVTouchWC &, const char *name)
{
    // Searches all the widgets of the application, since findChild() from the window would miss a
    // content view that is not in it at the moment. The controller argument is not read. A widget
    // with the right name but another class is passed over, and the warning says which name was
    // not found.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String(name)) {
            if (auto *found = qobject_cast<T *>(widget))
                return found;
        }
    }
    qWarning() << "no" << name;
    return nullptr;
}

// Ordered from the first digit to the fourth, which the other helpers and the tests rely on when
// they use at(0) to at(3). The names must match the object names letter for letter,
// "fourchCharLabel" included.
QList<QVPasscodeCellView *> cells(const QVTouchWC &controller)
{
    QList<QVPasscodeCellView *> found;
    for (const char *name : {"firstCharLabel", "secondCharLabel", "thirdCharLabel", "fourchCharLabel"})
        found << child<QVPasscodeCellView>(controller, name);
    return found;
}

// Puts "_" for an empty cell so that the position shows as well as the digit: "1___" is a digit in
// the first cell, "____" four empty ones.
QString cellTexts(const QVTouchWC &controller)
{
    QString texts;
    for (QVPasscodeCellView *cell : cells(controller))
        texts += cell->stringValue().isEmpty() ? QStringLiteral("_") : cell->stringValue();
    return texts;
}

// Puts the same digit in the four cells, so "1" makes the passcode "1111". It calls insertText()
// directly and needs neither focus nor an active window. The last cell comes last on purpose: its
// digit is what sends the passcode.
void typePasscode(const QVTouchWC &controller, const QString &digit)
{
    for (QVPasscodeCellView *cell : cells(controller))
        cell->insertText(digit);
}

// Goes through the selection model, so the current row and the selection move together and the
// controller hears of it. The item is looked up by its whole map, so pass one taken from
// childrenOf() or the exact record given to the registry.
void selectItem(QVTouchWC &controller, const QVariantMap &item)
{
    child<QTreeView>(controller, "touchListOutline")
            ->selectionModel()
            ->setCurrentIndex(controller.outlineModel()->find(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

// Makes the enum known to the meta-type system, so that a data column can hold it for addColumn()
// and QFETCH.
Q_DECLARE_METATYPE(QVTouchWC::ContentView)

class tst_QVTouchWC : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void loadShowsTheLists_data();
    void loadShowsTheLists();
    void pendingGroupChanges_data();
    void pendingGroupChanges();
    void changeWithNothingSelectedAsksToChoose();
    void emptyingThePendingGroup_data();
    void emptyingThePendingGroup();
    void passcodeCellsTakeOneDigit();
    void fourthDigitSendsAtOnce();
    void passcodeRepliesApplyToTheirDevice();
    void workingDeviceIsAskedOnlyAfterItsPasscode();
    void recordsTakenAndRefused_data();
    void recordsTakenAndRefused();
    void pairGroupGrows();
    void detailsOfAPairedDevice();
    void picturesFollowTheSelection();
    void devicesTextsArePlain();
    void accessibleNames();
    void closingHides();

private:
    // The controller keeps working with the manager it is given, so the manager must outlive it.
    // Tests declare the manager first and the controller after it; locals are destroyed in reverse
    // order, so the controller goes first.
    std::unique_ptr<QVTouchWC> makeWindow(ScriptedManager &manager);

    // One directory for the whole run, removed when the test object is destroyed. It is declared
    // before m_registry so that the registry is destroyed while the directory still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<QVTouchDeviceManager> m_registry;
    int m_registries = 0;
};

void tst_QVTouchWC::initTestCase()
{
    // The tests compare labels with their English wording, so the texts are installed before a
    // window is built. Transitions are shortened but still run, which is why results that come
    // after a fade or a slide are awaited with the QTRY macros.
    installTexts();
    QVTransition::setDurationScale(0.05);
}

// Qt Test calls this before each test function and again for each data row. The growing number
// gives each of them its own path, "Devices-1", "Devices-2" and so on, so a device paired in one
// row is not paired in the next.
void tst_QVTouchWC::init()
{
    m_registry = std::make_unique<QVTouchDeviceManager>(m_dir.filePath(QStringLiteral("Devices-%1").arg(++m_registries)));
}

// Reads the registry as it stands at the call: devices a test wants in the list from the start
// must be added before this, and the manager's services set before it too.
std::unique_ptr<QVTouchWC> tst_QVTouchWC::makeWindow(ScriptedManager &manager)
{
    auto controller = std::make_unique<QVTouchWC>(&manager, m_registry.get());
    controller->showWindow(nullptr);
    return controller;
}

// Each row gives what the window finds when it loads, the services and the paired records, and
// then the groups, the view and the selected name that must come of it.
void tst_QVTouchWC::loadShowsTheLists_data()
{
    QTest::addColumn<QList<QVTouchService>>("found");
    QTest::addColumn<QList<QVariantMap>>("paired");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QVTouchWC::ContentView>("view");
    QTest::addColumn<QString>("selected");

    QTest::newRow("nothing") << QList<QVTouchService>() << QList<QVariantMap>() << QStringList()
                             << QVTouchWC::ContentView::Empty << QString();
    // Every service becomes a pending item when the window loads, a working one too.
    QTest::newRow("found") << QList<QVTouchService>{service(QStringLiteral("A"), QStringLiteral("working")), service(QStringLiteral("B"))}
                           << QList<QVariantMap>() << QStringList{QVTouchListModel::kPending}
                           << QVTouchWC::ContentView::Pending << QStringLiteral("Phone A");
    // With no pending device the first paired one is selected, so its details open without a
    // click.
    QTest::newRow("paired") << QList<QVTouchService>() << QList<QVariantMap>{record(QStringLiteral("P"))}
                            << QStringList{QVTouchListModel::kPair} << QVTouchWC::ContentView::Pair
                            << QStringLiteral("Phone P");
    // Both groups are there, "Pending" above "Pair", and the first pending device wins the
    // selection over the paired one.
    QTest::newRow("both") << QList<QVTouchService>{service(QStringLiteral("A"))} << QList<QVariantMap>{record(QStringLiteral("P"))}
                          << QStringList{QVTouchListModel::kPending, QVTouchListModel::kPair}
                          << QVTouchWC::ContentView::Pending << QStringLiteral("Phone A");
}

void tst_QVTouchWC::loadShowsTheLists()
{
    QFETCH(QList<QVTouchService>, found);
    QFETCH(QList<QVariantMap>, paired);
    QFETCH(QStringList, groups);
    QFETCH(QVTouchWC::ContentView, view);
    QFETCH(QString, selected);

    for (const QVariantMap &device : paired)
        QVERIFY(m_registry->addDeviceToList(device));
    ScriptedManager manager;
    manager.services = found;
    auto controller = makeWindow(manager);
    QCOMPARE(controller->window()->objectName(), QStringLiteral("TouchWindow"));
    QCOMPARE(controller->topLevelItems(), groups);
    QCOMPARE(controller->contentView(), view);
    // The key depends on the kind of item expected: "Name" if there are services, as a pending
    // device is then selected, otherwise "name". In the "nothing" row the selection has neither,
    // which gives the empty string that row expects.
    QCOMPARE(controller->selectedItem().value(found.isEmpty() ? QStringLiteral("name") : QStringLiteral("Name")).toString(), selected);
    QCOMPARE(child<QLabel>(*controller, "touchWelcomeImageView")->isVisible(), groups.isEmpty());
    QCOMPARE(names(controller->childrenOf(QVTouchListModel::kPending)).size(), found.size());
    // Nothing is asked of anyone by loading.
    QVERIFY(manager.sent.isEmpty());
    // Every row is 35 points high.
    if (!groups.isEmpty()) {
        // Row 0 is a group title, so row 1 is the first device. Its height is awaited because the
        // view may lay out its rows only once events are processed.
        QTreeView *outline = child<QTreeView>(*controller, "touchListOutline");
        QTRY_COMPARE(outline->visualRect(controller->outlineModel()->indexAtRow(1)).height(), QVTouchWC::kRowHeight);
        QVERIFY(controller->rowView(0)->isTitle());
        QVERIFY(!controller->rowView(1)->isTitle());
    }
}

// What happens depends on comparing the length of the new list with that of the one shown. As long
// or longer, it can only add; shorter, it can only remove. One change never does both, so the
// group may differ from the services until later changes.
void tst_QVTouchWC::pendingGroupChanges_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<QVTouchService>>("now");
    QTest::addColumn<QStringList>("expected");

    // A list at least as long: what is new goes on top, in its order, and nothing goes.
    QTest::newRow("A B, then C D") << phones({"A", "B"}) << services({"C", "D"}) << phones({"C", "D", "A", "B"});
    // Two against two counts as "at least as long": C is new and goes on top, while B stays listed
    // although the new list no longer has it.
    QTest::newRow("A B, then A C") << phones({"A", "B"}) << services({"A", "C"}) << phones({"C", "A", "B"});
    QTest::newRow("A, then A B") << phones({"A"}) << services({"A", "B"}) << phones({"B", "A"});
    // A shorter list: what it lacks goes, and nothing is added.
    QTest::newRow("A B, then A") << phones({"A", "B"}) << services({"A"}) << phones({"A"});
    // One against three is a removal. None of A, B and C is in the new list, so all three go, and
    // D is not added even though it was found.
    QTest::newRow("A B C, then D") << phones({"A", "B", "C"}) << services({"D"}) << QStringList();
    // The new list's order has no effect on a removal: B goes, and A and C keep the order in which
    // they were shown.
    QTest::newRow("A B C, then C A") << phones({"A", "B", "C"}) << services({"C", "A"}) << phones({"A", "C"});
}

void tst_QVTouchWC::pendingGroupChanges()
{
    QFETCH(QStringList, shown);
    QFETCH(QList<QVTouchService>, now);
    QFETCH(QStringList, expected);

    ScriptedManager manager;
    // Takes the letter back out of the name, "Phone A" to "A", so the services match the names in
    // the data column.
    for (const QString &name : shown)
        manager.services << service(name.right(1));
    auto controller = makeWindow(manager);
    QCOMPARE(names(controller->childrenOf(QVTouchListModel::kPending)), shown);

    manager.change(now);
    QCOMPARE(names(controller->childrenOf(QVTouchListModel::kPending)), expected);
    // Checks the model the view draws from against the controller's own list. If a row were
    // inserted or removed in just one of them, the two counts would part here.
    QCOMPARE(controller->outlineModel()->rowCount(controller->outlineModel()->groupIndex(QVTouchListModel::kPending)),
             int(expected.size()));
    // The group stays, even empty, until a change finds no pending device at all.
    QCOMPARE(controller->topLevelItems(), QStringList{QVTouchListModel::kPending});
    // Every row has its row view, once the slides are over.
    QTRY_VERIFY(controller->rowView(int(expected.size())) || expected.isEmpty());
    // Devices start at row 1, below the group title. An offset of 0 means the row has come to rest
    // at its place, so a slide that stopped halfway would make this time out.
    for (int row = 1; row <= expected.size(); ++row)
        QTRY_COMPARE(controller->rowView(row)->cellOffset(), 0);

    // The next change that finds none takes the group away.
    manager.change({});
    QCOMPARE(controller->topLevelItems(), QStringList());
    QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Empty);
    QVERIFY(child<QLabel>(*controller, "touchWelcomeImageView")->isVisible());
}

// Unlike loading, which selects the first device it finds, a later change selects nothing here.
// The window was empty, so it turns from the welcome picture to the request to choose.
void tst_QVTouchWC::changeWithNothingSelectedAsksToChoose()
{
    ScriptedManager manager;
    auto controller = makeWindow(manager);
    QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Empty);

    manager.change(services({"A", "B"}));
    // The group fades in at once; its items come when that is over.
    QCOMPARE(controller->topLevelItems(), QStringList{QVTouchListModel::kPending});
    QVERIFY(!child<QLabel>(*controller, "touchWelcomeImageView")->isVisible());
    QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Choose);
    QCOMPARE(child<QLabel>(*controller, "chooseDeviceLabel")->text(), QStringLiteral("Choose a device to pair"));
    // This has to come before the next QTRY line. That macro processes events, which lets the fade
    // end and the items come in.
    QVERIFY(controller->childrenOf(QVTouchListModel::kPending).isEmpty());
    QTRY_COMPARE(names(controller->childrenOf(QVTouchListModel::kPending)), phones({"A", "B"}));
    QTRY_COMPARE(controller->rowView(2)->cellOffset(), 0);
}

void tst_QVTouchWC::emptyingThePendingGroup_data()
{
    QTest::addColumn<bool>("paired");
    QTest::newRow("with a paired device") << true;
    QTest::newRow("alone") << false;
}

void tst_QVTouchWC::emptyingThePendingGroup()
{
    QFETCH(bool, paired);
    if (paired) {
        // Two records rather than one, so that the check for the first paired device could fail if
        // another one were selected.
        m_registry->addDeviceToList(record(QStringLiteral("P")));
        m_registry->addDeviceToList(record(QStringLiteral("Q")));
    }
    ScriptedManager manager;
    manager.services = services({"A"});
    auto controller = makeWindow(manager);
    QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Pending);

    // Takes away the selected device together with its group, so the selection has to find a new
    // place or the view has to fall back to the empty one.
    manager.change({});
    if (paired) {
        QCOMPARE(controller->topLevelItems(), QStringList{QVTouchListModel::kPair});
        // The first paired device is selected.
        QCOMPARE(controller->selectedItem(), controller->childrenOf(QVTouchListModel::kPair).first());
        QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Pair);
    } else {
        QCOMPARE(controller->topLevelItems(), QStringList());
        QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Empty);
    }
    QVERIFY(controller->childrenOf(QVTouchListModel::kPending).isEmpty());
}

void tst_QVTouchWC::passcodeCellsTakeOneDigit()
{
    ScriptedManager manager;
    manager.services = services({"A"});
    auto controller = makeWindow(manager);
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // window is shown and activated first. Activation arrives through the window system, hence the
    // wait for the first cell to get the focus.
    QVERIFY(QTest::qWaitForWindowExposed(controller->window()));
    controller->window()->activateWindow();
    const QList<QVPasscodeCellView *> cellViews = cells(*controller);
    QTRY_COMPARE(QApplication::focusWidget(), cellViews.at(0));

    // Letters, control keys and two digits at once change nothing.
    QTest::keyClick(cellViews.at(0), Qt::Key_X);
    QTest::keyClick(cellViews.at(0), Qt::Key_Backspace);
    QTest::keyClick(cellViews.at(0), Qt::Key_Left);
    // Text that comes in as a whole, from a paste or an input method, is sent as a commit string.
    // "12" has two characters and is refused entirely; its first digit is not taken.
    QInputMethodEvent pasted;
    pasted.setCommitString(QStringLiteral("12"));
    QApplication::sendEvent(cellViews.at(0), &pasted);
    QCOMPARE(cellTexts(*controller), QStringLiteral("____"));
    QCOMPARE(QApplication::focusWidget(), cellViews.at(0));

    // A digit fills the cell and moves on to the next.
    QTest::keyClick(cellViews.at(0), Qt::Key_1);
    QCOMPARE(cellTexts(*controller), QStringLiteral("1___"));
    QCOMPARE(QApplication::focusWidget(), cellViews.at(1));
    // A digit in a cell that holds one replaces it, and moves on again.
    cellViews.at(0)->setFocus();
    QTest::keyClick(cellViews.at(0), Qt::Key_2);
    QCOMPARE(cellTexts(*controller), QStringLiteral("2___"));
    QCOMPARE(QApplication::focusWidget(), cellViews.at(1));
    // One digit composed by an input method counts as typed.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("3"));
    QApplication::sendEvent(cellViews.at(1), &composed);
    QCOMPARE(cellTexts(*controller), QStringLiteral("23__"));
    // The last two keys go to whichever widget has the focus, not to a cell picked by index, so
    // they reach cells three and four only if each digit moved the focus on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    // The fourth digit sent the passcode; the cells are clear again.
    QCOMPARE(manager.sent.size(), 1);
    // The cells held 2, 3, 4 and 5 in that order; the 1 typed first was replaced by the 2 and is
    // not part of the passcode.
    QCOMPARE(manager.sent.first().body, QByteArray("2345"));
    QCOMPARE(manager.sent.first().type, 0u);
    QCOMPARE(manager.sent.first().device, QStringLiteral("ID-A"));
    QCOMPARE(cellTexts(*controller), QStringLiteral("____"));
    QCOMPARE(QApplication::focusWidget(), cellViews.at(0));
}

// A digit in the fourth cell sends, whether or not the others are filled. The body is the cells'
// texts joined, and empty cells add nothing: "9", "", "", "7" gives "97", not a padded passcode.
void tst_QVTouchWC::fourthDigitSendsAtOnce()
{
    ScriptedManager manager;
    manager.services = services({"A"});
    auto controller = makeWindow(manager);
    const QList<QVPasscodeCellView *> cellViews = cells(*controller);
    cellViews.at(0)->insertText(QStringLiteral("9"));
    cellViews.at(3)->insertText(QStringLiteral("7"));
    QCOMPARE(manager.sent.size(), 1);
    QCOMPARE(manager.sent.first().body, QByteArray("97"));

    // With no pending device selected nothing is sent.
    manager.change({});
    cellViews.at(3)->insertText(QStringLiteral("7"));
    QCOMPARE(manager.sent.size(), 1);
}

void tst_QVTouchWC::passcodeRepliesApplyToTheirDevice()
{
    ScriptedManager manager;
    manager.services = services({"A", "B"});
    auto controller = makeWindow(manager);
    QLabel *status = child<QLabel>(*controller, "statusMessageLabel");
    // Asks isHidden(), the label's own flag. isVisible() would also be false if a parent were not
    // shown, and would then say nothing about the label itself.
    QVERIFY(status->isHidden());

    // A's passcode is sent; then the user moves on to B before A answers.
    typePasscode(*controller, QStringLiteral("1"));
    QCOMPARE(manager.sent.last().device, QStringLiteral("ID-A"));
    selectItem(*controller, controller->childrenOf(QVTouchListModel::kPending).at(1));
    QCOMPARE(controller->selectedItem().value(QStringLiteral("Name")).toString(), QStringLiteral("Phone B"));

    // A's refusal is shown even though B is selected by now; the reply is matched by the device
    // named in it, not by the selection.
    manager.reply(QStringLiteral("ID-A"), 0, QStringLiteral("403"));
    QVERIFY(!status->isHidden());
    QCOMPARE(status->text(), QStringLiteral("The passcode is not the one the device shows. Try again."));
    QCOMPARE(cellTexts(*controller), QStringLiteral("____"));

    // A's 200: the computer's information goes to A, whatever is selected.
    manager.reply(QStringLiteral("ID-A"), 0, QStringLiteral("200"));
    QVERIFY(status->isHidden());
    // A needed no second passcode for this: the 403 before it did not make the controller forget
    // that A had been sent one.
    QCOMPARE(manager.sentOf(1).size(), 1);
    QCOMPARE(manager.sentOf(1).first().device, QStringLiteral("ID-A"));
    const QJsonObject information = QJsonDocument::fromJson(manager.sentOf(1).first().body).object();
    // QJsonObject returns its keys sorted, so the expected names are in alphabetical order,
    // whatever the order in which they were put in.
    QCOMPARE(information.keys(), (QStringList{QStringLiteral("AppInfo"), QStringLiteral("DeviceImage"),
                                              QStringLiteral("DeviceName"), QStringLiteral("OSVersion")}));
    QCOMPARE(information.value(QStringLiteral("AppInfo")).toString(),
             QStringLiteral("Tandrel (Version %1)").arg(QCoreApplication::applicationVersion()));
    // Undoes the sender's steps in reverse, from Base64 text to PNG bytes to an image, so a fault
    // in the encoding shows up and not just a missing key.
    QImage image;
    QVERIFY(image.loadFromData(QByteArray::fromBase64(information.value(QStringLiteral("DeviceImage")).toString().toLatin1()), "PNG"));
    QCOMPARE(image.size(), QSize(256, 256));

    // A 200 from a device nobody sent a passcode to asks nothing of it; other codes do nothing.
    manager.reply(QStringLiteral("ID-B"), 0, QStringLiteral("200"));
    manager.reply(QStringLiteral("ID-A"), 0, QStringLiteral("500"));
    QCOMPARE(manager.sentOf(1).size(), 1);
    // The reply to the computer's information only clears the cells.
    cells(*controller).at(0)->insertText(QStringLiteral("5"));
    manager.reply(QStringLiteral("ID-A"), 1, QStringLiteral("200"));
    QCOMPARE(cellTexts(*controller), QStringLiteral("____"));
    // The two messages are A's passcode and the information sent to it. The lone "5" in the first
    // cell sent nothing, as only the fourth cell does that.
    QCOMPARE(manager.sent.size(), 2);
}

void tst_QVTouchWC::workingDeviceIsAskedOnlyAfterItsPasscode()
{
    ScriptedManager manager;
    manager.services = services({"A"});
    auto controller = makeWindow(manager);

    // A says it is ready (its second service), before it has taken any passcode: it is listed,
    // not asked.
    QVTouchService working = service(QStringLiteral("A"), QStringLiteral("working"));
    // service("A") gives both services the identity 65. With another number the second one counts
    // as a service of its own, though it has the same device ID, and the group grows from one item
    // to two.
    working.identity = 1000;
    manager.change({service(QStringLiteral("A")), working});
    QVERIFY(manager.sentOf(2).isEmpty());
    QCOMPARE(controller->childrenOf(QVTouchListModel::kPending).size(), 2);

    // A wrong passcode changes nothing of that.
    typePasscode(*controller, QStringLiteral("0"));
    manager.reply(QStringLiteral("ID-A"), 0, QStringLiteral("403"));
    // Announces the unchanged list. The change notification is what makes the controller consider
    // asking a working device, so without this call the check below would prove nothing.
    manager.change(manager.services);
    QVERIFY(manager.sentOf(2).isEmpty());

    // Once A has taken the passcode, the next change asks it, with a body of one space, and the
    // working service is no longer listed; again at every change until it is paired.
    typePasscode(*controller, QStringLiteral("1"));
    manager.reply(QStringLiteral("ID-A"), 0, QStringLiteral("200"));
    // Taking the passcode does not by itself ask for the record; that waits for the next change,
    // made on the following line.
    QVERIFY(manager.sentOf(2).isEmpty());
    manager.change(manager.services);
    QCOMPARE(manager.sentOf(2).size(), 1);
    QCOMPARE(manager.sentOf(2).first().body, QByteArray(" "));
    QCOMPARE(manager.sentOf(2).first().device, QStringLiteral("ID-A"));
    manager.change(manager.services);
    QCOMPARE(manager.sentOf(2).size(), 2);

    manager.reply(QStringLiteral("ID-A"), 2, QStringLiteral("200"), json(record(QStringLiteral("A"))));
    QVERIFY(m_registry->isPaired(QStringLiteral("ID-A")));
    // Paired devices are skipped when the list is built.
    manager.change(manager.services);
    // Still two requests after a third change: a paired device is not asked again. Both of A's
    // services have its ID, so both are skipped and the group ends up empty.
    QCOMPARE(manager.sentOf(2).size(), 2);
    QVERIFY(controller->childrenOf(QVTouchListModel::kPending).isEmpty());
}

// Each row gives the body A sends as its record and whether A had taken its passcode before. The
// last two columns say whether A ends up paired and whether a warning is logged.
void tst_QVTouchWC::recordsTakenAndRefused_data()
{
    QTest::addColumn<bool>("passcodeTaken");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("paired");
    QTest::addColumn<bool>("logged");

    QTest::newRow("its own record") << true << json(record(QStringLiteral("A"))) << true << false;
    // The record is well formed, but its ID is "ID-B" while the reply came from "ID-A". A device
    // can only be paired by its own record, so neither of the two is added.
    QTest::newRow("another device's record") << true << json(record(QStringLiteral("B"))) << false << true;
    QTest::newRow("an identifier that is a number")
            << true << QByteArray("{\"ID\": 7, \"name\": \"x\"}") << false << true;
    // The same body as in the first row. The only difference is that A never answered 200 to a
    // passcode, and that alone is enough to refuse it.
    QTest::newRow("no passcode taken") << false << json(record(QStringLiteral("A"))) << false << true;
    QTest::newRow("not JSON") << true << QByteArray("{\"ID\": ") << false << true;
    // Valid JSON, but an array where an object is needed. It is refused like the others, though no
    // warning is expected for it.
    QTest::newRow("an array") << true << QByteArray("[{\"ID\": \"ID-A\"}]") << false << false;
}

void tst_QVTouchWC::recordsTakenAndRefused()
{
    QFETCH(bool, passcodeTaken);
    QFETCH(QByteArray, body);
    QFETCH(bool, paired);
    QFETCH(bool, logged);

    ScriptedManager manager;
    manager.services = services({"A"});
    auto controller = makeWindow(manager);
    if (passcodeTaken) {
        typePasscode(*controller, QStringLiteral("1"));
        manager.reply(QStringLiteral("ID-A"), 0, QStringLiteral("200"));
    }
    // Must be set before the reply that causes the warning. It is a check as well as a filter,
    // since Qt Test fails a test whose announced message does not come. The pattern "." matches
    // any text that is not empty, so the wording is left open.
    if (logged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
    manager.reply(QStringLiteral("ID-A"), 2, QStringLiteral("200"), body);
    // Only a record taken is announced; anything else leaves the passcode entry as it was.
    if (paired) {
        QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Choose);
        QCOMPARE(child<QLabel>(*controller, "chooseDeviceLabel")->text(),
                 QStringLiteral("The device is paired. Choose it in the list to see its details."));
    } else {
        QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Pending);
    }
    QCOMPARE(m_registry->isPaired(QStringLiteral("ID-A")), paired);
    QVERIFY(!m_registry->isPaired(QStringLiteral("ID-B")));
    QCOMPARE(controller->topLevelItems().contains(QVTouchListModel::kPair), paired);
    if (paired) {
        // With "Pending" shown, "Pair" comes second; its row comes after the fade.
        QCOMPARE(controller->topLevelItems(), (QStringList{QVTouchListModel::kPending, QVTouchListModel::kPair}));
        QTRY_COMPARE(names(controller->childrenOf(QVTouchListModel::kPair)), phones({"A"}));
        // The registry's list holds maps keyed by the device ID, so the record is one level down:
        // the first entry, then "ID-A". It must equal what was sent, field by field.
        QVariantList list = m_registry->deviceList();
        QCOMPARE(list.first().toMap().value(QStringLiteral("ID-A")).toMap(), record(QStringLiteral("A")));
    }
}

void tst_QVTouchWC::pairGroupGrows()
{
    ScriptedManager manager;
    manager.services = services({"A", "B"});
    auto controller = makeWindow(manager);
    // Both take their passcodes, then leave the network before their records come.
    typePasscode(*controller, QStringLiteral("1"));
    manager.reply(QStringLiteral("ID-A"), 0, QStringLiteral("200"));
    selectItem(*controller, controller->childrenOf(QVTouchListModel::kPending).at(1));
    typePasscode(*controller, QStringLiteral("2"));
    // Looks among the passcodes only, because the last message of that kind is not the only one
    // sent: A's 200 has already caused a message of type 1.
    QCOMPARE(manager.sentOf(0).last().device, QStringLiteral("ID-B"));
    manager.reply(QStringLiteral("ID-B"), 0, QStringLiteral("200"));
    // Empties the list after both devices took their passcodes. That they did is remembered beyond
    // this, or the records that follow would be refused.
    manager.change({});
    QCOMPARE(controller->topLevelItems(), QStringList());

    // Without "Pending" the first record puts "Pair" at the top; the next one joins it.
    manager.reply(QStringLiteral("ID-A"), 2, QStringLiteral("200"), json(record(QStringLiteral("A"))));
    QCOMPARE(controller->topLevelItems(), QStringList{QVTouchListModel::kPair});
    QTRY_COMPARE(names(controller->childrenOf(QVTouchListModel::kPair)), phones({"A"}));
    manager.reply(QStringLiteral("ID-B"), 2, QStringLiteral("200"), json(record(QStringLiteral("B"))));
    // No waiting this time: the group already exists, so there is no fade to sit through and the
    // row is there when the reply has been handled.
    QCOMPARE(names(controller->childrenOf(QVTouchListModel::kPair)), phones({"A", "B"}));
    // The same device's record again replaces its row.
    QVariantMap renamed = record(QStringLiteral("A"));
    renamed.insert(QStringLiteral("name"), QStringLiteral("Phone A renamed"));
    manager.reply(QStringLiteral("ID-A"), 2, QStringLiteral("200"), json(renamed));
    // The new name takes the old one's place at the top and is not added at the end. The ID
    // decides that it is the same device, so the registry still counts two.
    QCOMPARE(names(controller->childrenOf(QVTouchListModel::kPair)),
             (QStringList{QStringLiteral("Phone A renamed"), QStringLiteral("Phone B")}));
    QCOMPARE(m_registry->pairedDevices().size(), 2);
}

void tst_QVTouchWC::detailsOfAPairedDevice()
{
    QVariantMap tablet = record(QStringLiteral("T"), QStringLiteral("iPad"));
    QVariantMap pro = record(QStringLiteral("U"), QStringLiteral("iPad Pro"));
    m_registry->addDeviceToList(tablet);
    m_registry->addDeviceToList(pro);
    ScriptedManager manager;
    manager.services = services({"A"});
    auto controller = makeWindow(manager);
    auto select = [&](const QVariantMap &item) { selectItem(*controller, item); };
    const QImage iPadType = platform::bundleImage(platform::kMainBundlePrefix, QStringLiteral("iPadType")).toImage();
    const QImage iPhoneType = platform::bundleImage(platform::kMainBundlePrefix, QStringLiteral("iPhoneType")).toImage();
    // Guards the comparisons below. If both pictures failed to load they would be equal, and
    // checking for one or the other would prove nothing.
    QVERIFY(iPadType != iPhoneType);

    select(tablet);
    QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Pair);
    // Fetched once and used after each selection: the same model is refilled when another paired
    // device is chosen, not replaced.
    QVDeviceInfoTableModel *table = controller->deviceInfoModel();
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->headerData(0, Qt::Horizontal, Qt::UserRole).toString(), QStringLiteral("TITLES_COLUMN"));
    const QStringList titles {QStringLiteral("Name"), QStringLiteral("Model"), QStringLiteral("iOS"),
                              QStringLiteral("Tandrel Touch"), QStringLiteral("Identifier")};
    const QStringList values {QStringLiteral("Phone T"), QStringLiteral("iPad"), QStringLiteral("17.4"),
                              QStringLiteral("2.1"), QStringLiteral("ID-T")};
    // Column 0 has the titles and column 1 the record's values. Both follow a fixed order, not the
    // order of the map's keys: name, model, version, appVersion, ID.
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(table->index(row, 0).data().toString(), titles.at(row));
        QCOMPARE(table->index(row, 1).data().toString(), values.at(row));
    }
    QCOMPARE(child<QLabel>(*controller, "deviceImage")->pixmap().toImage(), iPadType);
    // Only exactly "iPad" is a tablet.
    select(pro);
    QCOMPARE(child<QLabel>(*controller, "deviceImage")->pixmap().toImage(), iPhoneType);
    QCOMPARE(table->index(4, 1).data().toString(), QStringLiteral("ID-U"));

    // The details keep the record selected last when a pending device is chosen.
    select(controller->childrenOf(QVTouchListModel::kPending).first());
    QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Pending);
    QCOMPARE(table->index(0, 1).data().toString(), QStringLiteral("Phone U"));
}

void tst_QVTouchWC::picturesFollowTheSelection()
{
    ScriptedManager manager;
    manager.services = {service(QStringLiteral("A"), QString(), QStringLiteral("iPad")),
                        service(QStringLiteral("B"), QString(), QStringLiteral("ipad")),
                        service(QStringLiteral("C"), QString(), QStringLiteral("iPad mini"))};
    auto controller = makeWindow(manager);
    // Row 0 is the group title, so rows 1 to 3 are A, B and C. Comparing images rather than
    // pixmaps compares the pixels.
    auto pictureOf = [&](int row) {
        auto *cell = qobject_cast<SidebarTableCellView *>(controller->rowView(row)->cell());
        return cell->imageView()->pixmap().toImage();
    };
    auto bundle = [](const char *name) {
        return platform::bundleImage(platform::kMainBundlePrefix, QLatin1String(name)).toImage();
    };
    // A is selected by loading, so it has the "On" picture. The model has to match "iPad" exactly,
    // with its capitals and nothing after it: "ipad" and "iPad mini" both get the phone.
    QCOMPARE(pictureOf(1), bundle("pairiPadOn"));
    QCOMPARE(pictureOf(2), bundle("pairiPhoneOff"));
    QCOMPARE(pictureOf(3), bundle("pairiPhoneOff"));
    selectItem(*controller, controller->childrenOf(QVTouchListModel::kPending).at(1));
    // Both rows have to change: the one that lost the selection goes back to "Off" and the new one
    // turns "On".
    QCOMPARE(pictureOf(1), bundle("pairiPadOff"));
    QCOMPARE(pictureOf(2), bundle("pairiPhoneOn"));
    // Group names cannot be selected.
    QCOMPARE(controller->outlineModel()->flags(controller->outlineModel()->indexAtRow(0)) & Qt::ItemIsSelectable,
             Qt::ItemFlags());
}

// The name and model come from the other device. A QLabel left on its automatic format would
// render such text as rich text, while text() returns the same string either way, so the format
// has to be checked as well as the text.
void tst_QVTouchWC::devicesTextsArePlain()
{
    ScriptedManager manager;
    QVTouchService markup = service(QStringLiteral("A"));
    markup.name = QStringLiteral("<b>Bold</b> &amp; <img src=x>");
    markup.model = QStringLiteral("<i>iPhone</i>");
    manager.services = {markup};
    auto controller = makeWindow(manager);
    auto *cell = qobject_cast<SidebarTableCellView *>(controller->rowView(1)->cell());
    QCOMPARE(cell->nameLabel()->text(), markup.name);
    QCOMPARE(cell->nameLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(cell->textField()->textFormat(), Qt::PlainText);
    for (const char *name : {"pairToDeviceTypeLabel", "pairToDeviceNameLabel", "chooseDeviceLabel", "statusMessageLabel"})
        QCOMPARE(child<QLabel>(*controller, name)->textFormat(), Qt::PlainText);
    QVERIFY(child<QLabel>(*controller, "pairToDeviceNameLabel")->text().contains(markup.name));
    // The tags are part of the sentence as typed, neither removed nor escaped.
    QCOMPARE(child<QLabel>(*controller, "pairToDeviceTypeLabel")->text(), QStringLiteral("Pair with <i>iPhone</i>"));
}

void tst_QVTouchWC::accessibleNames()
{
    ScriptedManager manager;
    manager.services = services({"A"});
    auto controller = makeWindow(manager);
    // Found from the window itself, as the button belongs to its frame and not to one of the
    // content views that are swapped.
    auto *close = controller->window()->findChild<QVWindowButton *>(QStringLiteral("closeWindowButton"));
    QVERIFY(close);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(close);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Close"));
    const QList<QVPasscodeCellView *> cellViews = cells(*controller);
    // The digit is set so that the accessible value has something to report. The spoken name
    // counts from 1, so the cell at index 1 is "Passcode digit 2".
    cellViews.at(1)->setStringValue(QStringLiteral("4"));
    QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(cellViews.at(1));
    QCOMPARE(cell->role(), QAccessible::EditableText);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Passcode digit 2"));
    QCOMPARE(cell->text(QAccessible::Value), QStringLiteral("4"));
    QVERIFY(cell->state().editable);
    QAccessibleInterface *outline = QAccessible::queryAccessibleInterface(child<QTreeView>(*controller, "touchListOutline"));
    QCOMPARE(outline->text(QAccessible::Name), QStringLiteral("Devices"));
}

void tst_QVTouchWC::closingHides()
{
    ScriptedManager manager;
    manager.services = services({"A"});
    auto controller = makeWindow(manager);
    QVERIFY(QTest::qWaitForWindowExposed(controller->window()));
    auto *close = controller->window()->findChild<QVWindowButton *>(QStringLiteral("closeWindowButton"));
    QTest::mouseClick(close, Qt::LeftButton);
    // Closing takes effect a little after the click, so it is awaited. The controller and its
    // window live on, which is why showing the window again finds the same view and the same
    // selected device.
    QTRY_VERIFY(!controller->window()->isVisible());
    // Shown again as it was.
    controller->showWindow(nullptr);
    QVERIFY(controller->window()->isVisible());
    QCOMPARE(controller->contentView(), QVTouchWC::ContentView::Pending);
    QCOMPARE(controller->selectedItem().value(QStringLiteral("Name")).toString(), QStringLiteral("Phone A"));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include below it is
// required because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(tst_QVTouchWC)
#include "tst_QVTouchWC.moc"
