// The iOS panel with a fake renderer: the start, the device families and their saved default,
// the holders moving between layouts with their previews, drops, exports and the teardown.

#include "FakeMobileWatchRenderers.h"
#include "MobileWatchTestSupport.h"

#include "QVHolderVC.h"
#include "QVMobileVC.h"
#include "QViOSDevicesPopUpButton.h"
#include "QVUserDefaultsKeys.h"

#include "QVButton.h"
#include "QVButtonGroup.h"

#include <QSignalSpy>
#include <QTest>

using Interface = QVMobileIconInterface;
using Family = QVMobileVC::Family;

// Qt Test runs the private slots in the order they are declared and pairs a test with the slot of
// the same name plus _data, which feeds it rows. Nearly every test builds its own panel through
// makePanel and then reads three records: the fake renderer's log, the requests and events in
// m_env, and the family saved in the defaults.
class tst_QVMobileVC : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnceInContractOrder();
    void familiesMoveTheirHoldersWithTheirPreviews();
    void storePageMovesOnlyThe1024Holder();
    void popupChoiceChangesTheFamily();
    void savedFamilyOpensTheNextPanel_data();
    void savedFamilyOpensTheNextPanel();
    void invalidFamilyIsNeverStored_data();
    void invalidFamilyIsNeverStored();
    void sameFamilyStillRewritesTheDefault();
    void dropSendsThatHoldersOwnOperation_data();
    void dropSendsThatHoldersOwnOperation();
    void exportCommandsReachTheirEntryPoints_data();
    void exportCommandsReachTheirEntryPoints();
    void exportCompletionSoundEventAndFailureLine();
    void destroyReleasesRendererAndPanelItsViews();
    void withoutPlugInEverythingIsInert();

private:
    // A loaded panel on the fake renderer; started when asked.
    std::unique_ptr<QVMobileVC> makePanel(bool start = true);
    static qint64 storedFamily();
    // Waits until every holder of `family`'s icons page stands in its place there.
    static bool holdersInPlace(const QVMobileVC &panel, Family family);

    // Both members outlive every panel, since panels are locals of the tests. The loader is given
    // the address of m_factory, so init puts it in and cleanup takes it out before this object can
    // go.
    paneltest::Environment m_env;
    FakeMobileIconFactory m_factory;
};

void tst_QVMobileVC::initTestCase()
{
    m_env.install();
}

// Runs before each test and again before each data row, so no row sees the saved family, log or
// requests of the one before.
void tst_QVMobileVC::init()
{
    // The key is removed rather than set to 0, because a missing value and a stored Universal are
    // different cases: storedFamily gives -100 for the first and 0 for the second.
    platform::Defaults::standard().removeObjectForKey(kQVInterfaceMobileType);
    m_factory.log->clear();
    m_factory.last = nullptr;
    m_env.events.clear();
    m_env.requests.clear();
    // Must come before makePanel, which already makes the renderer while it loads the panel.
    QVPlugInLoader::shared().inject(QStringLiteral("QVMobileRenderer"), &m_factory);
}

