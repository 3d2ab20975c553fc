#pragma once
// QVTransition puts a view into a container widget (the host) as the host's content, in place
// of the host's current content, optionally animated, and either sized to the host's rectangle
// ("frame layout") or wrapped in a holder widget that a zero-margin layout pins to the host's
// edges ("fill layout"). It keeps no state of its own: every call works only on the widgets it
// is given.
//
// Content. The host's content ("first subview") is its first child widget that a transition
// put there. Child widgets the host got in any other way are never replaced and do not count:
// a host holding only such widgets is empty for the transition. The new content is placed at
// the bottom of the host's stacking order, under the host's other children.
//
// When the swap happens. When the host already holds content, the swap is deferred: the call
// returns first, and the swap runs on a later turn of the main event loop, at least 1 ms later,
// also without animation (a short settle delay, so the caller's own changes of this turn land
// first). Into an empty host the content is installed at once, and the completion handler has
// run when the call returns. Exception: changeLayoutSubviewWithResize() always swaps during the
// call; only its finishing steps (pinning, height change, completion) come later.
//
// Animation. An animated swap is painted by a transient child widget of the host named
// "QVTransitionLayer" that covers the host from the swap until the transition's last step; the
// real swap happens at the start, so the widget tree holds its end state throughout. Types and
// durations: see each operation; changeLayoutSubview() takes them from its parameters.
//
// What replaced content becomes. A replaced view leaves the host: it is hidden and has no parent
// afterwards, and the caller owns it again (it is not deleted). A replaced holder is deleted
// after its view has been taken out the same way. While a view is shown, the host (or the
// holder inside it) is its parent and owns it, as usual for widgets.
//
// Fill layout. Each fill call makes a new holder. During an animated or deferred swap the holder
// just has the host's rectangle; once the transition has ended it is pinned: added to the host's
// layout, which the transition creates on first use (zero margins, no spacing, and the host's
// minimum and maximum size follow the content, as edge constraints would). A host that already
// has a layout of its own keeps it and gets the holder added to it. Between taking out pinned
// content and pinning the next holder (and for good when the next content is placed by frame),
// the old content's size stays on as the host's preferred size, so that a host whose size
// follows its content does not collapse meanwhile. A holder that has been displaced by another
// transition before its own has ended is neither pinned nor completed.
//
// Threading: main thread only, for every call; completion handlers run on the main thread.
//
// Failure: nothing is reported. A null view is ignored (logged). A null host behaves as an empty
// host that takes nothing: the view is left where it is and the completion handler runs. A null
// completion handler is not called. When the host is destroyed before the transition has run its
// last step, the remaining steps are dropped and the completion handler is not called.

#include "QVTransitionsExport.h"

#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

class QVTRANSITIONS_EXPORT QVTransition {
public:
    using CompletionHandler = std::function<void()>;

    // The one shared instance, alive for the whole process. Never null.
    static QVTransition *sharedTransition();

    // Fill layout, fade of 0.2 s. Completion: after the transition, once the holder is pinned;
    // not called when the holder was displaced meanwhile. Showing the view that the host already
    // shows wraps it in a new holder again.
    void showSubview(QWidget *subview, QWidget *fillingAndInsertedIntoView, bool animated,
                     const CompletionHandler &completionHandler = {});

    // Frame layout, fade of 0.2 s: the view gets the rectangle (0, 0, host size) and no layout.
    // Completion: after the transition has been taken off the host.
    void showChooseView(QWidget *chooseView, QWidget *forView, bool animated,
                        const CompletionHandler &completionHandler = {});

    // Frame layout, push of 0.5 s in which the new view enters from the left (from the right).
    // Completion: as soon as the push has ended, before the transition is taken off the host.
    void moveFromLeftChooseView(QWidget *chooseView, QWidget *forView, bool animated,
                                const CompletionHandler &completionHandler = {});
    void moveFromRightChooseView(QWidget *chooseView, QWidget *forView, bool animated,
                                 const CompletionHandler &completionHandler = {});

    // Fill layout, 0.2 s. animationParameters: "kQVAnimationType" is the transition type,
    // "kQVAnimationSubtype" its direction (strings; see below); empty parameters mean a fade.
    // Does nothing at all, completion included, when the host already shows this very view in
    // its content (the view is the content's first child widget). Completion as showSubview().
    //
    // Types: "fade" (the default, also for a missing or unknown type), "push" (the new content
    // pushes the old one out), "moveIn" (the new content slides in over the old), "reveal" (the
    // old content slides away, uncovering the new). Directions, the side the movement starts
    // from: "fromLeft" (the default), "fromRight", "fromTop", "fromBottom".
    static void changeLayoutSubview(QWidget *subview, QWidget *fillingAndInsertedIntoView,
                                    const QVariantMap &animationParameters, bool animated,
                                    const CompletionHandler &completionHandler = {});

    // Fill layout in which the view keeps its current height, pinned to the holder's top and
    // sides, and the holder's height moves from the host's height to the view's in 0.15 s
    // (animated flag or not), so that a host whose height follows its content grows or shrinks
    // to the view. Swaps during the call (with a fade of 0.05 s when animated); pinning and the
    // height change follow once the fade has ended (on a later turn when not animated), and the
    // completion handler runs when the height change ends. Into an empty host the height is set
    // at once. Does nothing, completion included, when the view is already shown (as
    // changeLayoutSubview()); completion is not called when the holder is displaced meanwhile.
    static void changeLayoutSubviewWithResize(QWidget *subview, QWidget *fillingAndInsertedIntoView,
                                              bool animated,
                                              const CompletionHandler &completionHandler = {});

    // Multiplies every animation duration (not the settle delay). 1.0 in the application; tests
    // set a small factor so that transitions run quickly. Main thread only.
    static void setDurationScale(double scale);
    static double durationScale();

private:
    QVTransition() = default;
    Q_DISABLE_COPY_MOVE(QVTransition)
};
