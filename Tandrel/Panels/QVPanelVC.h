#pragma once
// QVPanelVC: what the four platform panels (QVMacVC, QVMobileVC, QVWatchVC, QVWebVC) share: the
// renderer plug-in they load and host, the wells of their size slots, the start, drops on the
// wells, the export commands with their completion, the page switches, and the teardown.
//
// Call order (the target tabs):
//   1. construction (QVPanelFactory): the subclass loads its target's module (plugInFactory,
//      through QVPlugInLoader's shared loader) and makes its renderer; a missing plug-in leaves
//      the panel without one, with one log line
//   2. setSourceImage (the subclass's setMain...Image), once
//   3. loadView: the form, the first page, "PreparingDZ" in every well
//   4. the view goes into the tab area through the shared transition, whose completion calls
//      startIconsGeneration (startHandler() makes such a completion that checks the panel lives)
//   5. destroyPlugIn (the subclass's destroy...Icon) when the tab closes; the shell then drops
//      the panel with deleteLater()
//
// Start: once, and only while the panel has a plug-in and is not destroyed. The subclass's
// plugInStart sends delegate, source image, setDetectThreadIsRun(true) and the start operation
// in that order, so no per-slot operation can reach the plug-in before its queue exists.
//
// Wells and drops: each well belongs to one slot (a slot may have several wells). A preview
// (fillSlot) goes into every well of its slot. A drop on a well (QVImageWell::userDroppedImage)
// is sent as that slot's per-slot operation, and the slot's wells show "PreparingDZ" until the
// new preview comes, but only once the panel is ready: until the first preview of any slot has
// arrived, drops are not sent and the dropped picture stays in the well. A well the user clears
// sends nothing.
//
// Exports: each command sends its renderer's export entry point (makeIconset, ...), which asks
// for the destination with its own dialog, or through the injected provider the panel hands it
// first. The completion tells a cancel (true, no reason in the renderer's lastExportOutcome:
// the panel says nothing) from a failure (true with a reason: no sound, no event, and one line
// in the panel saying why, exportMessage()); a success (false) plays the chosen completion
// sound, kept as completeSound(), fires the rating event "CreateIcon", and where the desktop
// has no notification server to announce it, the panel's line says where the files went.
// Without a plug-in every command is inert. The line has a row of its own under the panel's
// content, there from the start (a line that comes moves nothing), and a long one is cut in the
// middle, never squeezing the buttons.
//
// Teardown: destroyPlugIn sends setDetectThreadIsRun(false) and clears the delegate at once, so
// nothing the renderer still has queued reaches the panel, and releases the renderer on a later
// turn of the event loop (releaseLater), so a teardown started from inside one of its own
// callbacks never pulls it from under itself. Subclass destructors call destroyPlugIn() too.
// When the application leaves its event loop, the renderers still waiting go at once, and so
// does every one handed over after that (the windows are torn down after the loop): none may
// be left among the application's pending events, which are destroyed under the event queue's
// lock, where a renderer's widgets removing their own pending events would wait for ever.
//
// Threading: main thread only; the renderers call back on the main thread.
// Ownership: the panel owns its renderer; the renderer does not own the panel (its delegate).
// Plug-in modules are loaded by absolute path and never unloaded.

#include "Image.h"
#include "QVPlugInLoader.h"
#include "QVRendererInterface.h"
#include "QVShellServices.h"
#include "QVTargets.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVButtonGroup;
class QVImageWell;

namespace platform {
class Sound;
}

class QVPanelVC : public QWidget {
    Q_OBJECT

public:
    using ExportCompletion = QVRendererInterface::ExportCompletion;
    // What an export entry point asks its destination for, and the answer (the contract's).
    using ExportRequest = QVRendererInterface::ExportRequest;
    using ExportDestination = QVRendererInterface::ExportDestination;
    using ExportDestinationProvider = QVRendererInterface::ExportDestinationProvider;

    ~QVPanelVC() override;

    // The panel's target (QVTargets' index) and the identifier of its tab ("OS X Icons", ...).
    QVTargets::Index target() const { return m_target; }
    QString targetIdentifier() const { return QVTargets::target(m_target).identifier; }

    // --- Plug-ins ----------------------------------------------------------------------
    // The root object of the target's module (QVTarget::module) as `Factory`, from
    // QVPlugInLoader::shared(); null, with one log line, when it cannot be loaded.
    template <class Factory>
    Factory *plugInFactory() const
    {
        const QString &module = QVTargets::target(m_target).module;
        auto *factory = QVPlugInLoader::shared().factory<Factory>(module);
        if (!factory)
            logMissingPlugIn(module);
        return factory;
    }
    // The panel's renderer, as the contract's common part; null without one.
    virtual QVRendererInterface *renderer() const = 0;
    bool hasPlugIn() const { return renderer() != nullptr; }

    // --- Lifecycle ------------------------------------------------------------------------
    void setSourceImage(const platform::Image &image) { m_sourceImage = image; }
    platform::Image sourceImage() const { return m_sourceImage; }
    // Builds the view the first time; later calls do nothing.
    void loadView();
    bool isViewLoaded() const { return m_viewLoaded; }
    // The start; only the first call while the panel has a plug-in and is not destroyed does
    // anything. Loads the view if that has not happened.
    void startIconsGeneration();
    // A transition completion that starts the panel if it still lives.
    std::function<void()> startHandler();
    // The destroy operation; the panel keeps its wells and stays safe to use until dropped.
    void destroyPlugIn();

    bool isStartingGenerationComplete() const { return m_startingGenerationComplete; }
    // The first preview has arrived: drops are sent from now on.
    bool isReadyGenerate() const { return m_readyGenerate; }
    bool isDestroyed() const { return m_destroyed; }

