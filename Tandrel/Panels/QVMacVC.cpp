/*
 * Connects the macOS form, the renderer plug-in and the mask settings. The source image goes out
 * through plugInStart and finished previews come back through the delegate calls into the wells.
 * Mask choices arrive in maskToMacIcon and are counted until maskGenerateDidComplete, with
 * progress notifications at the first and the last. The Dock preview is one flag,
 * m_isShowMacPreview, from which the action and the button are set; it follows the 256 well.
 * Destroying the plug-in resets both the count and the preview.
 */
#include "QVMacVC.h"

#include "QVButton.h"
#include "QVImageWell.h"
#include "QVMacSettingsVC.h"
#include "QVPopover.h"
#include "QVProgressingNotification.h"
#include "ui_QVMacView.h"

#include "NotificationCenter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace {

using Mac = QVMacIconsInterface;

// Wells in the panel's slot order: double-resolution first, the 1024 slot in the 512@2x well.
struct WellRow {
    // A pointer to a member of the form, so the table can be constant before any form exists;
    // setupView resolves it against the live ui.
    QVImageWell *Ui::QVMacView::*well;
    Mac::Slot slot;
};
constexpr WellRow kWellRows[] = {
    {&Ui::QVMacView::mac_512_pxRetinaImage, Mac::Slot1024},
    {&Ui::QVMacView::mac_256_pxRetinaImage, Mac::Slot256Retina},
    {&Ui::QVMacView::mac_128_pxRetinaImage, Mac::Slot128Retina},
    {&Ui::QVMacView::mac_32_pxRetinaImage, Mac::Slot32Retina},
    {&Ui::QVMacView::mac_16_pxRetinaImage, Mac::Slot16Retina},
    {&Ui::QVMacView::mac_512_pxImage, Mac::Slot512},
    {&Ui::QVMacView::mac_256_pxImage, Mac::Slot256},
    {&Ui::QVMacView::mac_128_pxImage, Mac::Slot128},
    {&Ui::QVMacView::mac_32_pxImage, Mac::Slot32},
    {&Ui::QVMacView::mac_16_pxImage, Mac::Slot16},
};

} // namespace

QVMacVC::QVMacVC(QWidget *parent)
    : QVPanelVC(QVTargets::Mac, parent),
      m_settingViewController(std::make_unique<QVMacSettingsVC>())
{
    setObjectName(QStringLiteral("QVMacVC"));
    m_previewInDockAction = new QAction(QCoreApplication::translate("QVInterfaceString", "Preview in Dock"), this);
    m_previewInDockAction->setCheckable(true);
    // QAction emits triggered when it is activated, not on setChecked, so syncDockControls can set
    // the check mark without running the toggle a second time.
    connect(m_previewInDockAction, &QAction::triggered, this, [this] { previewInDockMacIcon(); });
    // The menu's Dock-preview item reads the panel's state.
    connect(m_previewInDockAction, &QAction::toggled, this, &QVPanelVC::validationStateChanged);
    // With no factory m_macIcons stays null, and maskToMacIcon tests for that.
    if (auto *factory = plugInFactory<QVMacIconsFactory>())
        m_macIcons = factory->create();
}

QVMacVC::~QVMacVC()
{
    m_settingViewController->setDelegate(nullptr);
    // Both popovers go while the settings view they were built around still exists; members are
    // destroyed only after this body.
    delete m_settingsPopover.data();
    delete m_closedPopover.data();
    // Must run in this destructor: from the base class's one, virtual calls would no longer reach
    // plugInRelease and didDestroyPlugIn here.
    destroyPlugIn();
    // Puts the saved icon back if the preview is still on at this point. The flag is tested first
    // because the call is a toggle and would otherwise switch the preview on.
    if (m_isShowMacPreview)
        previewInDockMacIcon();
}

