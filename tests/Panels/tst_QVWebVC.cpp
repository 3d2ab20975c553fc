// The panels' shared lifecycle, through the web panel hosting a renderer written here: what
// reaches the renderer and in which order, drops and their twins, exports and their ends, a
// missing plug-in, and teardown in its awkward moments.

#include "PanelTestSupport.h"
#include "QVImageWell.h"
#include "QVPopover.h"
#include "QVWebIconsFactory.h"
#include "QVWebSettingsVC.h"
#include "QVWebVC.h"
#include "QVImageButton.h"
#include "QVButton.h"

#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using Web = QVWebIconsInterface;

namespace {

// Records every call; the test plays the renderer's deliveries and completions itself.
class FakeWebRenderer : public QVWebIconsInterface {
public:
    // Counts the renderers that exist, whoever owns them. A test can ask it after a release, when
    // its own pointer to the renderer is no longer valid, and cleanup() uses it to catch a leak.
    static inline int alive = 0;
    // Kept in call order. Tests compare the whole list to check a sequence, or clear it first to
    // look at a single step.
    QStringList calls;
    QList<QPair<Slot, QImage>> slotImages;
    QList<QPair<QString, ExportCompletion>> exports; // destination, completion
    // Not owned. Tests deliver previews through it, just as a renderer would.
    QVWebIconsDelegate *m_delegate = nullptr;
    bool running = false;
    // Runs from the destructor's body, when the members still exist, so the hook may read calls.
    std::function<void()> onDestroy;

    FakeWebRenderer() { ++alive; }
    ~FakeWebRenderer() override
    {
        --alive;
        if (onDestroy)
            onDestroy();
    }

    void setDetectThreadIsRun(bool on) override
    {
        running = on;
        // The bool is written as a number, giving "detect 1" or "detect 0".
        calls << QStringLiteral("detect %1").arg(on);
    }
    bool detectThreadIsRun() const override { return running; }
    quint32 iconsPrepareStatus() const override { return 0; }
    void setScreenScaleProvider(ScreenScaleProvider) override {}
    void sendUserNotificationWithPath(const QString &, const QString &) override {}
    void setExportDestinationProvider(ExportDestinationProvider provider) override { m_provider = std::move(provider); }
    ExportOutcome lastExportOutcome() const override { return outcome; }
    void setDelegate(QVWebIconsDelegate *delegate) override
    {
        m_delegate = delegate;
        // Taking the delegate away gets its own text, so teardown tests can see when the panel cut
        // the renderer off.
        calls << (delegate ? QStringLiteral("delegate") : QStringLiteral("delegate null"));
    }
    QVWebIconsDelegate *delegate() const override { return m_delegate; }
    void setMainImage(const platform::Image &) override { calls << QStringLiteral("image"); }
    platform::Image mainImage() const override { return {}; }
    void prepareWebIcons() override { calls << QStringLiteral("start"); }
    void prepareWebIcon(Slot slot, const platform::Image &image) override
    {
        calls << QStringLiteral("slot %1").arg(kSlots[slot].name);
        // A null image has no representation to take the first of, so it is recorded as a null
        // QImage.
        slotImages.append({slot, image.isNull() ? QImage() : image.representations().first().bitmap});
    }
    std::shared_ptr<QVIconPrototype> prototype(Slot) const override { return {}; }
    // As the renderer's entry points do: the destination asked for, then the export (or a cancel).
    void makeWebIcons(ExportCompletion completion) override { entryPoint("makeWebIcons", Export::WebClips, std::move(completion)); }
    void makeFavicon(ExportCompletion completion) override { entryPoint("makeFavicon", Export::Favicon, std::move(completion)); }
    // Asks the provider for a destination, then exports there. Without a provider the destination
    // stays empty, which ends the same way as a cancel.
    void entryPoint(const char *command, Export kind, ExportCompletion completion)
    {
        ExportRequest request;
        request.command = QLatin1String(command);
        const ExportDestination destination = m_provider ? m_provider(request) : ExportDestination();
        if (destination.path.isEmpty()) {
            // A cancel also completes with true. The emptied outcome is what tells it from a
            // failure: the panel finds no error text and shows no message.
            outcome = {};
            completion(true);
            return;
        }
        exportAt(kind, destination.path, std::move(completion));
    }
    // Only stores the completion. The test ends the export itself, when it likes and as it likes,
    // by calling exports.at(i).second with false for success or true for failure.
    void exportAt(Export kind, const QString &destination, ExportCompletion completion) override
    {
        calls << QStringLiteral("export %1").arg(kind == Export::WebClips ? "clips" : "favicon");
        exports.append({destination, std::move(completion)});
    }
    bool prepareWebClipFrom(const QVIconPrototype &, const QString &) override { return false; }

