// The watchOS panel with a fake renderer: the start with the round preview, the preview switch,
// the shared 80 slot's three wells, drops, pages, exports and the teardown.

#include "FakeMobileWatchRenderers.h"
#include "MobileWatchTestSupport.h"

#include "QVWatchVC.h"

#include "QVButton.h"
#include "QVButtonGroup.h"

#include <QSignalSpy>
#include <QTest>

using Interface = QVWatchIconInterface;

// Each test builds a real panel around the fake renderer that m_factory hands out. The outcome is
// then read from two sides: the calls the fake wrote to its log, and what the wells show. init()
// puts the factory into the shared loader before a panel is made, and cleanup() takes it out
// again, so no test depends on the one before it.
class tst_QVWatchVC : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnceWithTheRoundPreview();
    void previewSwitchSendsOneBool();
    void previewChoiceBeforeTheStartIsKept();
    void shared80SlotFillsThreeWells();
    void dropSendsTheWellsOwnOperation_data();
    void dropSendsTheWellsOwnOperation();
    void pagesFollowTheirSelector();
    void exportsAndTheirCompletion();
    void destroyReleasesTheRenderer();
    void withoutPlugInEverythingIsInert();

private:
    std::unique_ptr<QVWatchVC> makePanel(bool start = true);
    // Gives the log entries added after a size noted earlier, so a test compares the calls of one
    // step only. If nothing was added the list is empty, and a comparison with an expected call
    // fails.
    QStringList logSince(qsizetype from) const { return m_factory.log->mid(from); }

    paneltest::Environment m_env;
    FakeWatchIconFactory m_factory;
};

namespace {
// The wells of these three operations show the same slot, Slot80, so one delivery has to reach all
// of them.
const QList<Interface::Operation> kShared80{Interface::Op80_HomeScreen_38, Interface::Op80_LongLook_38,
                                            Interface::Op80_HomeScreen_42};
}

void tst_QVWatchVC::initTestCase()
{
    // Installed once for the whole class. The recorded events and requests therefore carry over
    // between tests, and init() has to empty them.
    m_env.install();
}

void tst_QVWatchVC::init()
{
    m_factory.log->clear();
    // The renderer this pointed to went with the previous test's panel, so the pointer must not be
    // used again.
    m_factory.last = nullptr;
    m_env.events.clear();
    m_env.requests.clear();
    QVPlugInLoader::shared().inject(QStringLiteral("QVWatchRenderer"), &m_factory);
}

