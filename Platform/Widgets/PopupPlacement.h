#pragma once
// Where a pop-up (a popover, a small list) goes against the control it belongs to, so that it is
// always wholly on the screen: centred on its anchor on the side asked for; on the other side
// when the asked one has not room enough on the screen and the other has; then moved along (and,
// when neither side has room, across) the screen's available area to stay inside it. A pop-up
// larger than the area is put at the area's top left corner.
//
// Threading: any (pure geometry).

#include "PlatformWidgetsExport.h"

#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

enum class PopupEdge { Below, Above };

// `anchor` and `area` in global coordinates; the result is the pop-up's frame there.
PLATFORMWIDGETS_EXPORT QRect popupFrame(const QRect &anchor, const QSize &size, PopupEdge edge,
                                        const QRect &area);

// The same against `anchor`'s bounds on its screen's available area (the primary screen's when
// it has none).
PLATFORMWIDGETS_EXPORT QRect popupFrame(const QWidget *anchor, const QSize &size, PopupEdge edge);

// `frame` moved no further than it must to lie wholly inside `area` (a window kept on its
// screen, a pop-up moved along it); one larger than the area has its top left corner at the
// area's.
PLATFORMWIDGETS_EXPORT QRect movedInside(const QRect &frame, const QRect &area);

} // namespace platform
