#pragma once
// QVMacVC: the panel of the target "OS X Icons". It hosts the macOS renderer (module
// QVDesktopRenderer) with QVPanelVC's lifecycle and adds: ten wells on two pages (standard and
// double-resolution sizes), the settings popover whose corner and shape masks are the ones the
// renderer ships, QVProgressingNotification around each mask pass, the Dock preview, and six
// exports.
//
// Mask progress: a pass asked for posts "show", its maskGenerateDidComplete "hide". Passes are
// counted: overlapping passes show once and hide when the last has ended; the destroy operation
// hides what is still shown; without a plug-in, or before the start, nothing is sent and nothing
// shown, so the tab's indicator never spins for ever.
//
// Dock preview: here the application's and its windows' icon (QGuiApplication::setWindowIcon)
// shows the 256-pixel preview while it is on, following every new 256 preview; turning it off,
// the destroy operation and the panel's destruction put the previous icon back. The button and
// the menu item share one checkable action, so they cannot disagree; the panel's flag alone
// decides on and off. (Desktops that ignore client icons, Wayland ones among them, show no
// change; the command still works and says nothing.)
//
// Threading: main thread. Ownership: the target tabs own the panel; the panel owns its renderer,
// its settings view and the action.

#include "QVMacIconsFactory.h"
#include "QVMacSettingsVCDelegate.h"
#include "QVPanelVC.h"

#include <QIcon>

#include <memory>

namespace Ui {
class QVMacView;
}
class QAction;
class QVButton;
class QVMacSettingsVC;
class QVPopover;

class QVMacVC : public QVPanelVC, public QVMacIconsDelegate, public QVMacSettingsVCDelegate {
    Q_OBJECT

public:
    explicit QVMacVC(QWidget *parent = nullptr);
    ~QVMacVC() override;

    void setMainMacImage(const platform::Image &image) { setSourceImage(image); }
    platform::Image mainMacImage() const { return sourceImage(); }
    QVMacIconsInterface *macIcons() const { return m_macIcons.get(); }
    QVRendererInterface *renderer() const override { return m_macIcons.get(); }
    void destroyMacIcon() { destroyPlugIn(); }

    // The well of a renderer slot (QVMacIconsInterface::Slot); null before loadView.
    QVImageWell *wellOfSlot(int slot) const;

    // Pages: group tag 0 the standard sizes, 1 the double-resolution ones.
    void showMacStandardIconView();
    void showMacRetinaIconView();
    QWidget *macStandardIconView() const;
    QWidget *macRetinaIconView() const;
    QWidget *generalMacIconView() const;

    // The settings popover, below its anchor; made on demand, dropped when it closes.
    void showSettingsPopover(QWidget *sender);
    void createSettingsPopover();
    void popoverDidClose();
    QVPopover *settingsPopover() const;
    QVMacSettingsVC *settingViewController() const { return m_settingViewController.get(); }
    QVButton *settingsButton() const;

    // QVMacSettingsVCDelegate: a mask pass over the whole set.
    void maskToMacIcon(int code) override;
    // Mask passes asked for whose completion has not come yet.
    int pendingMaskPasses() const { return m_pendingMaskPasses; }

    // Dock preview: the toggle (button, menu item, the target tabs), its state, its action.
    void previewInDockMacIcon();
    bool isShowMacPreview() const { return m_isShowMacPreview; }
    QAction *previewInDockAction() const { return m_previewInDockAction; }
    QVButton *previewMacIconInDockButton() const;

    // The six export commands.
    void createMacIconset();
    void createMacAppIconset();
    void createMacICNS();
    void createMacFolderWithIcon();
    void setMacIconOnFolder();
    void saveAsMacIcon();

    // QVMacIconsDelegate
    void image_1024GC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot1024, image); }
    void image_256RetinaGC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot256Retina, image); }
    void image_128RetinaGC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot128Retina, image); }
    void image_32RetinaGC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot32Retina, image); }
    void image_16RetinaGC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot16Retina, image); }
    void image_512GC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot512, image); }
    void image_256GC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot256, image); }
    void image_128GC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot128, image); }
    void image_32GC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot32, image); }
    void image_16GC(const platform::Image &image) override { fillSlot(QVMacIconsInterface::Slot16, image); }
    void maskGenerateDidComplete() override;

protected:
    void setupView() override;
    void plugInStart(const platform::Image &source) override;
    void plugInSendSlot(int slot, const platform::Image &image) override;
    void plugInRelease() override;
    void didDestroyPlugIn() override;
    void didFillSlot(int slot) override;

private:
    void postProgress(const QString &state);
    void showDockPreview();
    void syncDockControls();

    std::unique_ptr<Ui::QVMacView> ui;
    std::unique_ptr<QVMacIconsInterface> m_macIcons;
    std::unique_ptr<QVMacSettingsVC> m_settingViewController;
    QPointer<QVPopover> m_settingsPopover;
    QPointer<QVPopover> m_closedPopover;
    QAction *m_previewInDockAction = nullptr;
    bool m_isShowMacPreview = false;
    QIcon m_savedWindowIcon;
    int m_pendingMaskPasses = 0;
};
