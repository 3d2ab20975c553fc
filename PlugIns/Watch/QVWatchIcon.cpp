#include "QVWatchIcon.h"

#include "BitmapRepresentationCategory.h"
#include "ColorConversion.h"
#include "Dispatch.h"
#include "QVExportFailure.h"
#include "QVMaskBitmap.h"
#include "QVRenderCore.h"
#include "QVRenderJob.h"
#include "QVSlotDelivery.h"
#include "QVStagedDestination.h"
#include "QVWatchExportWriter.h"
#include "QVWatchMaskSizes.h"
#include "QVWatchResources.h"
#include "RendererImageFunctions.h"
#include "Strings.h"

#include <QDir>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <mutex>
#include <optional>

Q_LOGGING_CATEGORY(lcWatchIcon, "tandrel.renderer.watch")

using platform::Image;

namespace {

constexpr bool everySlotHasItsMasks()
{
    for (const auto &entry : QVWatchIconInterface::kOperations)
        if (!qvWatchHasMaskFor(entry.slot.size) || !qvWatchHasMaskFor(entry.slot.retinaSize))
            return false;
    return true;
}
static_assert(everySlotHasItsMasks(), "a watch slot size has no preview mask");

using Delegate = QVWatchIconDelegate;

// Indexed by Slot.
constexpr QVSlotDelivery<Delegate, QVWatchIconInterface::SlotCount> kDelivery{{
    &Delegate::image_48_Notification_38GC, &Delegate::image_80_GC, &Delegate::image_172_ShortLook_38GC,
    &Delegate::image_56_Notification_42GC, &Delegate::image_88_LongLook_42GC, &Delegate::image_196_ShortLook_42GC,
    &Delegate::image_480_AdvancedGC, &Delegate::image_58_CompanionSettingsGC, &Delegate::image_87_CompanionSettingsGC,
}};
// The delegate's Method enumeration lists these callbacks in slot order.
static_assert(int(Delegate::Method::image_87_CompanionSettingsGC) == QVWatchIconInterface::Slot87_CompanionSettings);

// The masks are compiled into the plug-in and never change, and a pass needs 27 of them, so
// each is decoded once per process. Missing ones are remembered as null. A mask being decoded
// on another thread is waited for (that work is running, never queued).
QImage maskBitmap(int width)
{
    static QMutex lock;
    static QHash<int, std::shared_future<QImage>> decoded;
    std::promise<QImage> mine;
    {
        QMutexLocker locker(&lock);
        const auto found = decoded.constFind(width);
        if (found != decoded.constEnd()) {
            const std::shared_future<QImage> known = *found;
            locker.unlock();
            return known.get();
        }
        decoded.insert(width, mine.get_future().share());
    }
    const QString path = QVWatchResources::path(QStringLiteral("Mask/Mask%1.png").arg(width));
    const QImage mask = width > 0 ? QVMaskBitmap::read(path) : QImage();
    mine.set_value(mask);
    return mask;
}

// Every mask decoded ahead, smallest first, the order in which the slots' renders finish.
void readAllMasks()
{
    auto widths = kQVWatchMaskSizes;
    std::sort(widths.begin(), widths.end());
    for (const int width : widths)
        maskBitmap(width);
}

// `plain` through the round mask of its own pixel width; null when there is no such mask (or
// no image), which leaves the twin as it was.
Image maskedImage(const Image &plain)
{
    if (plain.isNull())
        return {};
    Image copy = plain;
    const QImage bitmap = BitmapRepresentationCategory::copyCGImage(copy);
    if (bitmap.isNull())
        return {};
    const QImage mask = maskBitmap(bitmap.width());
    if (mask.isNull())
        return {};
    const QImage masked = CGImageSetMaskOnImage(bitmap, mask);
    return masked.isNull() ? Image() : Image(masked);
}

} // namespace

// What the render steps and exports share with the renderer.
struct QVWatchIcon::State {
    QVRenderCore core{{.queueLabel = QStringLiteral("org.tandrel.watch"),
                       .resourcePrefix = QLatin1String(QVWatchResources::kPrefix),
                       .colorSpace = platform::genericRGBColorSpace(),
                       .flattenOntoWhite = true},
                      SlotCount};
    std::atomic<bool> previewMode{false};
    // Held while a slot's images or twins are stored (render queue) or its twins remade (main
    // thread), so plain images and twins always belong together.
    std::array<QMutex, SlotCount> slotLocks;
    QVWatchIconDelegate *delegate = nullptr; // main thread only

    // The masked twins of one render; a null image leaves that twin as it was.
    struct Twins {
        bool made = false;
        Image tool, interface, hiresInterface;
    };