void tst_QVMobileVC::cleanup()
{
    QVPlugInLoader::shared().inject(QStringLiteral("QVMobileRenderer"), nullptr);
    // Undoes the folder that withoutPlugInEverythingIsInert sets, so the setting does not leak
    // into another test.
    QVPlugInLoader::shared().setFolder({});
    // Objects released with deleteLater wait for an event loop. A null receiver flushes them for
    // all objects here, so leftovers of one test are not destroyed in the middle of the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With start set to false the caller gets a panel whose renderer exists but has not been given its
// delegate or picture, which lets startsOnceInContractOrder look at the two stages apart.
std::unique_ptr<QVMobileVC> tst_QVMobileVC::makePanel(bool start)
{
    auto panel = std::make_unique<QVMobileVC>();
    panel->setMainMobileImage(paneltest::picture(Qt::red, 1024));
    panel->loadView();
    if (start)
        panel->startIconsGeneration();
    return panel;
}

qint64 tst_QVMobileVC::storedFamily()
{
    const QVariant value = platform::Defaults::standard().objectForKey(kQVInterfaceMobileType);
    // The value -100 stands for "nothing stored". It is no family (those are 0 to 2) and no test
    // writes it, so a comparison with a real family fails when the key is missing.
    return value.isValid() ? value.toLongLong() : -100;
}

// Looks at the state once and does not wait. Callers wrap it in QTRY_VERIFY, which runs the event
// loop and asks again, because the panel moves its holders some time after a change of family. A
// plain QVERIFY is used where the holders must already be there.
bool tst_QVMobileVC::holdersInPlace(const QVMobileVC &panel, Family family)
{
    for (Interface::Slot slot : QVMobileVC::iconsPageSlots(family)) {
        if (panel.holder(slot)->parentWidget() != panel.holderContainer(family, slot))
            return false;
    }
    // The holders can all be in place while the App Store page is the one on show, so the icons
    // page itself must also sit in the family's view.
    return panel.iconView(family)->parentWidget() == panel.subGeneralView(family);
}

void tst_QVMobileVC::startsOnceInContractOrder()
{
    auto panel = makePanel(false);
    QCOMPARE(*m_factory.log, QStringList{QStringLiteral("create(Universal)")});
    // All twelve holders exist from the load, whatever family is shown, and their wells are
    // the panel's, in its observation order.
    const QList<Interface::Slot> order{Interface::Slot1024,   Interface::Slot120iOS7, Interface::Slot29iOS7,
                                       Interface::Slot58iOS7, Interface::Slot80iOS7,  Interface::Slot152iOS7,
                                       Interface::Slot76iOS7, Interface::Slot40iOS7,  Interface::Slot180iOS8,
                                       Interface::Slot87iOS8, Interface::Slot120iOS8, Interface::Slot167iOS9};
    QList<QVImageWell *> holderWells;
    for (Interface::Slot slot : order)
        holderWells.append(panel->holder(slot)->holderImage());
    // Comparing the lists of pointers checks the number, the identity and the order of the wells
    // in one step.
    QCOMPARE(panel->wells(), holderWells);
    QCOMPARE(panel->holder(Interface::Slot120iOS8)->nibName(), QStringLiteral("QVHolder_120"));
    // Two slots have the size 120, so a holder has to be found by slot; a lookup by size would mix
    // them up.
    QVERIFY(panel->holder(Interface::Slot120iOS7) != panel->holder(Interface::Slot120iOS8));

    // The second call must add nothing: the log below holds each start step once. The delegate and
    // the picture come before prepareIcons, so the renderer has both when it begins to work.
    panel->startIconsGeneration();
    panel->startIconsGeneration();
    QCOMPARE(*m_factory.log, (QStringList{QStringLiteral("create(Universal)"), QStringLiteral("setUniversalDelegate"),
                                          QStringLiteral("setMainImage"), QStringLiteral("setDetectThreadIsRun(1)"),
                                          QStringLiteral("prepareIcons")}));
    QVERIFY(!m_factory.last->mainImage().isNull());
}

void tst_QVMobileVC::familiesMoveTheirHoldersWithTheirPreviews()
{
    auto panel = makePanel();
    QTRY_VERIFY(holdersInPlace(*panel, QVMobileVC::Universal));
    // A preview per slot, each its own colour, so every holder can be followed.
    for (int s = 0; s < Interface::SlotCount; ++s)
        m_factory.last->deliver(Interface::Slot(s), paneltest::picture(QColor::fromHsv(s * 30, 255, 255)));

    // The panel opens in Universal, so starting with iPhone makes every turn a real change, and
    // ending with Universal also covers the way back.
    for (Family family : {QVMobileVC::iPhone, QVMobileVC::iPad, QVMobileVC::Universal}) {
        // A new spy for each turn starts its count at zero, so exactly one signal belongs to this
        // change.
        QSignalSpy changed(panel.get(), &QVMobileVC::activeDeviceTypeChanged);
        panel->changeDeviceType(family);
        QCOMPARE(changed.count(), 1);
        // The family, the pop-up and the saved default are compared without waiting, as they must
        // change within the call. Only the moves of the views below are given time.
        QCOMPARE(panel->activeDeviceType(), int(family));
        QCOMPARE(panel->changeMobileDevicePopUpButton()->selectedTag(), int(family));
        QCOMPARE(storedFamily(), qint64(family));
        QTRY_VERIFY(holdersInPlace(*panel, family));
        QTRY_COMPARE(panel->subGeneralView(family)->parentWidget(), panel->findChild<QWidget *>("generalMobileView"));
        // No swap queued before the change may pull a holder back later.
        QTest::qWait(20);
        // A plain QVERIFY, since a retrying check would also pass if a holder had left its place
        // and come back.
        QVERIFY(holdersInPlace(*panel, family));
        // Checks all slots, also those the family does not show, so a preview may not be lost
        // while its holder is out of sight. The colour gives the slot away: slot 5 was sent hue
        // 150 and must still show it, and twelve slots 30 apart end at 330, inside the hue range.
        for (int s = 0; s < Interface::SlotCount; ++s)
            QCOMPARE(paneltest::shownColour(panel->holder(Interface::Slot(s))->holderImage()).rgba(),
                     QColor::fromHsv(s * 30, 255, 255).rgba());
    }
    // The renderer heard nothing of the families.
    QVERIFY(!m_factory.log->join(QLatin1Char(' ')).contains(QLatin1String("prepareMobileIcon")));
}

void tst_QVMobileVC::storePageMovesOnlyThe1024Holder()
{
    auto panel = makePanel();
    panel->changeDeviceType(QVMobileVC::iPad);
    QTRY_VERIFY(holdersInPlace(*panel, QVMobileVC::iPad));

    // The user picks iPad's App Store page: the 1024 holder comes, the others stay.
    QVButtonGroup *group = panel->typeButtonGroup(QVMobileVC::iPad);
    // The button at index 1 stands for the App Store page and carries tag 1. Setting its state and
    // then telling the group plays the user's click.
    QVButton *store = group->buttonAtIndex(1);
    store->setState(1);
    group->clickOnButton(store);
    QCOMPARE(group->tagOfSelectedSegment(), 1);
    QWidget *storeContainer = panel->holderContainer(QVMobileVC::iPad, Interface::Slot1024);
    QTRY_COMPARE(panel->holder(Interface::Slot1024)->parentWidget(), storeContainer);
    QTRY_COMPARE(panel->storeIconView(QVMobileVC::iPad)->parentWidget(), panel->subGeneralView(QVMobileVC::iPad));
    // No waiting here: the icons page's holders must not have moved at all when the 1024 holder
    // did.
    for (Interface::Slot slot : QVMobileVC::iconsPageSlots(QVMobileVC::iPad))
        QCOMPARE(panel->holder(slot)->parentWidget(), panel->holderContainer(QVMobileVC::iPad, slot));

    // Another family and back: iPad comes back on its App Store page.
    panel->changeDeviceType(QVMobileVC::Universal);
    // Waiting for Universal to settle means the holders really left iPad. It also shows that the
    // page is kept per family: Universal is on its icons page while iPad remembers the App Store
    // page.
    QTRY_VERIFY(holdersInPlace(*panel, QVMobileVC::Universal));
    panel->changeDeviceType(QVMobileVC::iPad);
    QTRY_COMPARE(panel->holder(Interface::Slot1024)->parentWidget(), storeContainer);
    QTRY_COMPARE(panel->subGeneralView(QVMobileVC::iPad)->parentWidget(), panel->findChild<QWidget *>("generalMobileView"));
    // A tag that is neither page changes nothing.
    store->setGroupTag(5);
    // Tag 5 matches neither page, and the wait gives a wrongly queued move time to show itself
    // before the check.
    panel->changeTypeControl(QVMobileVC::iPad, store);
    QTest::qWait(20);
    QCOMPARE(panel->storeIconView(QVMobileVC::iPad)->parentWidget(), panel->subGeneralView(QVMobileVC::iPad));
}

void tst_QVMobileVC::popupChoiceChangesTheFamily()
{
    auto panel = makePanel();
    QViOSDevicesPopUpButton *popup = panel->changeMobileDevicePopUpButton();
    // The item is looked up by the family it carries as data, so the test does not depend on the
    // order of the menu.
    const int iPadItem = popup->findData(int(QVMobileVC::iPad));
    // In Qt setCurrentIndex does not emit activated, the signal the panel acts on. The default
    // therefore still holds the Universal that the panel stored when it opened.
    popup->setCurrentIndex(iPadItem);
    // Selecting from code is not the user's choice; the user's arrives as activated.
    QCOMPARE(storedFamily(), qint64(QVMobileVC::Universal));
    Q_EMIT popup->activated(iPadItem);
    QCOMPARE(storedFamily(), qint64(QVMobileVC::iPad));
    QTRY_VERIFY(holdersInPlace(*panel, QVMobileVC::iPad));
}

void tst_QVMobileVC::savedFamilyOpensTheNextPanel_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("family");
    QTest::newRow("none stored") << QVariant() << 0;
    QTest::newRow("iPhone") << QVariant(1) << 1;
    QTest::newRow("iPad") << QVariant(2) << 2;
    // A damaged file: the panel opens in Universal and stores that instead.
    QTest::newRow("not a family") << QVariant(7) << 0;
    QTest::newRow("negative") << QVariant(-1) << 0;
    QTest::newRow("text") << QVariant(QStringLiteral("iPad")) << 0;
}

