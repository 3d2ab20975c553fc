/*
 * Works out a pop-up's frame by first picking the side of the anchor and then pushing the result
 * into the screen area; the widget overload only gathers global coordinates for the rectangle one.
 */
#include "PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

QRect popupFrame(const QRect &anchor, const QSize &size, PopupEdge edge, const QRect &area)
{
    // QRect::bottom() is the last row inside, hence the + 1: an anchor at y 100 and 20 high has
    // bottom 119, so the pop-up starts at 120.
    const int below = anchor.bottom() + 1;
    const int above = anchor.top() - size.height();
    const bool roomBelow = below + size.height() - 1 <= area.bottom();
    const bool roomAbove = above >= area.top();
    bool putBelow = edge == PopupEdge::Below;
    if (putBelow && !roomBelow && roomAbove)
        putBelow = false;
    else if (!putBelow && !roomAbove && roomBelow)
        putBelow = true;

    const QRect frame(QPoint(anchor.left() + (anchor.width() - size.width()) / 2, putBelow ? below : above), size);
    return area.isValid() ? movedInside(frame, area) : frame;
}

QRect popupFrame(const QWidget *anchor, const QSize &size, PopupEdge edge)
{
    if (!anchor)
        return QRect(QPoint(), size);
    const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    return popupFrame(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), size, edge, area);
}

QRect movedInside(const QRect &frame, const QRect &area)
{
    // std::clamp needs its upper bound not below its lower; std::max ensures that for an oversized
    // frame, which is then pinned to the left or top edge.
    return QRect(QPoint(std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)),
                        std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1))),
                 frame.size());
}

} // namespace platform
