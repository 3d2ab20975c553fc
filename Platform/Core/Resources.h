#pragma once
// Resources of a library, compiled into it with Qt's resource system. Each library keeps its
// files under its own prefix (":/QVKit/...", ":/QVDesktopRenderer/..."); the application's own
// resources, the main bundle, are under ":/Tandrel".

#include "PlatformCoreExport.h"

#include <QLatin1String>
#include <QPixmap>
#include <QString>

namespace platform {

inline constexpr QLatin1String kMainBundlePrefix{":/Tandrel"};

// The resource path of `name` (which may contain folders) under `prefix`. The prefix may be
// given as ":/QVKit", "/QVKit" or "QVKit"; slashes between the two are not doubled.
PLATFORMCORE_EXPORT QString resourcePath(const QString &prefix, const QString &name);

// Whether that resource exists (a file or a folder).
PLATFORMCORE_EXPORT bool resourceExists(const QString &prefix, const QString &name);

// The image `name` under `prefix` at its logical size: "<name>@2x.png" (device pixel ratio 2) on
// a high-density screen when there is one, else "<name>.png", else "<name>.svg"; null when none
// exists. Main thread (QPixmap).
PLATFORMCORE_EXPORT QPixmap bundleImage(const QString &prefix, const QString &name);

} // namespace platform
