/*
 * Gives Qt's accessibility layer interfaces for self-drawn views, found by class name in a table
 * and fed from the widgets' properties. A hook run at library load installs describe() as a
 * factory, and the matching row fixes an interface's base role, kind and range. role() refines
 * that base role, toggles() builds on role(), and state() on toggles(), so a change to one reaches
 * the others. Properties are read afresh at each query and nothing is cached; the notify functions
 * only announce that something has changed.
 */
#include "QVAccessibleControl.h"

#include <QLatin1String>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace {

using Kind = QVAccessibleControl::Kind;

struct Description {
    QString className;
    QAccessible::Role role;
    Kind kind;
    double rangeMaximum; // 0: the view's own maxValue
};

// Classes are matched by their own name; Qt asks again with each base class's name, so a
// subclass of one of these is described as its base.
std::vector<Description> &descriptions()
{
    // Built on first use, so describeAsButton() may be called even while other static objects are
    // still being initialised.
    static std::vector<Description> table = {
        {QStringLiteral("QVAudioSlider"), QAccessible::Slider, Kind::Value, 0},
        {QStringLiteral("QVValueBarView"), QAccessible::ProgressBar, Kind::Value, 0},
        {QStringLiteral("QVLineProgressView"), QAccessible::ProgressBar, Kind::Value, 1},
        {QStringLiteral("QVSlider"), QAccessible::Graphic, Kind::Plain, 0},
        {QStringLiteral("QVLineView"), QAccessible::Separator, Kind::Plain, 0},
        {QStringLiteral("QVRegularLineView"), QAccessible::Separator, Kind::Plain, 0},
        {QStringLiteral("QVSeparatorSubview"), QAccessible::Separator, Kind::Plain, 0},
        {QStringLiteral("QVHLView"), QAccessible::Separator, Kind::Plain, 0},
        {QStringLiteral("QVSidebarBackground"), QAccessible::Pane, Kind::Plain, 0},
        {QStringLiteral("QVTexturedBackground"), QAccessible::Pane, Kind::Plain, 0},
        {QStringLiteral("QVWorkspaceView"), QAccessible::Pane, Kind::Plain, 0},
        {QStringLiteral("QVButton"), QAccessible::Button, Kind::Button, 0},
        {QStringLiteral("QVImageButton"), QAccessible::Button, Kind::Button, 0},
        {QStringLiteral("QVTextButton"), QAccessible::Button, Kind::Button, 0},
    };
    return table;
}

void registerFactory()
{
    QAccessible::installFactory(&QVAccessibleControl::describe);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerFactory)

QVAccessibleControl::QVAccessibleControl(QWidget *widget, QAccessible::Role role, Kind kind,
                                         double rangeMaximum)
    : QAccessibleWidget(widget, role), m_kind(kind), m_rangeMaximum(rangeMaximum)
{
}

// Null tells Qt that this factory has no description, and Qt goes on with other factories or the
// next base class name. A returned interface passes to Qt, which deletes it.
QAccessibleInterface *QVAccessibleControl::describe(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    for (const Description &description : descriptions()) {
        // The comparison is exact. A subclass gets null for its own name and is matched when Qt
        // asks again with the base's name.
        if (className == description.className)
            return new QVAccessibleControl(widget, description.role, description.kind,
                                           description.rangeMaximum);
    }
    return nullptr;
}

// Rows are searched from the front, so adding a name that is already in the table has no effect. A
// subclass of a listed class can still get a row of its own, because Qt asks with the most derived
// name first.
void QVAccessibleControl::describeAsButton(const QString &className, QAccessible::Role role)
{
    descriptions().push_back({className, role, Kind::Button, 0});
}

void QVAccessibleControl::notifyValueChanged(QObject *widget, double value)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

void QVAccessibleControl::notifyStateChanged(QObject *widget)
{
    if (!widget || !QAccessible::isActive())
        return;
    QAccessible::State changed;
    // In this event the flags name what has changed, not the new value, so checked is set for
    // switching off as well as for switching on.
    changed.checked = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void QVAccessibleControl::notifyNameChanged(QObject *widget)
{
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QAccessible::Role QVAccessibleControl::role() const
{
    const QAccessible::Role own = QAccessibleWidget::role();
    // Only the generic button role is refined by the properties; another role given in the table
    // is final.
    if (m_kind != Kind::Button || own != QAccessible::Button)
        return own;
    const QVariant type = object()->property("buttonType");
    // A widget without a buttonType property gives an invalid variant, which converts to 0 and
    // ends as a push button.
    switch (type.toInt()) {
    case 1:
    case 3:
        return QAccessible::CheckBox;
    case 2:
        // Only the "check" style draws its circle check; as any other style it is a plain press.
        return object()->property("buttonStyle").toString().compare(QLatin1String("check"), Qt::CaseInsensitive) == 0
                   ? QAccessible::RadioButton
                   : QAccessible::Button;
    default:
        return QAccessible::Button;
    }
}

bool QVAccessibleControl::toggles() const
{
    if (m_kind != Kind::Button)
        return false;
    // Asks role() and not the stored role, so that a changed buttonType also changes whether the
    // button can be checked.
    switch (role()) {
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return true;
    // A plain push button is not checkable, even when its widget has a state property.
    case QAccessible::Button:
        return false;
    default:
        // Tests whether the property exists, not its value: a row that is switched off still
        // counts as checkable.
        return object()->property("state").isValid();
    }
}

QAccessible::State QVAccessibleControl::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (toggles()) {
        state.checkable = true;
        // Only 1 reads as checked; any other number, such as 0 or -1, reads as unchecked.
        state.checked = object()->property("state").toInt() == 1;
    }
    return state;
}

QString QVAccessibleControl::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || m_kind != Kind::Button)
        return QAccessibleWidget::text(t);
    if (!widget()->accessibleName().isEmpty())
        return widget()->accessibleName();
    const QVariant title = object()->property("title");
    const bool picture = object()->property("buttonStyle").toString().compare(QLatin1String("image"), Qt::CaseInsensitive) == 0;
    // An invalid variant means that the widget has no title property. A title that exists but is
    // empty is returned as it is, without falling back to the tool tip.
    if (title.isValid() && !picture)
        return title.toString();
    return widget()->toolTip();
}

void *QVAccessibleControl::interface_cast(QAccessible::InterfaceType type)
{
    // Each instance inherits the value interface in C++, so without the test on the kind a
    // separator or button would also be presented as having a value. The cast matters because the
    // result is a void pointer: the value interface is the second base and lies at another address
    // than this.
    if (type == QAccessible::ValueInterface && m_kind == Kind::Value)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant QVAccessibleControl::currentValue() const
{
    return object()->property("doubleValue").toDouble();
}

QVariant QVAccessibleControl::maximumValue() const
{
    // With a fixed maximum of 1, as for QVLineProgressView, the range is 0 to 1 and a doubleValue
    // of 0.25 reads as a quarter. With 0 both ends come from the view's properties, here and in
    // minimumValue().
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
