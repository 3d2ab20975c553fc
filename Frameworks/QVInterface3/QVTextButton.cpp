/*
 * Paints a title-only button by deriving colour, font, rectangle and cut text anew at every paint.
 * Hover, highlight and state come from the base class; currentColor() reduces them to one colour,
 * and an invalid colour tells paintEvent() to draw nothing. Defaults are resolved in the getters
 * and not stored, so drawing code has to go through fontName(), fontSize() and the colour getters,
 * not the members.
 */
#include "QVTextButton.h"

#include "QVAccessibleControl.h"

#include "Fonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

} // namespace

QVTextButton::QVTextButton(QWidget *parent) : QVClickTrackingView(parent) {}

QVTextButton::~QVTextButton() = default;

QString QVTextButton::title() const
{
    // The flag, not an emptiness test, decides: a title set to an empty string stays empty instead
    // of turning into "Button".
    return m_titleSet ? m_title : QStringLiteral("Button");
}

void QVTextButton::setTitle(const QString &title)
{
    m_title = title;
    m_titleSet = true;
    // The title feeds sizeHint(), so the layout has to be told as well as the picture redrawn.
    updateGeometry();
    update();
    QVAccessibleControl::notifyNameChanged(this);
}

void QVTextButton::setButtonType(int type)
{
    m_buttonType = type;
    update();
}

QString QVTextButton::fontName() const
{
    // Only a null string counts as unset; an empty but non-null name is passed on as it is.
    return m_fontName.isNull() ? QStringLiteral("HelveticaNeue") : m_fontName;
}

QString QVTextButton::fontAlign() const
{
    return m_fontAlign.isNull() ? QStringLiteral("center") : m_fontAlign;
}

// The fallback covers only a colour that was never set. An invalid QColor that was set is
// returned, and nothing is painted in that state.
QColor QVTextButton::colorActive() const { return m_colorActive.value_or(rgb(190, 190, 190)); }
QColor QVTextButton::colorHover() const { return m_colorHover.value_or(rgb(170, 170, 170)); }
QColor QVTextButton::colorPressed() const { return m_colorPressed.value_or(rgb(220, 220, 220)); }
QColor QVTextButton::colorDisabled() const { return m_colorDisabled.value_or(rgb(90, 90, 90)); }
QColor QVTextButton::colorActiveOn() const { return m_colorActiveOn.value_or(rgb(84, 167, 249)); }
QColor QVTextButton::colorHoverOn() const { return m_colorHoverOn.value_or(rgb(64, 147, 229)); }
QColor QVTextButton::colorPressedOn() const
{
    return m_colorPressedOn.value_or(rgb(114, 197, 255));
}
QColor QVTextButton::colorDisabledOn() const
{
    return m_colorDisabledOn.value_or(rgb(90, 90, 90));
}

QColor QVTextButton::currentColor() const
{
    if (m_buttonType != Push && m_buttonType != OnOff)
        return {};
    // The state matters for OnOff alone, and only the value 1 is on: a state of 2 shows the off
    // colours.
    const bool on = m_buttonType == OnOff && state() == 1;
    if (!isEnabled())
        return on ? colorDisabledOn() : colorDisabled();
    if (isHighlighted())
        return on ? colorPressedOn() : colorPressed();
    if (isHover())
        return on ? colorHoverOn() : colorHover();
    return on ? colorActiveOn() : colorActive();
}

QFont QVTextButton::titleFont() const
{
    // The interface's font names (Helvetica Neue) map to the fonts the application ships.
    QFont font = platform::fontNamed(fontName(), std::max(1, fontSize()));
    if (m_fontKern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_fontKern);
    return font;
}

QRectF QVTextButton::titleRect() const
{
    // The line height is fixed to the font size, so the line's height is the font size.
    const double h = fontSize();
    // At the default size 13 in a button 30 high, the rectangle starts at 15 - 6.5 = 8.5.
    return QRectF(0, height() / 2.0 - h / 2.0, width(), h);
}

QString QVTextButton::shownTitle() const
{
    const QFontMetricsF metrics(titleFont());
    // Measured with the font paintEvent() draws with, letter spacing included, so the cut fits the
    // drawn width.
    return metrics.elidedText(title(), Qt::ElideRight, std::max(0, width()));
}

Qt::Alignment QVTextButton::alignmentFor(const QString &fontAlign)
{
    const QString align = fontAlign.toLower();
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (align == QLatin1String("left"))
        return Qt::AlignLeft;
    if (align == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignJustify;
}

QSize QVTextButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // Rounding up keeps a fractional width from being elided at the hinted size: an advance of
    // 40.2 at size 13 gives 41 + 4 = 45 by 21.
    return QSize(int(std::ceil(metrics.horizontalAdvance(title()))) + 4, fontSize() + 8);
}

void QVTextButton::paintEvent(QPaintEvent *)
{
    const QColor color = currentColor();
    if (!color.isValid())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(titleFont());
    p.setPen(color);
    p.drawText(titleRect(), int(alignmentFor(fontAlign()) | Qt::AlignVCenter) | Qt::TextSingleLine,
               shownTitle());
}
