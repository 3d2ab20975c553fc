// The target tabs: tab order and lazy panels, switching, the close animation and its guard,
// Close Other Tabs, Close All Tabs, progress in the macOS row, and teardown that never lets a
// callback or click reach a destroyed panel; then the whole road through the document window
// with the real macOS renderer, from an image file to exported files.
//
// The macOS panel runs the real renderer from the build tree; the iOS and watchOS panels run
// in-test renderers; the web panel runs whatever the build tree holds (with or without its
// plug-in, the tabs behave the same).

#include "QVSplitterVC.h"

#include "FakeMobileWatchRenderers.h"

#include "QVDocumentWC.h"
#include "QVDocumentWindow.h"
#include "QVImageWell.h"
#include "QVMacVC.h"
#include "QVMainMenu.h"
#include "QVMainVC.h"
#include "QVMobileVC.h"
#include "QVProgressIndicator.h"
#include "QVProgressingNotification.h"
#include "QVTableRowView.h"
#include "QVTargetCellView.h"
#include "QVTargets.h"
#include "QVUserDefaultsKeys.h"
#include "QVWatchVC.h"
#include "QVWebVC.h"

#include "Defaults.h"
#include "Image.h"
#include "NotificationCenter.h"
#include "QVShellServices.h"
#include "QVTransition.h"

#include <QAction>
#include <QDir>
#include <QSet>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

platform::Image sourceImage(int side = 256)
{
    QImage bitmap(side, side, platform::kCanvasFormat);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setBrush(QColor(30, 140, 220));
    painter.drawEllipse(QRect(side / 8, side / 8, side * 3 / 4, side * 3 / 4));
    painter.end();
    return platform::Image(bitmap);
}

struct CountingDelegate : QVSplitterVCDelegate {
    int lastTabDidCloseCount = 0;
    void lastTabDidClose() override { ++lastTabDidCloseCount; }
};

// The cell of the tab whose target is `identifier`; null without such a tab.
QVTargetCellView *cellOf(const QVSplitterVC &tabs, const QString &identifier)
{
    for (const QVSplitterVC::Tab &tab : tabs.tabList()) {
        if (tab.identifier == identifier)
            return tab.cell;
    }
    return nullptr;
}

// The panel area shows `panel` (and nothing else on screen).
bool shows(const QVSplitterVC &tabs, const QWidget *panel)
{
    if (!panel || panel->parentWidget() != tabs.generalSplitterView() || !panel->isVisible())
        return false;
    for (QObject *child : tabs.generalSplitterView()->children()) {
        auto *other = qobject_cast<QVPanelVC *>(child);
        if (other && other != panel && other->isVisible())
            return false;
    }
    return true;
}

// The table matches the list: 2n - 1 rows, each tab's row holding that tab's cell, separators
// between, the active tab inside the list.
QString inconsistency(const QVSplitterVC &tabs)
{
    const int n = int(tabs.tabList().size());
    if (tabs.numberOfRows() != (n ? 2 * n - 1 : 0))
        return QStringLiteral("row count");
    for (int row = 0; row < tabs.numberOfRows(); ++row) {
        QVTableRowView *rowView = tabs.rowView(row);
        if (!rowView || !rowView->isEnabled())
            return QStringLiteral("row %1 missing or disabled").arg(row);
        if (row % 2 == 1) {
            if (rowView->cell()->objectName() != QVTargetCellView::kSeparatorCell)
                return QStringLiteral("row %1 is no separator").arg(row);
            continue;
        }
        const QVSplitterVC::Tab &tab = tabs.tabList().at(row / 2);
        auto *cell = qobject_cast<QVTargetCellView *>(rowView->cell());
        if (!cell || cell != tab.cell || cell->tabTypeID() != tab.identifier || cell->targetDelegate() != &tabs)
            return QStringLiteral("row %1 does not hold tab %2").arg(row).arg(tab.identifier);
    }
    if (n && (tabs.currentActiveTab() < 0 || tabs.currentActiveTab() >= n))
        return QStringLiteral("active tab out of the list");
    return {};
}

} // namespace

class tst_QVSplitterVC : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tabOrderAndLazyPanels_data();
    void tabOrderAndLazyPanels();
    void generateWithMobileAndWeb();
    void closeMiddleOfThree();
    void closeSelectedLastOfThree();
    void closeOtherTabs();
    void closeAllTabs();
    void progressInMacRow();
    void closeWhileStarting();
    void fastClosingKeepsListConsistent();
    void menuStateForwardsToPanels();
    void wholeRoadThroughDocumentWindow();

