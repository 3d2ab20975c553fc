/*
 * Binds the image wells of two pages to the slots of one renderer, which the constructor makes and
 * the plugIn methods start, feed and release. setupView() registers each well under its slot;
 * images the renderer reports arrive through the delegate methods, and images sent to it pass
 * through plugInSendSlot(). The form exists only from setupView() on, so the accessors that read
 * it return null before that. A new settings popover is made once the previous one has closed,
 * around a single settings view kept by the panel.
 */
#include "QVWebVC.h"

#include "QVImageWell.h"
#include "QVPopover.h"
#include "QVWebSettingsVC.h"
#include "ui_QVWebView.h"

#include <QCoreApplication>

namespace {

using Web = QVWebIconsInterface;

// Wells in the order the renderer's table lists them, each with its slot.
struct WellRow {
    // A pointer to a form member, not to a widget, so the table can be constant and is resolved
    // against each panel's own form.
    QVImageWell *Ui::QVWebView::*well;
    Web::Slot slot;
};
// A slot does not identify one well: 16, 32, 48 and 128 appear on both pages, so 13 web-clip rows
// and 6 favicon rows cover 15 distinct slots.
constexpr WellRow kWellRows[] = {
    {&Ui::QVWebView::webIcon_114_pxImage, Web::Slot114},
    {&Ui::QVWebView::webIcon_57_pxImage, Web::Slot57},
    {&Ui::QVWebView::webIcon_120_pxImage, Web::Slot120},
    {&Ui::QVWebView::webIcon_144_pxImage, Web::Slot144},
    {&Ui::QVWebView::webIcon_72_pxImage, Web::Slot72},
    {&Ui::QVWebView::webIcon_152_pxImage, Web::Slot152},
    {&Ui::QVWebView::webIcon_76_pxImage, Web::Slot76},
    {&Ui::QVWebView::webIcon_128_pxImage, Web::Slot128},
    {&Ui::QVWebView::webIcon_48_pxImage, Web::Slot48},
    {&Ui::QVWebView::webIcon_32_pxImage, Web::Slot32},
    {&Ui::QVWebView::webIcon_16_pxImage, Web::Slot16},
    {&Ui::QVWebView::webIcon_180_pxImage, Web::Slot180},
    {&Ui::QVWebView::webIcon_167_pxImage, Web::Slot167},
    {&Ui::QVWebView::favicon_16_pxImage, Web::Slot16},
    {&Ui::QVWebView::favicon_24_pxImage, Web::Slot24},
    {&Ui::QVWebView::favicon_32_pxImage, Web::Slot32},
    {&Ui::QVWebView::favicon_48_pxImage, Web::Slot48},
    {&Ui::QVWebView::favicon_128_pxImage, Web::Slot128},
    {&Ui::QVWebView::favicon_256_pxImage, Web::Slot256},
};

} // namespace

QVWebVC::QVWebVC(QWidget *parent)
    : QVPanelVC(QVTargets::Web, parent),
      m_settingViewController(std::make_unique<QVWebSettingsVC>())
{
    setObjectName(QStringLiteral("QVWebVC"));
    // Without a factory the panel is still built; m_webIcons stays null and renderer() returns
    // null.
    if (auto *factory = plugInFactory<QVWebIconsFactory>())
        m_webIcons = factory->create();
}

QVWebVC::~QVWebVC()
{
    // Called in this body because plugInRelease() still resolves to the override here and
    // m_webIcons still exists; neither holds in the base class's destructor.
    destroyPlugIn();
    // Members are destroyed after this body, so the popovers go while the settings view still
    // exists. A QPointer whose popover is already deleted reads null, and deleting null does
    // nothing.
    delete m_settingsPopover.data();
    delete m_closedPopover.data();
}

void QVWebVC::setupView()
{
    ui = std::make_unique<Ui::QVWebView>();
    ui->setupUi(this);
    ui->standardFaviconLabel->setText(QCoreApplication::translate("QVInterfaceString", "Standard"));
    ui->extendedFaviconLabel->setText(QCoreApplication::translate("QVInterfaceString", "Extended"));
    // Runs after setupUi(), which creates the widgets these member pointers lead to.
    for (const WellRow &row : kWellRows)
        addWell(ui.get()->*row.well, row.slot);
    ui->pageGroup->wireChildren();
    // The list order agrees with the group tags: web clips 0, favicons 1.
    wirePages(ui->pageGroup, ui->generalWebIconView, {ui->webClipIconView, ui->faviconIconView});
    connect(ui->settingsButton, &QVButton::triggered, this, [this](QVButton *sender) { showSettingsPopover(sender); });
    connect(ui->createWebClipButton, &QVButton::triggered, this, &QVWebVC::createWebClip);
    connect(ui->createFaviconButton, &QVButton::triggered, this, &QVWebVC::createFavicon);
}