    ExportOutcome outcome; // what the completion reads
    ExportDestinationProvider m_provider;
};

class FakeWebFactory : public QObject, public QVWebIconsFactory {
    Q_OBJECT
    Q_INTERFACES(QVWebIconsFactory)

public:
    // Not owned: create() gives the renderer to its caller. The pointer is valid only until that
    // owner lets the renderer go, and a second panel's renderer replaces it.
    FakeWebRenderer *last = nullptr;
    std::unique_ptr<QVWebIconsInterface> create() override
    {
        auto renderer = std::make_unique<FakeWebRenderer>();
        // Taken before the return moves the ownership out.
        last = renderer.get();
        return renderer;
    }
};

// Plays a complete round of previews, each a plain picture of the slot's own size. The delegate
// has one method per slot and no common entry, hence the switch. The fifteen slots named here fill
// nineteen wells, since some slots are shown twice.
void deliverAll(QVWebIconsDelegate *delegate, QColor colour)
{
    for (int slot = 0; slot < Web::SlotCount; ++slot) {
        const platform::Image image(panels::solid(Web::kSlots[size_t(slot)].size, colour));
        switch (Web::Slot(slot)) {
        case Web::Slot114: delegate->image_114GC(image); break;
        case Web::Slot57: delegate->image_57GC(image); break;
        case Web::Slot120: delegate->image_120GC(image); break;
        case Web::Slot144: delegate->image_144GC(image); break;
        case Web::Slot72: delegate->image_72GC(image); break;
        case Web::Slot152: delegate->image_152GC(image); break;
        case Web::Slot76: delegate->image_76GC(image); break;
        case Web::Slot128: delegate->image_128GC(image); break;
        case Web::Slot48: delegate->image_48GC(image); break;
        case Web::Slot32: delegate->image_32GC(image); break;
        case Web::Slot16: delegate->image_16GC(image); break;
        case Web::Slot180: delegate->image_180GC(image); break;
        case Web::Slot24: delegate->image_24GC(image); break;
        case Web::Slot256: delegate->image_256GC(image); break;
        case Web::Slot167: delegate->image_167GC(image); break;
        // Never reached by the loop. It is listed so that the switch needs no default and a
        // compiler can warn when a new slot has no case.
        case Web::SlotCount: break;
        }
    }
}

} // namespace

// Runs a real QVWebVC against FakeWebRenderer, with the test playing the renderer's side. The
// usual path is loadedPanel(), startIconsGeneration(), then deliverAll() through the delegate the
// panel set, after which drops and exports reach the fake and show up in its lists. The loader is
// shared by the whole process, so init() and cleanup() put the factory in and take it out around
// each test.
class tst_QVWebVC : public QObject {
    Q_OBJECT

    FakeWebFactory m_factory;