private:
    std::unique_ptr<QVSplitterVC> makeTabs(unsigned mask);

    QTemporaryDir m_dir;
    // The window the tabs are placed in by frame, as the document window does.
    std::unique_ptr<QWidget> m_window;
    FakeMobileIconFactory m_mobile;
    FakeWatchIconFactory m_watch;
    CountingDelegate m_delegate;
};

void tst_QVSplitterVC::initTestCase()
{
    QVERIFY(m_dir.isValid());
    platform::Defaults::setStorePathForTesting(m_dir.filePath(QStringLiteral("Tandrel.conf")));
    QVTransition::setDurationScale(0.01);
    QVPanelVC::setExportSoundNameProvider([] { return QStringLiteral("Complete"); });
    QVShellServices services;
    services.eventFired = [](const QString &) {};
    QVPanelVC::setShellServices(services);
    QVERIFY2(QFileInfo::exists(QVPlugInLoader::builtInFolder() + QStringLiteral("/QVDesktopRenderer.so")),
             "the macOS renderer is built");
}

void tst_QVSplitterVC::init()
{
    platform::Defaults::standard().removeObjectForKey(kQVInterfaceMobileType);
    m_mobile.log->clear();
    m_watch.log->clear();
    m_delegate.lastTabDidCloseCount = 0;
    QVPlugInLoader::shared().inject(QStringLiteral("QVMobileRenderer"), &m_mobile);
    QVPlugInLoader::shared().inject(QStringLiteral("QVWatchRenderer"), &m_watch);
    m_window = std::make_unique<QWidget>();
    m_window->resize(1100, 700);
    m_window->show();
}

