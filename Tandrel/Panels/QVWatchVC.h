#pragma once
// QVWatchVC: the panel of the target "Watch Icons". It hosts the watchOS renderer with the
// lifecycle of QVPanelVC and shows its eleven sizes in eleven wells on two pages (the icons of
// both watch sizes; the additional sizes), with a round preview check box and two exports.
//
// Slot ids are the renderer's per-slot operations (QVWatchIconInterface::Operation), one per
// well, in the panel's observation order. Three wells (the 80-pixel home-screen and long-look
// sizes) show the one shared 80 slot: its preview fills all three, and a drop on any of them
// sends that well's own operation and puts the placeholder into all three.
//
// Round preview: on from the start (the check box starts on); the renderer keeps the state, the
// panel only forwards the check box. The check box and the mask cannot disagree: a click before
// the start is not sent, and the start applies the check box's state.
//
// Threading: main thread only. Ownership: the panel owns its renderer and its pages.

#include "QVPanelVC.h"
#include "QVWatchIconDelegate.h"
#include "QVWatchIconInterface.h"

#include <memory>

class QVButton;
namespace Ui {
class QVWatchView;
}

class QVWatchVC : public QVPanelVC, public QVWatchIconDelegate {
    Q_OBJECT

public:
    using Operation = QVWatchIconInterface::Operation;

    // Loads the watchOS plug-in ("QVWatchRenderer") and makes its renderer; without the plug-in
    // the panel shows placeholders and its commands do nothing.
    explicit QVWatchVC(QWidget *parent = nullptr);
    ~QVWatchVC() override;

    QVRendererInterface *renderer() const override { return m_watchIcons.get(); }
    // The renderer (null without the plug-in or after the destroy operation).
    QVWatchIconInterface *watchIcons() const { return m_watchIcons.get(); }

    void setMainWatchImage(const platform::Image &image) { setSourceImage(image); }
    platform::Image mainWatchImage() const { return sourceImage(); }
    void destroyWatchIcon() { destroyPlugIn(); }

    // The preview check box's action: the round mask on when the sender is on (state 1).
    void previewWatchIcons(QVButton *sender);
    // The two pages.
    void showWatchIconView();
    void showWatchAdditionalIconView();

    void createWatchIconset();
    void createIconsForWatch();

    // The well of an operation (null before the view is loaded).
    QVImageWell *well(Operation operation) const;
    QVButton *previewCheckBox() const;
    QWidget *watchIconView() const;
    QWidget *watchAdditionalIconView() const;

    // --- QVWatchIconDelegate ----------------------------------------------------------------
    void image_48_Notification_38GC(const platform::Image &image) override;
    void image_80_GC(const platform::Image &image) override;
    void image_172_ShortLook_38GC(const platform::Image &image) override;
    void image_56_Notification_42GC(const platform::Image &image) override;
    void image_88_LongLook_42GC(const platform::Image &image) override;
    void image_196_ShortLook_42GC(const platform::Image &image) override;
    void image_480_AdvancedGC(const platform::Image &image) override;
    void image_58_CompanionSettingsGC(const platform::Image &image) override;
    void image_87_CompanionSettingsGC(const platform::Image &image) override;

protected:
    void setupView() override;
    void plugInStart(const platform::Image &source) override;
    void plugInSendSlot(int slot, const platform::Image &image) override;
    void plugInRelease() override;

private:

    std::unique_ptr<QVWatchIconInterface> m_watchIcons;
    std::unique_ptr<Ui::QVWatchView> ui;
};
