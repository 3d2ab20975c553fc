/*
 * Checks that opacity and geometry set through ViewAnimator change at once outside an animation
 * group and gradually inside one. The second test reads the values right after the group starts,
 * midway, and in the completion handler; the animation moves on only while the waits run the event
 * loop.
 */
#include "AnimationContext.h"
#include "ViewAnimator.h"

#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QWidget>

using platform::AnimationContext;
using platform::ViewAnimator;

class tst_ViewAnimator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void immediateOutsideAGroup()
    {
        QWidget parent;
        auto *view = new QWidget(&parent);
        QCOMPARE(ViewAnimator::alphaValue(view), 1.0);
        ViewAnimator::setAlphaValue(view, 0.4);
        QCOMPARE(ViewAnimator::alphaValue(view), 0.4);
        QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()));
        // Out-of-range opacity is clamped, so 2.0 reads back as 1.0.
        ViewAnimator::setAlphaValue(view, 2.0);
        QCOMPARE(ViewAnimator::alphaValue(view), 1.0);
        ViewAnimator::setFrame(view, QRect(10, 20, 30, 40));
        QCOMPARE(view->geometry(), QRect(10, 20, 30, 40));
    }

    // Both properties animate in one group, end where asked, and the handler runs once.
    void animatedInAGroup()
    {
        QWidget parent;
        parent.resize(300, 300);
        auto *view = new QWidget(&parent);
        view->setGeometry(0, 0, 50, 50);
        parent.show();
        int completions = 0;
        QRect frameAtCompletion;
        // Outside the valid range, so a handler that never ran cannot pass for a final opacity of
        // 0.
        double alphaAtCompletion = -1;
        AnimationContext::runAnimationGroup(
            [&](AnimationContext &context) {
                context.setDuration(0.1);
                ViewAnimator::setAlphaValue(view, 0.0);
                ViewAnimator::setFrame(view, QRect(100, 120, 80, 60));
            },
            [&] {
                ++completions;
                frameAtCompletion = view->geometry();
                alphaAtCompletion = ViewAnimator::alphaValue(view);
            });
        // Starting the group must not jump: both properties still have their old values.
        QCOMPARE(ViewAnimator::alphaValue(view), 1.0);
        QCOMPARE(view->geometry(), QRect(0, 0, 50, 50));
        // About half of the 0.1 second duration.
        QTest::qWait(50);
        QVERIFY(ViewAnimator::alphaValue(view) > 0.0 && ViewAnimator::alphaValue(view) < 1.0);
        QTRY_COMPARE(completions, 1);
        QCOMPARE(frameAtCompletion, QRect(100, 120, 80, 60));
        QCOMPARE(alphaAtCompletion, 0.0);
        QTest::qWait(50);
        // The extra wait would reveal a second call, for instance one per animated property.
        QCOMPARE(completions, 1);
    }
};

QTEST_MAIN(tst_ViewAnimator)
#include "tst_ViewAnimator.moc"
