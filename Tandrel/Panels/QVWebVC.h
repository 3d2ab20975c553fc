#pragma once
// QVWebVC: the panel of the target "Web Icons". It hosts the web renderer (module
// QVWebRenderer) with QVPanelVC's lifecycle: nineteen wells on two pages (web clips and
// favicons), where the favicon wells of 16, 32, 48 and 128 pixels mirror the web-clip wells of
// the same slot, a settings popover with the export-as-image / export-as-base choice, and two
// exports (web clips, favicon).
//
// Threading: main thread. Ownership: the target tabs own the panel; the panel owns its renderer
// and its settings view.

#include "QVPanelVC.h"
#include "QVWebIconsFactory.h"

#include <memory>

namespace Ui {
class QVWebView;
}
class QVButton;
class QVPopover;
class QVWebSettingsVC;

class QVWebVC : public QVPanelVC, public QVWebIconsDelegate {
    Q_OBJECT

public:
    explicit QVWebVC(QWidget *parent = nullptr);
    ~QVWebVC() override;

    void setMainWebImage(const platform::Image &image) { setSourceImage(image); }
    platform::Image mainWebImage() const { return sourceImage(); }
    QVWebIconsInterface *webIcons() const { return m_webIcons.get(); }
    QVRendererInterface *renderer() const override { return m_webIcons.get(); }
    void destroyWebIcon() { destroyPlugIn(); }

    // The wells by pixel size: web clips (152, 120, 144, 114, 76, 72, 57, 180, 167, 128, 48, 32,
    // 16) and favicons (16, 24, 32, 48, 128, 256); null for other sizes or before loadView.
    QVImageWell *webIconWell(int pixels) const;
    QVImageWell *faviconWell(int pixels) const;

    // Pages: group tag 0 web clips, 1 favicons.
    void showWebClipIconView();
    void showFaviconIconView();
    QWidget *webClipIconView() const;
    QWidget *faviconIconView() const;
    QWidget *generalWebIconView() const;

    // The settings popover, above its anchor; made on demand, dropped when it closes.
    void showSettingsPopover(QWidget *sender);
    void createSettingsPopover();
    void popoverDidClose();
    QVPopover *settingsPopover() const;
    QVWebSettingsVC *settingViewController() const { return m_settingViewController.get(); }
    QVButton *settingsButton() const;

    // The two export commands.
    void createWebClip();
    void createFavicon();

    // QVWebIconsDelegate
    void image_114GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot114, image); }
    void image_57GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot57, image); }
    void image_120GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot120, image); }
    void image_144GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot144, image); }
    void image_72GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot72, image); }
    void image_152GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot152, image); }
    void image_76GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot76, image); }
    void image_128GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot128, image); }
    void image_48GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot48, image); }
    void image_32GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot32, image); }
    void image_16GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot16, image); }
    void image_180GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot180, image); }
    void image_24GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot24, image); }
    void image_256GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot256, image); }
    void image_167GC(const platform::Image &image) override { fillSlot(QVWebIconsInterface::Slot167, image); }

protected:
    void setupView() override;
    void plugInStart(const platform::Image &source) override;
    void plugInSendSlot(int slot, const platform::Image &image) override;
    void plugInRelease() override;

private:

    std::unique_ptr<Ui::QVWebView> ui;
    std::unique_ptr<QVWebIconsInterface> m_webIcons;
    std::unique_ptr<QVWebSettingsVC> m_settingViewController;
    QPointer<QVPopover> m_settingsPopover;
    QPointer<QVPopover> m_closedPopover;
};
