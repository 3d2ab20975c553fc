#pragma once
// platform::AnimationContext: groups of implicit property animations.
//
//     AnimationContext::beginGrouping();
//     AnimationContext::currentContext().setDuration(0.3);
//     AnimationContext::currentContext().setCompletionHandler([] { ... });
//     AnimationContext::animate(effect, "opacity", 0.0);
//     AnimationContext::endGrouping();
//
// Inside a group, animate() runs a QPropertyAnimation of the Qt property from its current value
// to endValue with the group's duration and timing function; outside any group (or with a
// duration of 0) it sets the property at once. A new animate() of the same target and property
// stops the one still running (it keeps the value it had reached, and counts as finished), so
// the last call always decides the end state.
//
// Completion: a group's handler runs once, on the event loop, after every animation started
// while the group was open has finished, been stopped, or lost its target; if none was started,
// on the next turn of the event loop after endGrouping(). Groups nest: an animation started in an
// inner group also belongs to every enclosing group, so an outer handler runs after the inner
// groups' animations too. Each new group starts with a duration of 0.25 s and the "default"
// timing function, whatever its parent says.
//
// Outside any group currentContext() is a root context (duration 0.25); its settings and
// completion handler are kept but nothing uses them.
//
// Main thread only. The animations are children of their target and die with it.

#include "PlatformCoreExport.h"

#include <QByteArray>
#include <QEasingCurve>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;

namespace platform {

class PLATFORMCORE_EXPORT AnimationContext {
public:
    static void beginGrouping();
    // Closes the innermost group. Unbalanced calls are ignored with a warning.
    static void endGrouping();
    // The innermost open group, or the root context. The reference stays valid until the
    // group is ended.
    static AnimationContext &currentContext();

    // beginGrouping(), changes(currentContext()), the completion handler, endGrouping().
    static void runAnimationGroup(const std::function<void(AnimationContext &)> &changes,
                                  std::function<void()> completionHandler = {});

    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    QEasingCurve timingFunction() const { return m_timingFunction; }
    void setTimingFunction(const QEasingCurve &curve) { m_timingFunction = curve; }
    void setCompletionHandler(std::function<void()> handler);

    // "linear", "easeIn", "easeOut", "easeInEaseOut", "default" (the usual cubic Bézier
    // pacings); any other name gives linear, with a warning.
    static QEasingCurve timingFunctionWithName(const QString &name);

    // Animates target's Qt property `property` to endValue in the current group, or sets it at
    // once outside a group. A name that is not a declared Q_PROPERTY is set at once.
    static void animate(QObject *target, const QByteArray &property, const QVariant &endValue);

    struct Group;

    AnimationContext(const AnimationContext &) = delete;
    AnimationContext &operator=(const AnimationContext &) = delete;
    ~AnimationContext();

private:
    AnimationContext();

    double m_duration = 0.25;
    QEasingCurve m_timingFunction;
    std::shared_ptr<Group> m_group; // null for the root context
    std::function<void()> m_rootCompletion;
};

} // namespace platform