    // Loads the view but does not start. The renderer has been created by then and has received no
    // calls, so a test can still act before the start.
    std::unique_ptr<QVWebVC> loadedPanel()
    {
        auto panel = std::make_unique<QVWebVC>();
        panel->setMainWebImage(platform::Image(panels::icon(512)));
        panel->loadView();
        panel->resize(800, 600);
        return panel;
    }
    // The renderer created last. Once a panel has been destroyed, tests go through alive or a
    // pointer saved earlier, and not through this.
    FakeWebRenderer *renderer() const { return m_factory.last; }

private Q_SLOTS:
    void init() { QVPlugInLoader::shared().inject(QVTargets::target(QVTargets::Web).module, &m_factory); }
    void cleanup()
    {
        QVPlugInLoader::shared().inject(QVTargets::target(QVTargets::Web).module, nullptr);
        // The test without a plug-in points the loader at a temporary folder that is gone by now.
        QVPlugInLoader::shared().setFolder(QString());
        QTest::qWait(1); // renderers released later go now
        // Fails the test that has just run if one of its renderers was never released.
        QCOMPARE(FakeWebRenderer::alive, 0);
    }

    void startsOnceInContractOrder()
    {
        auto panel = loadedPanel();
        QCOMPARE(panel->wells().size(), 19);
        for (QVImageWell *well : panel->wells())
            QVERIFY(panels::showsPlaceholder(well));
        // Loading the view alone must not touch the renderer.
        QVERIFY(renderer()->calls.isEmpty());
        panel->startIconsGeneration();
        panel->startIconsGeneration(); // the tab shown again
        // The delegate and the picture have to be in place before "start": a renderer without a
        // delegate has nobody to give its previews to. The second start leaves no trace.
        QCOMPARE(renderer()->calls, (QStringList{"delegate", "image", "detect 1", "start"}));
        QVERIFY(panel->isStartingGenerationComplete());
        // Started is not the same as ready. Until previews arrive, drops are not sent.
        QVERIFY(!panel->isReadyGenerate());
    }

    void previewsFillEveryWellOfTheirSlotAndSendNothing()
    {
        auto panel = loadedPanel();
        panel->startIconsGeneration();
        renderer()->calls.clear();
        deliverAll(renderer()->delegate(), Qt::red);
        // A preview put into a well must not count as a drop. It would be sent back to the
        // renderer, which would answer with another preview.
        QVERIFY(renderer()->calls.isEmpty());
        for (QVImageWell *well : panel->wells())
            QCOMPARE(panels::centreOf(well), QColor(Qt::red));
        // The twins show the same slot.
        QCOMPARE(panel->faviconWell(32)->bitmap(), panel->webIconWell(32)->bitmap());
        // The well keeps the picture in the slot's full size, however large it is drawn on the
        // page.
        QCOMPARE(panel->faviconWell(128)->bitmap().size(), QSize(128, 128));
        QCOMPARE(panel->faviconWell(256)->bitmap().size(), QSize(256, 256));
    }

    void dropBeforeTheFirstPreviewIsNotSent()
    {
        auto panel = loadedPanel();
        panel->startIconsGeneration();
        // The well accepts the picture although the panel is not ready to send it.
        QVERIFY(panels::dropImage(panel->webIconWell(114), panels::solid(40, Qt::green)));
        QCOMPARE(renderer()->slotImages.size(), 0);
        // The picture stays until the slot's own preview replaces it.
        QCOMPARE(panels::centreOf(panel->webIconWell(114)), QColor(Qt::green));
        renderer()->delegate()->image_114GC(platform::Image(panels::solid(114, Qt::red)));
        QCOMPARE(panels::centreOf(panel->webIconWell(114)), QColor(Qt::red));
    }