void tst_QVMobileVC::savedFamilyOpensTheNextPanel()
{
    QFETCH(QVariant, stored);
    QFETCH(int, family);
    // Has to be stored before makePanel, because the panel picks its first family from the default
    // while it is being made.
    platform::Defaults::standard().setObject(stored, kQVInterfaceMobileType);

    auto panel = makePanel();
    QCOMPARE(panel->activeDeviceType(), family);
    // The panel writes the family it opened with back to the default: a stored 7 becomes 0, and a
    // missing value, which would read as -100, becomes 0 too.
    QCOMPARE(storedFamily(), qint64(family));
    QTRY_VERIFY(holdersInPlace(*panel, Family(family)));

    // The round trip of the issue: choose iPad, close, generate again.
    panel->changeDeviceType(QVMobileVC::iPad);
    panel->destroyMobileIcon();
    // The first panel is gone before the next is made, so iPad can only come from the saved
    // default.
    panel.reset();
    auto next = makePanel();
    QCOMPARE(next->activeDeviceType(), int(QVMobileVC::iPad));
    QTRY_VERIFY(holdersInPlace(*next, QVMobileVC::iPad));
}

void tst_QVMobileVC::invalidFamilyIsNeverStored_data()
{
    QTest::addColumn<int>("family");
    // The values 3 and -1 lie just outside the valid range of 0 to 2 on either side.
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
    QTest::newRow("menu tag 101") << 101;
}

