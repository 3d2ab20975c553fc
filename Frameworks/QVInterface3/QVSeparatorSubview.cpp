/*
 * Strokes two lines across the view at each paint, in the stored colour or, when that is invalid,
 * in one chosen from the window's appearance.
 */
#include "QVSeparatorSubview.h"

#include "Appearance.h"

#include <QPainter>

QVSeparatorSubview::QVSeparatorSubview(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QVSeparatorSubview::~QVSeparatorSubview() = default;

QColor QVSeparatorSubview::defaultSeparatorColor(bool vibrantDark)
{
    return vibrantDark ? QColor(81, 81, 81) : QColor(170, 170, 170);
}

QColor QVSeparatorSubview::separatorColor() const
{
    return m_separatorColor.isValid() ? m_separatorColor
                                      : defaultSeparatorColor(platform::isVibrantDark(this));
}

void QVSeparatorSubview::paintEvent(QPaintEvent *)
{
    const qreal w = width(), h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(separatorColor(), 1);
    // A flat cap ends each line exactly at x = 0 and x = w.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Centred half a point inside each edge, so each line fills one row of pixels.
    painter.drawLine(QPointF(0, 0.5), QPointF(w, 0.5));
    // In a view 100 high the pen's centre is at 99.5, so the line covers 99 to 100.
    painter.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
}