void tst_QVSplitterVC::cleanup()
{
    QVPlugInLoader::shared().inject(QStringLiteral("QVMobileRenderer"), nullptr);
    QVPlugInLoader::shared().inject(QStringLiteral("QVWatchRenderer"), nullptr);
    QVPanelVC::setDefaultExportDestinationProvider({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window.reset();
}

std::unique_ptr<QVSplitterVC> tst_QVSplitterVC::makeTabs(unsigned mask)
{
    auto tabs = std::make_unique<QVSplitterVC>(m_window.get());
    tabs->setDelegate(&m_delegate);
    tabs->setGeneralImagePrototype(sourceImage());
    tabs->chooseTabType(mask);
    tabs->setGeometry(m_window->rect());
    tabs->show();
    return tabs;
}

void tst_QVSplitterVC::tabOrderAndLazyPanels_data()
{
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("height");
    QTest::newRow("one") << 4u << QStringList{QVTargets::kWatch} << 103;
    QTest::newRow("macOS and watchOS") << 5u << QStringList{QVTargets::kMac, QVTargets::kWatch} << 209;
    QTest::newRow("all but macOS") << 14u << QStringList{QVTargets::kiOS, QVTargets::kWatch, QVTargets::kWeb} << 315;
    QTest::newRow("all") << 15u << QStringList{QVTargets::kMac, QVTargets::kiOS, QVTargets::kWatch, QVTargets::kWeb} << 420;
}

void tst_QVSplitterVC::tabOrderAndLazyPanels()
{
    QFETCH(unsigned, mask);
    QFETCH(QStringList, order);
    QFETCH(int, height);

    auto tabs = makeTabs(mask);
    QCOMPARE(tabs->tabIdentifiers(), order);
    QCOMPARE(tabs->tableHeight(), height);
    QCOMPARE(inconsistency(*tabs), QString());
    QCOMPARE(tabs->selectedRow(), 0);
    QCOMPARE(tabs->selectedTargetType(), QVTargets::indexOfIdentifier(order.first()));

    // Only the first panel exists, shown and started; the others come with their first selection.
    for (int index = 0; index < order.size(); ++index) {
        QVPanelVC *panel = tabs->panelOfTarget(order.at(index));
        if (index == 0) {
            QVERIFY(panel);
            QVERIFY(shows(*tabs, panel));
            QVERIFY(!panel->hasPlugIn() || panel->isStartingGenerationComplete());
        } else {
            QVERIFY(!panel);
        }
    }
    for (int index = 1; index < order.size(); ++index) {
        tabs->selectRow(2 * index);
        QCOMPARE(tabs->currentActiveTab(), index);
        QVPanelVC *panel = tabs->panelOfTarget(order.at(index));
        QVERIFY(panel);
        QTRY_VERIFY(shows(*tabs, panel));
        if (panel->hasPlugIn())
            QTRY_VERIFY(panel->isStartingGenerationComplete());
        // Only the selected row's on/off button is on.
        for (const QString &identifier : order)
            QCOMPARE(cellOf(*tabs, identifier)->targetTypeButton()->state(), identifier == order.at(index) ? 1 : 0);
    }
    // A click on a row's on/off button selects that tab too, and never switches the selected one off.
    QTest::mouseClick(cellOf(*tabs, order.first())->targetTypeButton(), Qt::LeftButton);
    QCOMPARE(tabs->currentActiveTab(), 0);
    QCOMPARE(cellOf(*tabs, order.first())->targetTypeButton()->state(), 1);
    QTest::mouseClick(cellOf(*tabs, order.first())->targetTypeButton(), Qt::LeftButton);
    QCOMPARE(cellOf(*tabs, order.first())->targetTypeButton()->state(), 1);
    if (order.size() > 1)
        QCOMPARE(cellOf(*tabs, order.last())->targetTypeButton()->state(), 0);
    // Separators cannot be selected.
    if (order.size() > 1) {
        tabs->selectRow(1);
        QCOMPARE(tabs->selectedRow(), 0);
    }
}

void tst_QVSplitterVC::generateWithMobileAndWeb()
{
    auto tabs = makeTabs(10);
    QCOMPARE(tabs->tabIdentifiers(), (QStringList{QVTargets::kiOS, QVTargets::kWeb}));
    QVERIFY(tabs->mobileVC());
    QVERIFY(tabs->mobileVC()->isStartingGenerationComplete());
    QVERIFY(m_mobile.log->contains(QStringLiteral("prepareIcons")));
    QVERIFY(!tabs->webVC());
    QVERIFY(!tabs->macVC() && !tabs->watchVC());

    // The tab command selects the Web tab: its panel is made then and replaces the iOS panel.
    tabs->changeActiveTabByTag(3);
    QVERIFY(tabs->webVC());
    QCOMPARE(tabs->currentActiveTab(), 1);
    QCOMPARE(tabs->selectedTargetType(), 3);
    QTRY_VERIFY(shows(*tabs, tabs->webVC()));
    QVERIFY(tabs->mobileVC());
    QVERIFY(!tabs->mobileVC()->isDestroyed());

    // A tag without a tab selects the first.
    tabs->changeActiveTabByTag(0);
    QCOMPARE(tabs->currentActiveTab(), 0);
    QTRY_VERIFY(shows(*tabs, tabs->mobileVC()));

    // The arrow keys move from tab to tab, and stop at the ends.
    QTest::keyClick(tabs->splitterTableView(), Qt::Key_Down);
    QCOMPARE(tabs->currentActiveTab(), 1);
    QTest::keyClick(tabs->splitterTableView(), Qt::Key_Down);
    QCOMPARE(tabs->selectedRow(), 2);
    QTest::keyClick(tabs->splitterTableView(), Qt::Key_Up);
    QCOMPARE(tabs->currentActiveTab(), 0);
    QTRY_VERIFY(shows(*tabs, tabs->mobileVC()));
}

void tst_QVSplitterVC::closeMiddleOfThree()
{
    auto tabs = makeTabs(7);
    tabs->selectRow(2); // the iOS panel is made ...
    QTRY_VERIFY(shows(*tabs, tabs->mobileVC()));
    tabs->selectRow(0); // ... and the first tab is selected again
    QTRY_VERIFY(shows(*tabs, tabs->macVC()));
    const QPointer<QVMobileVC> mobile = tabs->mobileVC();
    const QPointer<QVTableRowView> closedRow = tabs->rowView(2), separatorAfter = tabs->rowView(3);
    QCOMPARE(tabs->tableHeight(), 315);

    cellOf(*tabs, QVTargets::kiOS)->closeTargetSection();
    // The record, the table's rows and the panel go at once; the rows animate out.
    QCOMPARE(tabs->tabIdentifiers(), (QStringList{QVTargets::kMac, QVTargets::kWatch}));
    QCOMPARE(inconsistency(*tabs), QString());
    QVERIFY(!tabs->mobileVC());
    QVERIFY(mobile && mobile->isDestroyed() && !mobile->isVisible() && !mobile->isEnabled());
    QVERIFY(m_mobile.log->contains(QStringLiteral("setDetectThreadIsRun(0)")));
    QVERIFY(!tabs->canTabClose());
    QCOMPARE(tabs->currentActiveTab(), 0);
    QCOMPARE(tabs->selectedRow(), 0);

    // The rows and the height animate over about 0.25 s (a busy machine only makes it longer).
    QElapsedTimer animation;
    animation.start();
    QVERIFY(closedRow && separatorAfter && !closedRow->isEnabled());
    QCOMPARE(tabs->tableHeight(), 315);
    QTRY_VERIFY(tabs->canTabClose());
    QVERIFY(animation.elapsed() >= 200);
    QCOMPARE(tabs->tableHeight(), 209);
    QTRY_VERIFY(!closedRow && !separatorAfter && !mobile);
    QVERIFY(m_mobile.log->contains(QStringLiteral("destroyed")));
    QVERIFY(shows(*tabs, tabs->macVC()));
    QCOMPARE(m_delegate.lastTabDidCloseCount, 0);
}

void tst_QVSplitterVC::closeSelectedLastOfThree()
{
    auto tabs = makeTabs(7);
    tabs->selectRow(4);
    QTRY_VERIFY(shows(*tabs, tabs->watchVC()));
    const QPointer<QVWatchVC> watch = tabs->watchVC();
    const QPointer<QVTableRowView> separatorBefore = tabs->rowView(3), closedRow = tabs->rowView(4);
    const QPointer<QVTargetCellView> closedCell = cellOf(*tabs, QVTargets::kWatch);

    tabs->closeActiveTab();
    // Pressed again during the animation: nothing more closes. The closing row takes no input
    // and its own buttons reach nothing.
    tabs->closeActiveTab();
    tabs->closeActiveTab();
    QVERIFY(closedRow && !closedRow->isEnabled());
    closedCell->closeTargetSection();
    closedCell->clickOnButton();
    QCOMPARE(tabs->tabIdentifiers(), (QStringList{QVTargets::kMac, QVTargets::kiOS}));
    QCOMPARE(inconsistency(*tabs), QString());
    // The closed panel left the screen at once; nothing is selected until the animation ends.
    QVERIFY(watch && !watch->isVisible());
    QCOMPARE(tabs->selectedRow(), -1);
    QCOMPARE(tabs->currentActiveTab(), 0);

    // The separator before the closed row fades while the row slides up.
    QVERIFY(separatorBefore && qobject_cast<QGraphicsOpacityEffect *>(separatorBefore->graphicsEffect()));
    QVERIFY(closedRow->minimumHeight() == 0);
    // No tab is selected until the animation has ended.
    QElapsedTimer animation;
    animation.start();
    while (!tabs->canTabClose() && animation.elapsed() < 5000) {
        QCOMPARE(tabs->selectedRow(), -1);
        QTest::qWait(10);
    }
    QVERIFY(animation.elapsed() >= 200);
    QVERIFY(tabs->canTabClose());
    QCOMPARE(tabs->selectedRow(), 0);
    QCOMPARE(tabs->tabIdentifiers().size(), 2);
    QTRY_VERIFY(shows(*tabs, tabs->macVC()));
    QCOMPARE(cellOf(*tabs, QVTargets::kMac)->targetTypeButton()->state(), 1);
    QTRY_VERIFY(!watch && !separatorBefore && !closedRow);
    QCOMPARE(tabs->tableHeight(), 209);
}

void tst_QVSplitterVC::closeOtherTabs()
{
    auto tabs = makeTabs(7);
    tabs->selectRow(2);
    tabs->selectRow(4);
    QTRY_VERIFY(shows(*tabs, tabs->watchVC()));
    const QPointer<QVMacVC> mac = tabs->macVC();
    const QPointer<QVMobileVC> mobile = tabs->mobileVC();
    QVERIFY(mac && mobile);

    tabs->closeAllInactiveTabs();
    QCOMPARE(tabs->tabIdentifiers(), QStringList{QVTargets::kWatch});
    QCOMPARE(tabs->currentActiveTab(), 0);
    QCOMPARE(tabs->tableHeight(), 103);
    QCOMPARE(inconsistency(*tabs), QString());
    QVERIFY(tabs->canTabClose());
    QVERIFY(!tabs->macVC() && !tabs->mobileVC());
    QVERIFY(mac->isDestroyed() && mobile->isDestroyed());
    QTRY_VERIFY(!mac && !mobile);
    QVERIFY(tabs->watchVC() && !tabs->watchVC()->isDestroyed());
    QTRY_VERIFY(shows(*tabs, tabs->watchVC()));
    QCOMPARE(cellOf(*tabs, QVTargets::kWatch)->targetTypeButton()->state(), 1);
    QCOMPARE(m_delegate.lastTabDidCloseCount, 0);
}

void tst_QVSplitterVC::closeAllTabs()
{
    auto tabs = makeTabs(15);
    tabs->selectRow(6);
    QTRY_VERIFY(shows(*tabs, tabs->webVC()));
    const QList<QPointer<QVPanelVC>> made{tabs->macVC(), tabs->webVC()};

    tabs->closeAllTabs();
    QVERIFY(tabs->tabList().isEmpty());
    QCOMPARE(m_delegate.lastTabDidCloseCount, 1);
    QVERIFY(!tabs->macVC() && !tabs->mobileVC() && !tabs->watchVC() && !tabs->webVC());
    for (const QPointer<QVPanelVC> &panel : made)
        QVERIFY(panel && panel->isDestroyed() && !panel->isVisible());
    QTRY_VERIFY(!made.at(0) && !made.at(1));
    // Commands that still arrive find nothing to do.
    tabs->closeActiveTab();
    tabs->closeAllInactiveTabs();
    tabs->changeActiveTabByTag(2);
    QCOMPARE(m_delegate.lastTabDidCloseCount, 1);
}

void tst_QVSplitterVC::progressInMacRow()
{
    auto tabs = makeTabs(3);
    QVProgressIndicator *progress = cellOf(*tabs, QVTargets::kMac)->progress();
    QVERIFY(progress);
    QVERIFY(!progress->isVisible());
    const auto post = [](const QString &target, const QString &state) {
        platform::NotificationCenter::defaultCenter().post(
            kQVProgressingNotification, nullptr, {{kQVProgressingTargetKey, target}, {kQVProgressingStateKey, state}});
    };

    post(QVTargets::kMac, kQVProgressingShow);
    QVERIFY(progress->isVisible() && progress->isAnimating());
    post(QVTargets::kWatch, kQVProgressingHide); // no such tab: nothing changes
    QVERIFY(progress->isVisible() && progress->isAnimating());
    post(QVTargets::kMac, kQVProgressingHide);
    QVERIFY(!progress->isVisible() && !progress->isAnimating());
    QVERIFY(!cellOf(*tabs, QVTargets::kiOS)->progress()->isVisible());

    // Without a macOS tab the notification reaches no row.
    auto mobileOnly = makeTabs(2);
    post(QVTargets::kMac, kQVProgressingShow);
    QVERIFY(!cellOf(*mobileOnly, QVTargets::kiOS)->progress()->isVisible());
}

void tst_QVSplitterVC::closeWhileStarting()
{
    // The real macOS renderer has been started and is rendering; the tab closes before any
    // preview has come back. No preview reaches the panel, which goes on a later turn.
    auto tabs = makeTabs(3);
    const QPointer<QVMacVC> mac = tabs->macVC();
    QVERIFY(mac && mac->isStartingGenerationComplete());
    int filled = 0;
    connect(mac, &QVPanelVC::slotFilled, this, [&filled] { ++filled; });
    tabs->closeActiveTab();
    QVERIFY(mac && !mac->isVisible() && !mac->isEnabled());
    QTRY_VERIFY(!mac);
    QTest::qWait(300);
    QCOMPARE(filled, 0);

    // A panel whose deferred switch has not run yet when its tab closes is never started: the
    // switch's completion finds it gone.
    QTRY_VERIFY(tabs->canTabClose());
    QCOMPARE(tabs->tabIdentifiers(), QStringList{QVTargets::kiOS});
    auto more = makeTabs(6);
    m_watch.log->clear();
    more->selectRow(2);
    QVERIFY(more->watchVC());
    QVERIFY(!more->watchVC()->isStartingGenerationComplete());
    cellOf(*more, QVTargets::kWatch)->closeTargetSection();
    QTest::qWait(100);
    QVERIFY(!m_watch.log->contains(QStringLiteral("prepareWatchIcons")));
    QVERIFY(m_watch.log->contains(QStringLiteral("destroyed")));
    QTRY_VERIFY(more->canTabClose());
    QVERIFY(shows(*more, more->mobileVC()));

    // Closed after the switch has put the panel on screen but before its completion has run:
    // the completion finds the panel destroyed and starts nothing.
    m_watch.log->clear();
    auto last = makeTabs(6);
    last->selectRow(2);
    const QPointer<QVWatchVC> watch = last->watchVC();
    QElapsedTimer wait;
    wait.start();
    while (watch && watch->parentWidget() != last->generalSplitterView() && wait.elapsed() < 2000)
        QCoreApplication::processEvents();
    QVERIFY(watch && !watch->isStartingGenerationComplete());
    cellOf(*last, QVTargets::kWatch)->closeTargetSection();
    QTRY_VERIFY(!watch);
    QTest::qWait(50);
    QVERIFY(!m_watch.log->contains(QStringLiteral("prepareWatchIcons")));
}

void tst_QVSplitterVC::fastClosingKeepsListConsistent()
{
    auto tabs = makeTabs(15);
    QTRY_VERIFY(shows(*tabs, tabs->macVC()));
    QPointer<QVTargetCellView> watchCell = cellOf(*tabs, QVTargets::kWatch);

    // Row button, menu, another row's button, the first row's button again and a click on the
    // row going away, all inside one animation.
    watchCell->closeTargetSection();
    tabs->closeActiveTab();
    cellOf(*tabs, QVTargets::kiOS)->closeTargetSection();
    watchCell->closeTargetSection();
    watchCell->clickOnButton();
    QCOMPARE(tabs->tabIdentifiers(), (QStringList{QVTargets::kMac, QVTargets::kWeb}));
    QCOMPARE(inconsistency(*tabs), QString());
    QCOMPARE(tabs->selectedRow(), 0);

    QTRY_VERIFY(tabs->canTabClose());
    QCOMPARE(inconsistency(*tabs), QString());
    QCOMPARE(tabs->tableHeight(), 209);
    QTRY_VERIFY(!watchCell);
    QVERIFY(shows(*tabs, tabs->macVC()));

    // The selected first tab closes: the Web tab becomes the first and is shown after the
    // animation; Close Other Tabs during it keeps that tab.
    tabs->closeActiveTab();
    QCOMPARE(tabs->tabIdentifiers(), QStringList{QVTargets::kWeb});
    tabs->closeAllInactiveTabs();
    QCOMPARE(tabs->tabIdentifiers(), QStringList{QVTargets::kWeb});
    QCOMPARE(inconsistency(*tabs), QString());
    QTRY_VERIFY(tabs->canTabClose());
    QTRY_VERIFY(shows(*tabs, tabs->webVC()));
    QCOMPARE(tabs->selectedTargetType(), 3);

    tabs->closeActiveTab();
    QVERIFY(tabs->tabList().isEmpty());
    QCOMPARE(tabs->numberOfRows(), 0);
    QCOMPARE(m_delegate.lastTabDidCloseCount, 1);
    QTest::qWait(50);
    QCOMPARE(m_delegate.lastTabDidCloseCount, 1);
}

void tst_QVSplitterVC::menuStateForwardsToPanels()
{
    auto tabs = makeTabs(3);
    QSignalSpy changed(tabs.get(), &QVSplitterVC::validationStateChanged);
    // Without the iOS panel there is no device type to change.
    QCOMPARE(tabs->activeDeviceType(), 0);
    tabs->changeDeviceType(2);
    QCOMPARE(tabs->activeDeviceType(), 0);

    tabs->selectRow(2);
    tabs->changeDeviceType(2);
    QCOMPARE(tabs->mobileVC()->activeDeviceType(), 2);
    QCOMPARE(tabs->activeDeviceType(), 2);
    QCOMPARE(platform::Defaults::standard().integerForKey(kQVInterfaceMobileType), 2);
    tabs->changeDeviceType(7);
    QCOMPARE(tabs->activeDeviceType(), 2);

    // The Dock preview is the macOS panel's one action.
    QCOMPARE(tabs->previewInDockState(), 0);
    changed.clear();
    tabs->previewInDockMacIcon(1);
    QCOMPARE(tabs->previewInDockState(), 1);
    QVERIFY(tabs->macVC()->isShowMacPreview());
    QVERIFY(!changed.isEmpty());
    tabs->previewInDockMacIcon(1);
    QCOMPARE(tabs->previewInDockState(), 1);
    tabs->macVC()->previewInDockAction()->trigger();
    QCOMPARE(tabs->previewInDockState(), 0);
}

void tst_QVSplitterVC::wholeRoadThroughDocumentWindow()
{
    platform::Defaults::standard().setInteger(102, kQVDimensionControlStateSettings);
    const QString imagePath = m_dir.filePath(QStringLiteral("source.png"));
    QVERIFY(sourceImage(1024).representations().first().bitmap.save(imagePath));
    const QString exportPath = m_dir.filePath(QStringLiteral("Out.iconset"));
    QVPanelVC::setDefaultExportDestinationProvider([exportPath](const QVPanelVC::ExportRequest &) {
        QVPanelVC::ExportDestination destination;
        destination.path = exportPath;
        return destination;
    });

    auto wc = std::make_unique<QVDocumentWC>();
    wc->showWindow(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(wc->window()));
    wc->mainVC()->addNewImage(imagePath);
    QTRY_VERIFY(wc->mainVC()->hasToolImage());
    wc->mainVC()->activateTargetByID(101);
    QTRY_VERIFY(wc->mainMenu()->action(QVMenuCommand::GenerateIcon)->isEnabled());
    QElapsedTimer clock;
    clock.start();
    wc->generateIcon_MM();

    QVSplitterVC *tabs = wc->splitterVC();
    QVERIFY(tabs);
    QCOMPARE(tabs->tabIdentifiers(), QStringList{QVTargets::kMac});
    QVMacVC *mac = tabs->macVC();
    QVERIFY(mac && mac->hasPlugIn());
    // The previews come back on later turns of the event loop: the time the last one arrives.
    QSet<int> arrived;
    qint64 allArrived = -1;
    connect(mac, &QVPanelVC::slotFilled, this, [&](int slot) {
        arrived.insert(slot);
        if (arrived.size() == QVMacIconsInterface::SlotCount && allArrived < 0)
            allArrived = clock.elapsed();
    });
    // Every well gets its slot's preview from the real renderer.
    QCOMPARE(mac->wells().size(), int(QVMacIconsInterface::SlotCount));
    const platform::Image preparing = QVPanelVC::preparingImage();
    const QImage placeholder = preparing.isNull() || preparing.representations().isEmpty()
                                   ? QImage() : preparing.representations().first().bitmap;
    const auto allFilled = [mac, placeholder] {
        for (int slot = 0; slot < QVMacIconsInterface::SlotCount; ++slot) {
            const platform::Image image = mac->wellOfSlot(slot)->image();
            if (image.isNull() || image.representations().isEmpty())
                return false;
            const QImage bitmap = image.representations().first().bitmap;
            // A preview of the drawn disc: opaque blue in the middle, not the placeholder.
            if (bitmap.isNull() || bitmap == placeholder
                || bitmap.pixelColor(bitmap.width() / 2, bitmap.height() / 2).blue() < 150)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allFilled(), 10000);
    QVERIFY(allArrived >= 0);
    qInfo("Generate to all ten previews shown: %lld ms (1024 x 1024 source)", allArrived);

    QSignalSpy completed(mac, &QVPanelVC::exportCompleted);
    mac->createMacIconset();
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 10000);
    QCOMPARE(completed.first().first().toBool(), false);
    const QStringList written = QDir(exportPath).entryList({QStringLiteral("*.png")}, QDir::Files);
    QCOMPARE(written.size(), 10);
    QVERIFY(written.contains(QStringLiteral("icon_512x512@2x.png")));
    QCOMPARE(QImage(QDir(exportPath).filePath(QStringLiteral("icon_512x512@2x.png"))).size(), QSize(1024, 1024));

    // The last tab closed: back to the source-image view, the tabs gone.
    wc->documentWindow()->performClose();
    QTRY_VERIFY(!wc->splitterVC());
    QTRY_VERIFY(wc->mainVC()->isVisible());
    QVERIFY(wc->mainVC()->hasToolImage());
}

QTEST_MAIN(tst_QVSplitterVC)
#include "tst_QVSplitterVC.moc"