void tst_QVMobileVC::invalidFamilyIsNeverStored()
{
    QFETCH(int, family);
    auto panel = makePanel();
    // iPhone is chosen because it is not the fallback. If a bad value sent the panel to Universal,
    // the stored 0 would differ from the expected 1.
    panel->changeDeviceType(QVMobileVC::iPhone);
    QTRY_VERIFY(holdersInPlace(*panel, QVMobileVC::iPhone));

    // Made after the valid change, so the expected count of zero concerns the bad value alone.
    QSignalSpy changed(panel.get(), &QVMobileVC::activeDeviceTypeChanged);
    panel->changeDeviceType(family);
    QTest::qWait(20);
    QCOMPARE(storedFamily(), qint64(QVMobileVC::iPhone));
    QCOMPARE(panel->activeDeviceType(), int(QVMobileVC::iPhone));
    QCOMPARE(changed.count(), 0);
    QVERIFY(holdersInPlace(*panel, QVMobileVC::iPhone));
}

void tst_QVMobileVC::sameFamilyStillRewritesTheDefault()
{
    auto panel = makePanel();
    panel->changeDeviceType(QVMobileVC::iPad);
    QTRY_VERIFY(holdersInPlace(*panel, QVMobileVC::iPad));
    // Someone else changed the default meanwhile (another panel, the preferences).
    platform::Defaults::standard().setInteger(QVMobileVC::Universal, kQVInterfaceMobileType);
    // A holder of the family taken out of its place comes back when the family is applied again.
    QWidget *elsewhere = panel->holderContainer(QVMobileVC::Universal, Interface::Slot29iOS7);
    // showImage moves the holder at once, as the plain comparison after it requires. The panel
    // still counts iPad as its family, so the next call names the family it already has.
    panel->showImage(Interface::Slot29iOS7, elsewhere);
    QCOMPARE(panel->holder(Interface::Slot29iOS7)->parentWidget(), elsewhere);

    // An early return for an unchanged family would break both checks below: the default would
    // stay at 0, and the 29 holder would stay in Universal's container.
    panel->changeDeviceType(QVMobileVC::iPad);
    QCOMPARE(storedFamily(), qint64(QVMobileVC::iPad));
    QTRY_VERIFY(holdersInPlace(*panel, QVMobileVC::iPad));
}

