#pragma once
// platform::BackgroundWindowMover: lets a frameless window be dragged by its background, as
// windows "movable by their background" are. A left-button press that reaches the window
// unhandled (on the window itself or on a child that ignores presses, such as a label or a
// plain container) hands the drag to the window system with QWindow::startSystemMove().
// Controls that take the press (buttons, fields) keep it.
//
// Ownership: the mover is a child of the window it moves and is installed as that window's
// event filter; install it once per window with install(). Main thread only.

#include "PlatformWidgetsExport.h"

#include <QObject>

class QWidget;

namespace platform {

class PLATFORMWIDGETS_EXPORT BackgroundWindowMover : public QObject {
    Q_OBJECT

public:
    // Makes `window` (a top-level widget) movable by its background. Returns the mover, owned
    // by the window; a second call for the same window returns the first mover.
    static BackgroundWindowMover *install(QWidget *window);

Q_SIGNALS:
    // A background press asked the window system to move the window; `started` says whether
    // the window system took the drag (it cannot, for example, on the offscreen platform).
    void moveRequested(bool started);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BackgroundWindowMover(QWidget *window);
    QWidget *m_window;
};

} // namespace platform
