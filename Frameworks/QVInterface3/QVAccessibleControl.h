#pragma once
// QVAccessibleControl: what screen readers and UI automation over AT-SPI see of the framework's
// self-drawn views, which Qt would describe only as plain widgets: the role, the name (the
// widget's accessibleName, which a form sets) and, for the bars and sliders, the value with its
// range, read from the view's doubleValue, minValue and maxValue properties.
//
// Buttons (the styled, image and text buttons, and any class described as a button below) are
// read from their properties as well:
//   role   buttonType 1 (on-off) and 3 (check mark) a check box, 2 (circle check, "check"
//          style) a radio button, anything else a push button; a class given a role of its own
//          keeps it (a list row)
//   name   the accessibleName when set; else the title the button shows (its "title" property,
//          not for a buttonStyle "image"); else its tool tip, which says what a picture does
//   state  checkable and checked (its "state" property is 1) for the roles that toggle and for
//          a class with a role of its own that has a "state" property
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
    // What a description reads of its widget besides the role.
    enum class Kind { Plain, Value, Button };

    QVAccessibleControl(QWidget *widget, QAccessible::Role role, Kind kind, double rangeMaximum = 0);

    // The description of `object` when it is one of the framework's views (or of a class added
    // with describeAsButton), else null.
    static QAccessibleInterface *describe(const QString &className, QObject *object);

    // Describes the widgets of `className` (and of its subclasses) as buttons that keep `role`
    // (QAccessible::Button: the role follows the buttonType). For the application's own
    // controls that are made of the framework's (a target row). Call before the first widget of
    // the class is asked for.
    static void describeAsButton(const QString &className, QAccessible::Role role);

    // Tells assistive technology that `widget`'s value changed (only while one listens).
    static void notifyValueChanged(QObject *widget, double value);
    // Tells assistive technology that a button's checked state or its name changed.
    static void notifyStateChanged(QObject *widget);
    static void notifyNameChanged(QObject *widget);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // The value, read only: the controls change their values through the mouse and their
    // owners, and no owner expects a value from elsewhere.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 0.0; }

private:
    bool toggles() const;

    Kind m_kind;
    // The fixed maximum of a view without a maxValue property (its value is a fraction); 0 when
    // the view has one.
    double m_rangeMaximum;
};
