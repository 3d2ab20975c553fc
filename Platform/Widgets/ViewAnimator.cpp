/*
 * Turns view changes into named property changes handed to AnimationContext: alpha goes to the
 * widget's opacity effect, a frame to the widget itself. alphaValue reads that same effect back.
 */
#include "ViewAnimator.h"

#include "AnimationContext.h"

#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>
#include <QWidget>

#include <algorithm>

Q_LOGGING_CATEGORY(lcViewAnimator, "tandrel.platform.viewanimator")

namespace platform {

void ViewAnimator::setAlphaValue(QWidget *view, double alpha)
{
    if (!view) {
        qCWarning(lcViewAnimator) << "setAlphaValue without a view";
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    // Also null when another kind of effect is installed; setGraphicsEffect below deletes that
    // one.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        // Qt starts this effect at 0.7, so without this line a first fade would not begin from
        // opaque.
        effect->setOpacity(1.0);
        view->setGraphicsEffect(effect); // the widget owns it
    }
    AnimationContext::animate(effect, QByteArrayLiteral("opacity"), std::clamp(alpha, 0.0, 1.0));
}

double ViewAnimator::alphaValue(const QWidget *view)
{
    if (!view)
        return 1.0;
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void ViewAnimator::setFrame(QWidget *view, const QRect &frame)
{
    if (!view) {
        qCWarning(lcViewAnimator) << "setFrame without a view";
        return;
    }
    AnimationContext::animate(view, QByteArrayLiteral("geometry"), frame);
}

} // namespace platform
