/*
 * Renders the web slots and exports them as file sets. A render is computed on a worker, then a
 * step on the render queue stores the result in the slot's prototype, and the main thread hands a
 * preview to the delegate. Exports join the same queue, so they pick up the renders sent before
 * them, and write through a staging folder. Queued work holds the shared State rather than the
 * renderer, and the delegate pointer in it belongs to the main thread. prepareWebIcons() has to
 * come before any single-slot render.
 */
#include "QVWebIcons.h"

#include "BitmapRepresentationCategory.h"
#include "ColorConversion.h"
#include "Dispatch.h"
#include "QVExportNotification.h"
#include "QVRenderCore.h"
#include "QVRenderJob.h"
#include "QVStagedDestination.h"
#include "QVWebExportDialog.h"
#include "QVWebExportWriter.h"
#include "QVWebResources.h"

#include <QDir>
#include <QThreadPool>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcWebIcons, "tandrel.renderer.web")

using platform::Image;

namespace {

using Callback = void (QVWebIconsDelegate::*)(const Image &);

// `method` is used to ask the delegate whether it implements the callback, and `callback` to make
// the call, so both must name the same function.
struct SlotCallback {
    QVWebIconsDelegate::Method method;
    Callback callback;
};

// Looked up by Slot value, so the rows must follow that enum's order, which is not by size. All
// callbacks share one type, so a swapped row would still compile and send images to the wrong
// place.
constexpr std::array<SlotCallback, QVWebIconsInterface::SlotCount> kCallbacks{{
    {QVWebIconsDelegate::Method::image_114GC, &QVWebIconsDelegate::image_114GC},
    {QVWebIconsDelegate::Method::image_57GC, &QVWebIconsDelegate::image_57GC},
    {QVWebIconsDelegate::Method::image_120GC, &QVWebIconsDelegate::image_120GC},
    {QVWebIconsDelegate::Method::image_144GC, &QVWebIconsDelegate::image_144GC},
    {QVWebIconsDelegate::Method::image_72GC, &QVWebIconsDelegate::image_72GC},
    {QVWebIconsDelegate::Method::image_152GC, &QVWebIconsDelegate::image_152GC},
    {QVWebIconsDelegate::Method::image_76GC, &QVWebIconsDelegate::image_76GC},
    {QVWebIconsDelegate::Method::image_128GC, &QVWebIconsDelegate::image_128GC},
    {QVWebIconsDelegate::Method::image_48GC, &QVWebIconsDelegate::image_48GC},
    {QVWebIconsDelegate::Method::image_32GC, &QVWebIconsDelegate::image_32GC},
    {QVWebIconsDelegate::Method::image_16GC, &QVWebIconsDelegate::image_16GC},
    {QVWebIconsDelegate::Method::image_180GC, &QVWebIconsDelegate::image_180GC},
    {QVWebIconsDelegate::Method::image_24GC, &QVWebIconsDelegate::image_24GC},
    {QVWebIconsDelegate::Method::image_256GC, &QVWebIconsDelegate::image_256GC},
    {QVWebIconsDelegate::Method::image_167GC, &QVWebIconsDelegate::image_167GC},
}};

// Fixes a relative path before the work moves to another thread. cleanPath also drops a trailing
// slash: "/tmp/Favicon/" becomes "/tmp/Favicon", whose fileName() is "Favicon" and not empty, as
// the export notification needs.
QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// What the render steps and exports share with the renderer.
struct QVWebIcons::State {
    QVRenderCore core{{QStringLiteral("org.tandrel.web"), QLatin1String(QVWebResources::kPrefix), false}, SlotCount};
    QVWebIconsDelegate *delegate = nullptr; // main thread only

    // Any thread: the slot's images from `image` (a pure function of both).
    QVRenderCore::Rendered renderSlot(Slot slot, const Image &image) const
    {
        const QVIconSlot &row = kSlots[slot];
        return core.render(QVRenderCore::boundedImage(image), row.size, row.retinaSize, row.size);
    }

