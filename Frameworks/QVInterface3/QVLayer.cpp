/*
 * Keeps a layer's drawing as an image and replays it, so draw() reaches the subclass's
 * drawInContext() only when the picture is out of date. draw() checks the mark, size and scale,
 * has display() render into m_contents if needed, then copies that image to the caller's painter.
 * The static helpers serve subclasses while they draw: rounded paths made of tangent arcs, generic
 * RGB colours turned into sRGB, and gradients confined to the band between their ends.
 */
#include "QVLayer.h"

#include "ColorConversion.h"

#include <QColorTransform>
#include <QLinearGradient>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <numbers>

QVLayer::~QVLayer() = default;

// Finds the two points where a circle of this radius touches both arms of the corner, then sweeps
// between them around its centre. From (90, 0) with corner (100, 0), towards (100, 10) and radius
// 10, the arc runs from (90, 0) to (100, 10) around (90, 10).
void QVLayer::arcToPoint(QPainterPath &path, QPointF corner, QPointF towards, qreal radius)
{
    const QPointF current = path.currentPosition();
    const QPointF in = current - corner;   // from the corner back to where we are
    const QPointF out = towards - corner;  // from the corner on to where we turn
    const qreal inLength = std::hypot(in.x(), in.y());
    const qreal outLength = std::hypot(out.x(), out.y());
    const qreal cross = in.x() * out.y() - in.y() * out.x();
    // Points on one line leave a bisector of no length or an infinite tangent distance, and a zero
    // arm would be divided by below.
    if (radius <= 0 || inLength == 0 || outLength == 0 || std::abs(cross) < 1e-12) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = in / inLength, u2 = out / outLength;
    const qreal cosTheta = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    const qreal theta = std::acos(cosTheta); // the angle at the corner
    const qreal toTangent = radius / std::tan(theta / 2);
    const QPointF t1 = corner + u1 * toTangent;
    const QPointF t2 = corner + u2 * toTangent;
    QPointF bisector = u1 + u2;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF centre = corner + bisector * (radius / std::sin(theta / 2));

    path.lineTo(t1);
    // QPainterPath's angles turn the other way round from atan2's in the same coordinates.
    const qreal start = std::atan2(t1.y() - centre.y(), t1.x() - centre.x());
    const qreal end = std::atan2(t2.y() - centre.y(), t2.x() - centre.x());
    qreal sweep = end - start;
    // Takes the short way round: from 170 to -170 degrees the difference is -340, which becomes
    // 20.
    while (sweep > std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    while (sweep < -std::numbers::pi)
        sweep += 2 * std::numbers::pi;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(box, -start * 180 / std::numbers::pi, -sweep * 180 / std::numbers::pi);
}

void QVLayer::setContentsScale(qreal scale)
{
    if (scale > 0 && std::isfinite(scale))
        m_contentsScale = scale;
}

void QVLayer::display(const QSizeF &size)
{
    // Cleared before drawing, so a setNeedsDisplay() made inside drawInContext() still holds for
    // the next draw().
    m_needsDisplay = false;
    m_contentsSize = size;
    const QSize pixels(int(std::ceil(size.width() * m_contentsScale)),
                       int(std::ceil(size.height() * m_contentsScale)));
    if (pixels.isEmpty()) {
        m_contents = QImage();
        return;
    }
    m_contents = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_contents.setDevicePixelRatio(m_contentsScale);
    m_contents.fill(Qt::transparent);
    QPainter painter(&m_contents);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps y to height - y: at height 20, 0 lands on 20 and 20 on 0.
    painter.translate(0, size.height());
    painter.scale(1, -1);
    drawInContext(painter, QRectF(QPointF(0, 0), size));
}

void QVLayer::draw(QPainter &painter, const QRectF &frame)
{
    // A null picture reports a ratio of 1, so comparing it would display an empty layer again at
    // each draw() under another scale.
    if (m_needsDisplay || frame.size() != m_contentsSize
        || (!m_contents.isNull() && m_contents.devicePixelRatio() != m_contentsScale))
        display(frame.size());
    if (!m_contents.isNull())
        painter.drawImage(frame.topLeft(), m_contents);
}

QPainterPath QVLayer::newPathForRoundedRect(const QRectF &rect, qreal radius)
{
    const qreal minX = rect.left(), minY = rect.top(), maxX = rect.right(), maxY = rect.bottom();
    // The inset rectangle; when nothing is left its corners all count as the origin.
    qreal iminX = minX + radius, iminY = minY + radius;
    qreal imaxX = maxX - radius, imaxY = maxY - radius;
    // One short side is enough: with radius 10, a width of 12 gives 10 and 2, and all four values
    // become 0.
    if (imaxX < iminX || imaxY < iminY)
        iminX = iminY = imaxX = imaxY = 0;

    QPainterPath path;
    path.moveTo(iminX, minY);
    path.lineTo(imaxX, minY);
    arcToPoint(path, QPointF(maxX, minY), QPointF(maxX, iminY), radius);
    path.lineTo(maxX, imaxY);
    arcToPoint(path, QPointF(maxX, maxY), QPointF(imaxX, maxY), radius);
    path.lineTo(iminX, maxY);
    arcToPoint(path, QPointF(minX, maxY), QPointF(minX, imaxY), radius);
    path.lineTo(minX, iminY);
    arcToPoint(path, QPointF(minX, minY), QPointF(iminX, minY), radius);
    path.closeSubpath();
    return path;
}

QColor QVLayer::genericRGBColor(qreal red, qreal green, qreal blue, qreal alpha)
{
    static const QColorTransform toSRGB =
        platform::genericRGBColorSpace().transformationToColorSpace(platform::sRGBColorSpace());
    const QColor generic = QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
    return toSRGB.map(generic).toRgb();
}

void QVLayer::drawLinearGradient(QPainter &painter, const QPainterPath &shape, QPointF from,
                                 QPointF to, const QColor &first, const QColor &second)
{
    const QLineF axis(from, to);
    if (axis.length() == 0 || shape.isEmpty())
        return;
    // The band between the two ends, wide enough across to hold the whole shape.
    const QRectF box = shape.boundingRect();
    const QPointF away = from - box.center();
    // Half the band's width, generous on purpose: for a 100 by 20 box at the origin and an axis
    // from (0, 0) to (0, 20) it is about 173.
    const qreal reach = std::hypot(box.width(), box.height()) + axis.length()
        + std::hypot(away.x(), away.y());
    const QPointF across = QPointF(-(to.y() - from.y()), to.x() - from.x()) / axis.length() * reach;
    QPainterPath band;
    band.addPolygon(QPolygonF({from + across, to + across, to - across, from - across}));
    band.closeSubpath();

    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    // The gradient continues its end colours past both ends, so a shape reaching beyond the band
    // must be cut to it; one that fits skips the intersection.
    const bool inside = band.contains(box);
    painter.fillPath(inside ? shape : shape.intersected(band), gradient);
}
