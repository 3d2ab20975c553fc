#pragma once
// The desktop's stacking of windows as far as it concerns one window: the windows shown on
// screen in front of it, and the window itself, each with its bounds. Controls that must not take
// clicks through an inactive, mostly covered window ask for it at each press.
//
// On X11 the list comes from the window manager's stacking order (_NET_CLIENT_LIST_STACKING on
// the root window), with each window's geometry on the desktop, its frame (_NET_FRAME_EXTENTS)
// included. Windows that are not shown (unmapped, hidden, on another desktop) are left out.
// Docks, panels and desktop windows (window types DOCK and DESKTOP) are marked as the
// desktop's own. Where the desktop cannot say (a platform other than X11, such as Wayland or
// offscreen; no window manager that publishes the stacking; the window not among its clients
// yet) there is no list.
//
// Threading: main thread (the GUI connection). Each call asks the X server anew: a few round
// trips, the requests for all windows sent before the first answer is read.

#include "PlatformWidgetsExport.h"

#include <QList>
#include <QRect>
#include <QtGlobal>

#include <optional>

class QWidget;

namespace platform {

struct StackedWindow {
    quint64 number = 0;      // the window system's id of the window
    QRect bounds;            // on the desktop, in device pixels, frame included
    bool desktopOwn = false; // a dock, panel or desktop window
};

// The windows on screen in front of `widget`'s top-level window, front first, ending with that
// window itself; none where the desktop cannot say (see above).
PLATFORMWIDGETS_EXPORT std::optional<QList<StackedWindow>> windowsInFrontOf(const QWidget *widget);

// The id the list gives `widget`'s top-level window; 0 while it has no native window.
PLATFORMWIDGETS_EXPORT quint64 windowNumber(const QWidget *widget);

} // namespace platform
