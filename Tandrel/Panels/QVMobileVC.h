#pragma once
// QVMobileVC: the panel of the target "iOS Icons". It hosts the iOS renderer (always made for
// "Universal") with the lifecycle of QVPanelVC, and shows its twelve slots in twelve slot
// holders (QVHolderVC) that it moves between three device-family layouts: Universal, iPhone and
// iPad, each with an icons page and an App Store page. The family shown is only a view of the
// one rendering: every family renders and previews all twelve slots.
//
// Device family: the popup (tags 0 Universal, 1 iPhone, 2 iPad), the document window's menu
// command (changeDeviceType) and the user default kQVInterfaceMobileType agree. A new panel opens
// in the family last chosen; a value that is not a family, from the menu or from a damaged
// defaults file, is never written back and changes no view (a damaged stored value opens the
// panel in Universal).
//
// Slot ids (wells, callbacks, drops) are QVMobileIconInterface::Slot values; the wells are the
// holders' wells, registered in the panel's observation order: 1024, 120 (iOS 7), 29, 58, 80,
// 152, 76, 40, 180, 87, 120 (iOS 8), 167.
//
// Threading: main thread only. Ownership: the panel owns its renderer, its twelve holders and
// the family pages, wherever the transitions have put them.

#include "QVMobileIconInterface.h"
#include "QVMobileUniversalIconDelegate.h"
#include "QVPanelVC.h"

#include <QList>
#include <QPointer>

#include <array>
#include <memory>

class QFrame;
class QVButton;
class QVButtonGroup;
class QVHolderVC;
class QViOSDevicesPopUpButton;
namespace Ui {
class QVMobileView;
}

class QVMobileVC : public QVPanelVC, public QVMobileUniversalIconDelegate {
    Q_OBJECT

public:
    using Slot = QVMobileIconInterface::Slot;
    enum Family { Universal = 0, iPhone = 1, iPad = 2, FamilyCount = 3 };

    // Loads the iOS plug-in ("QVMobileRenderer") and makes its renderer for "Universal"; without
    // the plug-in the panel shows placeholders and its commands do nothing.
    explicit QVMobileVC(QWidget *parent = nullptr);
    ~QVMobileVC() override;

    QVRendererInterface *renderer() const override { return m_mobileIcons.get(); }
    // The renderer (null without the plug-in or after the destroy operation).
    QVMobileIconInterface *mobileIcons() const { return m_mobileIcons.get(); }

    void setMainMobileImage(const platform::Image &image) { setSourceImage(image); }
    platform::Image mainMobileImage() const { return sourceImage(); }
    void destroyMobileIcon() { destroyPlugIn(); }

    // --- Device family ------------------------------------------------------------------
    // The popup and menu command: selects the family's popup item, stores the family under
    // kQVInterfaceMobileType and shows the family's views. Anything but 0, 1 and 2 is ignored.
    // Loads the view first if that has not happened.
    void changeDeviceType(int family);
    // The family the popup shows (the stored one before the view is loaded).
    int activeDeviceType() const;
    // The popup's action: changeDeviceType with the selected item's tag.
    void changeMobileDevice();

    // --- Pages and holders ----------------------------------------------------------------
    // A page selector's action for `family`: group tag 0 shows its icons page, 1 its App Store
    // page, anything else nothing.
    void changeTypeControl(Family family, QVButton *sender);
    // The family's icons page with its holders in place, or its App Store page with the 1024
    // holder, inside the family's sub-general view.
    void showIconView(Family family);
    void showStoreIconView(Family family);
    // The family's sub-general view in the panel, showing the page its selector has chosen.
    void showSubGeneralView(Family family);
    // Puts the slot's holder (made on first use) into `container`, without animation.
    void showImage(Slot slot, QWidget *container);

    // The holder of a slot (null before the view is loaded).
    QVHolderVC *holder(Slot slot) const;
    // The empty place of `slot` in the family's icons page (the 1024 one is the App Store
    // page's); null where the family does not show that slot.
    QWidget *holderContainer(Family family, Slot slot) const;
    // The family's views: its icons page, App Store page, sub-general view, selector group.
    QWidget *iconView(Family family) const;
    QWidget *storeIconView(Family family) const;
    QWidget *subGeneralView(Family family) const;
    QVButtonGroup *typeButtonGroup(Family family) const;
    QViOSDevicesPopUpButton *changeMobileDevicePopUpButton() const;

    // The slots of the family's icons page, in placing order.
    static QList<Slot> iconsPageSlots(Family family);

    // --- Exports ----------------------------------------------------------------------------
    void createUniversalIconset();
    void createUniversalIcons();
    void createiPhoneIconset();
    void createiPhoneIcons();
    void createiPadIconset();
    void createiPadIcons();

    // --- Preview popover (its button stays hidden) ------------------------------------------
    void showMobilePreviewPopover(QWidget *sender);
    void createMobilePreviewPopover();

    // --- QVMobileUniversalIconDelegate ------------------------------------------------------
    bool respondsTo(Method method) const override;
    void image_1024GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot1024, image); }
    void image_120iOS7GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot120iOS7, image); }
    void image_58iOS7GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot58iOS7, image); }
    void image_80iOS7GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot80iOS7, image); }
    void image_152iOS7GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot152iOS7, image); }
    void image_76iOS7GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot76iOS7, image); }
    void image_40iOS7GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot40iOS7, image); }
    void image_29iOS7GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot29iOS7, image); }
    void image_180iOS8GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot180iOS8, image); }
    void image_120iOS8GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot120iOS8, image); }
    void image_87iOS8GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot87iOS8, image); }
    void image_167iOS9GC(const platform::Image &image) override { fillSlot(QVMobileIconInterface::Slot167iOS9, image); }

Q_SIGNALS:
    // The family shown has changed (the document window's menu check follows it).
    void activeDeviceTypeChanged(int family);

protected:
    void setupView() override;
    void plugInStart(const platform::Image &source) override;
    void plugInSendSlot(int slot, const platform::Image &image) override;
    void plugInRelease() override;

private:
    struct FamilyViews {
        QWidget *typeView = nullptr;
        QWidget *settingsView = nullptr;
        QWidget *subGeneralView = nullptr;
        QWidget *iconView = nullptr;
        QWidget *storeView = nullptr;
        QWidget *exportView = nullptr;
        QVButtonGroup *group = nullptr;
        std::array<QWidget *, QVMobileIconInterface::SlotCount> containers{};
    };

    void initializeMobileLocalize();
    void applyFamily(Family family);
    // `suggestedName` names the new folder of the loose icons; empty for an icon set.

    std::unique_ptr<QVMobileIconInterface> m_mobileIcons;
    std::unique_ptr<Ui::QVMobileView> ui;
    std::array<FamilyViews, FamilyCount> m_families;
    std::array<QPointer<QVHolderVC>, QVMobileIconInterface::SlotCount> m_holders;
    // Every view the transitions move about; the ones left without a parent go with the panel.
    QList<QPointer<QWidget>> m_movableViews;
    QPointer<QFrame> m_mobilePreviewPopover;
};