void QVMacVC::setupView()
{
    ui = std::make_unique<Ui::QVMacView>();
    ui->setupUi(this);
    for (const WellRow &row : kWellRows)
        addWell(ui.get()->*row.well, row.slot);
    ui->sizePageGroup->wireChildren();
    // The pages are listed in the order of their group tags: 0 standard, 1 double-resolution.
    wirePages(ui->sizePageGroup, ui->generalMacIconView, {ui->macStandardIconView, ui->macRetinaIconView});
    connect(ui->settingsButton, &QVButton::triggered, this, [this](QVButton *sender) { showSettingsPopover(sender); });
    connect(ui->previewMacIconInDockButton, &QVButton::triggered, this, [this] { previewInDockMacIcon(); });
    connect(ui->createMacIconsetButton, &QVButton::triggered, this, &QVMacVC::createMacIconset);
    connect(ui->createMacAppIconsetButton, &QVButton::triggered, this, &QVMacVC::createMacAppIconset);
    connect(ui->createMacICNSButton, &QVButton::triggered, this, &QVMacVC::createMacICNS);
    connect(ui->createMacFolderWithIconButton, &QVButton::triggered, this, &QVMacVC::createMacFolderWithIcon);
    connect(ui->setMacIconOnFolderButton, &QVButton::triggered, this, &QVMacVC::setMacIconOnFolder);
    connect(ui->saveAsMacIconButton, &QVButton::triggered, this, &QVMacVC::saveAsMacIcon);
    // The action exists from the constructor on, so the preview may have been switched on before
    // there was a button to show it.
    syncDockControls();
}

QVImageWell *QVMacVC::wellOfSlot(int slot) const
{
    const QList<QVImageWell *> wells = wellsOfSlot(slot);
    return wells.isEmpty() ? nullptr : wells.first();
}

void QVMacVC::plugInStart(const platform::Image &source)
{
    // The delegate and the source come before prepareMacIcons, which starts the work that reads
    // the one and reports to the other.
    m_macIcons->setDelegate(this);
    m_macIcons->setMainImage(source);
    m_macIcons->setDetectThreadIsRun(true);
    m_macIcons->prepareMacIcons();
}

void QVMacVC::plugInSendSlot(int slot, const platform::Image &image)
{
    // The range is checked before the cast, so no number outside the enum reaches the renderer.
    if (slot >= 0 && slot < Mac::SlotCount)
        m_macIcons->prepareMacIcon(Mac::Slot(slot), image);
}

void QVMacVC::plugInRelease()
{
    m_macIcons->setDetectThreadIsRun(false);
    // The delegate is cleared before the hand-over, so a renderer that is still winding down has
    // no panel to call back.
    m_macIcons->setDelegate(nullptr);
    releaseLater(std::move(m_macIcons));
}

void QVMacVC::didDestroyPlugIn()
{
    // The passes still queued will never report back.
    if (m_pendingMaskPasses > 0) {
        // However many passes were open, one hide is enough: with three pending, one show was
        // posted. A completion that still comes finds zero and is ignored.
        m_pendingMaskPasses = 0;
        postProgress(kQVProgressingHide);
    }
    if (m_isShowMacPreview)
        previewInDockMacIcon();
}

void QVMacVC::didFillSlot(int slot)
{
    // The preview is taken from the plain 256 well, not from the double-resolution one, so other
    // slots need no refresh.
    if (slot == Mac::Slot256 && m_isShowMacPreview)
        showDockPreview();
}

// --- Pages ------------------------------------------------------------------------------------

QWidget *QVMacVC::macStandardIconView() const { return ui ? ui->macStandardIconView : nullptr; }
QWidget *QVMacVC::macRetinaIconView() const { return ui ? ui->macRetinaIconView : nullptr; }
QWidget *QVMacVC::generalMacIconView() const { return ui ? ui->generalMacIconView : nullptr; }

void QVMacVC::showMacStandardIconView()
{
    if (!ui)
        return;
    ui->sizePageGroup->selectSegmentWithTag(0);
    showPage(ui->macStandardIconView, ui->generalMacIconView);
}

void QVMacVC::showMacRetinaIconView()
{
    if (!ui)
        return;
    ui->sizePageGroup->selectSegmentWithTag(1);
    showPage(ui->macRetinaIconView, ui->generalMacIconView);
}

// --- Settings and masks -----------------------------------------------------------------------

QVButton *QVMacVC::settingsButton() const { return ui ? ui->settingsButton : nullptr; }
QVPopover *QVMacVC::settingsPopover() const { return m_settingsPopover; }

void QVMacVC::createSettingsPopover()
{
    if (m_settingsPopover)
        return;
    // The one closed before goes now, before the new one shows: a popup window destroyed while
    // another is open can take that one down with it.
    delete m_closedPopover.data();
    m_settingViewController->setDelegate(this);
    m_settingsPopover = new QVPopover(m_settingViewController.get(), QVPopover::Edge::Below, this);
    // Only the current popover's close drops it; an older one may still be on its way out.
    QVPopover *popover = m_settingsPopover;
    // The captured pointer is only compared, never dereferenced, so it does no harm if that
    // popover is already gone.
    connect(popover, &QVPopover::didClose, this, [this, popover] {
        if (popover == m_settingsPopover)
            popoverDidClose();
    });
}

