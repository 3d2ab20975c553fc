/*
 * Turns one source image into ten macOS icon slots, keeps a plain and a masked version of each,
 * and exports them as icon sets, icns files, image sets or folder icons. A slot passes from
 * prepareMacIcon through renderSlot and storeSlot to deliver, which hands a preview to the
 * delegate. One atomic mask code, shared by all of this, decides whether previews and exports use
 * the plain or the masked images. prepareMacIcons has to run first, because single slots and mask
 * codes are ignored until the core is started. The exports that ask for a destination pass the
 * chosen path to a counterpart taking a path, which writes through a staged destination.
 */
#include "QVMacIcons.h"

#include "BitmapRepresentationCategory.h"
#include "ColorConversion.h"
#include "Dispatch.h"
#include "QVDesktopResources.h"
#include "QVExportFailure.h"
#include "QVMacExportWriter.h"
#include "QVMaskController.h"
#include "QVRenderCore.h"
#include "QVRenderJob.h"
#include "QVSlotDelivery.h"
#include "QVStagedDestination.h"
#include "RendererImageFunctions.h"
#include "Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcMacIcons, "tandrel.renderer.desktop")

using platform::Image;
using Format = QVImageFileWriter::Format;

namespace {

using Delegate = QVMacIconsDelegate;

// Looked up by slot number in deliver and reloadIcon, so the callbacks have to stand in the order
// of the Slot enumeration. An entry out of place would send a preview to the callback of another
// size.
constexpr QVSlotDelivery<Delegate, QVMacIconsInterface::SlotCount> kDelivery{{
    &Delegate::image_1024GC, &Delegate::image_256RetinaGC, &Delegate::image_128RetinaGC,
    &Delegate::image_32RetinaGC, &Delegate::image_16RetinaGC, &Delegate::image_512GC, &Delegate::image_256GC,
    &Delegate::image_128GC, &Delegate::image_32GC, &Delegate::image_16GC,
}};
// The delegate's Method enumeration lists these callbacks in slot order.
static_assert(int(Delegate::Method::image_16GC) == QVMacIconsInterface::Slot16);

// PNG leaves the switch and shares the final return with any value outside the enumeration.
// Without a default label, compilers can warn when a new format is added and not handled here.
Format writerFormat(QVMacIconsInterface::ImageSetFormat format)
{
    switch (format) {
    case QVMacIconsInterface::ImageSetFormat::JPEG:
        return Format::JPEG;
    case QVMacIconsInterface::ImageSetFormat::TIFF:
        return Format::TIFF;
    case QVMacIconsInterface::ImageSetFormat::PNG:
        break;
    }
    return Format::PNG;
}

} // namespace

// What the render steps, mask passes and exports share with the renderer.
struct QVMacIcons::State {
    QVRenderCore core{{.queueLabel = QStringLiteral("org.tandrel.desktop"),
                       .resourcePrefix = QLatin1String(QVDesktopResources::kPrefix),
                       .colorSpace = platform::sRGBColorSpace()},
                      SlotCount};
    QVMaskController maskController;
    // Zero means no mask; any other value is the code given to the mask controller. It is atomic
    // because prepareIconWithRadius sets it while render steps and exports may be reading it on
    // other threads.
    std::atomic<int> currentRadius{0};
    QVMacIconsDelegate *delegate = nullptr; // main thread only

    // Any thread: the slot's images from `image` (a pure function of both).
    QVRenderCore::Rendered renderSlot(Slot slot, const Image &image) const;
    // Render queue: stores a render into the slot and masks it.
    void storeSlot(Slot slot, const QVRenderCore::Rendered &images);
    // Any thread.
    void makeMaskForIcon(QVIconPrototype &prototype) const;
    Image writtenImage(const QVIconPrototype &prototype) const;
    QVMacExportWriter::ImageSet writtenImages() const;
    // Main thread.
    Image previewOf(Slot slot) const;
    void deliver(Slot slot);
    void reloadIcon();
    void maskPassDidComplete();
};

QVRenderCore::Rendered QVMacIcons::State::renderSlot(Slot slot, const Image &image) const
{
    const QVIconSlot &row = kSlots[slot];
    // The 1024 slot's 1x preview is half its size; every other slot's is its size.
    const int previewSize = slot == Slot1024 ? k1024PreviewSize : row.size;
    // The image is bounded here as well as in prepareMacIcons, because prepareMacIcon can be
    // called directly with an image of any size.
    return core.render(QVRenderCore::boundedImage(image), row.size, row.retinaSize, previewSize);
}