void tst_QVMobileVC::dropSendsThatHoldersOwnOperation_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("operation");
    // The two 120 holders share a size and a form but not an operation.
    QTest::newRow("120 iOS 8 in iPhone") << 1 << int(Interface::Slot120iOS8) << "prepareMobileIcon_120iOS8";
    QTest::newRow("120 iOS 7 in Universal") << 0 << int(Interface::Slot120iOS7) << "prepareMobileIcon_120iOS7";
    QTest::newRow("167 in iPad") << 2 << int(Interface::Slot167iOS9) << "prepareMobileIcon_167iOS9";
    QTest::newRow("1024 on the App Store page") << 0 << int(Interface::Slot1024) << "prepareMobileIcon_1024";
}

void tst_QVMobileVC::dropSendsThatHoldersOwnOperation()
{
    QFETCH(int, family);
    QFETCH(int, slot);
    QFETCH(QString, operation);
    auto panel = makePanel();
    panel->changeDeviceType(family);
    if (slot == Interface::Slot1024)
        panel->showStoreIconView(Family(family));
    // The well belongs to the slot's holder and not to a page, so the same lookup works for each
    // row whatever family is shown.
    QVImageWell *well = panel->holder(Interface::Slot(slot))->holderImage();

    // Before any preview the panel is not ready: the picture stays, nothing is sent.
    QVERIFY(paneltest::dropPicture(well, Qt::blue));
    QVERIFY(!m_factory.log->join(QLatin1Char(' ')).contains(QLatin1String("prepareMobileIcon")));

    // The green 87 preview is the bystander: a drop on another slot must leave it alone. The
    // yellow one fills the slot under test, so the placeholder seen after the drop is known to be
    // new.
    m_factory.last->deliver(Interface::Slot87iOS8, paneltest::picture(Qt::green));
    m_factory.last->deliver(Interface::Slot(slot), paneltest::picture(Qt::yellow));
    // Emptied so that the comparison after the drop proves that one operation, and nothing else,
    // was sent.
    m_factory.log->clear();
    QVERIFY(paneltest::dropPicture(well, Qt::blue));
    QCOMPARE(*m_factory.log, QStringList{operation});
    const QImage sent = m_factory.last->lastSlotImage.representations().first().bitmap;
    // The centre pixel shows that the renderer was handed the dropped blue picture and not the red
    // main picture.
    QCOMPARE(sent.pixelColor(sent.width() / 2, sent.height() / 2), QColor(Qt::blue));
    QVERIFY(paneltest::showsPlaceholder(well));
    // The dropped slot waits for its new preview; the others keep theirs.
    if (slot != Interface::Slot87iOS8)
        QCOMPARE(paneltest::shownColour(panel->holder(Interface::Slot87iOS8)->holderImage()), QColor(Qt::green));
    m_factory.last->deliver(Interface::Slot(slot), paneltest::picture(Qt::magenta));
    QCOMPARE(paneltest::shownColour(well), QColor(Qt::magenta));
    // Still one entry: a preview that arrives must not set off another operation.
    QCOMPARE(m_factory.log->size(), 1);
}

