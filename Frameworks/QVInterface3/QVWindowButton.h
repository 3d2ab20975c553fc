#pragma once
// QVWindowButton: a close, minimise or zoom button that a frameless window draws in place of
// the desktop's title-bar buttons. Made in code; borderless; shows one of five images:
//
//   enabled, window active (key)          activeImage
//   enabled, window not active            activeNotKeyWindowImage
//   disabled                              inactiveImage
//   enabled, pointer over any button of   rolloverImage
//     its group (the group's count > 0)
//   held down (momentary)                 pressedImage
//
// The image setters only store the image: it shows from the next image update, which runs
// when the button is put into a window, when the window is activated or deactivated, when
// the button is enabled or disabled, on reloadImages() and when a rollover ends. An empty
// image slot shows nothing in its state. Images are drawn at their logical size
// (QPixmap::deviceIndependentSize), centred in the button, so 2x images keep their size.
//
// Rollover: the pointer entering the button's hover area (the button grown by 4 pixels on
// every side, tracked whether or not the window is active) counts one capture on its
// QVWindowButtonGroup, leaving it releases the capture. A button releases its capture also when it is hidden (its window closed,
// hidden or minimised under the pointer) or destroyed, so the count never sticks. The group's
// count is reset when the window enters or leaves full screen or is minimised; full screen
// hides the buttons, leaving it shows them again.
//
// Application-modal panels: on "QVApplicationModalPanelDidOpenNotification" (any sender, on
// platform::NotificationCenter::defaultCenter()) every window button disables itself; on
// "QVApplicationModalPanelDidCloseNotification" it returns to the enabled state it had before
// the panel opened (a button the caller had disabled stays disabled).
//
// Actions: clicked() (sent on release inside, as for any push button), then action(this);
// with a window action set, the button first applies it to its top-level window.
//
// Ownership: an ordinary widget (parent owns it). The group belongs to the process-wide
// registry. Threading: main thread only.

#include "QVInterface3Export.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QVWindowButtonGroup;
class QWindow;

class QVINTERFACE3_EXPORT QVWindowButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString groupIdentifier READ groupIdentifier WRITE setGroupIdentifier)
    Q_PROPERTY(QPixmap activeImage READ activeImage WRITE setActiveImage)
    Q_PROPERTY(QPixmap activeNotKeyWindowImage READ activeNotKeyWindowImage WRITE
                   setActiveNotKeyWindowImage)
    Q_PROPERTY(QPixmap inactiveImage READ inactiveImage WRITE setInactiveImage)
    Q_PROPERTY(QPixmap rolloverImage READ rolloverImage WRITE setRolloverImage)
    Q_PROPERTY(QPixmap pressedImage READ pressedImage WRITE setPressedImage)
    Q_PROPERTY(WindowAction windowAction READ windowAction WRITE setWindowAction)

public:
    // What a click does to the button's top-level window before action() is emitted.
    enum class WindowAction {
        None,
        PerformClose,        // QWidget::close()
        PerformMiniaturize,  // QWidget::showMinimized()
        PerformZoom,         // maximised <-> normal
    };
    Q_ENUM(WindowAction)

    // A new button of `size` (logical pixels) at (0, 0) in the group `groupIdentifier`
    // (empty: kQVWindowButtonGroupDefault). The caller (or `parent`) owns it.
    static QVWindowButton *windowButtonWithSize(const QSize &size,
                                                const QString &groupIdentifier = QString(),
                                                QWidget *parent = nullptr);
    QVWindowButton(const QSize &size, const QString &groupIdentifier, QWidget *parent = nullptr);
    ~QVWindowButton() override;

    // The group is fixed at creation: the rollover notification is observed for it alone.
    // Setting another identifier later only changes what groupIdentifier() reads, and group().
    QString groupIdentifier() const { return m_groupIdentifier; }
    void setGroupIdentifier(const QString &groupIdentifier) { m_groupIdentifier = groupIdentifier; }
    // The registry's group for groupIdentifier(), looked up on each call. Never null.
    QVWindowButtonGroup *group() const;

    QPixmap activeImage() const { return m_activeImage; }
    void setActiveImage(const QPixmap &image) { m_activeImage = image; }
    QPixmap activeNotKeyWindowImage() const { return m_activeNotKeyWindowImage; }
    void setActiveNotKeyWindowImage(const QPixmap &image) { m_activeNotKeyWindowImage = image; }
    QPixmap inactiveImage() const { return m_inactiveImage; }
    void setInactiveImage(const QPixmap &image) { m_inactiveImage = image; }
    QPixmap rolloverImage() const { return m_rolloverImage; }
    void setRolloverImage(const QPixmap &image) { m_rolloverImage = image; }
    // Shown while the button is held down; read at paint time (the "alternate image").
    QPixmap pressedImage() const { return m_pressedImage; }
    void setPressedImage(const QPixmap &image);

    // The image the button shows when it is not held down (as of the last image update).
    QPixmap image() const { return m_image; }

    // Runs the image update, so images set since the last update show.
    void reloadImages();

    WindowAction windowAction() const { return m_windowAction; }
    void setWindowAction(WindowAction action) { m_windowAction = action; }

    QSize sizeHint() const override { return m_size; }

Q_SIGNALS:
    // After clicked(), with the button as the sender.
    void action(QVWindowButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateImage();
    void updateActiveImage();
    void updateRollOverImage();
    void setShownImage(const QPixmap &image);
    void capturePointer();
    void releasePointer();
    void watchWindow();
    void watchWindowHandle();
    QRect hoverArea() const;
    void trackPointer(bool inside);
    void applicationModalPanelDidOpen();
    void applicationModalPanelDidClose();
    void performWindowAction();

    QSize m_size;
    QString m_groupIdentifier;
    QVWindowButtonGroup *m_group = nullptr; // the group observed, fixed at creation
    QPixmap m_activeImage;
    QPixmap m_activeNotKeyWindowImage;
    QPixmap m_inactiveImage;
    QPixmap m_rolloverImage;
    QPixmap m_pressedImage;
    QPixmap m_image;
    static constexpr int kHoverMargin = 4;
    QPointer<QWidget> m_window;           // the top-level whose state changes we watch
    QPointer<QWindow> m_windowHandle;     // its native window, whose pointer moves we watch
    bool m_pointerInHoverArea = false;    // as of the window's last pointer event
    bool m_captured = false;              // this button holds one of the group's captures
    bool m_hiddenForFullScreen = false;
    int m_modalDepth = 0;                 // modal panels open, as seen by this button
    bool m_enabledBeforeModal = true;
    WindowAction m_windowAction = WindowAction::None;
    QList<int> m_observerTokens;
};