void QVMacIcons::State::storeSlot(Slot slot, const QVRenderCore::Rendered &images)
{
    std::shared_ptr<QVIconPrototype> prototype;
    if (slot == Slot512) {
        // A fresh record, so stale masked twins of an earlier mask never outlive a render.
        core.setPrototype(Slot512, nullptr);
        prototype = std::make_shared<QVIconPrototype>();
        core.setPrototype(Slot512, prototype);
    } else {
        // The other slots refill the record they already have, so their old masked twins stay in
        // it until makeMaskForIcon replaces them. A slot without a record drops the render.
        prototype = core.prototype(slot);
    }
    if (!prototype)
        return;
    prototype->setToolImageSize(images.tool);
    prototype->setHiresInterfaceImageSize(images.hiresInterface);
    prototype->setInterfaceImageSize(images.interface);
    // With code 0 no twins are made. If a mask is chosen later, the pass in prepareIconWithRadius
    // makes them from the plain images stored here.
    if (currentRadius.load() != 0)
        makeMaskForIcon(*prototype);
}

// Makes the masked twin of each of the prototype's three plain images. The plain images are left
// untouched, which is what lets code 0 switch back without a new render.
void QVMacIcons::State::makeMaskForIcon(QVIconPrototype &prototype) const
{
    // Read once, so that all three twins get the same mask even if the code changes while the loop
    // runs.
    const int code = currentRadius.load();
    // Pairs the getter of a plain image with the setter of its masked twin, so one loop serves all
    // three. A pair that mixes two kinds would store an image of the wrong size.
    struct Twin {
        Image (QVIconPrototype::*plain)() const;
        void (QVIconPrototype::*setMasked)(const Image &);
    };
    static constexpr Twin kTwins[] = {
        {&QVIconPrototype::toolImageSize, &QVIconPrototype::setToolMacImageSizeWithRound},
        {&QVIconPrototype::interfaceImageSize, &QVIconPrototype::setInterfaceMacImageSizeWithRound},
        {&QVIconPrototype::hiresInterfaceImageSize, &QVIconPrototype::setHiresInterfaceMacImageSizeWithRound},
    };
    for (const Twin &twin : kTwins) {
        Image plain = (prototype.*twin.plain)();
        const QImage image = BitmapRepresentationCategory::copyCGImage(plain);
        // A plain image that gives no pixels has nothing to mask, and its twin keeps its present
        // value.
        if (image.isNull())
            continue;
        // QImage::size counts pixels, so each image gets a mask of its own dimensions and not of
        // the slot's nominal size. In the 1024 slot, for instance, the 1x preview is half as wide
        // as the slot and needs a smaller mask.
        Image mask = maskController.loadMaskForSize(QSizeF(image.size()), code);
        if (mask.isNull())
            continue; // no such mask: the twin stays as it was
        const QImage masked = CGImageSetMaskOnImage(image, BitmapRepresentationCategory::copyCGImage(mask));
        // A failed masking keeps the earlier twin instead of overwriting it with a null image.
        if (!masked.isNull())
            (prototype.*twin.setMasked)(Image(masked));
    }
}

// Files are made from the tool image, never from the interface images, which serve as previews.
// With code 0 this returns toolImageSize, with code 5 toolMacImageSizeWithRound.
Image QVMacIcons::State::writtenImage(const QVIconPrototype &prototype) const
{
    return currentRadius.load() != 0 ? prototype.toolMacImageSizeWithRound() : prototype.toolImageSize();
}

// A slot without a prototype leaves a default-constructed image at its index, so the other images
// still line up with their slots. The queued exports call this inside their job and so write what
// the slots hold when the job runs, not when the export was requested.
QVMacExportWriter::ImageSet QVMacIcons::State::writtenImages() const
{
    QVMacExportWriter::ImageSet images;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (const auto prototype = core.prototype(slot))
            images[size_t(slot)] = writtenImage(*prototype);
    }
    return images;
}

// Two independent choices lead to one of four images: the core's hires preference selects the
// resolution, and the mask code selects plain or masked. A slot without a prototype gives an empty
// image.
Image QVMacIcons::State::previewOf(Slot slot) const
{
    const auto prototype = core.prototype(slot);
    if (!prototype)
        return {};
    const bool hires = core.prefersHires();
    if (currentRadius.load() != 0)
        return hires ? prototype->hiresInterfaceMacImageSizeWithRound()
                     : prototype->interfaceMacImageSizeWithRound();
    return hires ? prototype->hiresInterfaceImageSize() : prototype->interfaceImageSize();
}

