/*
 * Drives the transitions that put a view into a host widget and checks what is on screen, when the
 * swap happens and when the completion handler runs. Six operations are numbered so that data
 * tables can run the same test over them through one dispatcher. Into an empty host the view goes
 * during the call; into an occupied one it mostly goes later from the event loop, so those tests
 * poll. Helper functions work out from parents, layouts and hidden flags which view is the content
 * and whether a transition is painted. Durations are scaled down once, before the first test, and
 * the waits rely on that.
 */
#include "QVTransition.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

// The values must stay contiguous and in this order: they index the name table, and loops run from
// ShowSubview to ChangeLayoutResize. ChangeLayoutResize comes last so that the deferred-swap test
// can stop at ChangeLayout.
enum Op { ShowSubview, ShowChooseView, MoveFromLeft, MoveFromRight, ChangeLayout, ChangeLayoutResize };

const char *opName(int op)
{
    // Same order as Op. The value is used as an index directly, so only Op values may be passed.
    static const char *names[] = {"showSubview", "showChooseView", "moveFromLeft",
                                  "moveFromRight", "changeLayoutSubview", "withResize"};
    return names[op];
}

// Operations that wrap the view in a holder widget inside the host. The others make the view a
// direct child of the host and leave its size alone when the host is resized.
bool isFill(int op)
{
    return op == ShowSubview || op == ChangeLayout || op == ChangeLayoutResize;
}

// The two pushes, which differ from the fades in calling the handler while their transition is
// still painted.
bool isMove(int op)
{
    return op == MoveFromLeft || op == MoveFromRight;
}

// Calls the operation for `op`. Only ChangeLayout receives `parameters`; the other operations drop
// them.
void run(int op, QWidget *view, QWidget *host, bool animated, QVTransition::CompletionHandler done,
         const QVariantMap &parameters = {})
{
    QVTransition *shared = QVTransition::sharedTransition();
    switch (op) {
    case ShowSubview: shared->showSubview(view, host, animated, done); break;
    case ShowChooseView: shared->showChooseView(view, host, animated, done); break;
    case MoveFromLeft: shared->moveFromLeftChooseView(view, host, animated, done); break;
    case MoveFromRight: shared->moveFromRightChooseView(view, host, animated, done); break;
    case ChangeLayout: QVTransition::changeLayoutSubview(view, host, parameters, animated, done); break;
    case ChangeLayoutResize: QVTransition::changeLayoutSubviewWithResize(view, host, animated, done); break;
    }
}

// The widget through which `view` is the host's content: the view itself (frame layout) or
// its holder (fill layout); null when the view is not shown in the host (a holder waiting for
// its swap is a hidden child of the host).
QWidget *contentOf(QWidget *view, QWidget *host)
{
    QWidget *parent = view->parentWidget();
    QWidget *content = parent == host ? view
        : parent && parent->parentWidget() == host ? parent : nullptr;
    // isHidden() reports an explicit hide, whereas isVisible() would also depend on the ancestors
    // being shown.
    return content && !content->isHidden() ? content : nullptr;
}

// The transition painted over the host, while it is on.
QWidget *activeLayer(QWidget *host)
{
    // Direct children only, so a transition over a host nested deeper isn't mistaken for this
    // one's. A layer that is hidden but not yet deleted counts as off.
    auto *layer = host->findChild<QWidget *>(QStringLiteral("QVTransitionLayer"), Qt::FindDirectChildrenOnly);
    return layer && !layer->isHidden() ? layer : nullptr;
}

// Also false for a host without a layout, which is how the frame operations leave an empty host.
bool isPinned(QWidget *holder, QWidget *host)
{
    return host->layout() && host->layout()->indexOf(holder) >= 0;
}

// A shown window with a 200 x 100 host at (10, 20) and nothing else in the way.
struct Scene {
    // The window owns the host, so destroying the scene deletes the host with whatever is still
    // inside it.
    Scene()
    {
        window.resize(400, 300);
        host = new QWidget(&window);
        host->setGeometry(10, 20, 200, 100);
        window.show();
    }
    QWidget window;
    QWidget *host;
};