void QVMacVC::showSettingsPopover(QWidget *sender)
{
    // Returns at once if a popover is current, so a second click shows that same one again.
    createSettingsPopover();
    m_settingsPopover->showRelativeTo(sender ? sender : settingsButton());
}

void QVMacVC::popoverDidClose()
{
    // Dropped, but deleted only when the next one is made (or with the panel): this runs inside
    // the popover's own hide.
    m_closedPopover = m_settingsPopover;
    m_settingsPopover = nullptr;
}

void QVMacVC::maskToMacIcon(int code)
{
    // The renderer ignores masks before its start (it has no queue yet) and would never report
    // back, so the progress is only shown for a pass that will end.
    if (!m_macIcons || !isStartingGenerationComplete() || isDestroyed())
        return;
    // The count rises before the renderer is called, so a completion arriving inside that call is
    // still matched. Two overlapping passes go 0 to 1 (show), 1 to 2, then 2 to 1, 1 to 0 (hide).
    if (m_pendingMaskPasses++ == 0)
        postProgress(kQVProgressingShow);
    m_macIcons->prepareIconWithRadius(code);
}

void QVMacVC::maskGenerateDidComplete()
{
    // Below zero, the next pass would not start from 0 and its show would be left out.
    if (m_pendingMaskPasses <= 0)
        return;
    if (--m_pendingMaskPasses == 0)
        postProgress(kQVProgressingHide);
}

void QVMacVC::postProgress(const QString &state)
{
    platform::NotificationCenter::defaultCenter().post(
        kQVProgressingNotification, this,
        {{kQVProgressingStateKey, state}, {kQVProgressingTargetKey, targetIdentifier()}});
}

// --- Dock preview -----------------------------------------------------------------------------

QVButton *QVMacVC::previewMacIconInDockButton() const
{
    return ui ? ui->previewMacIconInDockButton : nullptr;
}

void QVMacVC::previewInDockMacIcon()
{
    if (m_isShowMacPreview) {
        QApplication::setWindowIcon(m_savedWindowIcon);
        m_savedWindowIcon = QIcon();
        m_isShowMacPreview = false;
    } else {
        // The current icon must be saved before showDockPreview, which replaces it and also falls
        // back on the saved one.
        m_savedWindowIcon = QApplication::windowIcon();
        m_isShowMacPreview = true;
        showDockPreview();
    }
    syncDockControls();
}

void QVMacVC::showDockPreview()
{
    // Before the form is loaded there is no well; the null bitmap then leads to the saved icon.
    const QVImageWell *well = wellOfSlot(Mac::Slot256);
    const QImage bitmap = well ? well->bitmap() : QImage();
    // Nothing to show yet (no picture for the placeholder): the ordinary icon stays meanwhile.
    QApplication::setWindowIcon(bitmap.isNull() ? m_savedWindowIcon : QIcon(QPixmap::fromImage(bitmap)));
}

void QVMacVC::syncDockControls()
{
    {
        const QSignalBlocker blocker(m_previewInDockAction);
        m_previewInDockAction->setChecked(m_isShowMacPreview);
    }
    if (ui)
        ui->previewMacIconInDockButton->setState(m_isShowMacPreview ? 1 : 0);
}

// --- Exports ----------------------------------------------------------------------------------

void QVMacVC::createMacIconset() { runExport(m_macIcons.get(), &Mac::makeIconset); }
// The commands differ only in the member function they pass. m_macIcons is passed as it is, which
// may be null.
void QVMacVC::createMacAppIconset() { runExport(m_macIcons.get(), &Mac::makeAppIconset); }
void QVMacVC::createMacICNS() { runExport(m_macIcons.get(), &Mac::makeICNS); }
void QVMacVC::createMacFolderWithIcon() { runExport(m_macIcons.get(), &Mac::makeFolderWithIcon); }
void QVMacVC::setMacIconOnFolder() { runExport(m_macIcons.get(), &Mac::makeIconForFolder); }
void QVMacVC::saveAsMacIcon() { runExport(m_macIcons.get(), &Mac::makeImageFromIcon); }
