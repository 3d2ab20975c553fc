#include "QVTransition.h"

#include "QVTransitionHolder.h"
#include "QVTransitionLayer.h"

#include <QCoreApplication>
#include <QLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

Q_LOGGING_CATEGORY(lcTransition, "tandrel.transitions")

namespace {

// Marks a child widget that a transition put into its host: only such children are content.
constexpr char kContentMark[] = "_qv_transitionContent";

// The short settle delay before a deferred swap.
constexpr int kSettleMilliseconds = 1;

double g_durationScale = 1.0;

struct Style {
    QString type;
    QString subtype;
    double duration;  // seconds
};

const QString kFade = QStringLiteral("fade");
const QString kPush = QStringLiteral("push");

int scaledMilliseconds(double seconds)
{
    return qMax(1, qRound(seconds * 1000.0 * g_durationScale));
}

QWidget *firstContent(QWidget *host)
{
    for (QObject *child : host->children()) {
        if (child->isWidgetType() && child->property(kContentMark).toBool())
            return static_cast<QWidget *>(child);
    }
    return nullptr;
}

QWidget *firstChildWidget(QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            return static_cast<QWidget *>(child);
    }
    return nullptr;
}

// The host already shows the view inside its content (normally: inside a holder).
bool alreadyShown(QWidget *view, QWidget *host)
{
    QWidget *content = firstContent(host);
    return content && firstChildWidget(content) == view;
}

// Takes displaced content out of the host. A caller's view is handed back hidden and without
// a parent; a holder gives its view back the same way and is then deleted.
void discard(QWidget *old)
{
    old->setProperty(kContentMark, QVariant());
    if (auto *holder = qobject_cast<QVTransitionHolder *>(old)) {
        holder->releaseView();
        holder->hide();
        holder->setParent(nullptr);
        holder->deleteLater();
    } else {
        old->hide();
        old->setParent(nullptr);
    }
}

// The layout the transition gives a host on first use.
constexpr char kPinningLayoutName[] = "QVTransitionPinning";

bool hasPinningLayout(QWidget *host)
{
    return host->layout() && host->layout()->objectName() == QLatin1String(kPinningLayoutName);
}

// Replaces the host's content by `content`, which becomes the bottom-most child of the host.
// `content` is first moved into the host, so that a view sitting inside the old content (its
// holder) is out of it before the old content goes.
void replaceContent(QWidget *host, QWidget *content)
{
    QWidget *old = firstContent(host);
    if (content->parentWidget() != host)
        content->setParent(host);
    content->setProperty(kContentMark, true);
    content->lower();
    content->show();
    if (!old || old == content)
        return;
    // A host whose size follows its content would collapse while the new content is not pinned
    // yet (during the transition, or for good when it is placed by frame): the old content's
    // size stays on as the host's preferred size until the next holder is pinned.
    if (hasPinningLayout(host) && host->layout()->indexOf(old) >= 0) {
        host->layout()->addItem(new QSpacerItem(host->width(), host->height(),
                                                QSizePolicy::Preferred, QSizePolicy::Preferred));
    }
    discard(old);
}

// Lays out the host and the widgets above it now rather than on the next event-loop turn, so
// that geometry is final when a completion handler reads it.
void layoutNow(QWidget *host)
{
    for (QWidget *widget = host; widget; widget = widget->parentWidget()) {
        if (QLayout *layout = widget->layout())
            layout->activate();
        if (widget->isWindow())
            break;
    }
}

// Pins the holder to the host's edges through the host's layout.
void pin(QWidget *host, QWidget *holder)
{
    QLayout *layout = host->layout();
    if (!layout) {
        auto *box = new QVBoxLayout(host);
        box->setObjectName(QLatin1String(kPinningLayoutName));
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        // The host can be neither smaller nor larger than its content allows, as with
        // constraints on all four edges: this is what lets a host follow a holder's height.
        box->setSizeConstraint(QLayout::SetMinAndMaxSize);
        layout = box;
    }
    if (hasPinningLayout(host)) {
        for (int i = layout->count() - 1; i >= 0; --i) {
            if (layout->itemAt(i)->spacerItem())
                delete layout->takeAt(i);
        }
    }
    layout->addWidget(holder);
}

void onNextTurn(QObject *context, std::function<void()> step)
{
    QMetaObject::invokeMethod(context, std::move(step), Qt::QueuedConnection);
}

using Finished = std::function<void(QPointer<QVTransitionLayer>)>;

