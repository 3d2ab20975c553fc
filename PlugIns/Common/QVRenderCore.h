#pragma once
// QVRenderCore: the machinery the four renderers share. It keeps a run's state (the serial
// render queue, one QVIconPrototype per slot, the status bits), renders one slot's images the
// way every renderer does (createIconTo), queues a slot's render with its store and delivery
// (queueRender), answers the delivery rule's question of which preview to hand over, and runs
// the tail of every export (runExport). The delivery itself is QVSlotDelivery's.
//
// A renderer owns its core inside a state object that its queued render steps share
// (std::shared_ptr), so a step queued before the renderer went away still finds the core.
//
// Threading: start, async, the status and the screen scale belong to the main thread.
// prototype/setPrototype and the rendering functions may be called from any thread; the
// rendering functions keep no state.

#include "Dispatch.h"
#include "Image.h"
#include "QVIconPrototype.h"
#include "QVRendererInterface.h"

#include <QColorSpace>
#include <QImage>
#include <QMutex>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <vector>

class QVRenderJob;

class QVRenderCore {
public:
    struct Options {
        QString queueLabel;      // reverse-domain, ending in the renderer's "tandrel.<platform>"
        QString resourcePrefix;  // the plug-in's resources, where "AlphaSpace.png" lives
        QColorSpace colorSpace;  // what every rescale delivers in: sRGB (macOS), generic RGB (others)
        bool flattenOntoWhite = false; // iOS and watchOS: every slot on opaque white
    };

    // The three images of one render of a slot.
    struct Rendered {
        platform::Image tool;           // export image
        platform::Image hiresInterface; // 2x preview
        platform::Image interface;      // 1x preview
    };

    // No source is kept larger than this on its longer side: every slot's canvas is at most
    // this large, so anything beyond it is memory spent on nothing.
    static constexpr int kMaxSourceSide = 1024;

    QVRenderCore(Options options, int prototypeCount);

    const Options &options() const { return m_options; }

    // Main thread. The start of a run: status 0, a new serial queue (the previous one finishes
    // what it holds), a new empty prototype for every slot.
    void start();
    bool isStarted() const { return m_queue != nullptr; }

    // Main thread. Appends a step to the current render queue; false, and nothing queued, before
    // the first start.
    bool async(std::function<void()> step);

    // Main thread. One per-slot operation: `job` (started already, on the worker pool) keeps its
    // place on the render queue, whose step hands the job's result to `store`; `deliver` then
    // runs on the main thread. So results are stored and delivered in the order the operations
    // were sent, however the renders overtake one another. False, with nothing queued, before
    // the first start.
    bool queueRender(std::shared_ptr<QVRenderJob> job, std::function<void(const Rendered &)> store,
                     std::function<void()> deliver);

    // Main thread. The tail of every export: `write` runs behind every render already queued
    // (on the worker pool before the first start), inside a QVExportFailure scope, and answers
    // whether every file is in place; then, on the main thread, the outcome is kept
    // (lastExportOutcome) and the export notification for `path` sent with completion(false),
    // or, with the scope's reason as the outcome, a log line and completion(true). Nothing is
    // ever announced for an export that failed.
    void runExport(const QString &path, std::function<bool()> write,
                   QVRendererInterface::ExportCompletion completion);
    // Main thread. An export that ends before anything is written: cancelled (no reason) or
    // refused (`failureReason`); the outcome is kept and completion(true) called at once.
    void endExport(const QString &failureReason, const QVRendererInterface::ExportCompletion &completion);
    // Main thread.
    QVRendererInterface::ExportOutcome lastExportOutcome() const { return *m_lastExport; }

    std::shared_ptr<QVIconPrototype> prototype(int slot) const;
    void setPrototype(int slot, std::shared_ptr<QVIconPrototype> prototype);

    // Main thread.
    quint32 status() const { return m_status; }
    void setStatusBit(quint32 bit) { m_status |= bit; }

    // Main thread. The delivery rule: the 2x preview when the screen's scale is exactly 2.0.
    void setScreenScaleProvider(QVRendererInterface::ScreenScaleProvider provider);
    double screenScale() const;
    bool prefersHires() const { return screenScale() == 2.0; }

    // Renders `image` for a slot whose export image is `size` pixels: the export image at size,
    // the 2x preview at retinaSize and the 1x preview at previewSize. A square source at least
    // `size` large is scaled directly; any other is centred at its own pixel size on a square
    // canvas of the AlphaSpace background (side: size for a small square source, else the
    // larger of size and the source's longer side) and the canvas is scaled. Never distorts,
    // never enlarges the source to fill. Images that cannot be made are null.
    Rendered render(const platform::Image &image, int size, int retinaSize, int previewSize) const;

    // render() with previewSize = size, stored into the prototype.
    void createIconTo(QVIconPrototype &prototype, const platform::Image &image, int size,
                      int retinaSize) const;

    // `image` scaled down, aspect kept, so that its longer side is at most kMaxSourceSide
    // (vector documents are drawn at that size); smaller images come back as they are.
    static platform::Image boundedImage(const platform::Image &image);

    // `image` drawn over opaque white at its point size; an opaque bitmap already at its point
    // size comes back as the same pixels.
    static platform::Image flattenedOntoWhite(const platform::Image &image);

    // The start operation's source for the renderers that work in generic RGB: bounded, then
    // converted to generic RGB, and drawn over white when `onWhite`. The conversion is a
    // per-pixel transform done in bands side by side (platform::concurrentFor: the same pixels
    // as in one piece, in a fraction of the time); null when the image has no pixels. Main
    // thread.
    static platform::Image genericRGBSource(const platform::Image &image, bool onWhite);

private:
    // The source scaled to `side`. The slots of one run mostly ask for the same few sizes of the
    // same source at once (four of the ten need it at 512), so each is scaled once and shared;
    // a result depends only on the pixels and the size, so sharing changes nothing but the time.
    QImage sharedRescale(const QImage &source, int side) const;

    struct SharedRescale {
        QImage source; // held, so its cache key stays its own
        int side = 0;
        std::shared_future<QImage> result;
    };
    static constexpr size_t kMaxSharedRescales = 12;
    mutable QMutex m_sharedLock;
    mutable std::vector<SharedRescale> m_shared;

    Options m_options;
    int m_prototypeCount;
    std::shared_ptr<platform::SerialQueue> m_queue;
    mutable QMutex m_prototypesLock;
    std::vector<std::shared_ptr<QVIconPrototype>> m_prototypes;
    quint32 m_status = 0;
    QVRendererInterface::ScreenScaleProvider m_screenScale;
    // Shared with the exports' tails, which may end after the renderer has gone. Main thread.
    std::shared_ptr<QVRendererInterface::ExportOutcome> m_lastExport =
        std::make_shared<QVRendererInterface::ExportOutcome>();
};
