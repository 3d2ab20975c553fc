/*
 * Builds slanted stripes as one path and fills them with a single vertical gradient. The layer's
 * own drawing advances the stored phase and then paints with it, while the static helpers take
 * phase and lowering as arguments and leave the stored phase alone.
 */
#include "QVProgressingStripLayer.h"

#include <QPainter>

namespace {

constexpr qreal kStripePeriod = 20;
constexpr qreal kStripeWidth = 10;
constexpr qreal kStripeLean = 20.0 / 3.0;
// The stripe layer's stripes stand one point lower than their origin.
constexpr qreal kStripeLowering = 1;

} // namespace

QVProgressingStripLayer::~QVProgressingStripLayer() = default;

QPainterPath QVProgressingStripLayer::stripePath(QPointF origin, const QRectF &rect,
                                                 qreal lowering)
{
    // The height in single precision, as the stripe's corners were always computed.
    const qreal h = float(rect.height());
    // For origin (-9, 2), height 12 and lowering 1, the bottom edge runs from x = -9 to 1 at y =
    // 1, and the top from about -2.33 to 7.67 at y = 13.
    const qreal x = origin.x(), y = origin.y() - lowering;
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + kStripeWidth, y);
    path.lineTo(x + kStripeWidth + kStripeLean, y + h);
    path.lineTo(x + kStripeLean, y + h);
    path.closeSubpath();
    return path;
}

QPainterPath QVProgressingStripLayer::lineInOrign(QPointF origin, const QRectF &rect)
{
    return stripePath(origin, rect, kStripeLowering);
}

void QVProgressingStripLayer::drawStripes(QPainter &painter, const QRectF &rect, double offset,
                                          qreal lowering)
{
    QPainterPath stripes;
    stripes.setFillRule(Qt::WindingFill);
    // Width 100 gives k = 0 to 5; at phase 1 the origins are -9, 11, 31, 51, 71 and 91. Starting
    // 10 points to the left lets stripes enter from beyond the edge. Tops above the rectangle are
    // cut, as the gradient paints only between its ends.
    for (int k = 0; k <= rect.width() / kStripePeriod; ++k)
        stripes.addPath(stripePath(QPointF(offset + kStripePeriod * k - 10, 2), rect, lowering));
    // Device greys (not the generic-RGB colours of the value layers).
    drawLinearGradient(painter, stripes, QPointF(rect.width() / 2, 0),
                       QPointF(rect.width() / 2, rect.height()), QColor::fromRgbF(0.6f, 0.6f, 0.6f),
                       QColor::fromRgbF(0.3f, 0.3f, 0.3f));
}

void QVProgressingStripLayer::drawLineInProgressIndicatorForRect(const QRectF &rect,
                                                                 QPainter &painter) const
{
    painter.save();
    drawStripes(painter, rect, m_progressOffset, kStripeLowering);
    painter.restore();
}

void QVProgressingStripLayer::drawInContext(QPainter &painter, const QRectF &bounds)
{
    // Advancing before drawing makes a new layer's first picture use phase 1; 19 still becomes 20,
    // and 20 wraps to 0.
    m_progressOffset = m_progressOffset <= 19 ? m_progressOffset + 1 : 0;
    drawLineInProgressIndicatorForRect(QRectF(0, 0, bounds.width(), bounds.height()), painter);
}
