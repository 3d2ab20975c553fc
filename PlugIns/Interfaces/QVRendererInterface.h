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

class QVRendererInterface {
public:
    // Called once per export on the main thread: false when the export files have been written,
    // true when nothing was exported (cancelled, or failed: the reason is logged).
    using ExportCompletion = std::function<void(bool nothingExported)>;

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
};
