#include "QVPasscodeCellView.h"

#include "QVPasscodeCellViewDelegate.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {

bool isDigit(const QString &text)
{
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

// An editable text with the digit as its value, for screen readers and AT-SPI.
class AccessiblePasscodeCell : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessiblePasscodeCell(QWidget *widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.focusable = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return cell()->stringValue();
        return QAccessibleWidget::text(kind);
    }

    // QAccessibleTextInterface over the one digit.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return int(cell()->stringValue().size()); }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return cell()->stringValue().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(cell()->stringValue().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return QString();
    }

private:
    QVPasscodeCellView *cell() const { return static_cast<QVPasscodeCellView *>(widget()); }
};

QAccessibleInterface *describePasscodeCell(const QString &className, QObject *object)
{
    if (className == QLatin1String("QVPasscodeCellView") && object && object->isWidgetType())
        return new AccessiblePasscodeCell(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

QVPasscodeCellView::QVPasscodeCellView(QWidget *parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(describePasscodeCell);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
}

QVPasscodeCellView::~QVPasscodeCellView() = default;

void QVPasscodeCellView::setStringValue(const QString &value)
{
    m_stringValue = value;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
}

void QVPasscodeCellView::insertText(const QString &text)
{
    if (!isDigit(text)) {
        QApplication::beep();
        return;
    }
    setStringValue(text);
    // The delegate may move the focus, send the passcode and clear every cell, this one too.
    if (m_delegate)
        m_delegate->passcodeCell(this, text);
}

void QVPasscodeCellView::keyPressEvent(QKeyEvent *event)
{
    // Modifier keys alone type nothing, and say nothing.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        event->ignore();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Control characters (Escape, Return, Backspace) are no text.
    if (text.isEmpty() || !text.at(0).isPrint())
        QApplication::beep();
    else
        insertText(text);
    event->accept();
}

void QVPasscodeCellView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty())
        insertText(event->commitString());
    event->accept();
}

QVariant QVPasscodeCellView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return true;
    if (query == Qt::ImHints)
        return int(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return QWidget::inputMethodQuery(query);
}

void QVPasscodeCellView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void QVPasscodeCellView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void QVPasscodeCellView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void QVPasscodeCellView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_stringValue.isEmpty()) {
        QFont font = QApplication::font();
        font.setPointSizeF(30);
        painter.setFont(font);
        painter.setPen(QColor(245, 245, 245));
        const QFontMetricsF metrics(font);
        const QRectF bounds = QRectF(rect());
        const qreal height = metrics.height();
        const QRectF line(bounds.x() + 0.5, bounds.y() + bounds.height() / 2 - height / 2, bounds.width() - 1, height);
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(m_stringValue, Qt::ElideRight, line.width()));
    }
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.85);
        painter.setPen(QPen(ring, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    }
}
