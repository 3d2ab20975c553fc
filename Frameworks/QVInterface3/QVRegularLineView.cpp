/*
 * Fills a one-point strip along the edge that the draw mode picks.
 */
#include "QVRegularLineView.h"

#include <QPainter>

QVRegularLineView::QVRegularLineView(QWidget *parent) : QWidget(parent) {}

QVRegularLineView::~QVRegularLineView() = default;

QRectF QVRegularLineView::lineRect(unsigned drawMode, const QSizeF &size)
{
    // In a view 20 high, mode 0 gives y = 19 and other modes give y = 0.
    return QRectF(0, drawMode == 0 ? size.height() - 1 : 0, size.width(), 1);
}

void QVRegularLineView::paintEvent(QPaintEvent *)
{
    if (!m_lineColor.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(lineRect(m_drawMode, size()), m_lineColor);
}