// Ends a single render, so the slot's status bit and the core go along with the preview.
void QVMacIcons::State::deliver(Slot slot)
{
    kDelivery.deliver(core, delegate, slot, kSlots[slot].statusBit, [&] { return previewOf(slot); });
}

// Sends the previews again from the stored images without rendering anything. It therefore uses
// send, which takes neither the core nor a status bit.
void QVMacIcons::State::reloadIcon()
{
    for (int slot = 0; slot < SlotCount; ++slot)
        kDelivery.send(delegate, size_t(slot), [&] { return previewOf(Slot(slot)); });
}

// The previews go out before the completion callback, so a delegate acting on completion has
// already been sent the images for the current code. The delegate may be null here, as the
// renderer can be destroyed while a mask pass is queued.
void QVMacIcons::State::maskPassDidComplete()
{
    reloadIcon();
    if (delegate && delegate->respondsTo(QVMacIconsDelegate::Method::maskGenerateDidComplete))
        delegate->maskGenerateDidComplete();
}

QVMacIcons::QVMacIcons() : d(std::make_shared<State>()) {}

// Writes the delegate pointer, which belongs to the main thread, so the renderer has to be
// destroyed there.
QVMacIcons::~QVMacIcons()
{
    // Steps still queued keep the state; what they deliver must reach nobody.
    d->delegate = nullptr;
}

QVRenderCore &QVMacIcons::renderCore() const { return d->core; }

void QVMacIcons::setDelegate(QVMacIconsDelegate *delegate) { d->delegate = delegate; }
QVMacIconsDelegate *QVMacIcons::delegate() const { return d->delegate; }
// Only stores the image; the slots keep their old content until prepareMacIcons runs.
void QVMacIcons::setMainImage(const Image &image) { m_mainImage = image; }
Image QVMacIcons::mainImage() const { return m_mainImage; }

void QVMacIcons::prepareMacIcons()
{
    // Has to come before the loop, since prepareMacIcon drops every slot while the core is not
    // started.
    d->core.start();
    Image source = m_mainImage;
    // The converted image replaces the one that was set, so mainImage returns the bounded sRGB
    // version from here on. Converting once also spares each slot from doing it again.
    m_mainImage = QVRenderCore::boundedImage(BitmapRepresentationCategory::sRGBImage(source));
    for (int slot = 0; slot < SlotCount; ++slot)
        prepareMacIcon(Slot(slot), m_mainImage);
}

void QVMacIcons::prepareMacIcon(Slot slot, const Image &image)
{
    // A Slot can be cast from any integer, and the value indexes kSlots even in the debug message
    // below, so the range check comes first.
    if (slot < 0 || slot >= SlotCount)
        return;
    // A slot sent too early is dropped, not kept for later, and no preview follows for it.
    if (!d->core.isStarted()) {
        qCDebug(lcMacIcons, "slot %s sent before the start operation: ignored", kSlots[slot].name);
        return;
    }
    const auto state = d;
    // Three steps, split by where each may run: renderSlot depends only on its arguments and can
    // run on any thread, storeSlot changes the shared prototypes and belongs on the render queue,
    // and deliver reads the delegate and belongs on the main thread.
    state->core.queueRender(QVRenderJob::start([state, slot, image] { return state->renderSlot(slot, image); }),
                            [state, slot](const QVRenderCore::Rendered &images) { state->storeSlot(slot, images); },
                            [state, slot] { state->deliver(slot); });
}

void QVMacIcons::prepareIconWithRadius(int code)
{
    if (!d->core.isStarted()) {
        qCDebug(lcMacIcons, "mask %d sent before the start operation: ignored", code);
        return;
    }
    // Set before the pass is queued, so a render stored in the meantime already masks itself with
    // the new code, while the pass takes care of the slots stored earlier.
    d->currentRadius = code;
    // Needs no pass, because the plain images are still there. The delegate is therefore called
    // before this method returns, unlike with other codes.
    if (code == 0) {
        // The twins stay; they are simply no longer shown.
        d->maskPassDidComplete();
        return;
    }
    const auto state = d;
    // The pass carries no code of its own; makeMaskForIcon reads the current one. If code 5 is
    // followed at once by 7, the first pass may already mask with 7 and the second does so again,
    // and each reports its completion.
    state->core.async([state] {
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (const auto prototype = state->core.prototype(slot))
                state->makeMaskForIcon(*prototype);
        }
        // Goes back to the main thread because the delegate may be used only there.
        platform::dispatchMain([state] { state->maskPassDidComplete(); });
    });
}

