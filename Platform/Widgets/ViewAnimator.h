#pragma once
// platform::ViewAnimator: the animatable view properties, through AnimationContext. Inside an
// animation group the change is animated with the group's duration and timing function;
// outside one it happens at once.
//
// Alpha is drawn by a QGraphicsOpacityEffect that setAlphaValue installs on the widget the first
// time (replacing any other graphics effect the widget had). Main thread only.

#include "PlatformWidgetsExport.h"

#include <QRect>

class QWidget;

namespace platform {

class PLATFORMWIDGETS_EXPORT ViewAnimator {
public:
    // alpha in [0, 1] (clamped).
    static void setAlphaValue(QWidget *view, double alpha);
    // The opacity drawn now (mid-animation, the value reached so far); 1 without an effect.
    static double alphaValue(const QWidget *view);
    // Animates the widget's geometry (relative to its parent).
    static void setFrame(QWidget *view, const QRect &frame);

    ViewAnimator() = delete;
};

} // namespace platform