void tst_QVMobileVC::exportCommandsReachTheirEntryPoints_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("entryPoint");
    QTest::newRow("universal set") << "createUniversalIconset" << "makeUniversalIconset";
    QTest::newRow("universal icons") << "createUniversalIcons" << "makeUniversalIcons";
    QTest::newRow("iPhone set") << "createiPhoneIconset" << "makeiPhoneIconset";
    QTest::newRow("iPhone icons") << "createiPhoneIcons" << "makeiPhoneIcons";
    QTest::newRow("iPad set") << "createiPadIconset" << "makeiPadIconset";
    QTest::newRow("iPad icons") << "createiPadIcons" << "makeiPadIcons";
}

void tst_QVMobileVC::exportCommandsReachTheirEntryPoints()
{
    QFETCH(QString, command);
    QFETCH(QString, entryPoint);
    auto panel = makePanel();
    m_factory.log->clear();
    // A data row carries text, so this table turns the name into the method to call. A row with a
    // name that is not listed makes at() throw.
    const std::map<QString, void (QVMobileVC::*)()> commands{
        {QStringLiteral("createUniversalIconset"), &QVMobileVC::createUniversalIconset},
        {QStringLiteral("createUniversalIcons"), &QVMobileVC::createUniversalIcons},
        {QStringLiteral("createiPhoneIconset"), &QVMobileVC::createiPhoneIconset},
        {QStringLiteral("createiPhoneIcons"), &QVMobileVC::createiPhoneIcons},
        {QStringLiteral("createiPadIconset"), &QVMobileVC::createiPadIconset},
        {QStringLiteral("createiPadIcons"), &QVMobileVC::createiPadIcons},
    };
    (panel.get()->*commands.at(command))();
    // The contract's entry point, which asks the panel's provider for its destination.
    QCOMPARE(*m_factory.log, QStringList{entryPoint});
    // One request, named after the renderer's entry point and not after the panel's command, and
    // the answer given to it is what the renderer receives as its destination.
    QCOMPARE(m_env.requests.size(), 1);
    QCOMPARE(m_env.requests.first().command, entryPoint);
    QCOMPARE(m_factory.last->lastDestination, m_env.destination);
}

void tst_QVMobileVC::exportCompletionSoundEventAndFailureLine()
{
    auto panel = makePanel();
    QSignalSpy sounds(panel.get(), &QVPanelVC::exportSoundRequested);

    // Through the button of the family shown.
    auto *button = panel->findChild<QVButton *>(QStringLiteral("universalIconsExportButton"));
    QVERIFY(button);
    Q_EMIT button->triggered(button);
    QCOMPARE(m_env.requests.last().command, QStringLiteral("makeUniversalIcons"));
    // The outcome is set before the completion is called, because the panel takes the reason for
    // the failure from it. The argument true means failure, so neither sound nor event may follow,
    // and the reason appears in the sentence with a full stop added.
    m_factory.last->outcome = {QString(), QStringLiteral("no permission to write in “/x”")};
    m_factory.last->lastCompletion(true);
    QCOMPARE(sounds.count(), 0);
    QVERIFY(m_env.events.isEmpty());
    QCOMPARE(panel->exportMessage(), QStringLiteral("The export failed: no permission to write in “/x”."));

    panel->createiPadIcons();
    // Starting a new export clears the old failure line at once, before its own completion has
    // come.
    QVERIFY(panel->exportMessage().isEmpty());
    m_factory.last->lastCompletion(false);
    QCOMPARE(sounds.count(), 1);
    QCOMPARE(sounds.first().first().toString(), QStringLiteral("Complete"));
    QCOMPARE(m_env.events, QStringList{QStringLiteral("CreateIcon")});

    // A cancelled destination exports nothing and says nothing.
    QVPanelVC::ExportDestinationProvider cancel = [](const QVPanelVC::ExportRequest &) {
        return QVPanelVC::ExportDestination{};
    };
    panel->setExportDestinationProvider(cancel);
    m_factory.log->clear();
    panel->createUniversalIconset();
    // The entry point is logged even though nothing is exported, because it is the renderer that
    // asks for the destination; the cancelling happens inside that call.
    QCOMPARE(*m_factory.log, QStringList{QStringLiteral("makeUniversalIconset")});
    // The count still stands at the one sound of the successful export above.
    QCOMPARE(sounds.count(), 1);
    QVERIFY(panel->exportMessage().isEmpty());
}

