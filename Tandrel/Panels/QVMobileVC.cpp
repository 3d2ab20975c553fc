/*
 * Shows one set of twelve icon previews in three device layouts: Universal, iPhone and iPad. There
 * is a single holder per slot, created in setupView, and showImage moves it into the container of
 * the layout being shown, so a picture survives a change of family. changeDeviceType is the
 * central path for such a change: it checks the family, stores it, swaps the views through
 * applyFamily and then signals. The rest starts and releases the renderer plug-in, passes the
 * export commands on to it and opens the preview popover.
 */
#include "QVMobileVC.h"

#include "QVHolderVC.h"
#include "QVImageWell.h"
#include "QVMobileIconFactory.h"
#include "QVTargets.h"
#include "QViOSDevicesPopUpButton.h"
#include "QVUserDefaultsKeys.h"
#include "ui_QVMobileView.h"

#include "Defaults.h"
#include "Fonts.h"
#include "PopupPlacement.h"
#include "QVButton.h"
#include "QVButtonGroup.h"
#include "QVTransition.h"
#include "Strings.h"

#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMobilePanel, "tandrel.panels.ios")

namespace {

using Interface = QVMobileIconInterface;

// The slots in the panel's order: the order its wells are observed and its holders are first
// placed.
constexpr std::array<Interface::Slot, Interface::SlotCount> kObservationOrder{
    Interface::Slot1024,    Interface::Slot120iOS7, Interface::Slot29iOS7,  Interface::Slot58iOS7,
    Interface::Slot80iOS7,  Interface::Slot152iOS7, Interface::Slot76iOS7,  Interface::Slot40iOS7,
    Interface::Slot180iOS8, Interface::Slot87iOS8,  Interface::Slot120iOS8, Interface::Slot167iOS9,
};

// How the form spells each slot in its container names ("universalView_120_iOS7_image").
QString containerSlotName(Interface::Slot slot)
{
    // Indexed by the slot's enum value, so this list must keep the enum's order, which is not that
    // of kObservationOrder: here 58_iOS7 comes before 29_iOS7. Two names swapped would put a
    // holder into the other slot's container.
    static constexpr const char *names[Interface::SlotCount] = {
        "1024",    "120_iOS7", "58_iOS7",  "80_iOS7",  "152_iOS7", "76_iOS7",
        "40_iOS7", "29_iOS7",  "180_iOS8", "120_iOS8", "87_iOS8",  "167_iOS9",
    };
    return QLatin1String(names[slot]);
}

// Indexed by Family; the spelling is part of the object names in the form.
constexpr const char *kFamilyPrefix[QVMobileVC::FamilyCount] = {"universal", "iPhone", "iPad"};

QString localized(const char *key)
{
    // The English text itself is the key, so changing a text in this file also changes which
    // translation is looked up.
    return platform::localizedString("QVInterfaceString", QLatin1String(key));
}

} // namespace

QVMobileVC::QVMobileVC(QWidget *parent)
    : QVPanelVC(QVTargets::iOS, parent)
{
    // The menu's device-type items read the panel's family, whoever changes it.
    connect(this, &QVMobileVC::activeDeviceTypeChanged, this, &QVPanelVC::validationStateChanged);
    // The panel always renders the universal set; the family it shows is a view of it.
    if (auto *factory = plugInFactory<QVMobileIconFactory>())
        m_mobileIcons = factory->create(QStringLiteral("Universal"));
}

QVMobileVC::~QVMobileVC()
{
    // Called here because plugInRelease is virtual: once the base destructor runs, the call would
    // no longer reach this class and its renderer.
    destroyPlugIn();
    // A page or holder that a transition took out of its place has no parent: it would outlive
    // the panel. Under the panel it goes with it.
    for (const QPointer<QWidget> &view : std::as_const(m_movableViews)) {
        // The entries are QPointers, so a view that has already been deleted reads as null. One
        // that has a parent is left to that parent.
        if (view && !view->parentWidget())
            view->setParent(this);
    }
}