    // Render queue.
    void storeSlot(Slot slot, const QVRenderCore::Rendered &images)
    {
        // With no prototype the rendered images are dropped; deliver() meets the same case with an
        // empty preview.
        const auto prototype = core.prototype(slot);
        if (!prototype)
            return;
        prototype->setToolImageSize(images.tool);
        prototype->setHiresInterfaceImageSize(images.hiresInterface);
        prototype->setInterfaceImageSize(images.interface);
    }

    // Any thread.
    QVWebExportWriter::ImageSet exportImages() const
    {
        // Exports take the tool image, while the delegate's preview is an interface image. A slot
        // without a prototype keeps its default entry, so positions still match the slots.
        QVWebExportWriter::ImageSet images;
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (const auto prototype = core.prototype(slot))
                images[size_t(slot)] = prototype->toolImageSize();
        }
        return images;
    }

    // Main thread.
    void deliver(Slot slot)
    {
        const SlotCallback &entry = kCallbacks[slot];
        // The delegate is looked up at delivery, not when the render was queued, so a change made
        // in between takes effect.
        if (delegate && delegate->respondsTo(entry.method)) {
            const auto prototype = core.prototype(slot);
            Image preview;
            if (prototype)
                preview = core.prefersHires() ? prototype->hiresInterfaceImageSize() : prototype->interfaceImageSize();
            (delegate->*entry.callback)(preview);
        }
        // Set after the callback, and also when no delegate took the image: the bit says the slot
        // was processed, not that someone received it.
        core.setStatusBit(kSlots[slot].statusBit);
    }
};

QVWebIcons::QVWebIcons() : d(std::make_shared<State>()) {}

void QVWebIcons::prepareColorTransforms()
{
    QThreadPool::globalInstance()->start([] {
        // The conversions keep their transforms once made; a pixel in each direction makes them.
        QImage pixel(1, 1, platform::kCanvasFormat);
        pixel.fill(Qt::white);
        pixel.setColorSpace(platform::sRGBColorSpace());
        // The image made here feeds the opposite conversion, whose own result is discarded because
        // only the transform it leaves behind matters.
        const QImage generic = platform::convertToColorSpace(pixel, platform::genericRGBColorSpace());
        if (!generic.isNull())
            platform::convertToColorSpace(generic, platform::sRGBColorSpace());
    });
}

// Belongs on the main thread, where deliver() reads the same pointer without a lock.
QVWebIcons::~QVWebIcons()
{
    // Steps still queued keep the state; what they deliver must reach nobody.
    d->delegate = nullptr;
}

QVRenderCore &QVWebIcons::renderCore() const { return d->core; }

// The delegate is not owned. Set it to null before destroying it, since deliveries already queued
// will still use the pointer.
void QVWebIcons::setDelegate(QVWebIconsDelegate *delegate) { d->delegate = delegate; }
QVWebIconsDelegate *QVWebIcons::delegate() const { return d->delegate; }
void QVWebIcons::setMainImage(const Image &image) { m_mainImage = image; }
Image QVWebIcons::mainImage() const { return m_mainImage; }

void QVWebIcons::prepareWebIcons()
{
    // The start comes first because enqueue() ignores a refusal from the queue, so a step sent too
    // early would be lost.
    d->core.start();
    // Generic RGB, transparency kept: web clips and favicons are not flattened.
    m_mainImage = QVRenderCore::genericRGBSource(m_mainImage, false);
    // m_mainImage now holds the converted image, so mainImage() returns that one and a second run
    // starts from it.
    for (int slot = 0; slot < SlotCount; ++slot)
        enqueue(Slot(slot), m_mainImage);
}

void QVWebIcons::prepareWebIcon(Slot slot, const Image &image)
{
    // kSlots and kCallbacks are indexed by slot with no later check, so an out-of-range value has
    // to stop here.
    if (slot < 0 || slot >= SlotCount)
        return;
    if (!d->core.isStarted()) {
        qCDebug(lcWebIcons, "slot %s sent before the start operation: ignored", kSlots[slot].name);
        return;
    }
    // A dropped image belongs to the panel, which may go on changing it: the render works on a
    // copy taken here, on the caller's thread.
    Image copy;
    for (const platform::ImageRep &rep : image.representations()) {
        // Copying the representation alone may leave its pixels shared, so the bitmap is
        // duplicated explicitly.
        platform::ImageRep own = rep;
        if (own.isBitmap())
            own.bitmap = rep.bitmap.copy();
        copy.addRepresentation(own);
    }
    copy.setSize(image.size());
    enqueue(slot, copy);
}

