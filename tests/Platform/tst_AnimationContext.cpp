/*
 * Puts property changes through animation groups and checks what reaches the property, when it
 * does, and when completion handlers run. Most cases change the "value" property of a Target with
 * animate(), then use QTRY macros or qWait() to turn the event loop, without which neither
 * animations nor handlers make progress. The current context is reached through static functions,
 * so a group left open by one case would still be current in the next. Several checks rely on the
 * duration being 0.25 again once the groups are closed.
 */
#include "AnimationContext.h"

#include <QElapsedTimer>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using platform::AnimationContext;

// The animated object. Q_PROPERTY makes value reachable by name, and writes counts each call of
// setValue(), even one that repeats the old value, so a gradual change can be told from a single
// jump.
class Target : public QObject {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
public:
    double value() const { return m_value; }
    void setValue(double v)
    {
        m_value = v;
        ++writes;
    }
    int writes = 0;

private:
    double m_value = 0;
};

class tst_AnimationContext : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outsideAGroupChangesAtOnce()
    {
        // The default duration is not zero, so the immediate change below comes from being outside
        // a group and not from the duration.
        QCOMPARE(AnimationContext::currentContext().duration(), 0.25);
        Target target;
        AnimationContext::animate(&target, "value", 5.0);
        QCOMPARE(target.value(), 5.0);
        // A running animation would be a child of its target, which is where
        // groupAnimatesAndCompletesOnce() finds it.
        QVERIFY(!target.findChild<QPropertyAnimation *>());

        // A duration of 0 inside a group is also immediate, and the handler still runs, later.
        int completions = 0;
        AnimationContext::runAnimationGroup(
            [&](AnimationContext &context) {
                context.setDuration(0);
                AnimationContext::animate(&target, "value", 7.0);
            },
            [&] { ++completions; });
        QCOMPARE(target.value(), 7.0);
        // The event loop has not turned yet, so a handler called directly from runAnimationGroup()
        // would already show as 1 here.
        QCOMPARE(completions, 0);
        QTRY_COMPARE(completions, 1);
    }

    // The group's duration and curve reach the animation; the end value is reached; the
    // handler runs once, after the end.
    void groupAnimatesAndCompletesOnce()
    {
        Target target;
        int completions = 0;
        // The animation runs from 0 to 10 and does not pass -1, so this value means that the
        // handler has not run.
        double valueAtCompletion = -1;
        AnimationContext::beginGrouping();
        // Taken after beginGrouping(), so the settings below apply to the new group; they are in
        // place before animate() uses them.
        AnimationContext &context = AnimationContext::currentContext();
        QCOMPARE(context.duration(), 0.25);
        context.setDuration(0.08);
        context.setTimingFunction(AnimationContext::timingFunctionWithName(QStringLiteral("easeOut")));
        context.setCompletionHandler([&] {
            ++completions;
            valueAtCompletion = target.value();
        });
        AnimationContext::animate(&target, "value", 10.0);
        AnimationContext::endGrouping();

        auto *animation = target.findChild<QPropertyAnimation *>();
        QVERIFY(animation);
        // The context counts in seconds and QPropertyAnimation in milliseconds: 0.08 s becomes 80.
        QCOMPARE(animation->duration(), 80);
        QCOMPARE(animation->easingCurve(), AnimationContext::timingFunctionWithName(QStringLiteral("easeOut")));
        // No event loop turn since animate(), so the value cannot have reached its end yet.
        QVERIFY(target.value() < 10.0);

        QTRY_COMPARE(completions, 1);
        QCOMPARE(valueAtCompletion, 10.0);
        QVERIFY(target.writes > 1); // it moved through values on the way
        // A second completion would need more turns of the event loop to show up.
        QTest::qWait(50);
        QCOMPARE(completions, 1);
    }

    // A later change of the same property takes over: the end state is the last value asked
    // for, and the replaced group still completes.
    void laterChangeWins()
    {
        Target target;
        int first = 0, second = 0;
        AnimationContext::runAnimationGroup(
            [&](AnimationContext &c) {
                c.setDuration(0.3);
                AnimationContext::animate(&target, "value", 100.0);
            },
            [&] { ++first; });
        // Starts before the event loop turns, so the first animation still has nearly all of its
        // 300 ms left when it is replaced.
        AnimationContext::runAnimationGroup(
            [&](AnimationContext &c) {
                c.setDuration(0.05);
                AnimationContext::animate(&target, "value", -1.0);
            },
            [&] { ++second; });
        QTRY_COMPARE(first, 1);
        QTRY_COMPARE(second, 1);
        QTest::qWait(300); // past the first animation's own end
        QCOMPARE(target.value(), -1.0);

        // Outside a group, a change also stops the running animation.
        AnimationContext::runAnimationGroup([&](AnimationContext &c) {
            c.setDuration(0.1);
            AnimationContext::animate(&target, "value", 50.0);
        });
        // The group closed when runAnimationGroup() returned, so this is an immediate change while
        // the 100 ms animation still runs. The 150 ms wait would let a surviving animation
        // overwrite the 3.
        AnimationContext::animate(&target, "value", 3.0);
        QTest::qWait(150);
        QCOMPARE(target.value(), 3.0);
    }

    // An inner group completes with its own animations; the outer one waits for those too.
    void nestedGroups()
    {
        Target a, b;
        QElapsedTimer clock;
        // Started before either group, so both recorded times include the whole length of the
        // animations.
        clock.start();
        qint64 innerDone = -1, outerDone = -1;
        AnimationContext::beginGrouping();
        AnimationContext::currentContext().setDuration(0.03);
        AnimationContext::currentContext().setCompletionHandler([&] { outerDone = clock.elapsed(); });
        AnimationContext::animate(&a, "value", 1.0);

        AnimationContext::beginGrouping();
        QCOMPARE(AnimationContext::currentContext().duration(), 0.25); // not inherited
        AnimationContext::currentContext().setDuration(0.15);
        AnimationContext::currentContext().setCompletionHandler([&] { innerDone = clock.elapsed(); });
        AnimationContext::animate(&b, "value", 1.0);
        AnimationContext::endGrouping();

        QCOMPARE(AnimationContext::currentContext().duration(), 0.03); // the outer group again
        AnimationContext::endGrouping();

        QTRY_VERIFY(outerDone >= 0);
        // Checked without waiting: the inner handler must already have run by the time the outer
        // one has.
        QVERIFY(innerDone >= 0);
        // The outer group's own animation takes 30 ms and the inner one 150 ms. A time of at least
        // 140 shows that the outer group waited for the inner; the 10 ms of slack allow for timer
        // precision.
        QVERIFY2(outerDone >= 140, qPrintable(QString::number(outerDone)));
        QCOMPARE(b.value(), 1.0);
    }

    // A target destroyed mid-animation counts as finished; unbalanced ends are harmless.
    void destroyedTargetCompletesTheGroup()
    {
        auto target = std::make_unique<Target>();
        int completions = 0;
        AnimationContext::runAnimationGroup(
            [&](AnimationContext &c) {
                c.setDuration(10);
                AnimationContext::animate(target.get(), "value", 1.0);
            },
            [&] { ++completions; });
        // 20 ms into a 10 s animation, so the completion that follows can only come from
        // destroying the target.
        QTest::qWait(20);
        QCOMPARE(completions, 0);
        target.reset();
        QTRY_COMPARE(completions, 1);

        // Has to be announced before the call that warns; the case also fails if the warning does
        // not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("endGrouping without")));
        AnimationContext::endGrouping();
        QCOMPARE(AnimationContext::currentContext().duration(), 0.25);
    }

    void timingFunctions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("atQuarter");
        QTest::addColumn<double>("atHalf");
        // Values of the cubic Béziers (0.42,0,1,1), (0,0,0.58,1), (0.42,0,0.58,1), (0.25,0.1,0.25,1).
        QTest::newRow("linear") << "linear" << 0.25 << 0.5;
        // For easeIn, curve parameter 0.374 gives x = 0.5 and y = 0.315, the value at half time.
        QTest::newRow("easeIn") << "easeIn" << 0.093 << 0.315;
        // The mirror image of easeIn: at half time 1 - 0.315 = 0.685.
        QTest::newRow("easeOut") << "easeOut" << 0.378 << 0.685;
        QTest::newRow("easeInEaseOut") << "easeInEaseOut" << 0.129 << 0.5;
        QTest::newRow("default") << "default" << 0.409 << 0.802;
    }
    void timingFunctions()
    {
        QFETCH(QString, name);
        QFETCH(double, atQuarter);
        QFETCH(double, atHalf);
        const QEasingCurve curve = AnimationContext::timingFunctionWithName(name);
        // The table is rounded to three decimals and QEasingCurve solves the curve numerically,
        // hence a tolerance instead of an exact comparison.
        QVERIFY(qAbs(curve.valueForProgress(0.25) - atQuarter) < 0.01);
        QVERIFY(qAbs(curve.valueForProgress(0.5) - atHalf) < 0.01);
        QCOMPARE(curve.valueForProgress(1.0), 1.0);
    }
};

QTEST_GUILESS_MAIN(tst_AnimationContext)
#include "tst_AnimationContext.moc"
