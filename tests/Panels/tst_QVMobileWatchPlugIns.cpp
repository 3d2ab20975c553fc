// The iOS and watchOS panels with the real renderers loaded from the build tree: every well
// filled, a drop re-rendering one slot, the watch preview switch, the exports writing their
// files into a temporary folder. A build without the renderer modules skips these.

#include "MobileWatchTestSupport.h"

#include "QVHolderVC.h"
#include "QVMobileVC.h"
#include "QVWatchVC.h"

#include "QVButton.h"

#include "ColorConversion.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// This is an upper limit, not a delay: the QTRY macros poll and go on as soon as the condition
// holds, so only a failing run waits the full 15 seconds.
constexpr int kRenderWaitMs = 15000;
// The renderers convert the source to sRGB, which moves pure colours a little.
constexpr int kColourTolerance = 12;

bool hasModule(const char *name)
{
    return QFileInfo::exists(QVPlugInLoader::shared().modulePath(QLatin1String(name)));
}

// A well counts as filled only when the placeholder is gone and its image is not null. One waiting
// well makes the whole panel unfilled.
bool allFilled(const QVPanelVC &panel)
{
    for (QVImageWell *well : panel.wells()) {
        if (paneltest::showsPlaceholder(well) || well->image().isNull())
            return false;
    }
    return true;
}

// Searches subfolders too. A folder that does not exist counts as 0, so a check for more than 0
// also proves that the export created its folder.
int pngFilesUnder(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

class tst_QVMobileWatchPlugIns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mobileRendersDropsAndExports();
    void mobileAccessoryChoicesReachTheExport();
    void watchRendersSwitchesPreviewAndExports();
    void previewsShowTheSourceColours();

private:
    paneltest::Environment m_env;
};

void tst_QVMobileWatchPlugIns::initTestCase()
{
    m_env.install();
    QVPlugInLoader::shared().setFolder(QStringLiteral(TANDREL_BUILD_DIR "/lib/tandrel/PlugIns"));
}

void tst_QVMobileWatchPlugIns::mobileRendersDropsAndExports()
{
    if (!hasModule("QVMobileRenderer"))
        QSKIP("this build has no iOS renderer");
    QVMobileVC panel;
    panel.setMainMobileImage(paneltest::picture(Qt::red, 1024));
    panel.loadView();
    QVERIFY(panel.hasPlugIn());
    panel.changeDeviceType(QVMobileVC::iPhone);
    panel.startIconsGeneration();
    // All twelve slots render whatever family is shown.
    QTRY_VERIFY_WITH_TIMEOUT(allFilled(panel), kRenderWaitMs);
    QVERIFY(paneltest::near(paneltest::shownColour(panel.holder(QVMobileIconInterface::Slot152iOS7)->holderImage()), QColor(Qt::red), kColourTolerance));

    // The spy starts after the first renders are done, so it counts only what the drop causes.
    QSignalSpy filled(&panel, &QVPanelVC::slotFilled);
    QVImageWell *well = panel.holder(QVMobileIconInterface::Slot120iOS8)->holderImage();
    QVERIFY(paneltest::dropPicture(well, Qt::blue));
    // Checked before the event loop runs again: the old preview must give way at once, not when
    // the new one arrives.
    QVERIFY(paneltest::showsPlaceholder(well));
    QTRY_COMPARE_WITH_TIMEOUT(filled.size(), 1, kRenderWaitMs);
    QCOMPARE(filled.first().first().toInt(), int(QVMobileIconInterface::Slot120iOS8));
    QVERIFY(paneltest::near(paneltest::shownColour(well), QColor(Qt::blue), kColourTolerance));
    // The other 120 slot stays red, which shows that the drop re-rendered its own slot alone.
    QVERIFY(paneltest::near(paneltest::shownColour(panel.holder(QVMobileIconInterface::Slot120iOS7)->holderImage()), QColor(Qt::red), kColourTolerance));

    QSignalSpy completed(&panel, &QVPanelVC::exportCompleted);
    // The destination must be set before the export starts, because that is where the files are
    // expected.
    m_env.destination = m_env.dir.filePath(QStringLiteral("ios/iPhone Icons"));
    panel.createiPhoneIcons();
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, kRenderWaitMs);
    // The flag reports failure, so false means the export succeeded.
    QCOMPARE(completed.first().first().toBool(), false);
    QVERIFY(pngFilesUnder(m_env.destination) > 0);
    // Compares the whole list, so it has to stand before the second export.
    QCOMPARE(m_env.events, QStringList{QStringLiteral("CreateIcon")});

    // The set goes inside the chosen folder.
    m_env.destination = m_env.dir.filePath(QStringLiteral("ios/Assets"));
    QVERIFY(QDir().mkpath(m_env.destination));
    panel.createUniversalIconset();
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 2, kRenderWaitMs);
    // The spy also holds the first export's signal, hence a size of 2 and last() here.
    QCOMPARE(completed.last().first().toBool(), false);
    QVERIFY(pngFilesUnder(m_env.destination + QStringLiteral("/AppIcon.appiconset")) > 0);
    panel.destroyMobileIcon();
}