// --- View -----------------------------------------------------------------------------------

void QVMobileVC::setupView()
{
    ui = std::make_unique<Ui::QVMobileView>();
    ui->setupUi(this);

    // This array and those below are in the order of the Family values, because the loop index
    // serves both as the family and as the position in each of them.
    const std::array<QWidget *, FamilyCount> typeViews{ui->universalTypeView, ui->iPhoneTypeView, ui->iPadTypeView};
    const std::array<QWidget *, FamilyCount> settingsViews{ui->universalSettingsView, ui->iPhoneSettingsView,
                                                           ui->iPadSettingsView};
    const std::array<QWidget *, FamilyCount> subGeneralViews{ui->subGeneralUniversalView, ui->subGeneraliPhoneView,
                                                             ui->subGeneraliPadView};
    const std::array<QWidget *, FamilyCount> iconViews{ui->universal_7_IconView, ui->iPhone_7_IconView,
                                                       ui->iPad_7_IconView};
    const std::array<QWidget *, FamilyCount> storeViews{ui->universalStoreIconView, ui->iPhoneStoreIconView,
                                                        ui->iPadStoreIconView};
    const std::array<QWidget *, FamilyCount> exportViews{ui->universalExportView, ui->iPhoneExportView,
                                                         ui->iPadExportView};
    const std::array<QVButtonGroup *, FamilyCount> groups{ui->universalButtonGroup, ui->iPhoneButtonGroup,
                                                          ui->iPadButtonGroup};
    for (int f = 0; f < FamilyCount; ++f) {
        FamilyViews &views = m_families[f];
        views.typeView = typeViews[f];
        views.settingsView = settingsViews[f];
        views.subGeneralView = subGeneralViews[f];
        views.iconView = iconViews[f];
        views.storeView = storeViews[f];
        views.exportView = exportViews[f];
        views.group = groups[f];
        for (int s = 0; s < Interface::SlotCount; ++s) {
            const auto slot = Interface::Slot(s);
            // For family 1 and the slot spelled "120_iOS7" this builds
            // "iPhoneView_120_iOS7_image". Where the form has no widget of that name findChild
            // gives null, and showImage leaves the holder where it is.
            const QString name = QLatin1String(kFamilyPrefix[f]) + QLatin1String("View_") + containerSlotName(slot)
                + QLatin1String("_image");
            views.containers[s] = findChild<QWidget *>(name);
        }
        // The transitions move these six views in and out of their places, so each is noted for
        // the destructor, which adopts those left without a parent.
        for (QWidget *view : {views.typeView, views.settingsView, views.subGeneralView, views.iconView,
                              views.storeView, views.exportView})
            m_movableViews.append(view);

        const auto family = Family(f);
        // The family is captured by value, so one handler serves all three groups and still knows
        // which layout was clicked.
        connect(views.group, &QVButtonGroup::triggered, this,
                [this, family](QVButton *sender) { changeTypeControl(family, sender); });
    }

    connect(ui->universalIconsetExportButton, &QVButton::triggered, this, [this] { createUniversalIconset(); });
    connect(ui->universalIconsExportButton, &QVButton::triggered, this, [this] { createUniversalIcons(); });
    connect(ui->iPhoneIconsetExportButton, &QVButton::triggered, this, [this] { createiPhoneIconset(); });
    connect(ui->iPhoneIconsExportButton, &QVButton::triggered, this, [this] { createiPhoneIcons(); });
    connect(ui->iPadIconsetExportButton, &QVButton::triggered, this, [this] { createiPadIconset(); });
    connect(ui->iPadIconsExportButton, &QVButton::triggered, this, [this] { createiPadIcons(); });
    // QComboBox emits activated when the user picks an item, not when the index is set from code,
    // so changeDeviceType can adjust the selection without coming back through here.
    connect(ui->changeMobileDevicePopUpButton, &QComboBox::activated, this, [this] { changeMobileDevice(); });
    connect(ui->mobilePreviewButton, &QVButton::triggered, this,
            [this](QVButton *sender) { showMobilePreviewPopover(sender); });

    // The family views live in a hidden stash in the form until a transition shows them.
    ui->pageStash->hide();

    initializeMobileLocalize();
    ui->mobilePreviewButton->hide();
    ui->generalSettingsMobileView->hide();

    // Every holder starts in the Universal layout, so the start finds all twelve wells.
    for (Interface::Slot slot : kObservationOrder)
        showImage(slot, m_families[Universal].containers[slot]);
    // Needs the loop above to have finished: showImage creates the holders that are dereferenced
    // here. Each well is registered once and stays so when its holder moves to another family's
    // page.
    for (Interface::Slot slot : kObservationOrder)
        addWell(m_holders[slot]->holderImage(), slot);

    const qint64 stored = platform::Defaults::standard().integerForKey(kQVInterfaceMobileType);
    if (!QViOSDevicesPopUpButton::isFamily(stored)) {
        // Tells a default that was never set, the normal first start, from one that holds a wrong
        // number. Only the second is worth a warning; both lead to Universal.
        if (platform::Defaults::standard().objectForKey(kQVInterfaceMobileType).isValid())
            qCWarning(lcMobilePanel, "stored device family %lld is not a family; showing Universal", stored);
        ui->changeMobileDevicePopUpButton->selectItemWithTag(Universal);
    } else {
        ui->changeMobileDevicePopUpButton->selectItemWithTag(int(stored));
    }
    // Runs the ordinary change for the item just selected. That also writes the family back, so a
    // wrong stored number is replaced by Universal at the first load.
    changeMobileDevice();
}