int QVMacIcons::currentRadius() const { return d->currentRadius.load(); }
void QVMacIcons::makeMaskForIcon(QVIconPrototype &prototype) { d->makeMaskForIcon(prototype); }
void QVMacIcons::reloadIcon() { d->reloadIcon(); }
// Returns the shared record, not a copy, so later renders and mask passes show through it. Slot512
// is the exception: each render there puts a new record in place, and a pointer held from before
// keeps the old images.
std::shared_ptr<QVIconPrototype> QVMacIcons::prototype(Slot slot) const { return d->core.prototype(slot); }

// ---- Exports ------------------------------------------------------------------------------

void QVMacIcons::makeIconsetAt(const QString &iconsetPath, ExportCompletion completion)
{
    // Made absolute before the job is queued, so a later change of the working directory cannot
    // redirect the export.
    const QString path = QVStagedDestination::absolutePath(iconsetPath);
    const auto state = d;
    d->core.runExport(path, [state, path] {
        const auto images = state->writtenImages();
        // The lambda writes to the folder it is given, not to `path`, and its result tells
        // writeStaged whether every file was written.
        return QVStagedDestination::writeStaged(path, [&](const QString &folder) {
            return QVMacExportWriter::writeIconset(images, folder, QVMacExportWriter::Write::Scratch);
        });
    }, std::move(completion));
}

void QVMacIcons::makeICNSAt(const QString &icnsPath, ExportCompletion completion)
{
    const QString path = QVStagedDestination::absolutePath(icnsPath);
    const auto state = d;
    d->core.runExport(path, [state, path] {
        const auto images = state->writtenImages();
        // The icon set iconutil reads is scratch beside the staged icns, on the same disk, and
        // goes with the staging folder.
        return QVStagedDestination::writeStaged(path, [&](const QString &staging) {
            // completeBaseName cuts at the last dot only: "My.Icon.icns" gives "My.Icon.iconset",
            // placed in the directory that holds the staged file.
            const QString iconset = QFileInfo(staging).dir().filePath(
                QFileInfo(path).completeBaseName() + QStringLiteral(".iconset"));
            // iconutil runs only when the whole icon set was written. It needs an output path that
            // does not exist yet, so nothing may be created at `staging` beforehand.
            return QVMacExportWriter::writeIconset(images, iconset, QVMacExportWriter::Write::Temporary)
                   && QVMacExportWriter::runIconutil(iconset, staging);
        });
    }, std::move(completion));
}

void QVMacIcons::makeAppIconsetIn(const QString &folder, ExportCompletion completion)
{
    // `folder` is the parent. "/work/Assets" gives "/work/Assets/AppIcon.appiconset", and only
    // that subfolder is the staged destination.
    const QString path =
        QDir(QVStagedDestination::absolutePath(folder)).filePath(QStringLiteral("AppIcon.appiconset"));
    const auto state = d;
    d->core.runExport(path, [state, path] {
        const auto images = state->writtenImages();
        return QVStagedDestination::writeStaged(path, [&](const QString &staging) {
            return QVMacExportWriter::writeAppIconset(images, staging, QVMacExportWriter::Write::Scratch);
        });
    }, std::move(completion));
}

void QVMacIcons::makeImageFromIconAt(const QString &folder, ImageSetFormat format,
                                     ExportCompletion completion)
{
    // Here the given folder is itself the staged destination, so the image files lie directly in
    // it.
    const QString path = QVStagedDestination::absolutePath(folder);
    const auto state = d;
    d->core.runExport(path, [state, path, format] {
        const auto images = state->writtenImages();
        return QVStagedDestination::writeStaged(path, [&](const QString &staging) {
            return QVMacExportWriter::writeImageSet(images, staging, writerFormat(format),
                                                    QVMacExportWriter::Write::Scratch);
        });
    }, std::move(completion));
}