// Runs `swap` on the host. Animated: the transition is painted over the host and `finished`
// runs when its animation has ended, with the layer still on (the caller switches it off).
// Not animated: nothing is painted and `finished` runs on a later turn, with no layer.
// Both are dropped when the host is destroyed first.
void swapWithTransition(QWidget *host, const Style &style, bool animated,
                        const std::function<void()> &swap, Finished finished)
{
    if (!animated) {
        swap();
        onNextTurn(host, [finished = std::move(finished)] { finished(nullptr); });
        return;
    }
    auto *layer = new QVTransitionLayer(host, style.type, style.subtype, style.duration,
                                        scaledMilliseconds(style.duration));
    layer->captureBefore();
    swap();
    QPointer<QVTransitionLayer> guard(layer);
    layer->start([guard, finished = std::move(finished)] { finished(guard); });
}

void switchOff(const QPointer<QVTransitionLayer> &layer, QWidget *host)
{
    if (!layer)
        return;
    layer->switchOff();
    host->update();
}

enum class CompletionTime { AfterSwitchOff, BeforeSwitchOff };

void frameLayout(QWidget *view, QWidget *host, const Style &style, CompletionTime when,
                 bool animated, const QVTransition::CompletionHandler &completion)
{
    if (!view) {
        qCWarning(lcTransition, "transition without a view to show");
        return;
    }
    if (!host) {
        if (completion)
            completion();
        return;
    }
    if (!firstContent(host)) {
        replaceContent(host, view);
        view->setGeometry(QRect(QPoint(0, 0), host->size()));
        host->update();
        if (completion)
            completion();
        return;
    }

    QPointer<QWidget> guardHost(host);
    QPointer<QWidget> guardView(view);
    QTimer::singleShot(kSettleMilliseconds, Qt::PreciseTimer, host, [=] {
        if (!guardHost || !guardView)
            return;
        QWidget *h = guardHost;
        QWidget *v = guardView;
        const auto swap = [h, v] {
            replaceContent(h, v);
            v->setGeometry(QRect(QPoint(0, 0), h->size()));
        };
        swapWithTransition(h, style, animated, swap, [=](QPointer<QVTransitionLayer> layer) {
            if (when == CompletionTime::BeforeSwitchOff && completion)
                completion();
            if (!guardHost)
                return;
            onNextTurn(guardHost, [=] {
                if (layer)
                    switchOff(layer, guardHost);
                if (when == CompletionTime::AfterSwitchOff && completion)
                    completion();
            });
        });
    });
}

void fillLayout(QWidget *view, QWidget *host, const Style &style, bool animated,
                const QVTransition::CompletionHandler &completion)
{
    if (!view) {
        qCWarning(lcTransition, "transition without a view to show");
        return;
    }
    if (!host) {
        if (completion)
            completion();
        return;
    }

    const QRect rect(QPoint(0, 0), host->size());
    // Inside a holder the view is no host's content itself.
    view->setProperty(kContentMark, QVariant());
    auto *holder = new QVTransitionHolder(view, host);
    holder->setGeometry(rect);

    // Counted only now: a view that was the host's content has left it for the holder.
    if (!firstContent(host)) {
        replaceContent(host, holder);
        pin(host, holder);
        layoutNow(host);
        if (completion)
            completion();
        return;
    }

    QPointer<QWidget> guardHost(host);
    QPointer<QVTransitionHolder> guardHolder(holder);
    QTimer::singleShot(kSettleMilliseconds, Qt::PreciseTimer, host, [=] {
        if (!guardHost || !guardHolder)
            return;
        QWidget *h = guardHost;
        // The holder keeps its rectangle during the transition and is pinned only afterwards.
        const auto swap = [h, guardHolder] { replaceContent(h, guardHolder); };
        swapWithTransition(h, style, animated, swap, [=](QPointer<QVTransitionLayer> layer) {
            onNextTurn(guardHost, [=] {
                switchOff(layer, guardHost);
                // Displaced by a later transition meanwhile: that one owns the host now.
                if (!guardHolder || guardHolder->parentWidget() != guardHost)
                    return;
                pin(guardHost, guardHolder);
                layoutNow(guardHost);
                if (completion)
                    completion();
            });
        });
    });
}

