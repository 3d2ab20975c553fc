#pragma once
// QVAccessibleControl: what screen readers and UI automation over AT-SPI see of the framework's
// self-drawn views, which Qt would describe only as plain widgets: the role, the name (the
// widget's accessibleName, which a form sets) and, for the bars and sliders, the value with its
// range, read from the view's doubleValue, minValue and maxValue properties.
//
// The framework registers the factory of these descriptions when it is loaded; Qt asks it for
// every widget of the classes below (and of their subclasses) before it falls back to its own.
//
// Threading: main thread only (as Qt's accessibility).

#include "QVInterface3Export.h"

#include <QAccessibleWidget>

class QVINTERFACE3_EXPORT QVAccessibleControl : public QAccessibleWidget,
                                               public QAccessibleValueInterface {
public:
    // `value`: the widget answers doubleValue (and the range, see rangeMaximum).
    QVAccessibleControl(QWidget *widget, QAccessible::Role role, bool value, double rangeMaximum);

    // The description of `object` when it is one of the framework's views, else null.
    static QAccessibleInterface *describe(const QString &className, QObject *object);

    // Tells assistive technology that `widget`'s value changed (only while one listens).
    static void notifyValueChanged(QObject *widget, double value);

    void *interface_cast(QAccessible::InterfaceType type) override;

    // The value, read only: the controls change their values through the mouse and their
    // owners, and no owner expects a value from elsewhere.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 0.0; }

private:
    bool m_value;
    // The fixed maximum of a view without a maxValue property (its value is a fraction); 0 when
    // the view has one.
    double m_rangeMaximum;
};