    // One slot render on its way: the pixels on the pool, the twins with them when the preview
    // mode was on as it started.
    struct Pending {
        std::shared_ptr<QVRenderJob> job;
        std::shared_ptr<Twins> twins;
        Image image; // what it renders, to recognise a second render of the same
    };
    // Main thread. The shared 80 slot is sent three times per run with one image: while a render
    // of it from that image is on its way (or done), the others take its result instead of
    // making the same pixels again. Each operation still stores and delivers the slot with its
    // own status bit. The start operation clears it.
    std::optional<Pending> pending80;

    // Main thread.
    static Pending startRender(const std::shared_ptr<State> &state, Slot slot, const QVIconSlot &row,
                               const Image &image);
    // Render queue.
    void storeSlot(Slot slot, const QVRenderCore::Rendered &images, const Twins &twins);
    // Any thread.
    static Twins twinsOf(const Image &tool, const Image &interface, const Image &hiresInterface);
    static void applyTwins(QVIconPrototype &prototype, const Twins &twins);
    static void makeTwins(QVIconPrototype &prototype);
    void maskSlot(Slot slot);
    QVWatchExportWriter::ImageSet exportImages() const;
    // Main thread.
    Image previewOf(Slot slot, bool hires, bool masked) const;
    void deliver(Operation operation);
    void reloadIcon();
};

namespace {

bool sameImage(const Image &a, const Image &b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size() || a.representations().size() != 1
        || b.representations().size() != 1)
        return false;
    const platform::ImageRep &ra = a.representations().first();
    const platform::ImageRep &rb = b.representations().first();
    return ra.isBitmap() && rb.isBitmap() && !ra.bitmap.isNull() && ra.bitmap.cacheKey() == rb.bitmap.cacheKey();
}

} // namespace

QVWatchIcon::State::Pending QVWatchIcon::State::startRender(const std::shared_ptr<State> &state, Slot slot,
                                                            const QVIconSlot &row, const Image &image)
{
    std::optional<Pending> &pending80 = state->pending80;
    if (slot == Slot80 && pending80 && sameImage(pending80->image, image))
        return *pending80;
    Pending pending;
    pending.twins = std::make_shared<Twins>();
    pending.image = image;
    const bool mask = state->previewMode.load();
    const int size = row.size;
    const int retinaSize = row.retinaSize;
    pending.job = QVRenderJob::start([state, image, size, retinaSize, mask, twins = pending.twins] {
        QVRenderCore::Rendered images =
            state->core.render(QVRenderCore::boundedImage(image), size, retinaSize, size);
        // Written before the job counts as done; the queue step reads it after result().
        if (mask)
            *twins = twinsOf(images.tool, images.interface, images.hiresInterface);
        return images;
    });
    if (slot == Slot80)
        pending80 = pending;
    return pending;
}

namespace {

qint64 pixelsKey(const Image &image)
{
    return image.isNull() || image.representations().isEmpty() ? 0 : image.representations().first().bitmap.cacheKey();
}

} // namespace

QVWatchIcon::State::Twins QVWatchIcon::State::twinsOf(const Image &tool, const Image &interface,
                                                      const Image &hiresInterface)
{
    // Export twin, 1x twin, 2x twin. The export image and the 1x preview are mostly the very
    // same pixels (one size, rendered once): those are masked once. The others are masked side
    // by side, so the slot is done when its largest twin is.
    const qint64 toolKey = pixelsKey(tool);
    const bool interfaceIsTool = toolKey && pixelsKey(interface) == toolKey;
    const bool hiresIsTool = toolKey && pixelsKey(hiresInterface) == toolKey;
    const std::array<const Image *, 3> plain{&tool, interfaceIsTool ? nullptr : &interface,
                                             hiresIsTool ? nullptr : &hiresInterface};
    std::array<Image, 3> masked;
    platform::concurrentFor(qsizetype(plain.size()), [&](qsizetype i) {
        if (plain[size_t(i)])
            masked[size_t(i)] = maskedImage(*plain[size_t(i)]);
    });
    Twins twins;
    twins.made = true;
    twins.tool = masked[0];
    twins.interface = interfaceIsTool ? twins.tool : masked[1];
    twins.hiresInterface = hiresIsTool ? twins.tool : masked[2];
    return twins;
}

void QVWatchIcon::State::applyTwins(QVIconPrototype &prototype, const Twins &twins)
{
    // A missing mask leaves its twin as it was.
    if (!twins.tool.isNull())
        prototype.setToolMacImageSizeWithRound(twins.tool);
    if (!twins.interface.isNull())
        prototype.setInterfaceMacImageSizeWithRound(twins.interface);
    if (!twins.hiresInterface.isNull())
        prototype.setHiresInterfaceMacImageSizeWithRound(twins.hiresInterface);
}