void tst_QVMobileVC::destroyReleasesRendererAndPanelItsViews()
{
    auto panel = makePanel();
    panel->changeDeviceType(QVMobileVC::iPhone);
    QTRY_VERIFY(holdersInPlace(*panel, QVMobileVC::iPhone));
    // The Universal views are out of the panel now; they must still go with it.
    QPointer<QWidget> universalPage = panel->subGeneralView(QVMobileVC::Universal);
    // A QPointer turns null when its object is deleted, so these two can be asked after the panel
    // has gone.
    QPointer<QVHolderVC> holder = panel->holder(Interface::Slot152iOS7);
    // Waits until the page has no parent. From then on deleting the panel's widget tree would not
    // delete the page with it, which is the case this test is after.
    QTRY_VERIFY(universalPage && !universalPage->parentWidget());

    m_factory.log->clear();
    panel->destroyMobileIcon();
    // The order matters: detection is stopped first and the delegate is cleared after it. The log
    // was emptied just before, so these are the only two calls made on the way out.
    QCOMPARE(*m_factory.log,
             (QStringList{QStringLiteral("setDetectThreadIsRun(0)"), QStringLiteral("setUniversalDelegate(null)")}));
    QVERIFY(!panel->hasPlugIn());
    // The renderer's end is waited for, as it may come after destroyMobileIcon has returned.
    QTRY_VERIFY(m_factory.log->contains(QStringLiteral("destroyed")));
    // The panel stays usable until it is dropped.
    panel->changeDeviceType(QVMobileVC::Universal);
    panel->createUniversalIcons();
    panel.reset();
    // Checked straight after the reset with no event loop in between, so the views must be deleted
    // together with the panel and not left for later.
    QVERIFY(!universalPage);
    QVERIFY(!holder);
}

void tst_QVMobileVC::withoutPlugInEverythingIsInert()
{
    // init has already put the fake in, so it is taken out again and the loader is pointed at a
    // folder this test does not create. Both must happen before makePanel.
    QVPlugInLoader::shared().inject(QStringLiteral("QVMobileRenderer"), nullptr);
    QVPlugInLoader::shared().setFolder(m_env.dir.filePath(QStringLiteral("no-plug-ins")));
    auto panel = makePanel();
    QVERIFY(!panel->hasPlugIn());
    for (QVImageWell *well : panel->wells())
        QVERIFY(paneltest::showsPlaceholder(well));
    panel->changeDeviceType(QVMobileVC::iPad);
    // Choosing a family needs no renderer: the choice is stored all the same, and a later panel
    // can open with it.
    QCOMPARE(storedFamily(), qint64(QVMobileVC::iPad));
    panel->createiPadIconset();
    // The provider was not asked, so the user would see no dialog for an export that cannot run.
    QVERIFY(m_env.requests.isEmpty());
    panel->destroyMobileIcon();
}

// QTEST_MAIN supplies main and runs the slots. The class is declared in a .cpp file, so the moc
// output has to be included here for its Q_OBJECT code to be built.
QTEST_MAIN(tst_QVMobileVC)
#include "tst_QVMobileVC.moc"