void tst_QVWatchVC::cleanup()
{
    QVPlugInLoader::shared().inject(QStringLiteral("QVWatchRenderer"), nullptr);
    // Undoes the folder that withoutPlugInEverythingIsInert() sets, since the loader is shared by
    // all tests.
    QVPlugInLoader::shared().setFolder({});
    // Objects released with deleteLater() wait for an event loop. Running their deletion here
    // keeps them from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main picture is set before the view loads and before the start, because the start passes it
// to the renderer. With start false the caller gets a loaded panel whose generation has not begun.
std::unique_ptr<QVWatchVC> tst_QVWatchVC::makePanel(bool start)
{
    auto panel = std::make_unique<QVWatchVC>();
    panel->setMainWatchImage(paneltest::picture(Qt::red, 480));
    panel->loadView();
    if (start)
        panel->startIconsGeneration();
    return panel;
}

void tst_QVWatchVC::startsOnceWithTheRoundPreview()
{
    auto panel = makePanel(false);
    QCOMPARE(panel->wells().size(), 11);
    // The box is on from the beginning, which is where the 1 in setPreviewModeState(1) below comes
    // from.
    QCOMPARE(panel->previewCheckBox()->state(), 1);
    panel->startIconsGeneration();
    // The repeated start must add nothing; the list below holds each call once.
    panel->startIconsGeneration();
    // Comparing the whole list pins the order as well: the delegate, the picture and the preview
    // mode are all in place before prepareWatchIcons asks for previews.
    QCOMPARE(*m_factory.log,
             (QStringList{QStringLiteral("create"), QStringLiteral("setWatchIconDelegate"),
                          QStringLiteral("setMainWatchImage"), QStringLiteral("setDetectThreadIsRun(1)"),
                          QStringLiteral("setPreviewModeState(1)"), QStringLiteral("prepareWatchIcons")}));
}

void tst_QVWatchVC::previewSwitchSendsOneBool()
{
    auto panel = makePanel();
    panel->resize(600, 560);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QVButton *box = panel->previewCheckBox();
    // Read only once the window is exposed, when the layout has given the check box its real size.
    // The click goes to the middle of the title.
    const QPoint onTitle = box->titleRect().center().toPoint();

    qsizetype from = m_factory.log->size();
    QTest::mouseClick(box, Qt::LeftButton, {}, onTitle);
    QCOMPARE(box->state(), 0);
    // One click turns 1 into 0 and makes exactly one call. The new mode travels inside that call,
    // with no separate setPreviewModeState entry.
    QCOMPARE(logSince(from), QStringList{QStringLiteral("prepareIconWithEffect(0)")});
    QVERIFY(!m_factory.last->previewModeState());

    from = m_factory.log->size();
    QTest::mouseClick(box, Qt::LeftButton, {}, onTitle);
    QCOMPARE(logSince(from), QStringList{QStringLiteral("prepareIconWithEffect(1)")});
    QVERIFY(m_factory.last->previewModeState());
}

void tst_QVWatchVC::previewChoiceBeforeTheStartIsKept()
{
    // The tab's transition may still be running when the user clicks: the renderer has no
    // previews yet, and the start must not turn the mask back on behind the check box.
    auto panel = makePanel(false);
    QVButton *box = panel->previewCheckBox();
    // Setting the state and calling the handler by hand takes the place of a click.
    box->setState(0);
    panel->previewWatchIcons(box);
    panel->startIconsGeneration();
    // The early choice must not go out as an effect call. It arrives with the start instead, as
    // setPreviewModeState(0).
    QVERIFY(!m_factory.log->contains(QStringLiteral("prepareIconWithEffect(0)")));
    QVERIFY(m_factory.log->contains(QStringLiteral("setPreviewModeState(0)")));
}

void tst_QVWatchVC::shared80SlotFillsThreeWells()
{
    auto panel = makePanel();
    // Attached after the start, so it counts only the signals of the delivery below.
    QSignalSpy filled(panel.get(), &QVPanelVC::slotFilled);
    m_factory.last->deliver(Interface::Slot80, paneltest::picture(Qt::cyan));
    for (Interface::Operation op : kShared80)
        QCOMPARE(paneltest::shownColour(panel->well(op)), QColor(Qt::cyan));
    // A well of another slot stays empty, so the delivery did not spill over.
    QVERIFY(paneltest::showsPlaceholder(panel->well(Interface::Op88_LongLook_42)));
    // slotFilled is emitted per well and not per slot: one delivery, three signals.
    QCOMPARE(filled.count(), 3);
    // Joining the log lets one search find a call with any ending. The underscore matters, because
    // the start has already logged prepareWatchIcons, which must not match.
    QVERIFY(!m_factory.log->join(QLatin1Char(' ')).contains(QLatin1String("prepareWatchIcon_")));
}

void tst_QVWatchVC::dropSendsTheWellsOwnOperation_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QList<int>>("waiting"); // the wells that show the placeholder afterwards
    // A drop on any one of the three wells outdates the slot they share, so all three wait for the
    // new preview.
    const QList<int> all80{Interface::Op80_HomeScreen_38, Interface::Op80_LongLook_38, Interface::Op80_HomeScreen_42};
    QTest::newRow("80 home 38") << int(Interface::Op80_HomeScreen_38) << "prepareWatchIcon_80_HomeScreen_38" << all80;
    QTest::newRow("80 long look 38") << int(Interface::Op80_LongLook_38) << "prepareWatchIcon_80_LongLook_38" << all80;
    QTest::newRow("80 home 42") << int(Interface::Op80_HomeScreen_42) << "prepareWatchIcon_80_HomeScreen_42" << all80;
    // Here and in the next row only the well dropped on has to wait.
    QTest::newRow("480") << int(Interface::Op480_Advanced) << "prepareWatchIcon_480_Advanced"
                         << QList<int>{Interface::Op480_Advanced};
    QTest::newRow("55 for 56") << int(Interface::Op56_Notification_42) << "prepareWatchIcon_56_Notification_42"
                               << QList<int>{Interface::Op56_Notification_42};
}

void tst_QVWatchVC::dropSendsTheWellsOwnOperation()
{
    QFETCH(int, operation);
    QFETCH(QString, sent);
    QFETCH(QList<int>, waiting);
    auto panel = makePanel();
    QVImageWell *target = panel->well(Interface::Operation(operation));

    // Not ready before the first preview.
    QVERIFY(paneltest::dropPicture(target, Qt::blue));
    QVERIFY(!m_factory.log->join(QLatin1Char(' ')).contains(QLatin1String("prepareWatchIcon_")));

    // Every well shows a preview, then the drop.
    for (int s = 0; s < Interface::SlotCount; ++s)
        m_factory.last->deliver(Interface::Slot(s), paneltest::picture(Qt::green));
    const qsizetype from = m_factory.log->size();
    QVERIFY(paneltest::dropPicture(target, Qt::blue));
    // Exactly one call, named after the well and not after the slot. A drop on the 42 home screen
    // well sends prepareWatchIcon_80_HomeScreen_42 alone, although three wells then show the
    // placeholder.
    QCOMPARE(logSince(from), QStringList{sent});
    for (int op = 0; op < Interface::OperationCount; ++op) {
        QVImageWell *well = panel->well(Interface::Operation(op));
        if (waiting.contains(op))
            QVERIFY(paneltest::showsPlaceholder(well));
        else
            QCOMPARE(paneltest::shownColour(well), QColor(Qt::green));
    }

    // The one new preview fills every well of its slot.
    m_factory.last->deliver(Interface::kOperations[operation].prototype, paneltest::picture(Qt::magenta));
    for (int op : waiting)
        QCOMPARE(paneltest::shownColour(panel->well(Interface::Operation(op))), QColor(Qt::magenta));
    // The magenta preview coming back is not taken for a drop, so nothing more is sent.
    QCOMPARE(logSince(from).size(), 1);
}