void QVMobileVC::initializeMobileLocalize()
{
    // The same text appears in more than one layout, and each copy is a label of its own. A label
    // added to the form needs a row here to get its translated text and its font.
    const std::pair<QLabel *, const char *> labels[] = {
        {ui->universalApplicationIconForAppStoreLabel, "Application icon for App Store"},
        {ui->iPhoneApplicationIconForAppStoreLabel, "Application icon for App Store"},
        {ui->iPadApplicationIconForAppStoreLabel, "Application icon for App Store"},
        {ui->universalApplicationIconsForiPhone_7_Label, "Application icons for iPhone"},
        {ui->iPhoneApplicationIconsForiPhone_7_Label, "Application icons for iPhone"},
        {ui->universalApplicationIconsForiPad_7_Label, "Application icons for iPad"},
        {ui->iPadApplicationIconsForiPhone_7_Label, "Application icons for iPad"},
        {ui->universalSpotlightSearchresultAndSettingsIconsFor_7_Label,
         "Spotlight search result and Settings icons for iOS 7 - 8"},
        {ui->iPhoneSpotlightSearchresultAndSettingsIconsFor_7_Label,
         "Spotlight search result and Settings icons for iOS 7 - 8"},
        {ui->iPadSpotlightSearchresultAndSettingsIconsFor_7_Label,
         "Spotlight search result and Settings icons for iOS 7 - 8"},
        {ui->universalAdditionalIcons_7_Label, "Additional"},
        {ui->iPhoneAdditionalIcons_7_Label, "Additional"},
        {ui->iPadAdditionalIcons_7_Label, "Additional"},
    };
    const QFont title = platform::fontNamed(QStringLiteral("HelveticaNeue"), 13);
    const QFont caption = platform::fontNamed(QStringLiteral("HelveticaNeue-Light"), 11);
    for (const auto &[label, key] : labels) {
        label->setText(localized(key));
        // The role is a dynamic property set on the label in the form. Labels without it, or with
        // another value, get the 13-point title font.
        label->setFont(label->property("qvRole").toString() == QLatin1String("sectionCaption") ? caption : title);
    }
}

// --- Device family --------------------------------------------------------------------------

