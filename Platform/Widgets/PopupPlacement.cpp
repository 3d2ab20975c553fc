#include "PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

QRect popupFrame(const QRect &anchor, const QSize &size, PopupEdge edge, const QRect &area)
{
    const int below = anchor.bottom() + 1;
    const int above = anchor.top() - size.height();
    const bool roomBelow = below + size.height() - 1 <= area.bottom();
    const bool roomAbove = above >= area.top();
    bool putBelow = edge == PopupEdge::Below;
    if (putBelow && !roomBelow && roomAbove)
        putBelow = false;
    else if (!putBelow && !roomAbove && roomBelow)
        putBelow = true;

    QPoint origin(anchor.left() + (anchor.width() - size.width()) / 2, putBelow ? below : above);
    if (area.isValid()) {
        origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
        origin.setY(std::clamp(origin.y(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
    }
    return QRect(origin, size);
}

QRect popupFrame(const QWidget *anchor, const QSize &size, PopupEdge edge)
{
    if (!anchor)
        return QRect(QPoint(), size);
    const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    return popupFrame(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), size, edge, area);
}

} // namespace platform
