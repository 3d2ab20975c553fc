#pragma once
// The watchOS renderer's own resources (the round preview masks, the AlphaSpace background),
// compiled into the plug-in under one prefix.

#include <QString>

namespace QVWatchResources {

inline constexpr const char *kPrefix = ":/QVWatchRenderer";

// The resource path of `name` (which may contain folders).
inline QString path(const QString &name)
{
    return QLatin1String(kPrefix) + QLatin1Char('/') + name;
}

} // namespace QVWatchResources
