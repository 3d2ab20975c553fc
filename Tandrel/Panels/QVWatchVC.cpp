/*
 * Links eleven wells to one renderer: setupView registers each well under an operation number, a
 * drop goes out under that number, and a callback fills the wells registered under it. plugInStart
 * makes the panel the renderer's delegate, so previews arrive in the image_ methods, which pass
 * them to fillSlot. The 80 operations differ, since one callback serves three slots. m_watchIcons
 * is null without the plug-in and again after plugInRelease, and the panel reads that null as
 * having no renderer.
 */
#include "QVWatchVC.h"

#include "QVImageWell.h"
#include "QVWatchIconFactory.h"
#include "ui_QVWatchView.h"

#include "QVButton.h"
#include "QVButtonGroup.h"
#include "Fonts.h"

#include <QLabel>

namespace {

using Interface = QVWatchIconInterface;

// True for the three operations whose previews arrive together through image_80_GC.
// Op88_LongLook_42 is not among them, although it is a long-look size too.
constexpr bool isShared80(int operation)
{
    return operation == Interface::Op80_HomeScreen_38 || operation == Interface::Op80_LongLook_38
        || operation == Interface::Op80_HomeScreen_42;
}

} // namespace

QVWatchVC::QVWatchVC(QWidget *parent)
    : QVPanelVC(QVTargets::Watch, parent)
{
    if (auto *factory = plugInFactory<QVWatchIconFactory>())
        m_watchIcons = factory->create();
}

QVWatchVC::~QVWatchVC()
{
    // Must run here and not be left to the base destructor: by then m_watchIcons is gone and
    // plugInRelease no longer dispatches to this class.
    destroyPlugIn();
}

void QVWatchVC::setupView()
{
    ui = std::make_unique<Ui::QVWatchView>();
    ui->setupUi(this);

    // The order of the rows is the order in which wells() later returns them. Each operation
    // appears once, so wellsOfSlot finds at most one well per slot here.
    const std::pair<QVImageWell *, Operation> wells[] = {
        {ui->watch_48_Notification_38, Interface::Op48_Notification_38},
        {ui->watch_80_HomeScreen_38, Interface::Op80_HomeScreen_38},
        {ui->watch_80_LongLook_38, Interface::Op80_LongLook_38},
        {ui->watch_172_ShortLook_38, Interface::Op172_ShortLook_38},
        {ui->watch_56_Notification_42, Interface::Op56_Notification_42},
        {ui->watch_80_HomeScreen_42, Interface::Op80_HomeScreen_42},
        {ui->watch_88_LongLook_42, Interface::Op88_LongLook_42},
        {ui->watch_196_ShortLook_42, Interface::Op196_ShortLook_42},
        {ui->watch_480_Advanced, Interface::Op480_Advanced},
        {ui->watch_58_CompanionSettings, Interface::Op58_CompanionSettings},
        {ui->watch_87_CompanionSettings, Interface::Op87_CompanionSettings},
    };
    for (const auto &[well, operation] : wells)
        addWell(well, operation);

    // The form marks its headings and the wells' captions; they take the interface's fonts.
    const QFont title = platform::fontNamed(QStringLiteral("HelveticaNeue"), 13);
    const QFont caption = platform::fontNamed(QStringLiteral("HelveticaNeue-Light"), 11);
    // findChildren searches the whole tree under the panel, so this runs before wirePages takes
    // the two pages out of the form. A label without the qvRole property yields an empty string
    // and keeps its font.
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString role = label->property("qvRole").toString();
        if (role == QLatin1String("sectionTitle"))
            label->setFont(title);
        else if (role == QLatin1String("wellCaption"))
            label->setFont(caption);
    }

    ui->pageStash->hide();
    // The list order has to match the group tags: tag 0 shows watchIconView, tag 1
    // watchAdditionalIconView.
    wirePages(ui->watchButtonGroup, ui->generalWatchIconView, {ui->watchIconView, ui->watchAdditionalIconView});

    connect(ui->watchPreviewCheckBox, &QVButton::triggered, this,
            [this](QVButton *sender) { previewWatchIcons(sender); });
    connect(ui->watchIconsetExportButton, &QVButton::triggered, this, [this] { createWatchIconset(); });
    connect(ui->watchIconsExportButton, &QVButton::triggered, this, [this] { createIconsForWatch(); });
}

// --- Pages and preview ----------------------------------------------------------------------

void QVWatchVC::showWatchIconView()
{
    // Before loadView there is no form; the request is then dropped, not remembered for later.
    if (ui)
        showPage(ui->watchIconView, ui->generalWatchIconView);
}

void QVWatchVC::showWatchAdditionalIconView()
{
    if (ui)
        showPage(ui->watchAdditionalIconView, ui->generalWatchIconView);
}

