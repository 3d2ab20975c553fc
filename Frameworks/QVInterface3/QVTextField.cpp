/*
 * Paints a line edit in layers: the underline, then Qt's own text, then a placeholder laid out
 * here while the text is empty. The Polish event triggers the one-time set-up, which moves the
 * plain placeholder into m_styledPlaceholder. The plain one must be emptied there, because
 * paintEvent() takes a non-empty one as a later replacement and drops the styled text.
 */
#include "QVTextField.h"

#include "Fonts.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Where QLineEdit puts its text inside the contents rectangle.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

} // namespace

QVTextField::QVTextField(QWidget *parent) : QLineEdit(parent) {}

QVTextField::~QVTextField() = default;

QColor QVTextField::secondaryLabelColor()
{
    // A mid grey that reads as secondary on light and on dark windows alike.
    return QColor(128, 128, 128);
}

QFont QVTextField::placeholderFont()
{
    return platform::fontNamed(QStringLiteral("HelveticaNeue-Light"), 14);
}

void QVTextField::commonInit()
{
    // An early call by the owner is still followed by the Polish event; a second run would
    // overwrite the styled placeholder with the emptied plain one.
    if (m_setUp)
        return;
    m_setUp = true;
    setFrame(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setAutoFillBackground(false);

    m_styledPlaceholder = placeholderText();
    setPlaceholderText(QString());
    if (accessibleName().isEmpty())
        setAccessibleName(m_styledPlaceholder);
    if (accessibleDescription().isEmpty())
        setAccessibleDescription(m_styledPlaceholder);
    update();
}

bool QVTextField::event(QEvent *event)
{
    if (event->type() == QEvent::Polish)
        commonInit();
    return QLineEdit::event(event);
}

void QVTextField::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before QLineEdit opens its own, as a widget takes one
        // active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(secondaryLabelColor(), 1));
        // At height 22 the centre is 21.5, so the 1 pixel pen fills row 21 exactly instead of
        // blurring over two rows.
        const qreal y = height() - 0.5;
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
    QLineEdit::paintEvent(event);

    // A plain placeholder set after the set-up replaces the styled one.
    if (!placeholderText().isEmpty())
        m_styledPlaceholder.clear();
    if (text().isEmpty() && !m_styledPlaceholder.isEmpty())
        drawStyledPlaceholder();
}

void QVTextField::drawStyledPlaceholder()
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    r = r.marginsRemoved(textMargins());

    const QFont font = placeholderFont();
    const QFontMetrics metrics(font);
    // Swaps left and right for a right-to-left layout, since the flags go straight to drawText().
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int top;
    switch (align & Qt::AlignVertical_Mask) {
    case Qt::AlignTop:
        top = r.y() + kVerticalMargin;
        break;
    case Qt::AlignBottom:
        // QRect::bottom() is y + height - 1, so the 1 restores the true lower edge.
        top = r.bottom() + 1 - metrics.height() - kVerticalMargin;
        break;
    default:
        // The added 1 rounds an odd gap up: a 17 pixel line in a height of 20 starts (20 - 17 + 1)
        // / 2 = 2 below the top.
        top = r.y() + (r.height() - metrics.height() + 1) / 2;
        break;
    }
    const QRect line(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin,
                     metrics.height());

    QPainter painter(this);
    painter.setClipRect(r);
    painter.setFont(font);
    painter.setPen(secondaryLabelColor());
    painter.drawText(line, int(align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                     metrics.elidedText(m_styledPlaceholder, Qt::ElideRight, line.width()));
}