void QVWatchIcon::State::makeTwins(QVIconPrototype &prototype)
{
    applyTwins(prototype, twinsOf(prototype.toolImageSize(), prototype.interfaceImageSize(),
                                  prototype.hiresInterfaceImageSize()));
}

void QVWatchIcon::State::storeSlot(Slot slot, const QVRenderCore::Rendered &images, const Twins &twins)
{
    const auto prototype = core.prototype(slot);
    if (!prototype)
        return;
    QMutexLocker locker(&slotLocks[size_t(slot)]);
    prototype->setToolImageSize(images.tool);
    prototype->setInterfaceImageSize(images.interface);
    prototype->setHiresInterfaceImageSize(images.hiresInterface);
    if (twins.made) {
        applyTwins(*prototype, twins);
    } else if (previewMode.load()) {
        // The mode came on after this render started: mask it here, still under the lock, so a
        // mask pass on the main thread cannot slip in between.
        makeTwins(*prototype);
    }
}

void QVWatchIcon::State::maskSlot(Slot slot)
{
    const auto prototype = core.prototype(slot);
    if (!prototype)
        return;
    QMutexLocker locker(&slotLocks[size_t(slot)]);
    makeTwins(*prototype);
}

QVWatchExportWriter::ImageSet QVWatchIcon::State::exportImages() const
{
    QVWatchExportWriter::ImageSet images;
    for (int slot = 0; slot < SlotCount; ++slot)
        if (const auto prototype = core.prototype(slot))
            images[size_t(slot)] = prototype->toolImageSize();
    return images;
}

Image QVWatchIcon::State::previewOf(Slot slot, bool hires, bool masked) const
{
    const auto prototype = core.prototype(slot);
    if (!prototype)
        return {};
    if (masked)
        return hires ? prototype->hiresInterfaceMacImageSizeWithRound() : prototype->interfaceMacImageSizeWithRound();
    return hires ? prototype->hiresInterfaceImageSize() : prototype->interfaceImageSize();
}

void QVWatchIcon::State::deliver(Operation operation)
{
    const OperationEntry &entry = kOperations[size_t(operation)];
    kDelivery.deliver(core, delegate, entry.prototype, entry.slot.statusBit,
                      [&] { return previewOf(entry.prototype, core.prefersHires(), previewMode.load()); });
}

void QVWatchIcon::State::reloadIcon()
{
    // The panel answers all nine or none: one question, then every slot, 80 once.
    if (!kDelivery.answers(delegate, Slot48_Notification_38))
        return;
    const bool hires = core.prefersHires();
    const bool masked = previewMode.load();
    for (int slot = 0; slot < SlotCount; ++slot)
        kDelivery.call(delegate, size_t(slot), previewOf(Slot(slot), hires, masked));
}

QVWatchIcon::QVWatchIcon() : d(std::make_shared<State>()) {}

QVWatchIcon::~QVWatchIcon()
{
    // Steps still queued keep the state; what they deliver must reach nobody.
    d->delegate = nullptr;
}

QVRenderCore &QVWatchIcon::renderCore() const { return d->core; }

void QVWatchIcon::setWatchIconDelegate(QVWatchIconDelegate *delegate) { d->delegate = delegate; }
QVWatchIconDelegate *QVWatchIcon::watchIconDelegate() const { return d->delegate; }
void QVWatchIcon::setMainWatchImage(const Image &image) { m_mainImage = image; }
Image QVWatchIcon::mainWatchImage() const { return m_mainImage; }
void QVWatchIcon::setPreviewModeState(bool on) { d->previewMode = on; }
bool QVWatchIcon::previewModeState() const { return d->previewMode.load(); }

void QVWatchIcon::prepareWatchIcons()
{
    d->pending80.reset();
    d->core.start();
    // The first masked render of a process decodes the masks on a pool thread while the source
    // is converted here, rather than in every slot's render once its pixels are made.
    static std::once_flag masksRead;
    if (d->previewMode.load()) {
        std::call_once(masksRead, [] {
            platform::dispatchGlobal(readAllMasks);
        });
    }
    m_mainImage = QVRenderCore::genericRGBSource(m_mainImage, true);
    for (int operation = 0; operation < OperationCount; ++operation)
        prepareWatchIcon(Operation(operation), m_mainImage);
}