void QVMacIcons::makeFolderWithIconAt(const QString &folder, ExportCompletion completion)
{
    const QString path = QVStagedDestination::absolutePath(folder);
    const auto state = d;
    d->core.runExport(path, [state, path] {
        // Folder icons use the 512 slot alone. The image is copied out of the temporary set, which
        // is gone after this statement.
        const Image icon = state->writtenImages()[Slot512];
        const QStringList names = QVMacExportWriter::folderIconFileNames();
        const bool written = QVStagedDestination::writeStaged(path, [&](const QString &staging) {
            // The folder has to exist before the two files are written into it side by side. Each
            // call gets both the staged file path to write to and the final `path`, because the
            // folder entry has to refer to the folder's lasting place.
            return QVImageFileWriter::makeFolder(staging)
                   && QVExportFailure::concurrentAll(names.size(), [&](qsizetype i) {
                          return QVMacExportWriter::writeFolderIconFile(i, icon, QDir(staging).filePath(names[i]), path);
                      });
        });
        // Set on the finished folder, once the staged one has become `path`. The result is
        // ignored, so an export without the attribute still counts as written.
        if (written)
            QVMacExportWriter::setFolderIconAttribute(path);
        return written;
    }, std::move(completion));
}

void QVMacIcons::makeIconForFolderAt(const QString &folder, ExportCompletion completion)
{
    const QString path = QVStagedDestination::absolutePath(folder);
    const auto state = d;
    d->core.runExport(path, [state, path] {
        // This export adds to a folder that is already there, so it stages two files and not the
        // folder, and it never creates one. A plain file at `path` is reported as ENOTDIR, a
        // missing path as ENOENT.
        if (!QFileInfo(path).isDir()) {
            QVExportFailure::report(QFileInfo::exists(path) ? ENOTDIR : ENOENT, path, "set the icon on");
            return false;
        }
        const Image icon = state->writtenImages()[Slot512];
        // Both files or neither: an icon without its .directory entry shows nowhere.
        if (!QVStagedDestination::writeStagedFiles(path, QVMacExportWriter::folderIconFileNames(),
                                                   [&](qsizetype i, const QString &file) {
                                                       return QVMacExportWriter::writeFolderIconFile(i, icon, file, path);
                                                   }))
            return false;
        // Reached only with both files in place; a refusal here does not change the result.
        QVMacExportWriter::setFolderIconAttribute(path);
        return true;
    }, std::move(completion));
}

namespace {

using Request = QVRendererInterface::ExportRequest;

// The English wording is itself the lookup key, so rewording a title at a call also changes the
// key it is looked up by.
QString text(const char *key)
{
    return platform::localizedString("QVInterfaceString", QString::fromUtf8(key));
}

} // namespace

void QVMacIcons::makeIconset(ExportCompletion completion)
{
    const auto destination = askExportDestination({.command = QStringLiteral("makeIconset"),
                                                   .kind = Request::Kind::NewPath,
                                                   .title = text("Save Iconset"),
                                                   .suggestedName = QStringLiteral("Icon.iconset"),
                                                   .extension = QStringLiteral("iconset"),
                                                   .folderOutput = true});
    // An empty path means that no destination was given. The completion then goes to cancelExport
    // and nothing is queued; otherwise it is moved on to the export, so just one of the two
    // receives it.
    if (destination.path.isEmpty())
        return cancelExport(completion);
    makeIconsetAt(destination.path, std::move(completion));
}

void QVMacIcons::makeAppIconset(ExportCompletion completion)
{
    // Asks for the parent folder. The name in createdInside has to stay the same as the one
    // makeAppIconsetIn appends, or the request would announce a different folder from the one
    // written.
    const auto destination = askExportDestination({.command = QStringLiteral("makeAppIconset"),
                                                   .kind = Request::Kind::ExistingFolder,
                                                   .title = text("Choose a Folder for the App Icon Set"),
                                                   .createdInside = QStringLiteral("AppIcon.appiconset")});
    if (destination.path.isEmpty())
        return cancelExport(completion);
    makeAppIconsetIn(destination.path, std::move(completion));
}

void QVMacIcons::makeICNS(ExportCompletion completion)
{
    // folderOutput stays unset because the result is a single file, unlike an icon set, which is a
    // folder with an extension.
    const auto destination = askExportDestination({.command = QStringLiteral("makeICNS"),
                                                   .kind = Request::Kind::NewPath,
                                                   .title = text("Save ICNS"),
                                                   .suggestedName = QStringLiteral("Icon.icns"),
                                                   .extension = QStringLiteral("icns")});
    if (destination.path.isEmpty())
        return cancelExport(completion);
    makeICNSAt(destination.path, std::move(completion));
}

void QVMacIcons::makeFolderWithIcon(ExportCompletion completion)
{
    const auto destination = askExportDestination({.command = QStringLiteral("makeFolderWithIcon"),
                                                   .kind = Request::Kind::NewPath,
                                                   .title = text("New Folder with Icon"),
                                                   .suggestedName = text("Icon Folder"),
                                                   .folderOutput = true});
    if (destination.path.isEmpty())
        return cancelExport(completion);
    makeFolderWithIconAt(destination.path, std::move(completion));
}