void QVMobileVC::changeDeviceType(int family)
{
    if (!QViOSDevicesPopUpButton::isFamily(family)) {
        // A stray tag (a menu item of another kind, a damaged default) must not become the
        // family every later panel opens with.
        qCInfo(lcMobilePanel, "device family %d ignored", family);
        return;
    }
    // Makes sure the form exists, so a family can be chosen before the panel was ever shown; the
    // next line already uses ui.
    loadView();
    QViOSDevicesPopUpButton *popup = ui->changeMobileDevicePopUpButton;
    // When the call comes from the popup itself the item is already selected, and selecting it
    // again is skipped.
    if (popup->selectedTag() != family)
        popup->selectItemWithTag(family);
    platform::Defaults::standard().setInteger(family, kQVInterfaceMobileType);
    applyFamily(Family(family));
    // Sent last, so a listener that asks for activeDeviceType() or looks at the pages finds the
    // new family in place.
    Q_EMIT activeDeviceTypeChanged(family);
}

int QVMobileVC::activeDeviceType() const
{
    // Once the form exists the popup's selection is the state; there is no second copy to keep in
    // step. Before that the stored default answers, with the same fall-back to Universal that
    // setupView uses.
    if (ui)
        return ui->changeMobileDevicePopUpButton->selectedTag();
    const qint64 stored = platform::Defaults::standard().integerForKey(kQVInterfaceMobileType);
    return QViOSDevicesPopUpButton::isFamily(stored) ? int(stored) : int(Universal);
}

void QVMobileVC::changeMobileDevice()
{
    if (!ui)
        return;
    // Takes the same path as a change from code, so the popup's tag is checked and stored there
    // too.
    changeDeviceType(ui->changeMobileDevicePopUpButton->selectedTag());
}

void QVMobileVC::applyFamily(Family family)
{
    // The general containers are shared by the three families; each call replaces what they show
    // with this family's own views. For iPad, iPadTypeView goes into generalTypeMobileView and
    // iPadExportView into generalExportMobileView.
    const FamilyViews &views = m_families[family];
    QVTransition *transition = QVTransition::sharedTransition();
    transition->showChooseView(views.typeView, ui->generalTypeMobileView, true);
    transition->showChooseView(views.settingsView, ui->generalSettingsMobileView, false);
    showSubGeneralView(family);
    transition->showChooseView(views.exportView, ui->generalExportMobileView, false);
}

// --- Pages and holders ----------------------------------------------------------------------

void QVMobileVC::changeTypeControl(Family family, QVButton *sender)
{
    if (!sender)
        return;
    // The tags are set on the buttons in the form: 0 is the page of icons, 1 the store icon.
    // showSubGeneralView reads the same two numbers, so both places must change together.
    switch (sender->groupTag()) {
    case 0:
        showIconView(family);
        break;
    case 1:
        showStoreIconView(family);
        break;
    default:
        break;
    }
}

void QVMobileVC::showSubGeneralView(Family family)
{
    const FamilyViews &views = m_families[family];
    const std::set<int> selected = views.group->tagOfSelectedSegments();
    // The set is ordered, so begin() is the lowest selected tag. {1} gives 1 and the store page;
    // an empty set gives -1, which matches neither branch.
    const int tag = selected.empty() ? -1 : *selected.begin();
    if (tag == 0)
        showIconView(family);
    else if (tag == 1)
        showStoreIconView(family);
    // No button selected: the family keeps whatever inner page it had.
    QVTransition::sharedTransition()->showChooseView(views.subGeneralView, ui->generalMobileView, true);
}

void QVMobileVC::showIconView(Family family)
{
    const FamilyViews &views = m_families[family];
    // The holders are shared, so a page has to fetch its own each time it is shown. From Universal
    // to iPhone six holders move and the others stay behind. Going on to iPad moves seven: 58 and
    // 80 come from the iPhone page, the other five still from the Universal one.
    for (Slot slot : iconsPageSlots(family))
        showImage(slot, views.containers[slot]);
    QVTransition::sharedTransition()->showChooseView(views.iconView, views.subGeneralView, true);
}

