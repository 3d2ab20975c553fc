#pragma once
// The iOS renderer's own resources (the AlphaSpace background), compiled into the plug-in under
// one prefix.

#include <QString>

namespace QVMobileResources {

inline constexpr const char *kPrefix = ":/QVMobileRenderer";

// The resource path of `name` (which may contain folders).
inline QString path(const QString &name)
{
    return QLatin1String(kPrefix) + QLatin1Char('/') + name;
}

} // namespace QVMobileResources
