/*
 * Paints a horizontal bar in three layers, back to front: a gradient track, a gradient filled part
 * and a thin outline. The stored value and maximum give the filled width, and the kind set at
 * construction picks the colours. A value that is accepted marks the layer for display;
 * drawInContext() then reads the current state afresh, so nothing computed is kept between paints.
 */
#include "QVValueLayer.h"

#include "QVProgressingStripLayer.h"

#include <QPainter>

#include <cmath>

namespace {

struct Colours {
    QColor trackFrom, trackTo; // bottom to top
    QColor fillFrom, fillTo;   // bottom to top
    QColor frame;
};

// What differs between the three bars; the colours are in the generic RGB working space.
const Colours &coloursOf(QVValueLayer::Kind kind)
{
    // The three tables are built once, on first use, and live until the program ends, so the
    // returned reference stays valid.
    static const Colours progress{
        QVLayer::genericGray(0.7, 0.3), QVLayer::genericGray(0.5, 0.3),
        QVLayer::genericGray(0.7), QVLayer::genericGray(1.0),
        QVLayer::genericGray(0.0, 0.5)};
    static const Colours level{
        QVLayer::genericGray(0.7), QVLayer::genericGray(0.5),
        QVLayer::genericRGBColor(248 / 255.0, 238 / 255.0, 70 / 255.0),
        QVLayer::genericRGBColor(1.0, 250 / 255.0, 85 / 255.0),
        QVLayer::genericGray(0.0)};
    static const Colours slider{
        QVLayer::genericGray(0.7), QVLayer::genericGray(0.5),
        QVLayer::genericGray(0.7), QVLayer::genericGray(1.0),
        QVLayer::genericGray(0.0)};
    switch (kind) {
    case QVValueLayer::Kind::Level:
        return level;
    case QVValueLayer::Kind::SliderProgress:
        return slider;
    case QVValueLayer::Kind::Progress:
        break;
    }
    return progress;
}

} // namespace

bool QVValueLayer::setDoubleValue(double value)
{
    // NaN needs its own test because NaN > m_maxValue is false and would let it through. There is
    // no lower limit: with a maximum of 100, 100 and -5 are stored and 100.5 is refused.
    if (std::isnan(value) || value > m_maxValue)
        return false;
    m_doubleValue = value;
    setNeedsDisplay();
    return true;
}

double QVValueLayer::filledWidth(double width) const
{
    // Stops a division by zero; the negated comparison catches zero and negative values alike.
    if (m_maxValue <= 0 || !(m_doubleValue > 0))
        return 0;
    // Rounds down to whole points: 33 of 100 on a width of 50 gives 16.5, so 16.
    const double filled = std::floor(m_doubleValue / m_maxValue * width);
    // After the maximum drops to 50, a stored 80 on a width of 100 gives 160, cut to 100. The
    // inner max keeps the upper bound from falling below 0, which std::clamp requires.
    return std::clamp(filled, 0.0, std::max(width, 0.0));
}

void QVValueLayer::drawBackgroundInRect(const QRectF &bounds, QPainter &painter) const
{
    const Colours &colours = coloursOf(m_kind);
    // The track stands 0.3 points up and to the right and reaches 0.3 beyond the top.
    const QRectF track(bounds.x() + 0.3, bounds.y() + 0.3, bounds.width(), bounds.height() + 0.6);
    painter.save();
    drawLinearGradient(painter, newPathForRoundedRect(track, track.height() / 2),
                       QPointF(bounds.width() / 2, 0), QPointF(bounds.width() / 2, track.height()),
                       colours.trackFrom, colours.trackTo);
    painter.restore();
}

void QVValueLayer::drawProgressLineInRect(const QRectF &bounds, QPainter &painter) const
{
    const double w = filledWidth(bounds.width());
    if (w <= 0)
        return;
    const Colours &colours = coloursOf(m_kind);
    painter.save();
    drawLinearGradient(painter,
                       newPathForRoundedRect(QRectF(bounds.x(), bounds.y(), w, bounds.height()),
                                             bounds.height() / 2),
                       QPointF(w / 2, 0), QPointF(w / 2, bounds.height()), colours.fillFrom,
                       colours.fillTo);
    painter.restore();
}

void QVValueLayer::drawStrokeForFrame(const QRectF &bounds, QPainter &painter) const
{
    painter.save();
    // The stroke is centred on the path, so 0.3 points of it fall outside the bounds.
    QPen pen(coloursOf(m_kind).frame, 0.6);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(newPathForRoundedRect(bounds, bounds.height() / 2));
    painter.restore();
}

void QVValueLayer::drawLineInProgressIndicatorForRect(const QRectF &rect, QPainter &painter) const
{
    painter.save();
    QVProgressingStripLayer::drawStripes(painter, rect, m_progressOffset, 0);
    painter.restore();
}

QPainterPath QVValueLayer::lineInOrign(QPointF origin, const QRectF &rect)
{
    return QVProgressingStripLayer::stripePath(origin, rect, 0);
}

void QVValueLayer::drawInContext(QPainter &painter, const QRectF &bounds)
{
    // The order matters: each step paints over the one before, and the frame must come last to
    // cover the edges of the fill.
    drawBackgroundInRect(bounds, painter);
    drawProgressLineInRect(bounds, painter);
    drawStrokeForFrame(bounds, painter);
}