void QVWatchIcon::prepareWatchIcon(Operation operation, const Image &image)
{
    if (operation < 0 || operation >= OperationCount)
        return;
    const OperationEntry &entry = kOperations[size_t(operation)];
    if (!d->core.isStarted()) {
        qCDebug(lcWatchIcon, "slot %s sent before the start operation: ignored", entry.slot.name);
        return;
    }
    // The pool and the queue work on their own copy of the image, taken here on the calling
    // thread: the caller may go on using or changing its image (a copy shares the pixels until
    // either side changes them).
    const Image copy = image;
    const State::Pending pending = State::startRender(d, entry.prototype, entry.slot, copy);
    const auto state = d;
    const Slot slot = entry.prototype;
    const auto twins = pending.twins;
    state->core.queueRender(
        pending.job,
        [state, slot, twins](const QVRenderCore::Rendered &images) { state->storeSlot(slot, images, *twins); },
        [state, operation] { state->deliver(operation); });
}

void QVWatchIcon::prepareIconWithEffect(bool on)
{
    d->previewMode = on;
    if (!d->core.isStarted())
        return; // nothing rendered yet: the first renders follow the mode
    if (on) {
        for (const Slot slot : {Slot48_Notification_38, Slot80, Slot172_ShortLook_38, Slot56_Notification_42,
                                Slot88_LongLook_42, Slot196_ShortLook_42, Slot480_Advanced,
                                Slot58_CompanionSettings, Slot87_CompanionSettings})
            d->maskSlot(slot);
    }
    d->reloadIcon();
}

void QVWatchIcon::makeMaskForIcon(QVIconPrototype &prototype)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (d->core.prototype(slot).get() == &prototype) {
            d->maskSlot(Slot(slot));
            return;
        }
    }
    State::makeTwins(prototype); // a record of no slot: nothing else writes it
}

Image QVWatchIcon::loadMaskForSize(const QSizeF &size) const
{
    const QImage mask = maskBitmap(qRound(size.width()));
    return mask.isNull() ? Image() : Image(mask);
}

void QVWatchIcon::reloadIcon() { d->reloadIcon(); }
std::shared_ptr<QVIconPrototype> QVWatchIcon::prototype(Slot slot) const { return d->core.prototype(slot); }

// ---- Exports ------------------------------------------------------------------------------

void QVWatchIcon::exportAt(Export kind, const QString &destination, ExportCompletion completion)
{
    const QString path = QVStagedDestination::absolutePath(destination);
    const auto state = d;
    // Behind every render already queued, so the files hold what the panel shows.
    d->core.runExport(path, [state, kind, path] {
        if (path.isEmpty()) {
            QVExportFailure::report(QStringLiteral("no destination for the export"));
            return false;
        }
        const auto images = state->exportImages();
        return QVStagedDestination::writeStaged(path, [&](const QString &folder) {
            constexpr auto scratch = QVWatchExportWriter::Write::Scratch;
            return kind == Export::WatchIconset ? QVWatchExportWriter::writeAppIconset(images, folder, scratch)
                                                : QVWatchExportWriter::writeWatchIcons(images, folder, scratch);
        });
    }, std::move(completion));
}

void QVWatchIcon::makeIconWatch(ExportCompletion completion)
{
    using Request = QVRendererInterface::ExportRequest;
    const auto destination = askExportDestination(
        {.command = QStringLiteral("makeIconWatch"),
         .kind = Request::Kind::NewPath,
         .title = platform::localizedString("QVInterfaceString", QStringLiteral("Save Watch Icons")),
         .suggestedName = platform::localizedString("QVInterfaceString", QStringLiteral("Watch Icons")),
         .folderOutput = true});
    if (destination.path.isEmpty())
        return cancelExport(completion);
    exportAt(Export::WatchIcons, destination.path, std::move(completion));
}

void QVWatchIcon::makeIconsetWatch(ExportCompletion completion)
{
    using Request = QVRendererInterface::ExportRequest;
    const auto destination = askExportDestination(
        {.command = QStringLiteral("makeIconsetWatch"),
         .kind = Request::Kind::ExistingFolder,
         .title = platform::localizedString("QVInterfaceString", QStringLiteral("Choose a Folder for the App Icon Set")),
         .createdInside = QStringLiteral("AppIcon.appiconset")});
    if (destination.path.isEmpty())
        return cancelExport(completion);
    exportAt(Export::WatchIconset, QDir(destination.path).filePath(QStringLiteral("AppIcon.appiconset")),
             std::move(completion));
}

bool QVWatchIcon::performIconForWatch(const QString &folder)
{
    return QVWatchExportWriter::writeWatchIcons(d->exportImages(), folder);
}

bool QVWatchIcon::performAppIconForWatch(const QString &folder)
{
    return QVWatchExportWriter::writeAppIconsetFiles(d->exportImages(), folder);
}

bool QVWatchIcon::createImageWithImageDestination(const QString &folder, const QString &name, const Image &image,
                                                  const QSizeF &)
{
    return QVWatchExportWriter::writePNG(folder, name, image);
}
