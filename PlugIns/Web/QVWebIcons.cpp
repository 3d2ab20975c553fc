/*
 * Renders a source image into one prototype per slot, reports each slot to the delegate, and
 * exports what the prototypes hold. enqueue starts a render and gives the core two follow-up
 * steps, storeSlot for the result and deliver for the delegate. Exports read the prototypes when
 * their own step runs, not when they are requested. The queued steps hold State through a shared
 * pointer and never the renderer itself. prepareWebIcons has to come first, because single-slot
 * renders are ignored until the core is started.
 */
#include "QVWebIcons.h"

#include "BitmapRepresentationCategory.h"
#include "ColorConversion.h"
#include "Dispatch.h"
#include "QVRenderCore.h"
#include "QVRenderJob.h"
#include "QVSlotDelivery.h"
#include "QVStagedDestination.h"
#include "QVWebExportWriter.h"
#include "QVWebResources.h"
#include "Strings.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWebIcons, "tandrel.renderer.web")

using platform::Image;

namespace {

using Delegate = QVWebIconsDelegate;

// The order is the meaning: the callback at index n belongs to the slot of value n, from 0 for the
// 114 image to 14 for the 167 image. Swapping two rows would send one slot's picture to another
// slot's callback.
constexpr QVSlotDelivery<Delegate, QVWebIconsInterface::SlotCount> kDelivery{{
    &Delegate::image_114GC, &Delegate::image_57GC, &Delegate::image_120GC, &Delegate::image_144GC,
    &Delegate::image_72GC, &Delegate::image_152GC, &Delegate::image_76GC, &Delegate::image_128GC,
    &Delegate::image_48GC, &Delegate::image_32GC, &Delegate::image_16GC, &Delegate::image_180GC,
    &Delegate::image_24GC, &Delegate::image_256GC, &Delegate::image_167GC,
}};
// The delegate's Method enumeration lists these callbacks in slot order.
static_assert(int(Delegate::Method::image_167GC) == QVWebIconsInterface::Slot167);

} // namespace

// What the render steps and exports share with the renderer.
struct QVWebIcons::State {
    // Generic RGB, the space the source is normalised to: the PNG files carry that profile, and
    // the favicon's entries are converted to sRGB, which is what an ICO's readers assume.
    QVRenderCore core{{.queueLabel = QStringLiteral("org.tandrel.web"),
                       .resourcePrefix = QLatin1String(QVWebResources::kPrefix),
                       .colorSpace = platform::genericRGBColorSpace()},
                      SlotCount};
    // Not owned. It is null until setDelegate is called and again once the renderer is destroyed,
    // while queued steps may still hold this State.
    QVWebIconsDelegate *delegate = nullptr; // main thread only

    // Any thread: the slot's images from `image` (a pure function of both).
    QVRenderCore::Rendered renderSlot(Slot slot, const Image &image) const
    {
        // Reads the slot table and touches neither prototypes nor delegate, so several slots can
        // render at once.
        const QVIconSlot &row = kSlots[slot];
        return core.render(QVRenderCore::boundedImage(image), row.size, row.retinaSize, row.size);
    }

    // Render queue.
    void storeSlot(Slot slot, const QVRenderCore::Rendered &images)
    {
        // Without a prototype the rendered images are dropped, and deliver then has only a null
        // image to offer for the slot.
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
        // A slot without a prototype keeps a default Image here. The gap is not reported at this
        // point; sizedBitmap turns it down later, for each file that needs it.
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
        // The picture is looked up at delivery and not carried along from the render. When a slot
        // is rendered twice in quick succession, the first delivery may therefore already show the
        // second result. The choice between the two interface images is made just as late.
        kDelivery.deliver(core, delegate, slot, kSlots[slot].statusBit, [&] {
            const auto prototype = core.prototype(slot);
            if (!prototype)
                return Image();
            return core.prefersHires() ? prototype->hiresInterfaceImageSize() : prototype->interfaceImageSize();
        });
    }
};

QVWebIcons::QVWebIcons() : d(std::make_shared<State>()) {}

void QVWebIcons::prepareColorTransforms()
{
    platform::dispatchGlobal([] {
        // The conversions keep their transforms once made; a pixel in each direction makes them.
        QImage pixel(1, 1, platform::kCanvasFormat);
        pixel.fill(Qt::white);
        pixel.setColorSpace(platform::sRGBColorSpace());
        const QImage generic = platform::convertToColorSpace(pixel, platform::genericRGBColorSpace());
        // The way back starts from the converted pixel, so it is skipped when the first conversion
        // gave nothing. The converted pixels themselves are thrown away.
        if (!generic.isNull())
            platform::convertToColorSpace(generic, platform::sRGBColorSpace());
    });
}

QVWebIcons::~QVWebIcons()
{
    // Steps still queued keep the state; what they deliver must reach nobody.
    d->delegate = nullptr;
}

