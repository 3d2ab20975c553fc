#pragma once
// QVRendererInterface: what the four renderer plug-ins' principal classes have in common, as the
// application sees them. Each platform's interface (QVMacIconsInterface, ...) adds its slots,
// its settings and its exports.
//
// Threading: every member is called on the main thread. Call order per run: delegate setter,
// source-image setter, setDetectThreadIsRun(true), the start operation; then per-slot, setting
// and export operations in any order; at teardown setDetectThreadIsRun(false), the delegate
// setter with nullptr, and destruction. Render steps already queued when the renderer is
// destroyed still run; their deliveries find no delegate and do nothing.
//
// Ownership: the application owns the renderer (the factory hands out a std::unique_ptr). The
// renderer does not own its delegate; the panel clears it before it goes away.

#include <QString>

#include <functional>

class QWidget;

class QVRendererInterface {
public:
    // Called once per export on the main thread: false when the export files have been written,
    // true when nothing was exported (cancelled, or failed: lastExportOutcome() says why).
    using ExportCompletion = std::function<void(bool nothingExported)>;

    // What an export entry point asks of its destination (its dialog, or the provider that
    // stands in for it).
    struct ExportRequest {
        enum class Kind {
            NewPath,        // a file or folder to create; `extension` is added when missing
            ExistingFolder, // a folder that exists; the export writes into it, or makes
                            // `createdInside` in it
            NewImageSet,    // a folder to create, and the image format (JPEG 0, PNG 1, TIFF 2)
        };
        QString command{};       // the entry point: "makeIconset", "makeiPhoneIcons", ...
        Kind kind = Kind::NewPath;
        QString title{};         // the dialog's title
        QString suggestedName{}; // NewPath, NewImageSet: "Icon.iconset"
        QString extension{};     // NewPath: "iconset", "icns"; empty for none
        // NewPath, NewImageSet: the path names a folder that the export makes (an existing one is
        // replaced as a whole, once the user has agreed).
        bool folderOutput = false;
        // ExistingFolder: the folder the export makes inside the chosen one ("AppIcon.appiconset");
        // an existing one is replaced once the user has agreed, and choosing it itself stands
        // for choosing the folder it is in.
        QString createdInside{};
        // Shown with the chooser, for choices of the export's own (the iOS check boxes); owned by
        // the renderer, which reads the choices when the answer comes. May be null.
        QWidget *accessory = nullptr;
    };
    struct ExportDestination {
        QString path{}; // absolute; empty means the user cancelled
        int format = 1; // NewImageSet only
    };
    // Answers a request the way its dialog would, the user's agreement to replace what is there
    // included (the tests' stand-in for the user).
    using ExportDestinationProvider = std::function<ExportDestination(const ExportRequest &)>;

    // What the export that last called its completion left; read it inside the completion.
    struct ExportOutcome {
        QString path{};          // where the files went; empty when nothing was exported
        QString failureReason{}; // why nothing was exported, in the user's words; empty when the
                                 // export succeeded or was cancelled
    };

    // The main screen's backing scale factor, read at every delivery; exactly 2.0 picks the 2x
    // previews. The default reads the primary screen (1.0 with no screen).
    using ScreenScaleProvider = std::function<double()>;

    virtual ~QVRendererInterface() = default;

    // The panels set it around a run; the renderer keeps it and does not consult it.
    virtual void setDetectThreadIsRun(bool running) = 0;
    virtual bool detectThreadIsRun() const = 0;

    // The status bits of the slots delivered since the last start operation.
    virtual quint32 iconsPrepareStatus() const = 0;

    // Replaces the screen-scale source (tests, the host program); an empty function restores the
    // default.
    virtual void setScreenScaleProvider(ScreenScaleProvider provider) = 0;

    // The export notification ("Export Successful", a "Show" action revealing `path`).
    virtual void sendUserNotificationWithPath(const QString &path, const QString &name) = 0;

    // Replaces the export entry points' dialogs; an empty function restores them.
    virtual void setExportDestinationProvider(ExportDestinationProvider provider) = 0;

    // Main thread. The outcome of the export whose completion ran last (or runs now).
    virtual ExportOutcome lastExportOutcome() const = 0;
};
