// The macOS panel with the real renderer loaded from the build tree: the ten previews, a drop
// re-rendering one slot, mask passes with their progress, the Dock preview, the six exports,
// the settings' masks, and the time from the start to the last preview.

#include "PanelTestSupport.h"
#include "QVButton.h"
#include "QVButtonGroup.h"
#include "QVMacMaskCodes.h"
#include "QVMacSettingsVC.h"
#include "QVMacSettingsVCDelegate.h"
#include "QVMacVC.h"
#include "QVPopover.h"
#include "QVProgressingNotification.h"

#include "FakeNotificationServer.h"
#include "NotificationCenter.h"
#include "TinyDisk.h"
#include "UserNotificationCenter.h"

#include <QAction>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Mac = QVMacIconsInterface;

namespace {

// The states of the progress notifications the panel posts, for as long as it lives.
struct ProgressRecorder {
    // Filled in posting order, so a test can compare the whole sequence. Tests clear it between
    // steps to check each pass on its own.
    QStringList states;
    // Passed as the context of the observer, whose lambda captures this. It is declared after
    // states and so destroyed before it, and as a QObject it keeps the recorder from being copied.
    QObject context;
    explicit ProgressRecorder()
    {
        // Observes the default centre and does not filter by panel, so a notification from any
        // panel alive in the test is recorded.
        platform::NotificationCenter::defaultCenter().addObserver(
            kQVProgressingNotification, nullptr, &context, [this](const platform::Notification &note) {
                // A failed QCOMPARE returns from the lambda only. A notification for another
                // target therefore marks the test as failed and its state is not added.
                QCOMPARE(note.userInfo.value(kQVProgressingTargetKey).toString(), QStringLiteral("OS X Icons"));
                states << note.userInfo.value(kQVProgressingStateKey).toString();
            });
    }
};

// Returns bare names sorted by name, without subfolders. A folder that does not exist gives an
// empty list, so callers that need it to exist check that separately.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Each case builds its own panel through makePanel (view loaded, nothing rendered) or startedPanel
// (all previews in). These two are plain members, not slots, so Qt Test does not run them as
// cases. The plug-in loader, the application icon and the completion's providers belong to the
// whole process, so a case that changes them has to put them back.
class tst_QVMacVC : public QObject {
    Q_OBJECT

    std::unique_ptr<QVMacVC> makePanel(const QImage &source = panels::icon(1024))
    {
        // For cases that need the panel before its first render, or that attach their own
        // listeners before starting it.
        auto panel = std::make_unique<QVMacVC>();
        panel->setMainMacImage(platform::Image(source));
        panel->loadView();
        return panel;
    }

    // A started panel with all ten previews in.
    std::unique_ptr<QVMacVC> startedPanel(const QImage &source = panels::icon(1024))
    {
        auto panel = makePanel(source);
        // Attached before the start, so that a preview delivered during startIconsGeneration
        // itself would be counted too.
        QSignalSpy filled(panel.get(), &QVPanelVC::slotFilled);
        panel->startIconsGeneration();
        // Turns the event loop until the tenth signal. After ten seconds it gives a null pointer
        // instead of failing here, because QVERIFY cannot return from a function with a result;
        // callers check the pointer.
        if (!QTest::qWaitFor([&] { return filled.size() >= Mac::SlotCount; }, 10000))
            return {};
        return panel;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The loader is shared by the whole process, so this folder holds for every later case.
        QVPlugInLoader::shared().setFolder(QStringLiteral(TANDREL_BUILD_DIR "/lib/tandrel/PlugIns"));
        // Loading the module here makes a missing or broken renderer fail once. When initTestCase
        // fails, Qt Test does not run the other cases.
        QVERIFY(QVPlugInLoader::shared().root(QVTargets::target(QVTargets::Mac).module));
    }