// The export's own dialog shows the renderer's check boxes, and what the user leaves checked
// there is what is written: the panel's command reaches the renderer's entry point, which asks
// with its accessory view (here through the injected destination, which plays the user).
void tst_QVMobileWatchPlugIns::mobileAccessoryChoicesReachTheExport()
{
    if (!hasModule("QVMobileRenderer"))
        QSKIP("this build has no iOS renderer");
    QVMobileVC panel;
    panel.setMainMobileImage(paneltest::picture(Qt::red, 1024));
    panel.loadView();
    panel.startIconsGeneration();
    QTRY_VERIFY_WITH_TIMEOUT(allFilled(panel), kRenderWaitMs);

    const QString folder = m_env.dir.filePath(QStringLiteral("ios/Chosen"));
    QVERIFY(QDir().mkpath(folder));
    QList<QVPanelVC::ExportRequest> asked;
    bool sawBoxes = false;
    panel.setExportDestinationProvider([&](const QVPanelVC::ExportRequest &request) {
        asked << request;
        auto *store = request.accessory ? request.accessory->findChild<QCheckBox *>("exportStoreIconCheckBox") : nullptr;
        auto *more = request.accessory ? request.accessory->findChild<QCheckBox *>("exportAdditionalIconsCheckBox") : nullptr;
        sawBoxes = store && more;
        if (sawBoxes) {
            store->setChecked(false);
            more->setChecked(false);
        }
        return QVPanelVC::ExportDestination{folder, 1};
    });
    QSignalSpy completed(&panel, &QVPanelVC::exportCompleted);
    panel.createiPhoneIcons();
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, kRenderWaitMs);
    QCOMPARE(completed.first().first().toBool(), false);
    QVERIFY(sawBoxes);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().command, QStringLiteral("makeiPhoneIcons"));
    QCOMPARE(asked.first().kind, QVPanelVC::ExportRequest::Kind::ExistingFolder);
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"Icon@2x.png", "Icon@3x.png"}));

    // The choice stays for the next export; the set goes into the chosen folder's app icon set.
    panel.createiPhoneIconset();
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 2, kRenderWaitMs);
    QCOMPARE(asked.last().createdInside, QStringLiteral("AppIcon.appiconset"));
    QCOMPARE(QDir(folder + QStringLiteral("/AppIcon.appiconset")).entryList(QDir::Files),
             (QStringList{"Contents.json", "Icon@2x.png", "Icon@3x.png"}));

    // Nothing chosen: nothing written, and the panel says why.
    panel.setExportDestinationProvider([&](const QVPanelVC::ExportRequest &request) {
        if (auto *app = request.accessory->findChild<QCheckBox *>("exportAppIconCheckBox"))
            app->setChecked(false);
        return QVPanelVC::ExportDestination{m_env.dir.filePath(QStringLiteral("ios/None")), 1};
    });
    panel.createiPadIcons();
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 3, kRenderWaitMs);
    QCOMPARE(completed.last().first().toBool(), true);
    QCOMPARE(panel.exportMessage(), QStringLiteral("The export failed: no type of icon was chosen."));
    QVERIFY(!QFileInfo::exists(m_env.dir.filePath(QStringLiteral("ios/None"))));
    panel.destroyMobileIcon();
}