    // --- Wells ----------------------------------------------------------------------------
    // Every well, in the panel's slot order (as registered).
    QList<QVImageWell *> wells() const;
    QList<QVImageWell *> wellsOfSlot(int slot) const;
    // -1 for a well the panel does not have.
    int slotOfWell(const QVImageWell *well) const;
    // "PreparingDZ" of the main bundle (null until the application has that picture).
    static platform::Image preparingImage();

    // --- Exports --------------------------------------------------------------------------
    // Stands in for the renderer's dialogs (empty: the dialogs).
    void setExportDestinationProvider(ExportDestinationProvider provider);
    // The provider every panel made afterwards starts with (tests of the whole road).
    static void setDefaultExportDestinationProvider(ExportDestinationProvider provider);
    // The line shown after the last export (why it failed, or where a success went when there
    // is no notification server), whole; empty when there is none.
    QString exportMessage() const;
    // The completion sound last played; null before it or when there was none.
    platform::Sound *completeSound() const { return m_completeSound.get(); }

    // The completion's sound name (default QVServiceFunctions::defaultExportSound) and the
    // services it fires the rating event through (default QVShellServices::installed()). An
    // empty function / nullopt restores the default.
    static void setExportSoundNameProvider(std::function<QString()> provider);
    static void setShellServices(std::optional<QVShellServices> services);

    // --- Pages ----------------------------------------------------------------------------
    // Takes `pages` out of the form and shows them in `container` through the shared
    // transition: group tag 0 of `group` shows pages[0], 1 pages[1], other tags nothing. The
    // first page is shown at once. The pages not shown are owned by `container` in spirit: they
    // go when it goes.
    static void wirePages(QVButtonGroup *group, QWidget *container, const QList<QWidget *> &pages);
    // One page switch (animated through the shared transition).
    static void showPage(QWidget *page, QWidget *container, bool animated = true);

Q_SIGNALS:
    // A callback has filled the wells of `slot`.
    void slotFilled(int slot);
    // A drop has been sent to the plug-in as `slot`'s per-slot operation.
    void slotDropSent(int slot);
    // An export's completion has been handled (after sound and event, or the failure line).
    void exportCompleted(bool nothingExported);
    // A successful export asked for the completion sound `name` (whether or not it could play).
    void exportSoundRequested(const QString &name);
    // Something of the panel that the menus read has changed (macOS: the Dock preview; iOS: the
    // device family).
    void validationStateChanged();

protected:
    QVPanelVC(QVTargets::Index target, QWidget *parent);

    // Hooks, in lifecycle order.
    // Inside loadView: the form (setupUi on this), addWell for every well in slot order, the
    // first page. The placeholders are set by the base afterwards.
    virtual void setupView() = 0;
    // Start steps 2 to 6 on the plug-in, in order (only called with a plug-in).
    virtual void plugInStart(const platform::Image &source) = 0;
    // The per-slot operation of `slot` with `image` (never null; only called with a plug-in).
    virtual void plugInSendSlot(int slot, const platform::Image &image) = 0;
    // setDetectThreadIsRun(false), the delegate cleared, the renderer handed to releaseLater.
    virtual void plugInRelease() = 0;
    // After the plug-in is gone (macOS: Dock preview off).
    virtual void didDestroyPlugIn() {}
    // After a callback filled the wells of `slot` (macOS: Dock refresh).
    virtual void didFillSlot(int slot) { Q_UNUSED(slot); }

    void addWell(QVImageWell *well, int slot);
    // The callbacks: `image` into every well of `slot`; the panel is ready from now on.
    void fillSlot(int slot, const platform::Image &image);
    // An export command: does nothing without a plug-in; otherwise hands the renderer the
    // destination provider and lets `send` call its entry point with the completion.
    void runExport(const std::function<void(ExportCompletion)> &send);
    // The same for the entry point `entryPoint` of the subclass's renderer `plugIn`.
    template <class Interface>
    void runExport(Interface *plugIn, void (Interface::*entryPoint)(ExportCompletion))
    {
        runExport([plugIn, entryPoint](ExportCompletion completion) { (plugIn->*entryPoint)(std::move(completion)); });
    }

    // Drops a renderer on a later turn of the event loop; once the application has left its
    // event loop there is no later turn, and the renderer goes at once.
    template <class T>
    static void releaseLater(std::unique_ptr<T> object)
    {
        if (object)
            dropLater(std::shared_ptr<void>(std::move(object)));
    }

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void logMissingPlugIn(const QString &moduleName);
    static void dropLater(std::shared_ptr<void> dying);

    struct Well {
        QPointer<QVImageWell> well;
        int slot;
    };

    void wellDropped(QVImageWell *well, const platform::Image &image);
    ExportCompletion exportCompletion();
    static void handleExportCompletion(const QPointer<QVPanelVC> &panel, bool nothingExported);
    void setUpMessageLabel();
    void showExportMessage(const QString &text);
    void placeMessageLabel();
    void elideMessage();

    QVTargets::Index m_target;
    platform::Image m_sourceImage;
    QList<Well> m_wells;
    bool m_viewLoaded = false;
    bool m_startingGenerationComplete = false;
    bool m_readyGenerate = false;
    bool m_destroyed = false;
    ExportDestinationProvider m_destinationProvider;
    std::unique_ptr<platform::Sound> m_completeSound;
    QLabel *m_messageLabel = nullptr;
    bool m_ownMessageLabel = false; // placed by hand: the form has no box layout to add it to
    QString m_message;
};
