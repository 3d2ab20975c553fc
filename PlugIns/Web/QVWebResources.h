#pragma once
// The web renderer's own resources (the AlphaSpace background), compiled into the plug-in under
// one prefix.

namespace QVWebResources {

inline constexpr const char *kPrefix = ":/QVWebRenderer";

} // namespace QVWebResources
