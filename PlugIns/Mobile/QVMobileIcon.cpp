/*
 * Turns one source image into twelve icon slots and exports the results as files. Rendering goes
 * from prepareIcons or prepareMobileIcon through the core's queue: each slot is rendered, stored
 * in its prototype, then announced to the delegate. Exporting starts from the settings: exportAt
 * makes a plan of files on the calling thread, and the queued job later takes the images out of
 * the prototypes and gives both to the writer. Queued work holds the shared State and not the
 * renderer. The core must be started by prepareIcons before a single slot can be sent.
 */
#include "QVMobileIcon.h"

#include "BitmapRepresentationCategory.h"
#include "ColorConversion.h"
#include "Dispatch.h"
#include "QVAccessoryVC.h"
#include "QVEffectController.h"
#include "QVMobileExportWriter.h"
#include "QVMobileResources.h"
#include "QVRenderCore.h"
#include "QVRenderJob.h"
#include "QVSlotDelivery.h"
#include "QVStagedDestination.h"
#include "Strings.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>

Q_LOGGING_CATEGORY(lcMobileIcon, "tandrel.renderer.mobile")

using platform::Image;
using Delegate = QVMobileUniversalIconDelegate;
using Writer = QVMobileExportWriter;

namespace {

// The position in this table is the slot number, so two callbacks swapped here would still compile
// and announce one slot's image as another's. A new slot needs its callback at the same position
// as in the Slot enumeration.
constexpr QVSlotDelivery<Delegate, QVMobileIconInterface::SlotCount> kDelivery{{
    &Delegate::image_1024GC, &Delegate::image_120iOS7GC, &Delegate::image_58iOS7GC, &Delegate::image_80iOS7GC,
    &Delegate::image_152iOS7GC, &Delegate::image_76iOS7GC, &Delegate::image_40iOS7GC, &Delegate::image_29iOS7GC,
    &Delegate::image_180iOS8GC, &Delegate::image_120iOS8GC, &Delegate::image_87iOS8GC, &Delegate::image_167iOS9GC,
}};
// The delegate's Method enumeration lists these callbacks in slot order.
static_assert(int(Delegate::Method::image_167iOS9GC) == QVMobileIconInterface::Slot167iOS9);

// reloadIcon's order, which puts the iPad Pro slot beside the other large ones.
constexpr std::array<QVMobileIconInterface::Slot, QVMobileIconInterface::SlotCount> kReloadOrder{
    QVMobileIconInterface::Slot1024,   QVMobileIconInterface::Slot120iOS7, QVMobileIconInterface::Slot167iOS9,
    QVMobileIconInterface::Slot58iOS7, QVMobileIconInterface::Slot80iOS7,  QVMobileIconInterface::Slot152iOS7,
    QVMobileIconInterface::Slot76iOS7, QVMobileIconInterface::Slot40iOS7,  QVMobileIconInterface::Slot29iOS7,
    QVMobileIconInterface::Slot180iOS8, QVMobileIconInterface::Slot120iOS8, QVMobileIconInterface::Slot87iOS8};

QString familyName(QVMobileIconInterface::Export kind)
{
    using Export = QVMobileIconInterface::Export;
    // Without a default case the compiler can warn here when a new export kind has no family yet.
    switch (kind) {
    case Export::iPhoneIcons:
    case Export::iPhoneIconset:
        return QStringLiteral("iPhone");
    case Export::iPadIcons:
    case Export::iPadIconset:
        return QStringLiteral("iPad");
    case Export::UniversalIcons:
    case Export::UniversalIconset:
        break;
    }
    return QStringLiteral("Universal");
}

// Decides both how an export is written (staged set or loose files) and how its destination dialog
// is worded.
bool isIconset(QVMobileIconInterface::Export kind)
{
    using Export = QVMobileIconInterface::Export;
    return kind == Export::iPhoneIconset || kind == Export::iPadIconset || kind == Export::UniversalIconset;
}

} // namespace

// What the render steps and exports share with the renderer.
struct QVMobileIcon::State {
    QVRenderCore core{{.queueLabel = QStringLiteral("org.tandrel.mobile"),
                       .resourcePrefix = QLatin1String(QVMobileResources::kPrefix),
                       .colorSpace = platform::genericRGBColorSpace(),
                       .flattenOntoWhite = true},
                      SlotCount};
    std::atomic<int> effectStatus{1};
    Delegate *delegate = nullptr; // main thread only