    void tenPreviewsFillTheirWells()
    {
        auto panel = startedPanel();
        QVERIFY(panel);
        QCOMPARE(panel->wells().size(), 10);
        // 1x previews on the offscreen screen; the 1024 slot shows 512 pixels in the 512@2x well.
        const QList<QPair<int, int>> sizes{{Mac::Slot1024, 512}, {Mac::Slot256Retina, 512}, {Mac::Slot128Retina, 256},
                                           {Mac::Slot32Retina, 64}, {Mac::Slot16Retina, 32}, {Mac::Slot512, 512},
                                           {Mac::Slot256, 256}, {Mac::Slot128, 128}, {Mac::Slot32, 32}, {Mac::Slot16, 16}};
        for (const auto &[slot, side] : sizes)
            QCOMPARE(panel->wellOfSlot(slot)->bitmap().size(), QSize(side, side));
        // The 1024 and 512 slots both hold 512-pixel previews, so the sizes above cannot tell them
        // apart. The object names prove that each slot is tied to its own well.
        QCOMPARE(panel->wellOfSlot(Mac::Slot1024)->objectName(), QStringLiteral("mac_512_pxRetinaImage"));
        QCOMPARE(panel->wellOfSlot(Mac::Slot512)->objectName(), QStringLiteral("mac_512_pxImage"));
    }

    // The tab closed while the renderer is still at work: what it has queued reaches no one.
    void closedWhileRendering_data()
    {
        QTest::addColumn<bool>("destroyFirst");
        QTest::newRow("destroyed, then dropped") << true;
        QTest::newRow("dropped at once") << false;
    }
    void closedWhileRendering()
    {
        QFETCH(bool, destroyFirst);
        auto panel = makePanel();
        int filled = 0;
        // The test object is the context, not the panel. Only the first preview enters the branch:
        // release() leaves the pointer null there, and later previews just raise the count.
        connect(panel.get(), &QVPanelVC::slotFilled, this, [&] {
            if (++filled == 1) {
                if (destroyFirst)
                    panel->destroyMacIcon();
                // The panel is emitting this signal, so deleting it here would destroy the sender
                // in the middle of its own call. The deletion waits for the event loop.
                panel.release()->deleteLater();
            }
        });
        panel->startIconsGeneration();
        QTRY_VERIFY_WITH_TIMEOUT(filled >= 1, 5000);
        // Gives the loop time to carry out the deferred deletion and deliver whatever the renderer
        // still has queued.
        QTest::qWait(300);
        // Destroyed: nothing after; only dropped, it takes what came before it went.
        QVERIFY(destroyFirst ? filled == 1 : filled <= int(Mac::SlotCount));
        // Dropped before any preview came.
        auto early = makePanel();
        // Start, destroy and deletion follow each other without a turn of the event loop, so
        // anything queued by the start finds the panel gone. The wait afterwards gives such
        // leftovers the chance to run.
        early->startIconsGeneration();
        early->destroyMacIcon();
        early.reset();
        QTest::qWait(300);
    }

    void dropReRendersOneSlot_data()
    {
        // Each row pairs a well's object name with the slot expected to own it, so a swapped
        // mapping fails before anything is dropped.
        QTest::addColumn<QString>("well");
        QTest::addColumn<int>("slot");
        QTest::newRow("512@2x is the 1024 slot") << "mac_512_pxRetinaImage" << int(Mac::Slot1024);
        QTest::newRow("standard 512") << "mac_512_pxImage" << int(Mac::Slot512);
        QTest::newRow("16@2x") << "mac_16_pxRetinaImage" << int(Mac::Slot16Retina);
    }
    void dropReRendersOneSlot()
    {
        QFETCH(QString, well);
        QFETCH(int, slot);
        auto panel = startedPanel();
        QVERIFY(panel);
        QVImageWell *target = panel->wellOfSlot(slot);
        QCOMPARE(target->objectName(), well);
        const QColor before = panels::centreOf(target);
        // Both spies are made after the first ten previews are in, so their counts start at zero
        // and cover the drop alone.
        QSignalSpy filled(panel.get(), &QVPanelVC::slotFilled);
        QSignalSpy sent(panel.get(), &QVPanelVC::slotDropSent);
        QVERIFY(panels::dropImage(target, panels::solid(300, QColor(200, 30, 30))));
        // The slot is announced, and the placeholder shown, before the drop call returns. No event
        // loop turn is needed for these checks.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toInt(), slot);
        QVERIFY(panels::showsPlaceholder(target));
        QVERIFY(filled.wait(5000));
        // A short extra wait, so that a second preview, for this slot or another, would show up in
        // the count.
        QTest::qWait(50);
        QCOMPARE(filled.size(), 1);
        QCOMPARE(filled.first().first().toInt(), slot);
        const QColor after = panels::centreOf(target);
        // The limits leave room for the renderer to alter the dropped colour (200, 30, 30). The
        // source's white centre has blue at 255, so it cannot pass the limit of 80.
        QVERIFY2(after.red() > 180 && after.blue() < 80, qPrintable(after.name()));
        QVERIFY(after != before);
    }

