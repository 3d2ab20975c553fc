#pragma once
// QVLayer: one drawing layer of a bar-shaped control. The control owns its layers and composes
// them in its paintEvent; a layer keeps its last picture and draws it again until it is marked
// for display (or its size or scale changes), so a repaint of the control for some other reason
// never redraws a layer. That matters for layers whose drawing moves them on (the stripes
// advance one step per drawing).
//
// drawInContext() sees a y-up coordinate system: the origin at the bottom-left corner of the
// layer, y growing upwards, one unit per point; the numbers of the bar's design are written so.
//
// Main thread only (painting).

#include "QVInterface3Export.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

class QVINTERFACE3_EXPORT QVLayer {
public:
    QVLayer() = default;
    virtual ~QVLayer();
    QVLayer(const QVLayer &) = delete;
    QVLayer &operator=(const QVLayer &) = delete;

    // The next draw() draws the layer anew.
    void setNeedsDisplay() { m_needsDisplay = true; }
    bool needsDisplay() const { return m_needsDisplay; }

    // Device pixels per point of the layer's picture (1 until set).
    qreal contentsScale() const { return m_contentsScale; }
    void setContentsScale(qreal scale);

    // Draws the layer's picture of `size` points now, whether marked or not.
    void display(const QSizeF &size);
    // Draws the picture into `frame` (the painter's own coordinates), drawing it anew first when
    // the layer is marked or the frame's size differs from the picture's.
    void draw(QPainter &painter, const QRectF &frame);
    // The last picture (null before the first drawing), at contentsScale().
    QImage contents() const { return m_contents; }

    // A closed capsule or rounded rectangle: straight edges between the corners of `rect` inset
    // by `radius`, and tangent arcs of `radius` through each corner. When the inset leaves
    // nothing (rect narrower or lower than twice the radius) the inner corners all fall to the
    // origin, as the bar's design expects for a very short filled part.
    static QPainterPath newPathForRoundedRect(const QRectF &rect, qreal radius);
    // Appends a tangent arc as the path operation "arc to point" defines it: from the current
    // point towards `corner`, turning towards `towards`, with `radius`. A degenerate corner (the
    // current point on it, the three points on a line, or no radius) is a straight line to it.
    // Works in y-up and y-down coordinates alike.
    static void arcToPoint(QPainterPath &path, QPointF corner, QPointF towards, qreal radius);
    // A colour given in the generic RGB working space (components 0 to 1), as sRGB.
    static QColor genericRGBColor(qreal red, qreal green, qreal blue, qreal alpha = 1.0);
    static QColor genericGray(qreal gray, qreal alpha = 1.0)
    {
        return genericRGBColor(gray, gray, gray, alpha);
    }

protected:
    // Draws the layer into `bounds` = (0, 0, width, height), y up (see above). The painter is
    // antialiased and its state is restored by the caller.
    virtual void drawInContext(QPainter &painter, const QRectF &bounds) = 0;

    // Fills `shape` with a linear gradient from `from` (colour `first`) to `to` (colour
    // `second`), without painting beyond the two ends: only the part of `shape` between the
    // lines through `from` and `to` across the gradient's direction is painted.
    static void drawLinearGradient(QPainter &painter, const QPainterPath &shape, QPointF from,
                                   QPointF to, const QColor &first, const QColor &second);

private:
    QImage m_contents;
    QSizeF m_contentsSize;
    qreal m_contentsScale = 1.0;
    bool m_needsDisplay = true;
};