// Makes a parentless view, 200 wide like the scene's host. Declare it after the scene or window:
// it is then destroyed first and takes itself out of its parent. In the other order the parent
// would delete the view and the unique_ptr would delete it again.
std::unique_ptr<QWidget> makeView(int height = 100)
{
    auto view = std::make_unique<QWidget>();
    view->resize(200, height);
    return view;
}

// Spins the event loop without sleeping until `condition` holds (at most a second); the
// transitions in the tests last a few milliseconds, shorter than QTRY's polling step.
template<typename Condition>
bool spinUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 1000)
        QCoreApplication::processEvents();
    // Asked once more so that a condition met by the last round of events still counts. Conditions
    // may assign a result, as the layer lookup does, so this also refreshes it.
    return condition();
}

// Turns a 0.2 s fade into 10 ms and a 0.5 s push into 25 ms. The fixed waits of 20 and 40 ms in
// the tests below depend on this value, so raising it means lengthening them.
constexpr double kScale = 0.05;

} // namespace

class tst_QVTransition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVTransition::setDurationScale(kScale); }

    void emptyHostInstallsAtOnce_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("animated");
        for (int op = ShowSubview; op <= ChangeLayoutResize; ++op) {
            QTest::addRow("%s", opName(op)) << op << false;
            QTest::addRow("%s animated", opName(op)) << op << true;
        }
    }
    void emptyHostInstallsAtOnce()
    {
        QFETCH(int, op);
        QFETCH(bool, animated);
        Scene scene;
        // A child that no transition placed doesn't make the host occupied, and it must survive
        // the installation.
        auto other = new QLabel(QStringLiteral("not content"), scene.host);  // placed by hand
        other->show();
        // 60 high against the host's 100, so that a view stretched to the host can be told from
        // one that kept its height.
        auto view = makeView(60);
        int done = 0;
        run(op, view.get(), scene.host, animated, [&] { ++done; });

        // Checked before any event is processed: in an empty host even an animated call finishes
        // synchronously.
        QCOMPARE(done, 1);
        QWidget *content = contentOf(view.get(), scene.host);
        QVERIFY(content);
        QVERIFY(view->isVisible());
        QVERIFY(!activeLayer(scene.host));
        QCOMPARE(other->parentWidget(), scene.host);
        QVERIFY(!other->isHidden());
        // Must come before the isFill() branch, since isFill() is true for this operation as well,
        // but here the host adapts to the view and not the view to the host.
        if (op == ChangeLayoutResize) {
            // The view keeps its height and the host takes it at once.
            QVERIFY(content != view.get());
            QCOMPARE(view->geometry(), QRect(0, 0, 200, 60));
            QCOMPARE(scene.host->size(), QSize(200, 60));
        } else if (isFill(op)) {
            QVERIFY(content != view.get());
            QVERIFY(isPinned(content, scene.host));
            QCOMPARE(content->geometry(), scene.host->rect());
            QCOMPARE(view->geometry(), QRect(0, 0, 200, 100));
        } else {
            QCOMPARE(view->geometry(), QRect(0, 0, 200, 100));
            QVERIFY(!scene.host->layout());
        }
        // Gives a second, deferred call of the handler the chance to show up.
        QTest::qWait(5);
        QCOMPARE(done, 1);
    }

    void occupiedHostSwapsLater_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<bool>("oldInHolder");
        // Stops before ChangeLayoutResize, which swaps during the call and has its own test below.
        for (int op = ShowSubview; op <= ChangeLayout; ++op) {
            for (bool oldInHolder : {false, true}) {
                const char *old = oldInHolder ? "old in holder" : "old by frame";
                QTest::addRow("%s, %s", opName(op), old) << op << false << oldInHolder;
                QTest::addRow("%s animated, %s", opName(op), old) << op << true << oldInHolder;
            }
        }
    }
    void occupiedHostSwapsLater()
    {
        QFETCH(int, op);
        QFETCH(bool, animated);
        QFETCH(bool, oldInHolder);
        Scene scene;
        auto old = makeView();
        // The two ways of putting in the old view leave different content behind, a holder or the
        // view itself, and the swap has to recognise and remove either. The host is empty here, so
        // the old view is in place when the call returns.
        if (oldInHolder)
            QVTransition::sharedTransition()->showSubview(old.get(), scene.host, false);
        else
            QVTransition::sharedTransition()->showChooseView(old.get(), scene.host, false);
        // A guarded pointer, because a replaced holder is deleted and the test later waits for
        // this to turn null.
        QPointer<QWidget> oldContent = contentOf(old.get(), scene.host);
        QVERIFY(oldContent);
        auto other = new QLabel(QStringLiteral("second child"), scene.host);
        other->show();

        auto view = makeView();
        int done = 0;
        bool layerOnAtCompletion = false;
        bool pinnedAtCompletion = false;
        QElapsedTimer clock;
        clock.start();
        // The state is captured inside the handler because it doesn't last: a push still has its
        // layer on at this moment, but may have lost it by the time the polling below notices
        // `done`.
        run(op, view.get(), scene.host, animated, [&] {
            ++done;
            layerOnAtCompletion = activeLayer(scene.host) != nullptr;
            if (QWidget *content = contentOf(view.get(), scene.host))
                pinnedAtCompletion = isPinned(content, scene.host);
        });

        // Nothing has moved yet when the call returns.
        QCOMPARE(done, 0);
        QCOMPARE(contentOf(old.get(), scene.host), oldContent.data());
        QVERIFY(old->isVisible());
        QVERIFY(!contentOf(view.get(), scene.host));
        // A frame view stays parentless until the swap. A fill view may already sit in its
        // waiting, hidden holder, so its parent isn't checked.
        if (!isFill(op))
            QVERIFY(view->parentWidget() == nullptr);

        QTRY_COMPARE_WITH_TIMEOUT(done, 1, 2000);
        // Holds for the calls without animation too: with an occupied host they are deferred as
        // well.
        QVERIFY(clock.elapsed() >= 1);
        QWidget *content = contentOf(view.get(), scene.host);
        QVERIFY(content);
        QVERIFY(view->isVisible());
        // The replaced view is handed back hidden; a replaced holder goes away.
        QCOMPARE(old->parentWidget(), nullptr);
        QVERIFY(old->isHidden());
        // The holder may outlive the completion for a moment, so its deletion is polled for rather
        // than checked at once.
        if (oldInHolder)
            QTRY_VERIFY(!oldContent);
        // Only the content is replaced.
        QCOMPARE(other->parentWidget(), scene.host);
        QVERIFY(!other->isHidden());
        // Completion order: the pushes complete while their transition is still on the host,
        // the fades after it is off; the fill layouts only once the holder is pinned.
        QCOMPARE(layerOnAtCompletion, animated && isMove(op));
        QCOMPARE(pinnedAtCompletion, isFill(op));
        if (isFill(op)) {
            QCOMPARE(content->geometry(), scene.host->rect());
            QCOMPARE(view->geometry(), QRect(QPoint(0, 0), scene.host->size()));
        } else {
            QCOMPARE(view->geometry(), QRect(0, 0, 200, 100));
        }
        // A push completes with its layer still on, so its end has to be awaited. The handler must
        // not have run again by then.
        QTRY_VERIFY(!activeLayer(scene.host));
        QCOMPARE(done, 1);
    }

    void transitionStyle_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QVariantMap>("parameters");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("subtype");
        QTest::addColumn<double>("duration");
        const QVariantMap none;
        QTest::newRow("showSubview") << int(ShowSubview) << none << "fade" << "" << 0.2;
        QTest::newRow("showChooseView") << int(ShowChooseView) << none << "fade" << "" << 0.2;
        QTest::newRow("moveFromLeft") << int(MoveFromLeft) << none << "push" << "fromLeft" << 0.5;
        QTest::newRow("moveFromRight") << int(MoveFromRight) << none << "push" << "fromRight" << 0.5;
        QTest::newRow("changeLayout without parameters") << int(ChangeLayout) << none << "fade" << "" << 0.2;
        // Both keys replace the defaults, but the duration stays at the fade's 0.2.
        QTest::newRow("changeLayout push from top")
            << int(ChangeLayout)
            << QVariantMap{{QStringLiteral("kQVAnimationType"), QStringLiteral("push")},
                           {QStringLiteral("kQVAnimationSubtype"), QStringLiteral("fromTop")}}
            << "push" << "fromTop" << 0.2;
        // A missing subtype gives an empty one and doesn't hinder the type from being used.
        QTest::newRow("changeLayout type only")
            << int(ChangeLayout)
            << QVariantMap{{QStringLiteral("kQVAnimationType"), QStringLiteral("moveIn")}}
            << "moveIn" << "" << 0.2;
        QTest::newRow("withResize") << int(ChangeLayoutResize) << none << "fade" << "" << 0.05;
    }
    void transitionStyle()
    {
        QFETCH(int, op);
        QFETCH(QVariantMap, parameters);
        QFETCH(QString, type);
        QFETCH(QString, subtype);
        QFETCH(double, duration);
        Scene scene;
        auto old = makeView();
        QVTransition::sharedTransition()->showChooseView(old.get(), scene.host, false);
        auto view = makeView();
        int done = 0;
        run(op, view.get(), scene.host, true, [&] { ++done; }, parameters);

        QWidget *layer = nullptr;
        // At this scale the shortest transition, 0.05 s, lasts about 2.5 ms, so a sleeping poll
        // could miss the layer altogether.
        QVERIFY(spinUntil([&] { return (layer = activeLayer(scene.host)) != nullptr; }));
        QCOMPARE(layer->property("type").toString(), type);
        QCOMPARE(layer->property("subtype").toString(), subtype);
        // The property carries the nominal duration: 0.2 here, although the scaled transition runs
        // for 10 ms.
        QCOMPARE(layer->property("duration").toDouble(), duration);
        QCOMPARE(layer->geometry(), scene.host->rect());
        // Lets the transition finish before `done` and the views, which the handler and the host
        // still refer to, go out of scope.
        QTRY_COMPARE_WITH_TIMEOUT(done, 1, 2000);
    }

    void withResizeSwapsDuringCallThenChangesHeight_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::addColumn<int>("height");
        QTest::newRow("shrink") << false << 60;
        QTest::newRow("grow") << false << 160;
        QTest::newRow("shrink animated") << true << 60;
        QTest::newRow("grow animated") << true << 160;
    }
    void withResizeSwapsDuringCallThenChangesHeight()
    {
        QFETCH(bool, animated);
        QFETCH(int, height);
        // The host sits in its window's layout with nothing to fix its height but its content.
        QWidget window;
        window.resize(200, 400);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *host = new QWidget;
        column->addWidget(host);
        auto *below = new QLabel(QStringLiteral("below"));
        column->addWidget(below);
        // Takes the spare height of the 400 high window, so that the host isn't stretched beyond
        // what its content asks for.
        column->addStretch();
        window.show();
        auto old = makeView(100);
        // Starts from a known state: the host is empty, so it takes the view's 100 at once.
        QVTransition::changeLayoutSubviewWithResize(old.get(), host, false);
        QCOMPARE(host->height(), 100);

        auto view = makeView(height);
        int done = 0;
        int hostHeightAtCompletion = 0;
        QElapsedTimer clock;
        clock.start();
        // Two stages follow one call: the views are exchanged before it returns, then the host's
        // height moves to the new view's, and only after that does the handler run.
        QVTransition::changeLayoutSubviewWithResize(view.get(), host, animated, [&] {
            ++done;
            hostHeightAtCompletion = host->height();
        });
        // Swapped during the call, still at the old height.
        QVERIFY(contentOf(view.get(), host));
        QCOMPARE(old->parentWidget(), nullptr);
        QCOMPARE(done, 0);
        QCOMPARE(host->height(), 100);

        QTRY_COMPARE_WITH_TIMEOUT(done, 1, 2000);
        // 150 ms at scale 0.05 is 7.5 ms, cut to 7 by the conversion. It applies without animation
        // too, so the height change is deferred in both cases.
        QVERIFY(clock.elapsed() >= qint64(150 * kScale));
        QCOMPARE(hostHeightAtCompletion, height);
        QCOMPARE(view->geometry(), QRect(0, 0, 200, height));
        // With no margins or spacing the host starts at 0, so the label's top equals the host's
        // height, for example 60 after shrinking. The layout may catch up only in a later event,
        // hence the polling.
        QTRY_COMPARE(below->y(), height);  // the window's layout follows the host
    }

    void pinnedContentFollowsHost_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("occupied");
        QTest::addColumn<bool>("follows");
        // Two fill and two frame operations, each in an empty and an occupied host: following the
        // host must depend on the kind of operation and not on whether the swap was immediate or
        // deferred.
        for (int op : {ShowSubview, ChangeLayout, ShowChooseView, MoveFromRight}) {
            QTest::addRow("%s, empty host", opName(op)) << op << false << isFill(op);
            QTest::addRow("%s, occupied host", opName(op)) << op << true << isFill(op);
        }
    }
    void pinnedContentFollowsHost()
    {
        QFETCH(int, op);
        QFETCH(bool, occupied);
        QFETCH(bool, follows);
        Scene scene;
        auto old = makeView();
        if (occupied)
            QVTransition::sharedTransition()->showChooseView(old.get(), scene.host, false);
        auto view = makeView();
        bool done = false;
        run(op, view.get(), scene.host, true, [&] { done = true; });
        // Resizing before completion would prove nothing for the fill operations, whose holder is
        // pinned only by then.
        QTRY_VERIFY_WITH_TIMEOUT(done, 2000);

        scene.host->resize(300, 150);
        QCoreApplication::processEvents();
        // The host grows from 200 x 100 to 300 x 150. A pinned view grows with it, while a frame
        // view keeps 200 x 100.
        QCOMPARE(view->size(), follows ? QSize(300, 150) : QSize(200, 100));
    }

    void viewAlreadyShown_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("rewraps");
        // The layout-changing calls do nothing when the view is already the host's content, while
        // showSubview runs a full transition into a new holder.
        QTest::newRow("changeLayoutSubview keeps it") << int(ChangeLayout) << false;
        QTest::newRow("withResize keeps it") << int(ChangeLayoutResize) << false;
        QTest::newRow("showSubview wraps it again") << int(ShowSubview) << true;
    }
    void viewAlreadyShown()
    {
        QFETCH(int, op);
        QFETCH(bool, rewraps);
        Scene scene;
        auto view = makeView();
        // Puts the view in a holder, so the test can tell by the holder's identity whether the
        // view was wrapped again.
        QVTransition::sharedTransition()->showSubview(view.get(), scene.host, false);
        QPointer<QWidget> holder = contentOf(view.get(), scene.host);
        QVERIFY(holder && holder != view.get());

        int done = 0;
        run(op, view.get(), scene.host, true, [&] { ++done; });
        if (rewraps) {
            QTRY_COMPARE_WITH_TIMEOUT(done, 1, 2000);
            QWidget *content = contentOf(view.get(), scene.host);
            // The old holder may still exist here, which makes the comparison meaningful; its
            // deletion is awaited just after.
            QVERIFY(content && content != holder);
            QVERIFY(isPinned(content, scene.host));
            QTRY_VERIFY(!holder);
        } else {
            QTest::qWait(40);  // longer than the transition would take
            // When the view is kept the handler isn't called at all, so callers can't count on it
            // in that case.
            QCOMPARE(done, 0);
            QCOMPARE(contentOf(view.get(), scene.host), holder.data());
            QVERIFY(!activeLayer(scene.host));
        }
    }

    void displacedHolderIsNeitherPinnedNorCompleted()
    {
        Scene scene;
        auto old = makeView();
        QVTransition::sharedTransition()->showChooseView(old.get(), scene.host, false);
        auto first = makeView();
        auto second = makeView();
        int firstDone = 0;
        int secondDone = 0;
        // Both in the same turn: the second swap displaces the first holder mid-transition.
        QVTransition::changeLayoutSubview(first.get(), scene.host, {}, true, [&] { ++firstDone; });
        QVTransition::sharedTransition()->showSubview(second.get(), scene.host, true, [&] { ++secondDone; });

        QTRY_COMPARE_WITH_TIMEOUT(secondDone, 1, 2000);
        // Longer than either scaled fade, so a late completion of the first transition would have
        // arrived by now.
        QTest::qWait(40);
        QCOMPARE(firstDone, 0);
        QCOMPARE(first->parentWidget(), nullptr);
        QVERIFY(first->isHidden());
        QWidget *content = contentOf(second.get(), scene.host);
        QVERIFY(content && isPinned(content, scene.host));
        // One item only: the displaced holder must not be left in the layout next to the new one,
        // where the two would share the space.
        QCOMPARE(scene.host->layout()->count(), 1);
        QCOMPARE(old->parentWidget(), nullptr);
    }

    void missingArguments_data()
    {
        QTest::addColumn<int>("op");
        for (int op = ShowSubview; op <= ChangeLayoutResize; ++op)
            QTest::addRow("%s", opName(op)) << op;
    }
    void missingArguments()
    {
        QFETCH(int, op);
        // No host: nothing is inserted, the view stays where it is, the handler still runs.
        QWidget elsewhere;
        auto *view = new QWidget(&elsewhere);
        int done = 0;
        // The handler runs during the call, since without a host there is nothing to wait for.
        run(op, view, nullptr, true, [&] { ++done; });
        QCOMPARE(done, 1);
        QCOMPARE(view->parentWidget(), &elsewhere);

        // No view: ignored.
        Scene scene;
        // Must be set before the call that warns. The test also fails if the warning doesn't come,
        // so this checks the message as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, "transition without a view to show");
        run(op, nullptr, scene.host, true, [&] { ++done; });
        QTest::qWait(5);
        // Still 1 from the call without a host: a call without a view doesn't run the handler.
        QCOMPARE(done, 1);

        // No handler, deferred swap: runs to the end all the same.
        auto old = makeView();
        QVTransition::sharedTransition()->showChooseView(old.get(), scene.host, false);
        auto shown = makeView();
        // The empty handler reaches the deferred completion, where calling it unchecked would
        // throw std::bad_function_call.
        run(op, shown.get(), scene.host, true, {});
        QTRY_VERIFY_WITH_TIMEOUT(contentOf(shown.get(), scene.host) && !activeLayer(scene.host), 2000);
    }

    void hostDestroyedBeforeSwap_data()
    {
        QTest::addColumn<int>("op");
        QTest::newRow("frame") << int(ShowChooseView);
        QTest::newRow("fill") << int(ShowSubview);
    }
    void hostDestroyedBeforeSwap()
    {
        QFETCH(int, op);
        auto scene = std::make_unique<Scene>();
        auto old = makeView();
        QVTransition::sharedTransition()->showChooseView(old.get(), scene->host, false);
        old.release();  // the host owns its content and takes it along
        QWidget elsewhere;
        auto *view = new QWidget(&elsewhere);
        int done = 0;
        // The host is occupied, so the swap is still pending when the scene is destroyed on the
        // next line.
        run(op, view, scene->host, true, [&] { ++done; });
        scene.reset();
        // Lets the time of the pending swap pass, so that a callback still using the deleted host
        // would run inside this test.
        QTest::qWait(20);
        QCOMPARE(done, 0);
        // Only the frame case may read `view`. With a fill operation the view may already be in
        // the holder waiting inside the host and so be deleted with it, leaving this pointer
        // dangling.
        if (op == ShowChooseView)
            QCOMPARE(view->parentWidget(), &elsewhere);
    }
};

// Widgets need a full QApplication, which this macro creates, and the deferred swaps need its
// event loop.
QTEST_MAIN(tst_QVTransition)
#include "tst_QVTransition.moc"