// Moves the holder's height to `target` over `milliseconds`, laying the host out at each step,
// then runs the completion handler. The animation belongs to the holder: a holder displaced
// meanwhile takes it along, and the handler is not called.
void animateHolderHeight(QVTransitionHolder *holder, QWidget *host, int target, int milliseconds,
                         const QVTransition::CompletionHandler &completion)
{
    auto *animation = new QVariantAnimation(holder);
    animation->setStartValue(holder->height());
    animation->setEndValue(target);
    animation->setDuration(milliseconds);
    QPointer<QWidget> guardHost(host);
    QObject::connect(animation, &QVariantAnimation::valueChanged, holder,
                     [holder](const QVariant &value) { holder->setFixedHeight(value.toInt()); });
    QObject::connect(animation, &QVariantAnimation::finished, holder, [=] {
        // Displaced while it was growing: it is on its way out, and so is its completion.
        if (!guardHost || holder->parentWidget() != guardHost)
            return;
        holder->setFixedHeight(target);
        layoutNow(guardHost);
        if (completion)
            completion();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

QVTransition *QVTransition::sharedTransition()
{
    static QVTransition shared;
    return &shared;
}

void QVTransition::showSubview(QWidget *subview, QWidget *fillingAndInsertedIntoView, bool animated,
                               const CompletionHandler &completionHandler)
{
    fillLayout(subview, fillingAndInsertedIntoView, {kFade, QString(), 0.2}, animated,
               completionHandler);
}

void QVTransition::showChooseView(QWidget *chooseView, QWidget *forView, bool animated,
                                  const CompletionHandler &completionHandler)
{
    frameLayout(chooseView, forView, {kFade, QString(), 0.2}, CompletionTime::AfterSwitchOff,
                animated, completionHandler);
}

void QVTransition::moveFromLeftChooseView(QWidget *chooseView, QWidget *forView, bool animated,
                                          const CompletionHandler &completionHandler)
{
    frameLayout(chooseView, forView, {kPush, QStringLiteral("fromLeft"), 0.5},
                CompletionTime::BeforeSwitchOff, animated, completionHandler);
}

void QVTransition::moveFromRightChooseView(QWidget *chooseView, QWidget *forView, bool animated,
                                           const CompletionHandler &completionHandler)
{
    frameLayout(chooseView, forView, {kPush, QStringLiteral("fromRight"), 0.5},
                CompletionTime::BeforeSwitchOff, animated, completionHandler);
}

void QVTransition::changeLayoutSubview(QWidget *subview, QWidget *fillingAndInsertedIntoView,
                                       const QVariantMap &animationParameters, bool animated,
                                       const CompletionHandler &completionHandler)
{
    if (subview && fillingAndInsertedIntoView && alreadyShown(subview, fillingAndInsertedIntoView))
        return;
    Style style{kFade, QString(), 0.2};
    if (!animationParameters.isEmpty()) {
        // Taken as given; a missing key leaves the transition's default (a fade, from the left).
        style.type = animationParameters.value(QStringLiteral("kQVAnimationType")).toString();
        style.subtype = animationParameters.value(QStringLiteral("kQVAnimationSubtype")).toString();
    }
    fillLayout(subview, fillingAndInsertedIntoView, style, animated, completionHandler);
}

void QVTransition::changeLayoutSubviewWithResize(QWidget *subview, QWidget *fillingAndInsertedIntoView,
                                                 bool animated,
                                                 const CompletionHandler &completionHandler)
{
    QWidget *view = subview;
    QWidget *host = fillingAndInsertedIntoView;
    if (!view) {
        qCWarning(lcTransition, "transition without a view to show");
        return;
    }
    if (!host) {
        if (completionHandler)
            completionHandler();
        return;
    }
    if (alreadyShown(view, host))
        return;

    // The view keeps the height it has now; the holder starts at the host's height and ends at
    // the view's, and the host follows the holder.
    const int viewHeight = view->height();
    view->setProperty(kContentMark, QVariant());
    auto *holder = new QVTransitionHolder(view, host, viewHeight);
    holder->setGeometry(QRect(QPoint(0, 0), host->size()));
    holder->setFixedHeight(host->height());

    if (!firstContent(host)) {
        replaceContent(host, holder);
        pin(host, holder);
        layoutNow(host);
        holder->setFixedHeight(view->height());
        layoutNow(host);
        if (completionHandler)
            completionHandler();
        return;
    }

    QPointer<QWidget> guardHost(host);
    QPointer<QVTransitionHolder> guardHolder(holder);
    QPointer<QWidget> guardView(view);
    const auto swap = [host, holder] { replaceContent(host, holder); };
    swapWithTransition(host, {kFade, QString(), 0.05}, animated, swap,
                       [=](QPointer<QVTransitionLayer> layer) {
        if (!guardHost)
            return;
        switchOff(layer, guardHost);
        if (!guardHolder || guardHolder->parentWidget() != guardHost)
            return;
        pin(guardHost, guardHolder);
        layoutNow(guardHost);
        const int target = guardView ? guardView->height() : viewHeight;
        animateHolderHeight(guardHolder, guardHost, target, scaledMilliseconds(0.15),
                            completionHandler);
    });
}

void QVTransition::setDurationScale(double scale)
{
    if (scale > 0)
        g_durationScale = scale;
}

double QVTransition::durationScale()
{
    return g_durationScale;
}
