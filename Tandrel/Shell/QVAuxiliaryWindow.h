#pragma once
// QVAuxiliaryWindow is the top-level window of the application's auxiliary windows (About,
// Preferences, Icon Information, Help). It has no title bar of the desktop's: it is frameless,
// is moved by its background (platform::BackgroundWindowMover) and draws its own window buttons
// (QVWindowButton), with the images of its appearance ("CloseDefaultSingleForDark", ...). Its
// appearance, "vibrantDark" or "vibrantLight", is fixed at creation and comes with its palette,
// which the windows it opens (pop-up lists, menus) take over.
//
// Closing it only hides it: its controller keeps it and shows it again on the next command, where
// the user left it. Where it first opens is the window manager's choice, as for any window.
//
// Threading: main thread only. Ownership: owned by its window controller; the buttons are
// children of the view they are placed in.

#include <QString>
#include <QWidget>

class QRect;
class QVWindowButton;

class QVAuxiliaryWindow : public QWidget {
    Q_OBJECT
    // The window's appearance; controls that draw their own colours read it.
    Q_PROPERTY(QString appearance READ appearance CONSTANT)

public:
    enum class Button { Close, Minimize, Zoom };

    // identifier: the window's identifier (its objectName), by which window-wide rules tell
    // windows apart. appearance: platform::kAppearanceVibrantDark or kAppearanceVibrantLight.
    QVAuxiliaryWindow(const QString &identifier, const QString &appearance, QWidget *parent = nullptr);
    ~QVAuxiliaryWindow() override;

    QString appearance() const { return m_appearance; }

    // A 12 x 12 window button of `kind` in the rollover group `group`, at `frame` in `view`,
    // acting on this window (close, minimise, zoom). Its images are those of its kind for the
    // window's look: the default image when active, not active and disabled, the pressed and the
    // hover image. Its accessible name says what it does.
    QVWindowButton *addWindowButton(Button kind, const QString &group, const QRect &frame, QWidget *view);

    // The palette of the light appearance (the dark one is the document window's).
    static QPalette vibrantLightPalette();

private:
    QString m_appearance;
};