void QVWatchVC::previewWatchIcons(QVButton *sender)
{
    // Before the start the renderer has nothing to re-deliver, and the start itself applies the
    // check box; after the destroy there is no renderer.
    if (!sender || !hasPlugIn() || !isStartingGenerationComplete())
        return;
    m_watchIcons->prepareIconWithEffect(sender->state() == 1);
}

QVImageWell *QVWatchVC::well(Operation operation) const
{
    // The list is empty before setupView has registered the wells, which gives null.
    const QList<QVImageWell *> found = wellsOfSlot(operation);
    return found.isEmpty() ? nullptr : found.first();
}

QVButton *QVWatchVC::previewCheckBox() const
{
    return ui ? ui->watchPreviewCheckBox : nullptr;
}

QWidget *QVWatchVC::watchIconView() const
{
    return ui ? ui->watchIconView : nullptr;
}

QWidget *QVWatchVC::watchAdditionalIconView() const
{
    return ui ? ui->watchAdditionalIconView : nullptr;
}

// --- Plug-in --------------------------------------------------------------------------------

void QVWatchVC::plugInStart(const platform::Image &source)
{
    // The delegate comes first so that there is a receiver before any preview can be made.
    m_watchIcons->setWatchIconDelegate(this);
    m_watchIcons->setMainWatchImage(source);
    m_watchIcons->setDetectThreadIsRun(true);
    // On unless the user has already turned the check box off.
    m_watchIcons->setPreviewModeState(!ui || ui->watchPreviewCheckBox->state() == 1);
    // Comes last, so the work begins with the source image, the run flag and the round-preview
    // state already in place.
    m_watchIcons->prepareWatchIcons();
}

void QVWatchVC::plugInSendSlot(int slot, const platform::Image &image)
{
    // Keeps the cast below within the operations the renderer knows; any other number is ignored.
    if (slot < 0 || slot >= Interface::OperationCount)
        return;
    m_watchIcons->prepareWatchIcon(Operation(slot), image);
    // The three 80 wells show one slot: all of them wait for its new preview.
    if (isShared80(slot)) {
        const platform::Image placeholder = preparingImage();
        for (int shared : {Interface::Op80_HomeScreen_38, Interface::Op80_LongLook_38, Interface::Op80_HomeScreen_42}) {
            // The base puts the placeholder into the dropped slot's own wells. After a drop on
            // Op80_LongLook_38, this loop therefore covers only Op80_HomeScreen_38 and
            // Op80_HomeScreen_42.
            if (shared == slot)
                continue;
            for (QVImageWell *twin : wellsOfSlot(shared))
                twin->setImage(placeholder);
        }
    }
}

void QVWatchVC::plugInRelease()
{
    m_watchIcons->setDetectThreadIsRun(false);
    m_watchIcons->setWatchIconDelegate(nullptr);
    // The move leaves m_watchIcons null at once, although the renderer itself may live until a
    // later turn of the event loop. From here on hasPlugIn() is false.
    releaseLater(std::move(m_watchIcons));
}

// --- Callbacks ------------------------------------------------------------------------------

void QVWatchVC::image_48_Notification_38GC(const platform::Image &image)
{
    fillSlot(Interface::Op48_Notification_38, image);
}

void QVWatchVC::image_80_GC(const platform::Image &image)
{
    // All three slots need the image, because a drop on one of these wells put the placeholder
    // into the other two as well.
    fillSlot(Interface::Op80_HomeScreen_38, image);
    fillSlot(Interface::Op80_LongLook_38, image);
    fillSlot(Interface::Op80_HomeScreen_42, image);
}

void QVWatchVC::image_172_ShortLook_38GC(const platform::Image &image)
{
    fillSlot(Interface::Op172_ShortLook_38, image);
}

void QVWatchVC::image_56_Notification_42GC(const platform::Image &image)
{
    fillSlot(Interface::Op56_Notification_42, image);
}

void QVWatchVC::image_88_LongLook_42GC(const platform::Image &image)
{
    fillSlot(Interface::Op88_LongLook_42, image);
}

void QVWatchVC::image_196_ShortLook_42GC(const platform::Image &image)
{
    fillSlot(Interface::Op196_ShortLook_42, image);
}

void QVWatchVC::image_480_AdvancedGC(const platform::Image &image)
{
    fillSlot(Interface::Op480_Advanced, image);
}

void QVWatchVC::image_58_CompanionSettingsGC(const platform::Image &image)
{
    fillSlot(Interface::Op58_CompanionSettings, image);
}

void QVWatchVC::image_87_CompanionSettingsGC(const platform::Image &image)
{
    fillSlot(Interface::Op87_CompanionSettings, image);
}

// --- Exports --------------------------------------------------------------------------------

void QVWatchVC::createWatchIconset() { runExport(m_watchIcons.get(), &Interface::makeIconsetWatch); }
// The pointer may be null here; runExport then does nothing and never calls the entry point
// through it.
void QVWatchVC::createIconsForWatch() { runExport(m_watchIcons.get(), &Interface::makeIconWatch); }