QVRenderCore &QVWebIcons::renderCore() const { return d->core; }

void QVWebIcons::setDelegate(QVWebIconsDelegate *delegate) { d->delegate = delegate; }
QVWebIconsDelegate *QVWebIcons::delegate() const { return d->delegate; }
void QVWebIcons::setMainImage(const Image &image) { m_mainImage = image; }
Image QVWebIcons::mainImage() const { return m_mainImage; }

void QVWebIcons::prepareWebIcons()
{
    // Must precede the loop: this is the start that prepareWebIcon checks for before it accepts an
    // image.
    d->core.start();
    // Generic RGB, transparency kept: web clips and favicons are not flattened.
    m_mainImage = QVRenderCore::genericRGBSource(m_mainImage, false);
    // From here on mainImage answers with the normalised picture instead of the one that was set,
    // and a second run starts from that.
    for (int slot = 0; slot < SlotCount; ++slot)
        enqueue(Slot(slot), m_mainImage);
}

void QVWebIcons::prepareWebIcon(Slot slot, const Image &image)
{
    // Checked before kSlots is indexed, which even the log line below does. With fifteen slots, 0
    // to 14 pass.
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
        platform::ImageRep own = rep;
        // QImage copies share their pixels, so copying the representation alone would leave both
        // on one buffer; copy() gives this one its own. Other representations are taken as they
        // are.
        if (own.isBitmap())
            own.bitmap = rep.bitmap.copy();
        copy.addRepresentation(own);
    }
    copy.setSize(image.size());
    // The image skips genericRGBSource and m_mainImage stays as it was, so the next
    // prepareWebIcons renders this slot from the main image again.
    enqueue(slot, copy);
}

void QVWebIcons::enqueue(Slot slot, const Image &image)
{
    const auto state = d;
    // The arguments are evaluated before the call, so the render job is started before queueRender
    // is entered. The lambdas capture the local pointer because naming d inside them would capture
    // this, which may be gone when they run.
    state->core.queueRender(QVRenderJob::start([state, slot, image] { return state->renderSlot(slot, image); }),
                            [state, slot](const QVRenderCore::Rendered &images) { state->storeSlot(slot, images); },
                            [state, slot] { state->deliver(slot); });
}

std::shared_ptr<QVIconPrototype> QVWebIcons::prototype(Slot slot) const { return d->core.prototype(slot); }

// ---- Exports ------------------------------------------------------------------------------

void QVWebIcons::exportAt(Export kind, const QString &destination, ExportCompletion completion)
{
    // Resolved on the calling thread, so a relative destination refers to the working directory at
    // the time of the request and not when the export runs.
    const QString path = QVStagedDestination::absolutePath(destination);
    const auto state = d;
    d->core.runExport(path, [state, kind, path] {
        const QVWebExportWriter::ImageSet images = state->exportImages();
        return QVStagedDestination::writeStaged(path, [&](const QString &staging) {
            // The writers fill the staging folder and not the destination, so Scratch replaces
            // their default mode, Durable. Bringing the result to path is left to writeStaged.
            constexpr auto scratch = QVWebExportWriter::Write::Scratch;
            return kind == Export::WebClips ? QVWebExportWriter::writeWebClips(images, staging, scratch)
                                            : QVWebExportWriter::writeFavicon(images, staging, scratch);
        });
    }, std::move(completion));
}

void QVWebIcons::makeWebIcons(ExportCompletion completion)
{
    chooseAndExport(QStringLiteral("makeWebIcons"), Export::WebClips, QStringLiteral("Save Web Clips"),
                    QStringLiteral("Web Clips"), std::move(completion));
}

void QVWebIcons::makeFavicon(ExportCompletion completion)
{
    chooseAndExport(QStringLiteral("makeFavicon"), Export::Favicon, QStringLiteral("Save Favicon"),
                    QStringLiteral("Favicon"), std::move(completion));
}

void QVWebIcons::chooseAndExport(const QString &command, Export kind, const QString &title, const QString &name,
                                 ExportCompletion completion)
{
    // title and name arrive as untranslated keys and are looked up here, while command is passed
    // on unchanged.
    const auto destination = askExportDestination({.command = command,
                                                   .kind = ExportRequest::Kind::NewPath,
                                                   .title = platform::localizedString("QVInterfaceString", title),
                                                   .suggestedName = platform::localizedString("QVInterfaceString", name),
                                                   .folderOutput = true});
    // An empty path means that no destination was chosen. The completion then goes to
    // cancelExport, and no export is queued.
    if (destination.path.isEmpty())
        return cancelExport(completion);
    exportAt(kind, destination.path, std::move(completion));
}

bool QVWebIcons::prepareWebClipFrom(const QVIconPrototype &prototype, const QString &filePath)
{
    // Writes straight to filePath, without staging, and therefore in the default Durable mode. The
    // pixel size is not checked.
    return QVWebExportWriter::writePNG(prototype.toolImageSize(), filePath);
}