void QVMacIcons::makeIconForFolder(ExportCompletion completion)
{
    // The chosen folder itself receives the icon, so the request names neither a suggested name
    // nor anything created inside.
    const auto destination = askExportDestination({.command = QStringLiteral("makeIconForFolder"),
                                                   .kind = Request::Kind::ExistingFolder,
                                                   .title = text("Choose a Folder")});
    if (destination.path.isEmpty())
        return cancelExport(completion);
    makeIconForFolderAt(destination.path, std::move(completion));
}

void QVMacIcons::makeImageFromIcon(ExportCompletion completion)
{
    const auto destination = askExportDestination({.command = QStringLiteral("makeImageFromIcon"),
                                                   .kind = Request::Kind::NewImageSet,
                                                   .title = text("Save Images"),
                                                   .suggestedName = text("Icon Images"),
                                                   .folderOutput = true});
    if (destination.path.isEmpty())
        return cancelExport(completion);
    // The request's format is a plain number: 0 gives JPEG and 2 gives TIFF, while 1 and any other
    // value give PNG.
    const ImageSetFormat format = destination.format == 0   ? ImageSetFormat::JPEG
                                  : destination.format == 2 ? ImageSetFormat::TIFF
                                                            : ImageSetFormat::PNG;
    makeImageFromIconAt(destination.path, format, std::move(completion));
}

void QVMacIcons::silentMakeIconsetToURL(const QUrl &, ExportCompletion) {}
void QVMacIcons::silentMakeICNSToURL(const QUrl &, ExportCompletion) {}
void QVMacIcons::silentMakeAppIconsetToURL(const QUrl &, ExportCompletion) {}

// Writes straight into `folder` on the calling thread, with no staging and no completion, and
// returns the result. The writer's default mode applies, whereas makeIconsetAt passes Scratch.
bool QVMacIcons::performIconset(const QString &folder)
{
    return QVMacExportWriter::writeIconset(d->writtenImages(), folder);
}

// Works from the files on disk and reads no slot, so the icon set has to be complete at
// iconsetPath before the call.
bool QVMacIcons::convertIconsetToICNSFromPath(const QString &iconsetPath, const QString &targetPath)
{
    return QVMacExportWriter::convertIconsetToICNS(iconsetPath, targetPath);
}

// Differs from preparePNG and prepareTIFF in the format only. Each call gathers the images anew,
// so a mask code changed between two calls shows in the later set.
bool QVMacIcons::prepareJPG(const QString &folder)
{
    return QVMacExportWriter::writeImageSet(d->writtenImages(), folder, Format::JPEG);
}

bool QVMacIcons::preparePNG(const QString &folder)
{
    return QVMacExportWriter::writeImageSet(d->writtenImages(), folder, Format::PNG);
}

bool QVMacIcons::prepareTIFF(const QString &folder)
{
    return QVMacExportWriter::writeImageSet(d->writtenImages(), folder, Format::TIFF);
}

// The renderer's current mask code applies to whatever prototype is passed. While a code is set, a
// prototype that never went through makeMaskForIcon has no masked image to write. isRetina selects
// the form of the file name: 64 by 64 pixels become "icon_32X32@2x" with it and "icon_64X64"
// without.
bool QVMacIcons::saveJPEGImageFromPrototype(const QVIconPrototype &prototype, const QString &folder,
                                            bool isRetina)
{
    return QVMacExportWriter::writeImageSetFile(d->writtenImage(prototype), folder, isRetina, Format::JPEG);
}

bool QVMacIcons::savePNGImageFromPrototype(const QVIconPrototype &prototype, const QString &folder,
                                           bool isRetina)
{
    return QVMacExportWriter::writeImageSetFile(d->writtenImage(prototype), folder, isRetina, Format::PNG);
}

bool QVMacIcons::saveTIFFImageFromPrototype(const QVIconPrototype &prototype, const QString &folder,
                                            bool isRetina)
{
    return QVMacExportWriter::writeImageSetFile(d->writtenImage(prototype), folder, isRetina, Format::TIFF);
}

// The size argument is ignored: the PNG has the image's own pixels. The image is written as given,
// whatever the mask code, and the folder has to exist already.
bool QVMacIcons::createImageWithImageDestination(const QString &folder, const QString &name,
                                                 const Image &image, const QSizeF &)
{
    return QVMacExportWriter::writePNG(folder, name, image);
}