    // Any thread: the slot's images from `image` (a pure function of both).
    QVRenderCore::Rendered renderSlot(Slot slot, const Image &image) const;
    // Render queue.
    void storeSlot(Slot slot, const QVRenderCore::Rendered &images);
    // Any thread: the images the exports write, as they are now.
    Writer::Images exportImages() const;
    // Main thread.
    Image previewOf(Slot slot) const;
    void deliver(Slot slot);
    void reloadIcon();
};

QVRenderCore::Rendered QVMobileIcon::State::renderSlot(Slot slot, const Image &image) const
{
    // Every size comes from the slot's row, so a slot's pixels are changed in kSlots and not here.
    const QVIconSlot &row = kSlots[slot];
    // The 1024 slot's 1x preview is half its size; every other slot's is its size.
    const int previewSize = slot == Slot1024 ? k1024PreviewSize : row.size;
    return core.render(QVRenderCore::boundedImage(image), row.size, row.retinaSize, previewSize);
}

// Replaces only the three plain images. The rounded twins that previewOf and exportImages also
// read keep whatever they held.
void QVMobileIcon::State::storeSlot(Slot slot, const QVRenderCore::Rendered &images)
{
    const auto prototype = core.prototype(slot);
    // Without a prototype there is nowhere to keep the result, so it is dropped.
    if (!prototype)
        return;
    prototype->setToolImageSize(images.tool);
    prototype->setHiresInterfaceImageSize(images.hiresInterface);
    prototype->setInterfaceImageSize(images.interface);
}

// A slot without a prototype keeps a null image at its index, and the writer answers false for a
// null image instead of writing an empty file.
Writer::Images QVMobileIcon::State::exportImages() const
{
    Writer::Images images;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (const auto prototype = core.prototype(slot)) {
            images.tool[size_t(slot)] = prototype->toolImageSize();
            if (slot == Slot1024)
                images.tool1024Twin = prototype->toolMacImageSizeWithRound();
        }
    }
    return images;
}

Image QVMobileIcon::State::previewOf(Slot slot) const
{
    const auto prototype = core.prototype(slot);
    if (!prototype)
        return {};
    const bool hires = core.prefersHires();
    // Status 1 stands for the plain icon. With any other status the 1024 slot, and no other, shows
    // its rounded twin: status 2 on a hires display picks hiresInterfaceMacImageSizeWithRound,
    // while the 180 slot still shows its plain preview.
    if (slot == Slot1024 && effectStatus.load() != 1)
        return hires ? prototype->hiresInterfaceMacImageSizeWithRound() : prototype->interfaceMacImageSizeWithRound();
    return hires ? prototype->hiresInterfaceImageSize() : prototype->interfaceImageSize();
}

void QVMobileIcon::State::deliver(Slot slot)
{
    // The lambda borrows `slot` by reference, so it has to be called before this method returns.
    // The preview is looked up in the prototype, which is why storeSlot must have run first.
    kDelivery.deliver(core, delegate, slot, kSlots[slot].statusBit, [&] { return previewOf(slot); });
}

// Sends the stored previews again without rendering. Unlike deliver, this passes neither the core
// nor a status bit.
void QVMobileIcon::State::reloadIcon()
{
    for (const Slot slot : kReloadOrder)
        kDelivery.send(delegate, slot, [&] { return previewOf(slot); });
}

// The core exists from here on but is not started, so slots sent before prepareIcons are ignored.
QVMobileIcon::QVMobileIcon(const QString &deviceType)
    : d(std::make_shared<State>()), m_deviceType(deviceType),
      m_effectController(std::make_unique<QVEffectController>())
{
}

QVMobileIcon::~QVMobileIcon()
{
    // Steps still queued keep the state; what they deliver must reach nobody.
    d->delegate = nullptr;
}

QVRenderCore &QVMobileIcon::renderCore() const { return d->core; }

// The delegate is kept as a bare pointer and not owned: whoever set it has to pass null here
// before destroying it.
void QVMobileIcon::setUniversalDelegate(Delegate *delegate) { d->delegate = delegate; }
Delegate *QVMobileIcon::universalDelegate() const { return d->delegate; }
// Only stores the image. Nothing is rendered from it until prepareIcons runs.
void QVMobileIcon::setMainImage(const Image &image) { m_mainImage = image; }
Image QVMobileIcon::mainImage() const { return m_mainImage; }
QString QVMobileIcon::currentDeviceType() const { return m_deviceType; }

void QVMobileIcon::prepareIcons()
{
    // Back to the plain icon before anything is queued, so that the new 1024 preview is not looked
    // up among the rounded twins.
    d->effectStatus = 1;
    // Has to come before the loop: prepareMobileIcon ignores every slot while the core is not
    // started.
    d->core.start();
    // Converted once for all slots. The result replaces the member, so mainImage() returns the
    // converted image afterwards, not the one that was set.
    m_mainImage = QVRenderCore::genericRGBSource(m_mainImage, true);
    for (int slot = 0; slot < SlotCount; ++slot)
        prepareMobileIcon(Slot(slot), m_mainImage);
}

