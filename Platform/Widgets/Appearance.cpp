/*
 * Looks up a dynamic style name on each call, caching nothing.
 */
#include "Appearance.h"

#include <QVariant>
#include <QWidget>

namespace platform {

QString windowAppearance(const QWidget *widget)
{
    if (!widget)
        return {};
    const QWidget *top = widget->window();
    return top ? top->property("appearance").toString() : QString();
}

bool isVibrantDark(const QWidget *widget)
{
    // A null widget gives an empty string, hence false.
    return windowAppearance(widget) == kAppearanceVibrantDark;
}

} // namespace platform
