/*
 * Turns a stored fraction into a filled rectangle at paint time: setDoubleValue() keeps the value
 * and passes it on as an accessibility change, and paintEvent() takes the area from filledRect().
 */
#include "QVLineProgressView.h"

#include "QVAccessibleControl.h"

#include <QPainter>

#include <cmath>

QVLineProgressView::QVLineProgressView(QWidget *parent) : QWidget(parent) {}

QVLineProgressView::~QVLineProgressView() = default;

void QVLineProgressView::setDoubleValue(float value)
{
    m_doubleValue = value;
    QVAccessibleControl::notifyValueChanged(this, value);
}

QColor QVLineProgressView::progressColor() const
{
    return m_progressColor.isValid() ? m_progressColor : QColor(255, 129, 0);
}

QRectF QVLineProgressView::filledRect(float value, const QSizeF &size)
{
    // A NaN or infinite fraction (a division by an unknown total) has no width to draw.
    if (!std::isfinite(value) || value <= 0)
        return QRectF();
    // Not limited here: 1.5 in a view 200 wide gives 300, which paintEvent() cuts to 200.
    return QRectF(0, 0, double(value) * size.width(), size.height());
}

void QVLineProgressView::paintEvent(QPaintEvent *)
{
    const QRectF filled = filledRect(m_doubleValue, size());
    if (filled.isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(filled.intersected(QRectF(rect())), progressColor());
}
