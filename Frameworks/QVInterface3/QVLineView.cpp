/*
 * Paints one straight edge line, working out its place and colour anew at each paint. paintEvent()
 * maps the position word to m_linePosition and lineRect() turns that number into a rectangle,
 * while deriveColor() maps the colour word to m_lineMode and picks the colour. Both numbers are
 * members, so they carry over from one paint to the next when a word is not recognised. An empty
 * rectangle or an invalid colour means that nothing is drawn.
 */
#include "QVLineView.h"

#include "Appearance.h"

#include <QPainter>

namespace {

bool is(const QString &word, const char *name)
{
    return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QVLineView::QVLineView(QWidget *parent) : QWidget(parent) {}

QVLineView::~QVLineView() = default;

QString QVLineView::position() const
{
    return m_position.isEmpty() ? QStringLiteral("bottom") : m_position;
}

QString QVLineView::colorMode() const
{
    if (!m_colorMode.isEmpty())
        return m_colorMode;
    // With no word set, the default follows the flag, so switching isAppearance also switches the
    // word deriveColor() sees.
    return m_isAppearance ? QStringLiteral("dark-light") : QStringLiteral("dark");
}

QColor QVLineView::forDarkColor() const
{
    // Transparent is still a valid colour, so paintEvent() goes on to fill with it instead of
    // returning early.
    return m_forDarkColor.isValid() ? m_forDarkColor : QColor(Qt::transparent);
}

QColor QVLineView::forLightColor() const
{
    return m_forLightColor.isValid() ? m_forLightColor : QColor(Qt::transparent);
}

QRectF QVLineView::lineRect(unsigned linePosition, const QSizeF &size)
{
    const qreal w = size.width(), h = size.height();
    switch (linePosition) {
    case Left:
        return QRectF(0, 0, 1, h);
    case Right:
        return QRectF(w - 1, 0, 1, h);
    case Top:
        return QRectF(0, 1, w, 1); // y-up (0, H - 2, W, 1)
    case Bottom:
        return QRectF(0, h - 1, w, 1); // y-up (0, 0, W, 1)
    default:
        return QRectF();
    }
}

QColor QVLineView::deriveColor()
{
    const QString mode = colorMode();
    const bool dark = platform::isVibrantDark(this);
    if (!m_isAppearance) {
        if (is(mode, "dark"))
            m_lineMode = Dark;
        else if (is(mode, "light"))
            m_lineMode = Light;
        if (m_lineMode == Dark)
            return darkLineColor();
        if (m_lineMode == Light)
            return lightLineColor();
        return QColor();
    }
    // A plain word such as "dark" matches neither test, so a m_lineMode of 0 stays 0 and the
    // method ends with an invalid colour.
    if (is(mode, "dark-light"))
        m_lineMode = DarkLight;
    else if (is(mode, "custom"))
        m_lineMode = Custom;
    if (m_lineMode == DarkLight)
        return dark ? lightLineColor() : darkLineColor();
    if (m_lineMode == Custom)
        return dark ? forDarkColor() : forLightColor();
    return QColor();
}

void QVLineView::paintEvent(QPaintEvent *)
{
    const QString where = position();
    if (is(where, "top"))
        m_linePosition = Top;
    else if (is(where, "bottom"))
        m_linePosition = Bottom;
    else if (is(where, "left"))
        m_linePosition = Left;
    else if (is(where, "right"))
        m_linePosition = Right;
    const QRectF line = lineRect(m_linePosition, size());
    const QColor color = deriveColor();
    if (line.isEmpty() || !color.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(line, color);
}
