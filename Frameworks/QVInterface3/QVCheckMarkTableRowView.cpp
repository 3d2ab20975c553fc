/*
 * Strokes a row's selection as an open three-point line, taking its points from a static function
 * of row size, side and shift, and its colour from the window's appearance.
 */
#include "QVCheckMarkTableRowView.h"

#include <QPainter>

QVCheckMarkTableRowView::QVCheckMarkTableRowView(QObject *parent) : QVMarkTableRowView(parent) {}

QVCheckMarkTableRowView::~QVCheckMarkTableRowView() = default;

QPolygonF QVCheckMarkTableRowView::checkMarkPoints(const QSizeF &rowSize, bool leftMark,
                                                   float shiftValue)
{
    // Negative for rows under 18 high: height 10 gives -4, which still centres the mark.
    const qreal dy = (rowSize.height() - 18) / 2;
    if (leftMark)
        return QPolygonF({QPointF(9.37494, 9.75006 + dy), QPointF(12.00006, 12.375 + dy),
                          QPointF(18.0, 6.37506 + dy)});
    // In a row 200 wide with no shift, dx is 181.5 and the tip lands at x 195; shiftValue has no
    // effect on a left mark.
    const qreal dx = float(rowSize.width() - 18 - 0.5 - shiftValue);
    return QPolygonF({QPointF(4.87494 + dx, 9.75006 + dy), QPointF(7.50006 + dx, 12.375 + dy),
                      QPointF(13.5 + dx, 6.37506 + dy)});
}

QColor QVCheckMarkTableRowView::markColor(bool vibrantDark)
{
    return vibrantDark ? QColor(190, 190, 190) : QColor(34, 34, 34);
}

void QVCheckMarkTableRowView::drawSelectionInRect(QPainter &painter, const QSizeF &rowSize,
                                                  bool vibrantDark) const
{
    QPen pen(markColor(vibrantDark), 1.3);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(checkMarkPoints(rowSize, m_isLeftMark, m_shiftValue));
}
