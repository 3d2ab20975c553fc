#pragma once
// The appearance of a top-level window ("vibrantDark", "vibrantLight"), as the controls that
// draw their own colours need it. A window states its appearance in its "appearance" property
// (a Q_PROPERTY or a dynamic property); a window without one, and a widget outside any window,
// has no appearance of its own and counts as light. Main thread only.

#include "PlatformWidgetsExport.h"

#include <QLatin1String>
#include <QString>

class QWidget;

namespace platform {

inline constexpr QLatin1String kAppearanceVibrantDark{"vibrantDark"};
inline constexpr QLatin1String kAppearanceVibrantLight{"vibrantLight"};

// The "appearance" property of the widget's top-level window; empty when it has none.
PLATFORMWIDGETS_EXPORT QString windowAppearance(const QWidget *widget);

// Whether the widget's top-level window uses the vibrant dark appearance (exact name).
PLATFORMWIDGETS_EXPORT bool isVibrantDark(const QWidget *widget);

} // namespace platform
