/*
 * Runs a block of property changes inside an animation group of its own. The settings are made
 * after the group opens and before the block runs, so that its changes find them in place; the
 * shorter overloads only fill in empty arguments.
 */
#include "NSAnimationContextBlocks.h"

#include "AnimationContext.h"

namespace NSAnimationContextBlocks {

void groupWithDuration(double duration, const QString &timingFunctionName,
                       const std::function<void()> &completionHandler,
                       const std::function<void()> &animationBlock)
{
    using platform::AnimationContext;
    AnimationContext::beginGrouping();
    AnimationContext &context = AnimationContext::currentContext();
    context.setDuration(duration);
    context.setCompletionHandler(completionHandler);
    if (!timingFunctionName.isEmpty())
        context.setTimingFunction(AnimationContext::timingFunctionWithName(timingFunctionName));
    // Calling an empty std::function would throw, so it is skipped and the group still closes.
    if (animationBlock)
        animationBlock();
    AnimationContext::endGrouping();
}

void groupWithDuration(double duration, const std::function<void()> &completionHandler,
                       const std::function<void()> &animationBlock)
{
    groupWithDuration(duration, QString(), completionHandler, animationBlock);
}

void groupWithDuration(double duration, const std::function<void()> &animationBlock)
{
    groupWithDuration(duration, QString(), {}, animationBlock);
}

} // namespace NSAnimationContextBlocks