void tst_QVWatchVC::pagesFollowTheirSelector()
{
    auto panel = makePanel();
    QWidget *container = panel->findChild<QWidget *>(QStringLiteral("generalWatchIconView"));
    QCOMPARE(panel->watchIconView()->parentWidget(), container);
    auto *group = panel->findChild<QVButtonGroup *>(QStringLiteral("watchButtonGroup"));
    QVButton *additional = group->buttonAtIndex(1);
    additional->setState(1);
    group->clickOnButton(additional);
    // The page may change only after some turns of the event loop, hence the retrying comparison.
    QTRY_COMPARE(panel->watchAdditionalIconView()->parentWidget(), container);
    // The page that was left has no parent widget, so no container deletes it; the panel has to.
    QVERIFY(!panel->watchIconView()->parentWidget());

    // No page belongs to tag 7, so the selector's click must leave the current page alone.
    additional->setGroupTag(7);
    group->clickOnButton(additional);
    // When no change is expected there is nothing to wait for. Some time has to pass first, or a
    // late wrong change would go unseen.
    QTest::qWait(20);
    QCOMPARE(panel->watchAdditionalIconView()->parentWidget(), container);
}

void tst_QVWatchVC::exportsAndTheirCompletion()
{
    auto panel = makePanel();
    QSignalSpy sounds(panel.get(), &QVPanelVC::exportSoundRequested);
    qsizetype from = m_factory.log->size();
    panel->createWatchIconset();
    QCOMPARE(logSince(from), QStringList{QStringLiteral("makeIconsetWatch")});
    QCOMPARE(m_env.requests.last().command, QStringLiteral("makeIconsetWatch"));
    QCOMPARE(m_factory.last->lastDestination, m_env.destination);
    // Set before the completion runs, because the panel reads the outcome from inside it.
    m_factory.last->outcome = {QString(), QStringLiteral("the disk is full")};
    // True reports an end without success. The error text is then wrapped into the message checked
    // below, with no sound and no event.
    m_factory.last->lastCompletion(true);
    QCOMPARE(sounds.count(), 0);
    QVERIFY(m_env.events.isEmpty());
    QCOMPARE(panel->exportMessage(), QStringLiteral("The export failed: the disk is full."));

    from = m_factory.log->size();
    panel->createIconsForWatch();
    QCOMPARE(logSince(from), QStringList{QStringLiteral("makeIconWatch")});
    QCOMPARE(m_env.requests.last().command, QStringLiteral("makeIconWatch"));
    m_factory.last->lastCompletion(false);
    QCOMPARE(sounds.count(), 1);
    QCOMPARE(m_env.events, QStringList{QStringLiteral("CreateIcon")});
    // The message of the failed export before this one is gone too.
    QVERIFY(panel->exportMessage().isEmpty());
}

void tst_QVWatchVC::destroyReleasesTheRenderer()
{
    auto panel = makePanel();
    // Becomes null when the page is deleted, which makes the check at the end possible.
    QPointer<QWidget> additional = panel->watchAdditionalIconView();
    const qsizetype from = m_factory.log->size();
    panel->destroyWatchIcon();
    // Detection stops first, then the delegate is taken away, and nothing else is called.
    QCOMPARE(logSince(from),
             (QStringList{QStringLiteral("setDetectThreadIsRun(0)"), QStringLiteral("setWatchIconDelegate(null)")}));
    // The renderer goes later, from the event loop. From here on m_factory.last points to a
    // deleted object and is not used.
    QTRY_VERIFY(m_factory.log->contains(QStringLiteral("destroyed")));
    // Still safe until dropped: the check box and the exports reach nothing.
    QVButton *box = panel->previewCheckBox();
    box->setState(0);
    panel->previewWatchIcons(box);
    panel->createWatchIconset();
    QCOMPARE(m_factory.log->last(), QStringLiteral("destroyed"));
    panel.reset();
    QVERIFY(!additional); // the page never shown goes with the panel
}

void tst_QVWatchVC::withoutPlugInEverythingIsInert()
{
    QVPlugInLoader::shared().inject(QStringLiteral("QVWatchRenderer"), nullptr);
    // Nothing here creates this folder, so the loader cannot find a plug-in on disk in place of
    // the withdrawn factory.
    QVPlugInLoader::shared().setFolder(m_env.dir.filePath(QStringLiteral("no-plug-ins")));
    auto panel = makePanel();
    QVERIFY(!panel->hasPlugIn());
    for (QVImageWell *well : panel->wells())
        QVERIFY(paneltest::showsPlaceholder(well));
    panel->previewWatchIcons(panel->previewCheckBox());
    panel->createIconsForWatch();
    // The export stops before the user would be asked for a destination.
    QVERIFY(m_env.requests.isEmpty());
}

// The class with Q_OBJECT lives in this source file, so the moc output has to be included below
// it.
QTEST_MAIN(tst_QVWatchVC)
#include "tst_QVWatchVC.moc"