void QVMobileIcon::prepareMobileIcon(Slot slot, const Image &image)
{
    // This check also guards the kSlots lookup in the log line below.
    if (slot < 0 || slot >= SlotCount)
        return;
    if (!d->core.isStarted()) {
        qCDebug(lcMobileIcon, "slot %s sent before the start operation: ignored", kSlots[slot].name);
        return;
    }
    // The caller's image (a drop) is copied here, on the calling thread: the render works on
    // this copy whatever the caller does with its own afterwards.
    const Image copy = image;
    // The lambdas capture this pointer instead of `this`, so a step that runs after the destructor
    // still finds its core and prototypes.
    const auto state = d;
    // Three steps in a fixed order: render, store on the render queue, then deliver. Delivering
    // reads what storing wrote, so swapping them would announce the previous preview.
    state->core.queueRender(QVRenderJob::start([state, slot, copy] { return state->renderSlot(slot, copy); }),
                            [state, slot](const QVRenderCore::Rendered &images) { state->storeSlot(slot, images); },
                            [state, slot] { state->deliver(slot); });
}

void QVMobileIcon::reloadIcon() { d->reloadIcon(); }
void QVMobileIcon::prepareIconWithEffect(int) {}
int QVMobileIcon::effectStatus() const { return d->effectStatus.load(); }
// Sends nothing by itself: the 1024 slot's preview changes for the delegate at the next delivery
// or reloadIcon.
void QVMobileIcon::setCurrentEffectStatus(int status) { d->effectStatus = status; }

quint32 QVMobileIcon::mobileExportType() const { return m_mobileExportType; }
void QVMobileIcon::setMobileExportType(quint32 type) { m_mobileExportType = type; }
quint32 QVMobileIcon::exportType() const { return m_exportType; }

void QVMobileIcon::setExportType(quint32 bits)
{
    // Bits outside the three check boxes are dropped: 13 (8 + 4 + 1) is kept as 5, app and
    // additional icons.
    m_exportType = bits & (ExportAppIcons | ExportStoreIcon | ExportAdditionalIcons);
    if (m_accessoryVC)
        m_accessoryVC->setExportType(m_exportType);
}

QWidget *QVMobileIcon::accessoryVC()
{
    if (!m_accessoryVC) {
        // Widgets need a QApplication. With a plain QCoreApplication, or no application object,
        // the answer is null and nothing is remembered, so a later call tries again.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        m_accessoryVC = std::make_unique<QVAccessoryVC>();
        m_accessoryVC->loadView();
        // The boxes are set before the signal is connected, so this first setting is not echoed
        // back into m_exportType. The lambda may use `this` because the view belongs to the
        // renderer and the connection ends with the view.
        m_accessoryVC->setExportType(m_exportType);
        // The boxes are the truth from now on; the renderer mirrors them for its exports.
        QObject::connect(m_accessoryVC.get(), &QVAccessoryVC::exportTypeChanged, m_accessoryVC.get(),
                         [this](quint32 bits) { m_exportType = bits; });
    }
    return m_accessoryVC.get();
}

std::shared_ptr<QVIconPrototype> QVMobileIcon::prototype(Slot slot) const { return d->core.prototype(slot); }

// ---- Exports ------------------------------------------------------------------------------