void QVMobileVC::showStoreIconView(Family family)
{
    const FamilyViews &views = m_families[family];
    // The 1024 slot is the only one on the store page, so no other holder has to move.
    showImage(Interface::Slot1024, views.containers[Interface::Slot1024]);
    QVTransition::sharedTransition()->showChooseView(views.storeView, views.subGeneralView, true);
}

void QVMobileVC::showImage(Slot slot, QWidget *container)
{
    // Checked before the slot is used as an index into m_holders.
    if (slot < 0 || slot >= Interface::SlotCount)
        return;
    QPointer<QVHolderVC> &holder = m_holders[slot];
    if (!holder) {
        // Made once per slot and without a parent, hence the entry in m_movableViews for the
        // destructor. The reference above makes this assignment fill the array itself. loadView
        // comes straight after, since setupView goes on to ask the holder for its well.
        holder = new QVHolderVC(Interface::kSlots[slot].size, 1);
        holder->loadView();
        m_movableViews.append(holder.data());
    }
    // Already there: nothing to do. Asking the transition anyway would queue a swap for a later
    // turn (the container is not empty), and that late swap would pull the holder back here
    // after a family change in the meantime has moved it to another page.
    if (!container || holder->parentWidget() == container)
        return;
    // Each place receives only its own slot's holder, so it is empty now and the move happens at
    // once. The holder leaves whatever place showed it before; its well keeps its picture.
    QVTransition::sharedTransition()->showChooseView(holder, container, false);
}

QVHolderVC *QVMobileVC::holder(Slot slot) const
{
    // A slot in range gives null as well until showImage has made its holder, which first happens
    // in setupView.
    return slot >= 0 && slot < Interface::SlotCount ? m_holders[slot].data() : nullptr;
}

QWidget *QVMobileVC::holderContainer(Family family, Slot slot) const
{
    // Both numbers index arrays, so each is checked; FamilyCount itself counts as out of range.
    if (family < 0 || family >= FamilyCount || slot < 0 || slot >= Interface::SlotCount)
        return nullptr;
    return m_families[family].containers[slot];
}

QWidget *QVMobileVC::iconView(Family family) const
{
    // The family indexes the table directly: it must be one of the three real ones, not
    // FamilyCount. The same holds for the three accessors that follow.
    return m_families[family].iconView;
}

QWidget *QVMobileVC::storeIconView(Family family) const
{
    return m_families[family].storeView;
}

QWidget *QVMobileVC::subGeneralView(Family family) const
{
    return m_families[family].subGeneralView;
}

QVButtonGroup *QVMobileVC::typeButtonGroup(Family family) const
{
    return m_families[family].group;
}

QViOSDevicesPopUpButton *QVMobileVC::changeMobileDevicePopUpButton() const
{
    return ui ? ui->changeMobileDevicePopUpButton : nullptr;
}

QList<QVMobileVC::Slot> QVMobileVC::iconsPageSlots(Family family)
{
    // Slot1024 is in no list because it belongs to the store page, which leaves 11 of the 12 slots
    // for Universal. iPhone has 6 and iPad 7; they share 58 and 80, so together they cover the
    // same 11. A slot added here also needs a container in that family's form, or its holder will
    // not move.
    switch (family) {
    case Universal:
        return {Interface::Slot120iOS7, Interface::Slot29iOS7,  Interface::Slot58iOS7, Interface::Slot80iOS7,
                Interface::Slot152iOS7, Interface::Slot76iOS7,  Interface::Slot40iOS7, Interface::Slot180iOS8,
                Interface::Slot87iOS8,  Interface::Slot120iOS8, Interface::Slot167iOS9};
    case iPhone:
        return {Interface::Slot120iOS7, Interface::Slot180iOS8, Interface::Slot58iOS7,
                Interface::Slot80iOS7,  Interface::Slot87iOS8,  Interface::Slot120iOS8};
    case iPad:
        return {Interface::Slot29iOS7, Interface::Slot58iOS7, Interface::Slot80iOS7, Interface::Slot152iOS7,
                Interface::Slot76iOS7, Interface::Slot40iOS7, Interface::Slot167iOS9};
    // Named instead of using a default, so a compiler can warn when a new family has no case. The
    // empty list means that no holder is moved.
    case FamilyCount:
        break;
    }
    return {};
}

