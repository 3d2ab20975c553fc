/*
 * Fills a circle as a row's selection, placed from the row size and side alone.
 */
#include "QVCircleMarkTableRowView.h"

#include <QPainter>

QVCircleMarkTableRowView::QVCircleMarkTableRowView(QObject *parent) : QVMarkTableRowView(parent) {}

QVCircleMarkTableRowView::~QVCircleMarkTableRowView() = default;

QRectF QVCircleMarkTableRowView::circleRect(const QSizeF &rowSize, bool leftMark)
{
    // On the right, a row 200 wide gives 171.5, so the circle ends at 189.5.
    const qreal x = leftMark ? 14.0 : qreal(float(rowSize.width() - 28 - 0.5));
    return QRectF(x, (rowSize.height() - 18) / 2, 18, 18);
}

void QVCircleMarkTableRowView::drawSelectionInRect(QPainter &painter, const QSizeF &rowSize,
                                                   bool) const
{
    // An outline would widen the circle beyond 18 points.
    painter.setPen(Qt::NoPen);
    painter.setBrush(markColor());
    painter.drawEllipse(circleRect(rowSize, m_isLeftMark));
}