void QVMobileIcon::exportAt(Export kind, const QString &destination, ExportCompletion completion)
{
    // The plan is made here, on the main thread, from the check boxes as they are now.
    const Writer::Settings settings{exportType(), m_mobileExportType, d->effectStatus.load()};
    QList<Writer::File> plan;
    // Only the universal plan can fail, when the two families disagree about a file; the others
    // are at worst empty.
    bool planned = true;
    switch (kind) {
    case Export::iPhoneIcons:
    case Export::iPhoneIconset:
        plan = Writer::iPhoneFiles(settings);
        break;
    case Export::iPadIcons:
    case Export::iPadIconset:
        plan = Writer::iPadFiles(settings);
        break;
    case Export::UniversalIcons:
    case Export::UniversalIconset:
        planned = Writer::universalFiles(settings, &plan);
        break;
    }
    const QString folder = QVStagedDestination::absolutePath(destination);
    const QString path = exportedPath(kind, folder);
    // An empty plan means that the settings select no file. Both cases end here, before anything
    // is queued or written, and the completion still gets the reason.
    if (!planned || plan.isEmpty()) {
        const QString reason = planned ? platform::localizedString("QVInterfaceString", QStringLiteral("no type of icon was chosen"))
                                       : platform::localizedString("QVInterfaceString", QStringLiteral("the iPhone and iPad files do not agree"));
        qCInfo(lcMobileIcon, "nothing to export: %s", qPrintable(reason));
        d->core.endExport(reason, completion);
        return;
    }

    const auto state = d;
    const bool iconset = isIconset(kind);
    // The plan is captured by value, so check boxes changed later do not alter this export. The
    // images are read when the job runs, and so include what earlier steps on the render queue
    // have stored.
    d->core.runExport(path, [state, plan, folder, path, iconset] {
        const Writer::Images images = state->exportImages();
        if (!iconset)
            return Writer::writeIntoFolder(plan, images, folder);
        // The set is written into the staging folder supplied here and not to `path` itself, hence
        // Scratch in place of the writer's default Durable mode.
        return QVStagedDestination::writeStaged(path, [&](const QString &staging) {
            return Writer::writeAppIconset(plan, images, staging, QVImageFileWriter::Write::Scratch);
        });
    }, std::move(completion));
}

void QVMobileIcon::chooseAndExport(const char *command, Export kind, ExportCompletion completion)
{
    using Request = QVRendererInterface::ExportRequest;
    // The placeholder stays in the localized text and is filled in afterwards, so one translation
    // serves all three families: untranslated, the iPad set reads "Choose a Folder for the iPad
    // App Icon Set".
    const QString title = isIconset(kind) ? QStringLiteral("Choose a Folder for the %@ App Icon Set")
                                          : QStringLiteral("Choose a Folder for the %@ Icons");
    // The accessory's boxes are read when the answer comes: exportAt plans from them.
    const auto destination = askExportDestination(
        {.command = QLatin1String(command),
         .kind = Request::Kind::ExistingFolder,
         .title = platform::formatString(platform::localizedString("QVInterfaceString", title), {familyName(kind)}),
         .createdInside = isIconset(kind) ? QStringLiteral("AppIcon.appiconset") : QString(),
         .accessory = accessoryVC()});
    // An empty path means that no folder was chosen. The completion is handed to cancelExport so
    // that the caller still hears of the end.
    if (destination.path.isEmpty())
        return cancelExport(completion);
    exportAt(kind, destination.path, std::move(completion));
}

// The six entry points differ only in their command name and export kind.
void QVMobileIcon::makeiPhoneIcons(ExportCompletion completion)
{
    chooseAndExport("makeiPhoneIcons", Export::iPhoneIcons, std::move(completion));
}
void QVMobileIcon::makeiPhoneIconset(ExportCompletion completion)
{
    chooseAndExport("makeiPhoneIconset", Export::iPhoneIconset, std::move(completion));
}
void QVMobileIcon::makeiPadIcons(ExportCompletion completion)
{
    chooseAndExport("makeiPadIcons", Export::iPadIcons, std::move(completion));
}
void QVMobileIcon::makeiPadIconset(ExportCompletion completion)
{
    chooseAndExport("makeiPadIconset", Export::iPadIconset, std::move(completion));
}
void QVMobileIcon::makeUniversalIcons(ExportCompletion completion)
{
    chooseAndExport("makeUniversalIcons", Export::UniversalIcons, std::move(completion));
}
void QVMobileIcon::makeUniversalIconset(ExportCompletion completion)
{
    chooseAndExport("makeUniversalIconset", Export::UniversalIconset, std::move(completion));
}

// Runs at once on the calling thread, without the export queue, staging or a completion: the files
// go straight into `folder`, and some may already be there when it returns false.
bool QVMobileIcon::performIconForiPhone_7(const QString &folder)
{
    const Writer::Settings settings{exportType(), m_mobileExportType, d->effectStatus.load()};
    return Writer::writeFiles(Writer::iPhoneFiles(settings), d->exportImages(), folder);
}

bool QVMobileIcon::performIconForiPad_7(const QString &folder)
{
    const Writer::Settings settings{exportType(), m_mobileExportType, d->effectStatus.load()};
    return Writer::writeFiles(Writer::iPadFiles(settings), d->exportImages(), folder);
}

bool QVMobileIcon::createImageWithImageDestination(const QString &folder, const QString &name, const Image &image,
                                                   const QSizeF &size)
{
    // Fractions are cut off, not rounded: a width of 83.5 gives 83 pixels.
    return Writer::writePNG(QDir(folder).filePath(name), image, QSize(int(size.width()), int(size.height())));
}
