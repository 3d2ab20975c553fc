#pragma once
// The macOS renderer's own resources (masks, the AlphaSpace background), compiled into the
// plug-in under one prefix.

#include <QString>

namespace QVDesktopResources {

inline constexpr const char *kPrefix = ":/QVDesktopRenderer";

// The resource path of `name` (which may contain folders).
inline QString path(const QString &name)
{
    return QLatin1String(kPrefix) + QLatin1Char('/') + name;
}

} // namespace QVDesktopResources