// --- Plug-in --------------------------------------------------------------------------------

void QVMobileVC::plugInStart(const platform::Image &source)
{
    // The delegate is set before prepareIcons, since previews are delivered through it, and the
    // source image must be there before the work begins.
    m_mobileIcons->setUniversalDelegate(this);
    m_mobileIcons->setMainImage(source);
    m_mobileIcons->setDetectThreadIsRun(true);
    m_mobileIcons->prepareIcons();
}

void QVMobileVC::plugInSendSlot(int slot, const platform::Image &image)
{
    // A slot number that is out of range is dropped here, before the cast to the enum.
    if (slot < 0 || slot >= Interface::SlotCount)
        return;
    m_mobileIcons->prepareMobileIcon(Interface::Slot(slot), image);
}

void QVMobileVC::plugInRelease()
{
    m_mobileIcons->setDetectThreadIsRun(false);
    // Cut off before the renderer is handed to releaseLater, so work still ending there has no
    // panel to report to.
    m_mobileIcons->setUniversalDelegate(nullptr);
    releaseLater(std::move(m_mobileIcons));
}

// Answers by exclusion: a callback added to Method later counts as handled unless it is named
// here.
bool QVMobileVC::respondsTo(Method method) const
{
    // Every preview callback; isExportAdditionalIcon is left to its default.
    return method != Method::isExportAdditionalIcon;
}

// --- Exports --------------------------------------------------------------------------------

void QVMobileVC::createUniversalIconset() { runExport(m_mobileIcons.get(), &Interface::makeUniversalIconset); }
// All six commands go to the one renderer, which was created for the universal set. They do not
// look at the family on display, so an iPad export works the same while the iPhone layout is
// shown.
void QVMobileVC::createUniversalIcons() { runExport(m_mobileIcons.get(), &Interface::makeUniversalIcons); }
void QVMobileVC::createiPhoneIconset() { runExport(m_mobileIcons.get(), &Interface::makeiPhoneIconset); }
void QVMobileVC::createiPhoneIcons() { runExport(m_mobileIcons.get(), &Interface::makeiPhoneIcons); }
void QVMobileVC::createiPadIconset() { runExport(m_mobileIcons.get(), &Interface::makeiPadIconset); }
void QVMobileVC::createiPadIcons() { runExport(m_mobileIcons.get(), &Interface::makeiPadIcons); }

// --- Preview popover ------------------------------------------------------------------------

void QVMobileVC::createMobilePreviewPopover()
{
    // Built on the first request and kept for the next ones.
    if (m_mobilePreviewPopover)
        return;
    // As a Qt::Popup it is a window of its own that closes on a click outside it, while the parent
    // still deletes it together with the panel.
    auto *popover = new QFrame(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("mobilePreviewPopover"));
    popover->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(popover);
    auto *content = new QWidget(popover);
    content->setObjectName(QStringLiteral("mobilePreviewViewController"));
    // The layout passes this minimum on to the frame, so adjustSize cannot make the popover
    // smaller than the content's 200 by 120.
    content->setMinimumSize(200, 120);
    layout->addWidget(content);
    m_mobilePreviewPopover = popover;
}

void QVMobileVC::showMobilePreviewPopover(QWidget *sender)
{
    if (!sender)
        return;
    createMobilePreviewPopover();
    // Below the button, as the other popovers of the panels open, and on the screen.
    m_mobilePreviewPopover->adjustSize();
    // popupFrame is given the size, so it has to be settled by adjustSize first; showing comes
    // last, so the popover opens in its final place.
    m_mobilePreviewPopover->setGeometry(
        platform::popupFrame(sender, m_mobilePreviewPopover->size(), platform::PopupEdge::Below));
    m_mobilePreviewPopover->show();
}
