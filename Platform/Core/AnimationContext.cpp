/*
 * Applies property changes to QObjects, either at once or as animations, and reports when a whole
 * group of them is over. Groups nest: beginGrouping() pushes a context onto a process-wide stack,
 * animate() reads duration and curve from the innermost one, and endGrouping() pops it. An
 * animation counts in every group open when it starts, so an outer group also waits for the inner
 * ones' animations. The completion handler is queued once the group has been ended and its count
 * is back to zero, whichever comes last.
 */
#include "AnimationContext.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPointF>
#include <QPropertyAnimation>

#include <cmath>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcAnimation, "tandrel.platform.animation")

namespace platform {

// Shared between the context and the animations' destroyed handlers, because the context is
// deleted in endGrouping() while animations may still be running.
struct AnimationContext::Group {
    int pending = 0;    // animations started in the group that have not finished
    bool ended = false; // endGrouping() has been called
    bool completed = false;
    std::function<void()> completion;
};

namespace {

using AnimationKey = std::pair<QObject *, QByteArray>;

// Deliberately leaked: animations can be destroyed during static teardown.
struct AnimationState {
    AnimationContext *root = nullptr;
    std::vector<AnimationContext *> open; // innermost last; owned here
    // The latest animation for each target and property. An entry leaves when a newer change takes
    // its place or its animation is destroyed, so no pointer here outlives its animation.
    QHash<AnimationKey, QPropertyAnimation *> running;
};

AnimationState &state()
{
    static AnimationState *const s = new AnimationState;
    return *s;
}

void completeIfDone(const std::shared_ptr<AnimationContext::Group> &group)
{
    // A count of zero is not enough while the group is open, since more animations may still be
    // added.
    if (!group->ended || group->pending > 0 || group->completed)
        return;
    group->completed = true;
    if (!group->completion)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Queued even when nothing was animated, so the handler runs from the event loop and not
    // inside endGrouping() or an animation's destruction.
    QMetaObject::invokeMethod(app, std::move(group->completion), Qt::QueuedConnection);
}

// The curve starts at (0, 0) implicitly and ends at (1, 1); the arguments are the two control
// points between them.
QEasingCurve cubicBezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

} // namespace

AnimationContext::AnimationContext()
    : m_timingFunction(timingFunctionWithName(QStringLiteral("default")))
{
}

AnimationContext::~AnimationContext() = default;

void AnimationContext::beginGrouping()
{
    // A nested group starts with a new context's settings; it does not inherit those of the group
    // around it.
    auto *context = new AnimationContext;
    context->m_group = std::make_shared<Group>();
    state().open.push_back(context);
}

void AnimationContext::endGrouping()
{
    AnimationState &s = state();
    if (s.open.empty()) {
        qCWarning(lcAnimation) << "endGrouping without beginGrouping";
        return;
    }
    AnimationContext *context = s.open.back();
    s.open.pop_back();
    // Keeps the group alive past the deletion of its context, for the check below.
    const std::shared_ptr<Group> group = context->m_group;
    delete context;
    group->ended = true;
    completeIfDone(group);
}

// A reference to a group's context is valid only until the matching endGrouping(); the root
// context, used outside groups, is kept.
AnimationContext &AnimationContext::currentContext()
{
    AnimationState &s = state();
    if (!s.open.empty())
        return *s.open.back();
    if (!s.root)
        s.root = new AnimationContext;
    return *s.root;
}

void AnimationContext::runAnimationGroup(const std::function<void(AnimationContext &)> &changes,
                                         std::function<void()> completionHandler)
{
    beginGrouping();
    AnimationContext &context = currentContext();
    context.setCompletionHandler(std::move(completionHandler));
    // Groups that `changes` opens must be closed again before it returns, as endGrouping() below
    // closes whichever is innermost.
    if (changes)
        changes(context);
    endGrouping();
}

void AnimationContext::setCompletionHandler(std::function<void()> handler)
{
    if (m_group)
        m_group->completion = std::move(handler);
    else
        m_rootCompletion = std::move(handler);
}

QEasingCurve AnimationContext::timingFunctionWithName(const QString &name)
{
    if (name == QLatin1String("linear"))
        return QEasingCurve(QEasingCurve::Linear);
    if (name == QLatin1String("easeIn"))
        return cubicBezier(0.42, 0.0, 1.0, 1.0);
    if (name == QLatin1String("easeOut"))
        return cubicBezier(0.0, 0.0, 0.58, 1.0);
    if (name == QLatin1String("easeInEaseOut"))
        return cubicBezier(0.42, 0.0, 0.58, 1.0);
    if (name == QLatin1String("default"))
        return cubicBezier(0.25, 0.1, 0.25, 1.0);
    qCWarning(lcAnimation) << "unknown timing function" << name << "- using linear";
    return QEasingCurve(QEasingCurve::Linear);
}

void AnimationContext::animate(QObject *target, const QByteArray &property,
                               const QVariant &endValue)
{
    if (!target) {
        qCWarning(lcAnimation) << "animate without a target:" << property;
        return;
    }
    AnimationState &s = state();
    const AnimationKey key{target, property};
    // The latest change wins: a running animation of the same property would fight the new
    // one and could end after it, leaving the older end value.
    if (QPropertyAnimation *previous = s.running.take(key))
        previous->stop();

    AnimationContext *context = s.open.empty() ? nullptr : s.open.back();
    // Rounded to whole milliseconds: 0.25 s gives 250, while 0.0004 s gives 0 and sets the value
    // at once, as does a call outside any group.
    const int ms = context ? int(std::lround(context->m_duration * 1000.0)) : 0;
    const bool declared = target->metaObject()->indexOfProperty(property.constData()) >= 0;
    if (ms <= 0 || !declared) {
        target->setProperty(property.constData(), endValue);
        return;
    }

    // With no start value set, the animation begins at the property's present value, so one that
    // replaces a running animation carries on from where that stopped.
    auto *animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(ms);
    animation->setEasingCurve(context->m_timingFunction);
    animation->setEndValue(endValue);
    s.running.insert(key, animation);

    // The animation belongs to every open group; it is finished for them once it is gone,
    // which covers its end, a stop by a newer animation, and the target's destruction.
    std::vector<std::shared_ptr<Group>> groups;
    for (AnimationContext *open : s.open) {
        // With two groups open, one call raises both counts by 1, and the destroyed handler lowers
        // both again.
        ++open->m_group->pending;
        groups.push_back(open->m_group);
    }
    QObject::connect(animation, &QObject::destroyed, [key, animation, groups] {
        AnimationState &now = state();
        const auto found = now.running.constFind(key);
        // A replaced animation is destroyed later, when the key may already belong to its
        // successor, whose entry must stay.
        if (found != now.running.cend() && found.value() == animation)
            now.running.erase(found);
        for (const auto &group : groups) {
            --group->pending;
            completeIfDone(group);
        }
    });
    // Deleting on stop is what triggers the handler above after a normal end; without it the
    // groups would wait until the target is destroyed.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace platform