    void maskPassesShowAndHideTheProgress()
    {
        auto panel = startedPanel();
        QVERIFY(panel);
        ProgressRecorder progress;
        // The body of the test icon starts at 5% of the side, about pixel 26 of 512. Pixel (30,
        // 30) is thus just inside its corner: painted in the plain preview, and cut once the
        // corner is rounded.
        const QColor corner = panel->wellOfSlot(Mac::Slot512)->bitmap().pixelColor(30, 30);
        panel->maskToMacIcon(kQVCornerMaskCodes.back());
        // The show state is posted inside the call; the hide state comes from a later turn of the
        // event loop when the pass ends.
        QCOMPARE(progress.states, QStringList{kQVProgressingShow});
        QTRY_COMPARE_WITH_TIMEOUT(progress.states, (QStringList{kQVProgressingShow, kQVProgressingHide}), 5000);
        // The rounded corner is cut out of the preview.
        QVERIFY(panel->wellOfSlot(Mac::Slot512)->bitmap().pixelColor(30, 30).alpha() < corner.alpha());

        // Overlapping passes show once and hide when the last has ended.
        progress.states.clear();
        // No turn of the loop lies between the two calls, so the first pass is still pending when
        // the second starts and the count reaches 2.
        panel->maskToMacIcon(kQVShapeMaskCircle);
        panel->maskToMacIcon(kQVCornerMaskCodes.front());
        QCOMPARE(panel->pendingMaskPasses(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(panel->pendingMaskPasses(), 0, 5000);
        QCOMPARE(progress.states, (QStringList{kQVProgressingShow, kQVProgressingHide}));

        // No mask: hidden again before the call returns, with the plain previews back.
        progress.states.clear();
        // Code 0 stands for no mask. Nothing is left to wait for, so both states and the restored
        // corner are checked directly after the call.
        panel->maskToMacIcon(0);
        QCOMPARE(progress.states, (QStringList{kQVProgressingShow, kQVProgressingHide}));
        QCOMPARE(panel->wellOfSlot(Mac::Slot512)->bitmap().pixelColor(30, 30), corner);

        // A pass cut short by the destroy hides what it showed.
        progress.states.clear();
        panel->maskToMacIcon(kQVShapeMaskSuperellipse);
        panel->destroyMacIcon();
        QCOMPARE(progress.states, (QStringList{kQVProgressingShow, kQVProgressingHide}));
        // Time for the cut pass to report late. A second hide would bring the list to three
        // states.
        QTest::qWait(100);
        QCOMPARE(progress.states.size(), 2);
    }

    void noProgressWithoutAPassThatEnds()
    {
        ProgressRecorder progress;
        // This panel has its plug-in but was never started, so it has no previews to mask.
        auto notStarted = makePanel();
        notStarted->maskToMacIcon(kQVShapeMaskCircle);
        QTemporaryDir empty;
        QVPlugInLoader::shared().setFolder(empty.path());
        // Must come before the panel is made, since that is when the warning appears. Qt Test also
        // fails the case if the expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no plug-in .*QVDesktopRenderer\\.so.*"));
        auto missing = makePanel();
        // Restored before the first check that could leave the function, because later cases use
        // the same loader. The panel just made stays without its plug-in.
        QVPlugInLoader::shared().setFolder(QStringLiteral(TANDREL_BUILD_DIR "/lib/tandrel/PlugIns"));
        QVERIFY(!missing->hasPlugIn());
        missing->startIconsGeneration();
        missing->maskToMacIcon(kQVCornerMaskCodes.front());
        int asked = 0;
        // Counts how often a destination is asked for. With no renderer the export commands must
        // stop before they bother the user, so the count stays 0.
        missing->setExportDestinationProvider([&](const QVPanelVC::ExportRequest &) {
            ++asked;
            return QVPanelVC::ExportDestination{empty.filePath("x"), 1};
        });
        missing->createMacIconset();
        missing->saveAsMacIcon();
        QCOMPARE(asked, 0);
        for (QVImageWell *well : missing->wells())
            QVERIFY(panels::showsPlaceholder(well));
        // The Dock preview still switches (there is nothing to show but the placeholder).
        missing->previewInDockMacIcon();
        QVERIFY(missing->isShowMacPreview());
        missing->previewInDockMacIcon();
        // The recorder was alive from the start, so this covers both the panel that was not
        // started and the one without a plug-in.
        QVERIFY(progress.states.isEmpty());
    }

    void dockPreviewIsTheApplicationIcon()
    {
        const QIcon own(QPixmap::fromImage(panels::solid(64, Qt::yellow)));
        // The window icon belongs to the whole application. Yellow does not occur in the test
        // picture, so a yellow centre shows that the own icon is back.
        QApplication::setWindowIcon(own);
        const auto iconColour = [] {
            const QImage image = QApplication::windowIcon().pixmap(64).toImage();
            return image.isNull() ? QColor() : image.pixelColor(32, 32);
        };
        auto panel = startedPanel();
        QVERIFY(panel);
        QAction *action = panel->previewInDockAction();
        QVERIFY(action->isCheckable());

        // The action and the button drive the same state: switching through one must be reflected
        // by the other, which is checked in both directions.
        action->trigger(); // the menu item
        QVERIFY(panel->isShowMacPreview());
        QCOMPARE(panel->previewMacIconInDockButton()->state(), 1);
        // The application icon is taken from the 256 slot's preview, so the two centres match
        // exactly.
        QCOMPARE(iconColour(), panels::centreOf(panel->wellOfSlot(Mac::Slot256)));

        // A drop on the 256 well: the old picture until the new preview is in.
        const QColor old = iconColour();
        QSignalSpy filled(panel.get(), &QVPanelVC::slotFilled);
        QVERIFY(panels::dropImage(panel->wellOfSlot(Mac::Slot256), panels::solid(256, QColor(20, 200, 20))));
        // Read before the event loop turns, so the new preview cannot have arrived yet.
        QCOMPARE(iconColour(), old);
        QVERIFY(filled.wait(5000));
        QTRY_VERIFY(iconColour().green() > 150);

        // Emits the button's signal directly, without a simulated click, to reach whatever the
        // panel connected to it.
        Q_EMIT panel->previewMacIconInDockButton()->triggered(panel->previewMacIconInDockButton()); // the button
        QVERIFY(!panel->isShowMacPreview());
        QVERIFY(!action->isChecked());
        QCOMPARE(iconColour(), QColor(Qt::yellow));

        // Closing the tab with the preview on puts the own icon back; so does dropping the panel.
        action->trigger();
        QVERIFY(action->isChecked());
        panel->destroyMacIcon();
        QVERIFY(!panel->isShowMacPreview());
        QCOMPARE(iconColour(), QColor(Qt::yellow));
        auto other = startedPanel();
        other->previewInDockMacIcon();
        QVERIFY(iconColour() != QColor(Qt::yellow));
        // Here destroyMacIcon is not called first: the destructor alone has to restore the icon.
        other.reset();
        QCOMPARE(iconColour(), QColor(Qt::yellow));
    }

    void exportsWriteTheirFiles_data()
    {
        // The first column picks the panel method to call, the second is the command name expected
        // in the export request.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("entryPoint"); // of the contract, which asks for the destination
        QTest::addColumn<QString>("written");    // relative to the destination
        // A negative number means the files are not counted. The icns row's 0 is not compared
        // either, since its path is a file and not a folder.
        QTest::addColumn<int>("files");
        QTest::newRow("icon set") << "createMacIconset" << "makeIconset" << "." << 10;
        QTest::newRow("app icon set") << "createMacAppIconset" << "makeAppIconset" << "AppIcon.appiconset" << 11;
        QTest::newRow("icns") << "createMacICNS" << "makeICNS" << "" << 0;
        QTest::newRow("folder with icon") << "createMacFolderWithIcon" << "makeFolderWithIcon" << "." << -1;
        QTest::newRow("icon on a folder") << "setMacIconOnFolder" << "makeIconForFolder" << "." << -1;
        QTest::newRow("image set") << "saveAsMacIcon" << "makeImageFromIcon" << "." << 10;
    }
    void exportsWriteTheirFiles()
    {
        QFETCH(QString, command);
        QFETCH(QString, entryPoint);
        QFETCH(QString, written);
        QFETCH(int, files);
        // Declared before the panel and so destroyed after it: the panel's services append to the
        // catcher's list, which has to outlive the panel.
        panels::CompletionCatcher catcher;
        QTemporaryDir dir;
        auto panel = startedPanel();
        QVERIFY(panel);
        QString destination;
        QVPanelVC::ExportRequest asked;
        // Stands in for the save dialog: it keeps the request for the checks below and answers
        // with the folder itself or with a new name inside it, depending on the kind asked for.
        panel->setExportDestinationProvider([&](const QVPanelVC::ExportRequest &request) {
            asked = request;
            destination = request.kind == QVPanelVC::ExportRequest::Kind::ExistingFolder
                              ? dir.path()
                              : dir.filePath(request.suggestedName);
            return QVPanelVC::ExportDestination{destination, 1};
        });
        QSignalSpy done(panel.get(), &QVPanelVC::exportCompleted);
        QSignalSpy sounds(panel.get(), &QVPanelVC::exportSoundRequested);
        if (command == QLatin1String("createMacIconset")) panel->createMacIconset();
        if (command == QLatin1String("createMacAppIconset")) panel->createMacAppIconset();
        if (command == QLatin1String("createMacICNS")) panel->createMacICNS();
        if (command == QLatin1String("createMacFolderWithIcon")) panel->createMacFolderWithIcon();
        if (command == QLatin1String("setMacIconOnFolder")) panel->setMacIconOnFolder();
        if (command == QLatin1String("saveAsMacIcon")) panel->saveAsMacIcon();
        // The provider runs inside the command, so the request is already filled in. A misspelt
        // command in the table would call nothing and fail here with an empty name.
        QCOMPARE(asked.command, entryPoint);
        QVERIFY(done.wait(20000));
        // The signal's argument tells whether the export failed: false here, true in the failure
        // cases.
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(catcher.events, QStringList{"CreateIcon"});
        QCOMPARE(sounds.size(), 1);
        // With "." the path becomes the destination followed by "/.", which exists only if the
        // destination is a folder. cleanPath takes the "/." off again for the message.
        const QString path = written.isEmpty() ? destination : QDir(destination).filePath(written);
        // No notification server here: the panel's line says where the files went.
        QCOMPARE(panel->exportMessage(), QStringLiteral("Exported to “%1”.").arg(QDir::cleanPath(path)));
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        if (files >= 0 && QFileInfo(path).isDir())
            QCOMPARE(filesIn(path).size(), files);
        // A rough lower bound that rules out an empty or header-only file.
        if (command == QLatin1String("createMacICNS"))
            QVERIFY(QFileInfo(path).size() > 1000);
    }

    void exportFailureIsToldAndQuiet_data()
    {
        QTest::addColumn<QString>("where"); // "full", "read-only", or "file" for a file in the way
        QTest::addColumn<QString>("line");
        QTest::newRow("full disk") << "full" << "The export failed: the disk is full.";
        QTest::newRow("read-only disk") << "read-only" << "The export failed: “%1” is on a read-only disk.";
        QTest::newRow("a file in the way") << "file" << "The export failed: “%1” is not a folder.";
    }
    void exportFailureIsToldAndQuiet()
    {
        QFETCH(QString, where);
        QFETCH(QString, line);
        panels::CompletionCatcher catcher;
        QTemporaryDir dir;
        TinyDisk disk(4 * 1024 * 1024);
        QString folder = disk.path();
        // Tested first because this case needs no mounted disk, so it still runs where the small
        // disk cannot be set up and the other two rows are skipped.
        if (where == QLatin1String("file")) {
            folder = dir.filePath("file");
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (!disk.isMounted()) {
            QSKIP(qPrintable(disk.whyNot()));
        } else {
            QVERIFY(where == QLatin1String("full") ? disk.leaveFree(0) : disk.makeReadOnly());
        }
        auto panel = startedPanel();
        QVERIFY(panel);
        panel->setExportDestinationProvider([&](const QVPanelVC::ExportRequest &) {
            // The destination lies inside the prepared folder, so creating it is what fails: no
            // room, no write permission, or a parent that is a plain file.
            return QVPanelVC::ExportDestination{QDir(folder).filePath("Icon.iconset"), 1};
        });
        QSignalSpy done(panel.get(), &QVPanelVC::exportCompleted);
        QSignalSpy sounds(panel.get(), &QVPanelVC::exportSoundRequested);
        // Accepts one warning with any text, and also demands it: a failed export that logs
        // nothing fails the case.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        panel->createMacIconset();
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(sounds.size(), 0);
        // A failed export must neither ask for the sound nor fire the rating event.
        QVERIFY(catcher.events.isEmpty());
        // Only lines with a %1 take the folder. Calling arg() on the full-disk line, which has no
        // place marker, would make Qt print a warning of its own.
        QCOMPARE(panel->exportMessage(), line.contains(QLatin1String("%1")) ? line.arg(folder) : line);
        // A failed export has to leave no partial files behind. In the row with the file in the
        // way, the disk was not the target and is simply still empty.
        if (disk.isMounted())
            QCOMPARE(disk.contents(), QStringList());
    }

    // The line has a row of its own under the export buttons, there before any export: however
    // long, it is cut in the middle (the whole of it in the tooltip) and leaves the buttons as
    // they were.
    void longLineLeavesTheButtonsAlone()
    {
        // The name of 250 characters stays under the usual limit of 255 bytes for one path
        // component, yet makes the message far wider than the panel.
        QTemporaryDir dir;
        // A file in the way, in a folder of a long name.
        const QString longFolder = dir.filePath(QString(250, u'x'));
        QVERIFY(QDir().mkpath(longFolder));
        QFile blocker(QDir(longFolder).filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto panel = startedPanel();
        QVERIFY(panel);
        panel->resize(760, 700);
        panel->show();
        // Geometry is only meaningful once the window is shown and laid out, so the button's place
        // is recorded after this.
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        auto *button = panel->findChild<QWidget *>(QStringLiteral("saveAsMacIconButton"));
        auto *label = panel->findChild<QLabel *>(QStringLiteral("exportMessageLabel"));
        QVERIFY(button && label);
        QTest::qWait(50); // the layout settles
        const QRect buttonBefore = button->geometry();
        // A path below a plain file: no folder can be made there, and the error message carries
        // the long name.
        const QString deep = blocker.fileName() + QStringLiteral("/Icon.iconset");
        panel->setExportDestinationProvider([&](const QVPanelVC::ExportRequest &) {
            return QVPanelVC::ExportDestination{deep, 1};
        });
        QSignalSpy done(panel.get(), &QVPanelVC::exportCompleted);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        panel->createMacIconset();
        QVERIFY(done.wait(10000));
        QVERIFY(panel->exportMessage().startsWith(QStringLiteral("The export failed: ")));
        QTRY_VERIFY(label->isVisible());
        QTest::qWait(50); // the layout settles
        QVERIFY(label->geometry().top() >= button->geometry().bottom());
        QCOMPARE(button->geometry(), buttonBefore); // neither squeezed nor moved
        QVERIFY(label->geometry().right() <= panel->width());
        // The character is the ellipsis put in place of the part cut out.
        QVERIFY(label->text().contains(QChar(0x2026))); // cut in the middle
        QCOMPARE(label->toolTip(), panel->exportMessage());
    }

    // With a notification server to tell where the files went, the panel says nothing.
    void successIsAnnouncedOnce()
    {
        FakeNotificationServer server;
        QString error;
        // The fake server may be unable to start on this machine; that says nothing about the
        // panel, so the case is skipped.
        if (!server.start(&error))
            QSKIP(qPrintable(error));
        panels::CompletionCatcher catcher;
        QTemporaryDir dir;
        auto panel = startedPanel();
        QVERIFY(panel);
        panel->setExportDestinationProvider([&](const QVPanelVC::ExportRequest &) {
            return QVPanelVC::ExportDestination{dir.filePath("Icon.icns"), 1};
        });
        QSignalSpy done(panel.get(), &QVPanelVC::exportCompleted);
        // The server has to be noticed before the export starts, otherwise the panel would tell of
        // the export in its own line.
        QTRY_VERIFY(platform::UserNotificationCenter::defaultCenter()->hasNotificationServer());
        panel->createMacICNS();
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(panel->exportMessage().isEmpty());
        // The notification may reach the server after the completion signal, hence the repeated
        // check.
        QTRY_COMPARE(server.notifyCalls().size(), 1);
        server.stop();
    }

    void settingsOfferTheShippedMasks()
    {
        QVMacSettingsVC settings;
        // Takes the panel's place as the delegate and keeps the codes in the order they arrive.
        struct Recorder : QVMacSettingsVCDelegate {
            QList<int> codes;
            void maskToMacIcon(int code) override { codes << code; }
        } recorder;
        settings.setDelegate(&recorder);
        const auto tags = [](QVButtonGroup *group) {
            QList<int> list;
            for (QVButton *button : group->buttons())
                list << button->groupTag();
            return list;
        };
        // Compares order as well as content: the buttons must follow the code lists one for one.
        QCOMPARE(tags(settings.roundGroup()), QList<int>(kQVCornerMaskCodes.begin(), kQVCornerMaskCodes.end()));
        QCOMPARE(tags(settings.maskGroup()), QList<int>(kQVShapeMaskCodes.begin(), kQVShapeMaskCodes.end()));
        // A click toggles the button, then the group's rule and action run.
        const auto click = [](QVButtonGroup *group, int tag) {
            for (QVButton *button : group->buttons()) {
                if (button->groupTag() == tag) {
                    button->setState(button->state() == 1 ? 0 : 1);
                    group->clickOnButton(button);
                }
            }
        };
        click(settings.roundGroup(), 20);
        click(settings.maskGroup(), kQVShapeMaskSuperellipse);
        // A tag of -1 means no button is selected. Choosing a shape has cleared the corner group,
        // so the two kinds of mask exclude each other.
        QCOMPARE(settings.roundGroup()->tagOfSelectedSegment(), -1);
        click(settings.maskGroup(), kQVShapeMaskSuperellipse); // off again: no mask
        click(settings.roundGroup(), 5);
        // Four clicks give four codes: corner 20, the shape, 0 when the shape is switched off,
        // then corner 5. Clearing the other group sends no code of its own.
        QCOMPARE(recorder.codes, (QList<int>{20, kQVShapeMaskSuperellipse, 0, 5}));
        QCOMPARE(settings.maskGroup()->tagOfSelectedSegment(), -1);
        QCOMPARE(settings.roundGroup()->tagOfSelectedSegment(), 5);
    }

    void settingsPopoverBelowItsButtonKeepsItsPage()
    {
        auto panel = startedPanel();
        QVERIFY(panel);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        panel->showSettingsPopover(panel->settingsButton());
        QVPopover *popover = panel->settingsPopover();
        QVERIFY(popover && popover->isVisible());
        QCOMPARE(popover->edge(), QVPopover::Edge::Below);
        // The popover is a window, so its geometry is in screen coordinates and the button's
        // origin has to be mapped to them first.
        QVERIFY(popover->geometry().top() > panel->settingsButton()->mapToGlobal(QPoint(0, 0)).y());
        QVMacSettingsVC *settings = panel->settingViewController();
        // The cast gives both sides the same pointer type, as QCOMPARE requires, and adjusts the
        // address to the delegate base.
        QCOMPARE(settings->delegate(), static_cast<QVMacSettingsVCDelegate *>(panel.get()));
        settings->showMaskView();
        // Checked repeatedly, since the page may only be put in place after the switch has run its
        // course.
        QTRY_VERIFY(settings->maskSettingsView()->parentWidget() == settings->generalSettingsView());
        popover->close();
        QTRY_VERIFY(!panel->settingsPopover());
        panel->showSettingsPopover(panel->settingsButton());
        // Closing discards the popover but not its content. The second popover gets the same
        // settings controller, which is why the chosen page is still there.
        QCOMPARE(panel->settingsPopover()->content(), settings);
        QCOMPARE(settings->maskSettingsView()->parentWidget(), settings->generalSettingsView());
    }

    void sizePagesSwitchByGroupTag()
    {
        // The renderer is not started: switching pages does not depend on previews.
        auto panel = makePanel();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QCOMPARE(panel->macStandardIconView()->parentWidget(), panel->generalMacIconView());
        auto *group = panel->findChild<QVButtonGroup *>(QStringLiteral("sizePageGroup"));
        QVButton *retina = group->buttons().at(1);
        // Sets the state first and then reports the click to the group, the same order as in the
        // settings case.
        retina->setState(1);
        group->clickOnButton(retina);
        QTRY_VERIFY(panel->macRetinaIconView()->parentWidget() == panel->generalMacIconView());
        // The page in view is the one parented to the general view; the page switched away ends
        // with no parent.
        QTRY_VERIFY(!panel->macStandardIconView()->parentWidget());
    }

    // Generate's share of the road for one tab: the panel made, its view loaded and shown, the
    // start, until the tenth preview is painted, for a 1024 x 1024 source; and the longest the
    // event loop went without a turn meanwhile.
    void startToAllPreviews()
    {
        const QImage source = panels::icon(1024);
        { auto warm = startedPanel(source); QVERIFY(warm); }
        // One entry per run. The panel is made anew each time, after a run outside the measurement
        // has loaded what is needed only once.
        QList<qint64> totals;
        QList<qint64> starts;
        qint64 longestGap = 0;
        for (int run = 0; run < 7; ++run) {
            QElapsedTimer clock;
            QElapsedTimer tick;
            QTimer ticker;
            // With interval 0 the timer fires on every turn of the event loop, so the time between
            // two firings is how long the loop was held up.
            ticker.setInterval(0);
            connect(&ticker, &QTimer::timeout, [&] { longestGap = std::max(longestGap, tick.restart()); });
            clock.start();
            // Started before the panel is made, so the first gap includes making and showing it.
            // The maximum is kept over all seven runs.
            tick.start();
            ticker.start();
            auto panel = makePanel(source);
            panel->resize(900, 700);
            panel->show();
            int filled = 0;
            connect(panel.get(), &QVPanelVC::slotFilled, panel.get(), [&] {
                // repaint() paints before it returns, so the painting happens before the count is
                // seen by the wait below and is part of the time.
                if (++filled == Mac::SlotCount)
                    panel->repaint(); // shown: painted with every preview in
            });
            // Splits the total: if making and showing take 120 ms and the tenth preview is in at
            // 300 ms, totals gets 300 and starts 180.
            const qint64 startedAt = clock.elapsed();
            panel->startIconsGeneration();
            QVERIFY(QTest::qWaitFor([&] { return filled >= Mac::SlotCount; }, 10000));
            totals << clock.elapsed();
            starts << clock.elapsed() - startedAt;
            ticker.stop();
        }
        // Sorted so that the median is the middle entry: with seven runs, 7 / 2 gives index 3,
        // with three values on each side.
        std::sort(totals.begin(), totals.end());
        std::sort(starts.begin(), starts.end());
        qInfo("panel made to ten previews shown: median %lld ms (best %lld, worst %lld); from the start "
              "alone: median %lld ms; longest event-loop gap %lld ms",
              totals.at(totals.size() / 2), totals.first(), totals.last(), starts.at(starts.size() / 2), longestGap);
        // Loose bounds: the machine is shared; the figures are what counts.
        QVERIFY(totals.at(totals.size() / 2) < 1000);
        QVERIFY(longestGap < 500);
    }
};

// Supplies main() with an application object and runs the private slots in the order they are
// declared. The moc file has to be included because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(tst_QVMacVC)
#include "tst_QVMacVC.moc"