    void dropSendsItsSlotOnce_data()
    {
        QTest::addColumn<bool>("favicon");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("placeholders"); // wells that wait for the new preview
        // Both wells of slot 32 go back to the placeholder, though the user dropped on only one.
        QTest::newRow("favicon 32, twin of a web clip") << true << 32 << int(Web::Slot32) << 2;
        QTest::newRow("web clip 128, twin of a favicon") << false << 128 << int(Web::Slot128) << 2;
        QTest::newRow("favicon 24, alone") << true << 24 << int(Web::Slot24) << 1;
        QTest::newRow("favicon 256, alone") << true << 256 << int(Web::Slot256) << 1;
        QTest::newRow("web clip 167, alone") << false << 167 << int(Web::Slot167) << 1;
    }
    void dropSendsItsSlotOnce()
    {
        QFETCH(bool, favicon);
        QFETCH(int, pixels);
        QFETCH(int, slot);
        QFETCH(int, placeholders);
        auto panel = loadedPanel();
        panel->startIconsGeneration();
        // Makes the panel ready. Without this round the drop would stay in the well unsent.
        deliverAll(renderer()->delegate(), Qt::red);
        QVImageWell *well = favicon ? panel->faviconWell(pixels) : panel->webIconWell(pixels);
        QVERIFY(panels::dropImage(well, panels::solid(40, Qt::green)));
        // One drop, one call, even when the slot has two wells.
        QCOMPARE(renderer()->slotImages.size(), 1);
        QCOMPARE(int(renderer()->slotImages.first().first), slot);
        // The middle of the 40 by 40 picture that was dropped, so it is the user's picture that
        // was sent and not the red preview.
        QCOMPARE(renderer()->slotImages.first().second.pixelColor(20, 20), QColor(Qt::green));
        // For favicon 32 this ends at 2, and the other seventeen wells must still be red.
        int waiting = 0;
        for (QVImageWell *each : panel->wells()) {
            if (panels::showsPlaceholder(each))
                ++waiting;
            else
                QCOMPARE(panels::centreOf(each), QColor(Qt::red));
        }
        QCOMPARE(waiting, placeholders);
        // The panel's own list of the slot's wells agrees with what is seen on the page.
        QCOMPARE(panel->wellsOfSlot(slot).size(), placeholders);
    }