void QVWebIcons::enqueue(Slot slot, const Image &image)
{
    // The lambdas capture this pointer and not `this`, so they can still run once the renderer is
    // destroyed.
    const auto state = d;
    // The pixels are worked out at once on the pool; the queue step stores and delivers them in
    // the order the operations were sent.
    const auto job = QVRenderJob::start([state, slot, image] { return state->renderSlot(slot, image); });
    // If slot 3 finishes rendering before slot 0, slot 0 is still stored and delivered first when
    // it was sent first.
    state->core.async([state, slot, job] {
        state->storeSlot(slot, job->result());
        // Sent only after the store, so the prototype is filled by then. The preview is read at
        // delivery: after two quick drops on one slot, both calls may show the second image.
        platform::dispatchMain([state, slot] { state->deliver(slot); });
    });
}

std::shared_ptr<QVIconPrototype> QVWebIcons::prototype(Slot slot) const { return d->core.prototype(slot); }

// ---- Exports ------------------------------------------------------------------------------

void QVWebIcons::exportAt(Export kind, const QString &destination, ExportCompletion completion)
{
    const QString path = absolute(destination);
    const auto state = d;
    // Behind every render already queued (or on the worker pool before the first run), then the
    // report on the main thread: the notification and false only when every file was written.
    auto task = [state, kind, path, completion = std::move(completion)] {
        // Collected when the task runs, not when exportAt() is called, so renders queued earlier
        // are included.
        const QVWebExportWriter::ImageSet images = state->exportImages();
        bool written = false;
        QVStagedDestination target(path);
        if (!target.isValid()) {
            qCWarning(lcWebIcons, "%s", qPrintable(target.errorString()));
        } else {
            // The files go to the staging path and reach the destination only through commit(),
            // which is skipped when any of them failed.
            const QString staging = target.stagingPath();
            written = kind == Export::WebClips ? QVWebExportWriter::writeWebClips(images, staging)
                                               : QVWebExportWriter::writeFavicon(images, staging);
            if (written && !target.commit()) {
                qCWarning(lcWebIcons, "%s", qPrintable(target.errorString()));
                written = false;
            }
        }
        platform::dispatchMain([path, written, completion] {
            if (written)
                QVExportNotification::send(path, QFileInfo(path).fileName());
            else
                qCWarning(lcWebIcons, "export to %s failed; nothing was announced", qPrintable(path));
            // The argument is true for failure, the reverse of `written`; a cancelled dialog
            // reports true as well.
            if (completion)
                completion(!written);
        });
    };
    // The task is passed without std::move, so it is still intact for the worker pool when the
    // queue refuses it.
    if (!d->core.async(task))
        platform::dispatchGlobal(std::move(task));
}

void QVWebIcons::makeWebIcons(ExportCompletion completion)
{
    const QString path = QVWebExportDialog::saveFolderPath(Export::WebClips);
    // Cancelling calls the completion at once, before this function returns; after a real export
    // it arrives later on the main thread. An empty completion is allowed.
    if (path.isEmpty())
        return completion ? completion(true) : void();
    exportAt(Export::WebClips, path, std::move(completion));
}

void QVWebIcons::makeFavicon(ExportCompletion completion)
{
    const QString path = QVWebExportDialog::saveFolderPath(Export::Favicon);
    if (path.isEmpty())
        return completion ? completion(true) : void();
    exportAt(Export::Favicon, path, std::move(completion));
}

// Writes on the caller's thread and returns true for success, unlike the completions. It reads the
// prototype passed in and none of this renderer's state, with no staging and no notification.
bool QVWebIcons::prepareWebClipFrom(const QVIconPrototype &prototype, const QString &filePath)
{
    return QVWebExportWriter::writePNG(prototype.toolImageSize(), filePath);
}
