/*
 * Draws the knob in two passes over one path, first the gradient fill and then the frame, so the
 * fill cannot cover the line.
 */
#include "QVSliderTickLayer.h"

#include <QPainter>

namespace {

constexpr qreal kKnobRadius = 3;

} // namespace

QVSliderTickLayer::~QVSliderTickLayer() = default;

void QVSliderTickLayer::drawInContext(QPainter &painter, const QRectF &bounds)
{
    // The knob only ever moves sideways, so its own rectangle is its bounds.
    const QPainterPath knob = newPathForRoundedRect(bounds, kKnobRadius);
    painter.save();
    drawLinearGradient(painter, knob, QPointF(1, 0), QPointF(1, bounds.height()),
                       genericGray(200 / 255.0), genericGray(1.0));
    painter.restore();

    painter.save();
    // The stroke is centred on the path, so 0.3 points of it fall outside the bounds.
    QPen pen(genericGray(0.0), 0.6);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(knob);
    painter.restore();
}