    void whatAWellTakes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("image data") << "data" << true;
        QTest::newRow("local PNG file") << "file" << true;
        QTest::newRow("PNG bytes") << "bytes" << true;
        QTest::newRow("remote address") << "remote" << false;
        QTest::newRow("text") << "text" << false;
        QTest::newRow("local file that is no image") << "junk" << false;
    }
    void whatAWellTakes()
    {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        // Declared before the panel, so the folder is removed only after the panel is gone.
        QTemporaryDir dir;
        auto panel = loadedPanel();
        panel->startIconsGeneration();
        deliverAll(renderer()->delegate(), Qt::red);
        QMimeData mime;
        const QImage green = panels::solid(40, Qt::green);
        if (kind == QLatin1String("data")) {
            mime.setImageData(green);
        } else if (kind == QLatin1String("file")) {
            QVERIFY(green.save(dir.filePath("drop.png")));
            mime.setUrls({QUrl::fromLocalFile(dir.filePath("drop.png"))});
        } else if (kind == QLatin1String("bytes")) {
            // The file serves only to produce encoded PNG bytes. The well gets the bytes
            // themselves, under their MIME type.
            QVERIFY(green.save(dir.filePath("drop.png")));
            QFile file(dir.filePath("drop.png"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            mime.setData(QStringLiteral("image/png"), file.readAll());
        } else if (kind == QLatin1String("remote")) {
            // Refused as it stands: only local files are taken from a URL.
            mime.setUrls({QUrl(QStringLiteral("https://example.org/icon.png"))});
        } else if (kind == QLatin1String("junk")) {
            QFile file(dir.filePath("drop.png"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The name ends in .png but the content cannot be decoded, so accepting by name alone
            // would fail this row.
            file.write("not a picture");
            file.close();
            mime.setUrls({QUrl::fromLocalFile(dir.filePath("drop.png"))});
            // More than a filter: the test also fails if no warning comes, so the failed decoding
            // has to be reported.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        } else {
            mime.setText(QStringLiteral("hello"));
        }
        panels::dropOn(panel->webIconWell(57), &mime);
        // Files and encoded data are decoded off the main thread.
        QTRY_VERIFY(!panel->webIconWell(57)->isDropPending());
        // A refused drop sends nothing, and the well keeps its red preview.
        QCOMPARE(renderer()->slotImages.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(renderer()->slotImages.first().second.pixelColor(5, 5), QColor(Qt::green));
        else
            QCOMPARE(panels::centreOf(panel->webIconWell(57)), QColor(Qt::red));
    }

    void aClearedWellSendsNothing()
    {
        auto panel = loadedPanel();
        // The keys below go to widgets in a window, so the panel has to be shown.
        panel->show();
        panel->startIconsGeneration();
        deliverAll(renderer()->delegate(), Qt::red);
        QVImageWell *well = panel->webIconWell(152);
        // Delete empties the well. An empty well is no new picture, so there is nothing for the
        // renderer to work on.
        QTest::keyClick(well, Qt::Key_Delete);
        QVERIFY(well->image().isNull());
        QTest::keyClick(panel->faviconWell(16), Qt::Key_Backspace);
        QCOMPARE(renderer()->slotImages.size(), 0);
        // Searches the call log as well as the recorded pictures, so a call with a null image
        // would be caught too.
        QVERIFY(renderer()->calls.filter(QStringLiteral("slot")).isEmpty());
    }

    void exportSuccessPlaysTheSoundAndFiresTheEventOnce_data()
    {
        QTest::addColumn<QString>("sound");
        QTest::newRow("Complete") << QStringLiteral("Complete");
        QTest::newRow("a system sound") << QStringLiteral("Glass");
        // Without a sound the event still fires; only the signal is missing.
        QTest::newRow("no sound chosen") << QString();
    }
    void exportSuccessPlaysTheSoundAndFiresTheEventOnce()
    {
        QFETCH(QString, sound);
        panels::CompletionCatcher catcher(sound);
        QTemporaryDir dir;
        auto panel = loadedPanel();
        QStringList asked;
        panel->setExportDestinationProvider([&](const QVPanelVC::ExportRequest &request) {
            asked << request.command;
            // The path ends in the command, so the check further down can tell which request a
            // stored export belongs to.
            return QVPanelVC::ExportDestination{dir.filePath(request.command), 1};
        });
        panel->startIconsGeneration();
        deliverAll(renderer()->delegate(), Qt::red);
        QSignalSpy sounds(panel.get(), &QVPanelVC::exportSoundRequested);
        panel->createWebClip();
        panel->createFavicon();
        QCOMPARE(asked, (QStringList{"makeWebIcons", "makeFavicon"}));
        // Both exports have begun and neither has ended, since the fake only stores the
        // completions.
        QCOMPARE(renderer()->calls.filter(QStringLiteral("export")), (QStringList{"export clips", "export favicon"}));
        QCOMPARE(renderer()->exports.at(0).first, dir.filePath("makeWebIcons"));
        // Only the first export ends, with success. One event and at most one sound are due,
        // although a second export is still open.
        renderer()->exports.at(0).second(false);
        QCOMPARE(catcher.events, QStringList{"CreateIcon"});
        QCOMPARE(sounds.size(), sound.isEmpty() ? 0 : 1);
        if (!sound.isEmpty())
            QCOMPARE(sounds.first().first().toString(), sound);
        QVERIFY(panel->exportMessage().isEmpty());
    }

    void exportFailureTellsTheUserAndStaysQuiet()
    {
        panels::CompletionCatcher catcher;
        auto panel = loadedPanel();
        panel->setExportDestinationProvider([](const QVPanelVC::ExportRequest &) {
            // Nothing is written there: the fake records the path and the test decides how the
            // export ends.
            return QVPanelVC::ExportDestination{QStringLiteral("/nowhere/Favicon"), 1};
        });
        panel->startIconsGeneration();
        QSignalSpy sounds(panel.get(), &QVPanelVC::exportSoundRequested);
        QSignalSpy done(panel.get(), &QVPanelVC::exportCompleted);
        panel->createFavicon();
        // Has to be set before the completion is called, because the panel reads the outcome while
        // handling it.
        renderer()->outcome = {QString(), QStringLiteral("the disk is full")};
        renderer()->exports.at(0).second(true);
        // exportCompleted reports the end of an export and not its success, so it comes after a
        // failure too.
        QCOMPARE(done.size(), 1);
        QCOMPARE(sounds.size(), 0);
        QVERIFY(catcher.events.isEmpty());
        QCOMPARE(panel->exportMessage(), QStringLiteral("The export failed: the disk is full."));
        // The panel is never shown here, so isVisible() would be false whatever the label's state.
        // isVisibleTo() asks whether the label would appear together with the panel.
        QVERIFY(panel->findChild<QLabel *>(QStringLiteral("exportMessageLabel"))->isVisibleTo(panel.get()));
        // The next export starts with the line cleared.
        panel->createFavicon();
        QVERIFY(panel->exportMessage().isEmpty());
    }

    void cancelledExportSendsNothingAndSaysNothing()
    {
        panels::CompletionCatcher catcher;
        auto panel = loadedPanel();
        // An empty path is how the provider says that the user cancelled.
        panel->setExportDestinationProvider([](const QVPanelVC::ExportRequest &) { return QVPanelVC::ExportDestination{}; });
        panel->startIconsGeneration();
        QSignalSpy done(panel.get(), &QVPanelVC::exportCompleted);
        panel->createWebClip();
        QVERIFY(renderer()->exports.isEmpty());
        // The command still comes to an end, once. Unlike a failure it leaves no error text, so
        // the message stays empty.
        QCOMPARE(done.size(), 1);
        QVERIFY(panel->exportMessage().isEmpty());
        QVERIFY(catcher.events.isEmpty());
    }

    void missingPlugInLeavesPlaceholdersAndInertCommands()
    {
        QVPlugInLoader::shared().inject(QVTargets::target(QVTargets::Web).module, nullptr);
        QTemporaryDir empty;
        // An existing but empty folder, so the search on disk finds nothing either.
        QVPlugInLoader::shared().setFolder(empty.path());
        // The loader has to name the file it looked for; the test fails if this warning does not
        // come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no plug-in .*/QVWebRenderer\\.so.*"));
        // Cleared so that the last check can prove that no renderer was created.
        m_factory.last = nullptr;
        auto panel = loadedPanel();
        QVERIFY(!panel->hasPlugIn());
        int asked = 0;
        panel->setExportDestinationProvider([&](const QVPanelVC::ExportRequest &) {
            ++asked;
            return QVPanelVC::ExportDestination{empty.filePath("x"), 1};
        });
        panel->startIconsGeneration();
        QVERIFY(panels::dropImage(panel->webIconWell(76), panels::solid(40, Qt::green)));
        panel->createWebClip();
        panel->createFavicon();
        // Without a renderer the user is not even asked where to export.
        QCOMPARE(asked, 0);
        // Tearing down a panel that never had a renderer must work as well.
        panel->destroyWebIcon();
        int placeholders = 0;
        for (QVImageWell *well : panel->wells())
            placeholders += panels::showsPlaceholder(well);
        // Nineteen wells less the one that kept the dropped picture. The drop was not sent, so no
        // well went back to waiting for it.
        QCOMPARE(placeholders, 18); // all but the one the user dropped on
        QVERIFY(m_factory.last == nullptr);
    }

    void destroyCutsTheRendererOffAndReleasesItLater()
    {
        auto panel = loadedPanel();
        panel->startIconsGeneration();
        deliverAll(renderer()->delegate(), Qt::red);
        // Kept because the panel gives the renderer up below while the fake is still alive for a
        // moment.
        FakeWebRenderer *fake = renderer();
        fake->calls.clear();
        panel->destroyWebIcon();
        // Detection is stopped while the renderer still has its delegate, and only then is the
        // delegate removed.
        QCOMPARE(fake->calls, (QStringList{"detect 0", "delegate null"}));
        QVERIFY(!panel->hasPlugIn());
        // Only queued for release, because destroyWebIcon() may be running inside a call from this
        // very renderer.
        QCOMPARE(FakeWebRenderer::alive, 1); // still there until the event loop turns
        // From here on fake points to a deleted object.
        QTRY_COMPARE(FakeWebRenderer::alive, 0);
        // A delivery that was already on its way changes no well; commands are inert.
        panel->image_114GC(platform::Image(panels::solid(114, Qt::blue)));
        // The well keeps the red picture it had before the teardown.
        QCOMPARE(panels::centreOf(panel->webIconWell(114)), QColor(Qt::red));
        // Starting, exporting and dropping must all be harmless on a panel whose renderer is gone.
        panel->startIconsGeneration();
        panel->createWebClip();
        QVERIFY(panels::dropImage(panel->webIconWell(114), panels::solid(40, Qt::green)));
    }

    void destroyFromInsideADeliveryKeepsTheRendererForThatCall()
    {
        auto panel = loadedPanel();
        panel->startIconsGeneration();
        bool aliveDuringCall = false;
        // slotFilled is emitted while the renderer's call to image_57GC is still running. Deleting
        // the renderer here would leave that call to return into a destroyed object.
        connect(panel.get(), &QVPanelVC::slotFilled, panel.get(), [&] {
            panel->destroyWebIcon();
            // Read right after the destroy and still inside the delivery. A count of 1 means that
            // the release was put off.
            aliveDuringCall = FakeWebRenderer::alive == 1;
        });
        renderer()->delegate()->image_57GC(platform::Image(panels::solid(57, Qt::red)));
        QVERIFY(aliveDuringCall);
        QTRY_COMPARE(FakeWebRenderer::alive, 0);
    }

    void destroyBeforeTheStartNeverStarts()
    {
        auto panel = loadedPanel();
        // The handler may be called much later, for example when a tab's transition ends, so it
        // has to cope with whatever happened to its panel in between.
        auto start = panel->startHandler();
        panel->destroyWebIcon();
        start();
        QVERIFY(!panel->isStartingGenerationComplete());
        // A completion that outlives its panel does nothing.
        auto second = std::make_unique<QVWebVC>();
        auto late = second->startHandler();
        second.reset();
        // Here the panel itself no longer exists, so the handler must notice that before touching
        // it.
        late();
    }

    void panelDroppedWhileStartedOrNeverStarted()
    {
        { auto neverStarted = loadedPanel(); }
        {
            auto started = loadedPanel();
            started->startIconsGeneration();
            FakeWebRenderer *fake = renderer();
            // Points into the renderer, which is valid for the hook because it runs before the
            // members are destroyed.
            QStringList *calls = &fake->calls;
            bool cleared = false;
            // True only if the delegate was removed before the renderer died and nothing was
            // called after that. A renderer left with its delegate could call a panel that is
            // gone.
            fake->onDestroy = [&] { cleared = calls->endsWith(QStringLiteral("delegate null")); };
            started.reset();
            // Waits inside the block, because the hook writes to a local variable that must still
            // exist when the renderer goes.
            QTRY_VERIFY(cleared);
        }
        // An export that ends after its panel went fires the event all the same.
        panels::CompletionCatcher catcher;
        auto panel = loadedPanel();
        panel->setExportDestinationProvider([](const QVPanelVC::ExportRequest &) {
            return QVPanelVC::ExportDestination{QStringLiteral("/tmp/x"), 1};
        });
        panel->startIconsGeneration();
        panel->createWebClip();
        // A copy, since the renderer that stores the original is released along with the panel.
        auto completion = renderer()->exports.at(0).second;
        panel.reset();
        completion(false);
        // The event is not tied to the panel's life: the files were made, whether or not the panel
        // is still there.
        QCOMPARE(catcher.events, QStringList{"CreateIcon"});
    }

    void pagesAndLabels()
    {
        auto panel = loadedPanel();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QCOMPARE(panel->webClipIconView()->parentWidget(), panel->generalWebIconView());
        // A page that is not shown has no parent, so only one page at a time sits in the
        // container.
        QVERIFY(!panel->faviconIconView()->parentWidget());
        panel->showFaviconIconView();
        // Both changes are waited for, as the switch need not be finished when the call returns.
        QTRY_VERIFY(panel->faviconIconView()->parentWidget() == panel->generalWebIconView());
        QTRY_VERIFY(!panel->webClipIconView()->parentWidget());
        QCOMPARE(panel->findChild<QLabel *>("standardFaviconLabel")->text(), QStringLiteral("Standard"));
        QCOMPARE(panel->findChild<QLabel *>("extendedFaviconLabel")->text(), QStringLiteral("Extended"));
    }

    void settingsPopoverKeepsItsChoice()
    {
        auto panel = loadedPanel();
        // Room above the settings button: the popover opens above it, as it prefers.
        panel->move(0, 300);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // The panel owns one settings view and puts the same one into each popover, which is how a
        // choice outlives the popover.
        QVWebSettingsVC *settings = panel->settingViewController();
        QCOMPARE(settings->webVersionTypeSelected(), QStringLiteral("0"));
        panel->showSettingsPopover(panel->settingsButton());
        QVPopover *first = panel->settingsPopover();
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->edge(), QVPopover::Edge::Above);
        // Compared in screen coordinates, because the popover is a window of its own and the
        // button sits inside the panel.
        QVERIFY(first->geometry().bottom() < panel->settingsButton()->mapToGlobal(QPoint(0, 0)).y());
        settings->changeWebVersionTypeControl(settings->exportAsBaseButton());
        // Choosing the same option again must not switch it off: the buttons are a choice of one,
        // not toggles.
        settings->changeWebVersionTypeControl(settings->exportAsBaseButton());
        QCOMPARE(settings->webVersionTypeSelected(), QStringLiteral("1"));
        QCOMPARE(settings->exportAsBaseButton()->state(), 1);
        QCOMPARE(settings->exportAsImageButton()->state(), 0);
        first->close();
        // The panel forgets a closed popover, though not necessarily within close() itself.
        QTRY_VERIFY(!panel->settingsPopover());
        panel->showSettingsPopover(panel->settingsButton());
        QVERIFY(panel->settingsPopover());
        QCOMPARE(panel->settingsPopover()->content(), settings);
        QCOMPARE(settings->webVersionTypeSelected(), QStringLiteral("1"));
        // Closed and opened again: the closed one, once gone, does not take the view along.
        panel->settingsPopover()->close();
        // Gives a late deletion of the closed popover time to happen before the view is used
        // again.
        QTest::qWait(10);
        panel->showSettingsPopover(panel->settingsButton());
        // A guarded pointer, so a popover deleted by mistake reads as null in the check below
        // instead of being followed.
        QPointer<QVPopover> third = panel->settingsPopover();
        QTest::qWait(10);
        QVERIFY(third && third->isVisible());
        // The view now belongs to the new popover, so the end of an earlier one cannot delete it.
        QCOMPARE(settings->parentWidget(), third.data());
        QVERIFY(settings->isVisibleTo(third));
        third->close();
        QTRY_VERIFY(!panel->settingsPopover());

        // The window at the top of the screen (or maximised): no room above the button, so the
        // popover opens below it, wholly on the screen.
        panel->move(0, 0);
        // The window system may move the window with a delay and leave room for a title bar, so
        // the test waits for a position near the top instead of an exact one.
        QTRY_VERIFY(panel->settingsButton()->mapToGlobal(QPoint(0, 0)).y() < 50);
        panel->showSettingsPopover(panel->settingsButton());
        QVPopover *atTop = panel->settingsPopover();
        QVERIFY(atTop && atTop->isVisible());
        const QRect button(panel->settingsButton()->mapToGlobal(QPoint(0, 0)), panel->settingsButton()->size());
        // Checks the premise first: the space above the button is smaller than the popover.
        // Otherwise opening below would prove nothing.
        QVERIFY(button.top() < atTop->height());
        QVERIFY(atTop->geometry().top() > button.bottom());
        // Opening below is not enough; no edge may leave the usable part of the screen.
        QVERIFY(panel->screen()->availableGeometry().contains(atTop->geometry()));
    }
};

// Provides a main() that runs every private slot as a test. The moc output is included below
// because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(tst_QVWebVC)
#include "tst_QVWebVC.moc"