void tst_QVMobileWatchPlugIns::watchRendersSwitchesPreviewAndExports()
{
    if (!hasModule("QVWatchRenderer"))
        QSKIP("this build has no watchOS renderer");
    // The mobile test may have left a CreateIcon event, which would break the single-entry
    // comparison at the end.
    m_env.events.clear();
    QVWatchVC panel;
    // Transparent corners: the round mask leaves them clear, the plain preview white.
    QImage source(480, 480, platform::kCanvasFormat);
    source.fill(Qt::transparent);
    // The opaque square covers pixels 40 to 439, leaving a transparent border of 40 on each side.
    // The preview mode alone then decides the corner pixel.
    for (int y = 40; y < 440; ++y)
        for (int x = 40; x < 440; ++x)
            source.setPixelColor(x, y, Qt::darkGreen);
    panel.setMainWatchImage(platform::Image(source));
    panel.loadView();
    panel.startIconsGeneration();
    QTRY_VERIFY_WITH_TIMEOUT(allFilled(panel), kRenderWaitMs);
    // Reads the well's image afresh on each call. It takes the first representation, so the well
    // must already be filled.
    const auto cornerAlpha = [&panel](QVWatchIconInterface::Operation op) {
        const QImage shown = panel.well(op)->image().representations().first().bitmap;
        return shown.pixelColor(0, 0).alpha();
    };
    QCOMPARE(cornerAlpha(QVWatchIconInterface::Op87_CompanionSettings), 0);

    QVButton *box = panel.previewCheckBox();
    box->setState(0);
    // Setting the state does not stand in for a click, so the panel is told directly. The corners
    // are compared without waiting: the switch takes effect within this call.
    panel.previewWatchIcons(box);
    QCOMPARE(cornerAlpha(QVWatchIconInterface::Op87_CompanionSettings), 255);
    QCOMPARE(cornerAlpha(QVWatchIconInterface::Op80_LongLook_38), 255);
    box->setState(1);
    panel.previewWatchIcons(box);
    QCOMPARE(cornerAlpha(QVWatchIconInterface::Op80_HomeScreen_42), 0);

    // A drop on one 80 well: one new preview in all three.
    QSignalSpy filled(&panel, &QVPanelVC::slotFilled);
    QVERIFY(paneltest::dropPicture(panel.well(QVWatchIconInterface::Op80_LongLook_38), Qt::blue));
    // The signal comes once per well, so one preview for the shared slot gives three.
    QTRY_COMPARE_WITH_TIMEOUT(filled.size(), 3, kRenderWaitMs);
    for (auto op : {QVWatchIconInterface::Op80_HomeScreen_38, QVWatchIconInterface::Op80_LongLook_38,
                    QVWatchIconInterface::Op80_HomeScreen_42})
        QVERIFY(paneltest::near(paneltest::shownColour(panel.well(op)), QColor(Qt::blue), kColourTolerance));

    QSignalSpy completed(&panel, &QVPanelVC::exportCompleted);
    // Here the destination is the icon set folder itself, while the iOS universal set is created
    // inside the chosen folder.
    m_env.destination = m_env.dir.filePath(QStringLiteral("watch/AppIcon.appiconset"));
    panel.createWatchIconset();
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, kRenderWaitMs);
    QCOMPARE(completed.first().first().toBool(), false);
    QVERIFY(pngFilesUnder(m_env.destination) > 0);
    QCOMPARE(m_env.events, QStringList{QStringLiteral("CreateIcon")});
    panel.destroyWatchIcon();
}

void tst_QVMobileWatchPlugIns::previewsShowTheSourceColours()
{
    // Both renderers work in generic RGB; the wells match that to the screen when they draw, so
    // a colour of the source is drawn as it is, while the previews keep their own space.
    if (!hasModule("QVMobileRenderer") || !hasModule("QVWatchRenderer"))
        QSKIP("this build has no iOS or watchOS renderer");
    const QColor blue(30, 120, 220);
    const auto exact = [](const QColor &a, const QColor &b) { return paneltest::near(a, b, 1); };

    QVMobileVC mobile;
    mobile.setMainMobileImage(paneltest::picture(blue, 1024));
    mobile.loadView();
    mobile.startIconsGeneration();
    QTRY_VERIFY_WITH_TIMEOUT(allFilled(mobile), kRenderWaitMs);
    QVImageWell *well = mobile.holder(QVMobileIconInterface::Slot152iOS7)->holderImage();
    well->resize(76, 76);
    QVERIFY2(exact(panels::drawnCentreOf(well), blue), qPrintable(panels::drawnCentreOf(well).name()));
    QCOMPARE(well->bitmap().colorSpace(), platform::genericRGBColorSpace());
    QVERIFY(!exact(paneltest::shownColour(well), blue));
    mobile.destroyMobileIcon();

    QVWatchVC watch;
    watch.setMainWatchImage(paneltest::picture(blue, 480));
    watch.loadView();
    watch.startIconsGeneration();
    QTRY_VERIFY_WITH_TIMEOUT(allFilled(watch), kRenderWaitMs);
    QVImageWell *watchWell = watch.well(QVWatchIconInterface::Op196_ShortLook_42);
    watchWell->resize(98, 98);
    QVERIFY2(exact(panels::drawnCentreOf(watchWell), blue), qPrintable(panels::drawnCentreOf(watchWell).name()));
    watch.destroyWatchIcon();
}

QTEST_MAIN(tst_QVMobileWatchPlugIns)
#include "tst_QVMobileWatchPlugIns.moc"
