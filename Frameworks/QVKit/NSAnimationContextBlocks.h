#pragma once
// Block-style animation groups over platform::AnimationContext. Inside `animationBlock` the
// caller changes properties through the animator (platform::AnimationContext::animate, or
// platform::ViewAnimator for widgets); they animate with the group's duration and timing, and
// `completionHandler` runs once when all of them have finished. Main thread only.

#include "QVKitExport.h"

#include <QString>
#include <functional>

namespace NSAnimationContextBlocks {

// timingFunctionName: "linear", "easeIn", "easeOut", "easeInEaseOut" or "default"; empty keeps
// the context's default timing. completionHandler may be empty.
QVKIT_EXPORT void groupWithDuration(double duration, const QString &timingFunctionName,
                                    const std::function<void()> &completionHandler,
                                    const std::function<void()> &animationBlock);
QVKIT_EXPORT void groupWithDuration(double duration, const std::function<void()> &completionHandler,
                                    const std::function<void()> &animationBlock);
QVKIT_EXPORT void groupWithDuration(double duration, const std::function<void()> &animationBlock);

} // namespace NSAnimationContextBlocks
