#include "QVAccessibleControl.h"

#include <QLatin1String>
#include <QVariant>
#include <QWidget>

namespace {

struct Description {
    QLatin1String className;
    QAccessible::Role role;
    bool value;
    double rangeMaximum; // 0: the view's own maxValue
};

// Classes are matched by their own name; Qt asks again with each base class's name, so a
// subclass of one of these is described as its base.
const Description kDescriptions[] = {
    {QLatin1String("QVAudioSlider"), QAccessible::Slider, true, 0},
    {QLatin1String("QVValueBarView"), QAccessible::ProgressBar, true, 0},
    {QLatin1String("QVLineProgressView"), QAccessible::ProgressBar, true, 1},
    {QLatin1String("QVSlider"), QAccessible::Graphic, false, 0},
    {QLatin1String("QVLineView"), QAccessible::Separator, false, 0},
    {QLatin1String("QVRegularLineView"), QAccessible::Separator, false, 0},
    {QLatin1String("QVSeparatorSubview"), QAccessible::Separator, false, 0},
    {QLatin1String("QVHLView"), QAccessible::Separator, false, 0},
    {QLatin1String("QVSidebarBackground"), QAccessible::Pane, false, 0},
    {QLatin1String("QVTexturedBackground"), QAccessible::Pane, false, 0},
    {QLatin1String("QVWorkspaceView"), QAccessible::Pane, false, 0},
};

void registerFactory()
{
    QAccessible::installFactory(&QVAccessibleControl::describe);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerFactory)

QVAccessibleControl::QVAccessibleControl(QWidget *widget, QAccessible::Role role, bool value,
                                         double rangeMaximum)
    : QAccessibleWidget(widget, role), m_value(value), m_rangeMaximum(rangeMaximum)
{
}

QAccessibleInterface *QVAccessibleControl::describe(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    for (const Description &description : kDescriptions) {
        if (className == description.className)
            return new QVAccessibleControl(widget, description.role, description.value,
                                           description.rangeMaximum);
    }
    return nullptr;
}

void QVAccessibleControl::notifyValueChanged(QObject *widget, double value)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

void *QVAccessibleControl::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface && m_value)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant QVAccessibleControl::currentValue() const
{
    return object()->property("doubleValue").toDouble();
}

QVariant QVAccessibleControl::maximumValue() const
{
    if (m_rangeMaximum > 0)
        return m_rangeMaximum;
    return object()->property("maxValue").toDouble();
}

QVariant QVAccessibleControl::minimumValue() const
{
    if (m_rangeMaximum > 0)
        return 0.0;
    return object()->property("minValue").toDouble();
}