QVImageWell *QVWebVC::webIconWell(int pixels) const
{
    // The pages are not always in the panel (the one not shown has no parent).
    return ui ? ui->webClipIconView->findChild<QVImageWell *>(QStringLiteral("webIcon_%1_pxImage").arg(pixels)) : nullptr;
}

// The size becomes part of an object name looked up on the favicon page: 24 finds
// favicon_24_pxImage, while 57 matches nothing there and gives null.
QVImageWell *QVWebVC::faviconWell(int pixels) const
{
    return ui ? ui->faviconIconView->findChild<QVImageWell *>(QStringLiteral("favicon_%1_pxImage").arg(pixels)) : nullptr;
}

void QVWebVC::plugInStart(const platform::Image &source)
{
    // The delegate and the source image are in place before prepareWebIcons(), so that its results
    // have a receiver.
    m_webIcons->setDelegate(this);
    m_webIcons->setMainImage(source);
    m_webIcons->setDetectThreadIsRun(true);
    m_webIcons->prepareWebIcons();
}

void QVWebVC::plugInSendSlot(int slot, const platform::Image &image)
{
    // The slot arrives as a plain int; one outside 0 to SlotCount - 1 is dropped before the cast
    // to the enum.
    if (slot >= 0 && slot < Web::SlotCount)
        m_webIcons->prepareWebIcon(Web::Slot(slot), image);
}

void QVWebVC::plugInRelease()
{
    m_webIcons->setDetectThreadIsRun(false);
    // Detached before the handover: a renderer released later must not call back into a panel that
    // may be gone.
    m_webIcons->setDelegate(nullptr);
    releaseLater(std::move(m_webIcons));
}

// --- Pages ------------------------------------------------------------------------------------

QWidget *QVWebVC::webClipIconView() const { return ui ? ui->webClipIconView : nullptr; }
QWidget *QVWebVC::faviconIconView() const { return ui ? ui->faviconIconView : nullptr; }
QWidget *QVWebVC::generalWebIconView() const { return ui ? ui->generalWebIconView : nullptr; }

// Sets the segment and the page together, so the group and the visible page agree.
void QVWebVC::showWebClipIconView()
{
    if (!ui)
        return;
    ui->pageGroup->selectSegmentWithTag(0);
    showPage(ui->webClipIconView, ui->generalWebIconView);
}

void QVWebVC::showFaviconIconView()
{
    if (!ui)
        return;
    ui->pageGroup->selectSegmentWithTag(1);
    showPage(ui->faviconIconView, ui->generalWebIconView);
}

// --- Settings popover -------------------------------------------------------------------------

QVButton *QVWebVC::settingsButton() const { return ui ? ui->settingsButton : nullptr; }
QVPopover *QVWebVC::settingsPopover() const { return m_settingsPopover; }

void QVWebVC::createSettingsPopover()
{
    // Makes repeated calls harmless: an existing popover, and its connection, are kept.
    if (m_settingsPopover)
        return;
    // The one closed before goes now, before the new one shows: a popup window destroyed while
    // another is open can take that one down with it.
    delete m_closedPopover.data();
    // The view is lent as a raw pointer and stays owned by the panel, so a choice made in one
    // popover is still there in the next.
    m_settingsPopover = new QVPopover(m_settingViewController.get(), QVPopover::Edge::Above, this);
    // Only the current popover's close drops it; an older one may still be on its way out.
    QVPopover *popover = m_settingsPopover;
    connect(popover, &QVPopover::didClose, this, [this, popover] {
        if (popover == m_settingsPopover)
            popoverDidClose();
    });
}

void QVWebVC::showSettingsPopover(QWidget *sender)
{
    createSettingsPopover();
    m_settingsPopover->showRelativeTo(sender ? sender : settingsButton());
}

void QVWebVC::popoverDidClose()
{
    // Dropped, but deleted only when the next one is made (or with the panel): this runs inside
    // the popover's own hide.
    m_closedPopover = m_settingsPopover;
    // Null here lets createSettingsPopover() build the next popover; the closed one stays
    // reachable through m_closedPopover.
    m_settingsPopover = nullptr;
}

// --- Exports ----------------------------------------------------------------------------------

void QVWebVC::createWebClip() { runExport(m_webIcons.get(), &Web::makeWebIcons); }
// Both exports go through runExport() and differ only in the renderer method passed.
void QVWebVC::createFavicon() { runExport(m_webIcons.get(), &Web::makeFavicon); }
