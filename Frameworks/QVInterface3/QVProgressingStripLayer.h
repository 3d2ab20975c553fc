#pragma once
// QVProgressingStripLayer: slanted dark stripes across the whole bar, drawn over the progress
// indicator's value layer. Each stripe is a parallelogram 10 points wide that leans 20/3 points
// to the right over the bar's height; stripes repeat every 20 points, one per started 20 points
// of width (a bar 0 to 19.99 points wide has one, 20 to 39.99 two, ...).
//
// progressOffset is the stripes' phase in points, 0 to 20. Every drawing first moves it on
// (1, 2, ..., 20, 0, 1, ...), so the host makes the stripes move by marking the layer for
// display, and a layer that is not marked keeps its picture and phase.
//
// Main thread only.

#include "QVLayer.h"

class QVINTERFACE3_EXPORT QVProgressingStripLayer : public QVLayer {
public:
    QVProgressingStripLayer() = default;
    ~QVProgressingStripLayer() override;

    double progressOffset() const { return m_progressOffset; }
    void setProgressOffset(double offset) { m_progressOffset = offset; }

    // Draws the stripes of `rect` at the current phase (y-up coordinates, the painter left as
    // it was found).
    void drawLineInProgressIndicatorForRect(const QRectF &rect, QPainter &painter) const;
    // One stripe for the origin (x, y) in `rect`: from (x, y - 1) to (x + 10, y - 1) at the
    // bottom, shifted right by 20/3 at the top, y - 1 + rect height.
    static QPainterPath lineInOrign(QPointF origin, const QRectF &rect);

    // The stripes of `rect` at phase `offset`, each stripe lowered by `lowering` points from its
    // origin; shared with the value layers, whose stripes are not lowered.
    static void drawStripes(QPainter &painter, const QRectF &rect, double offset,
                            qreal lowering);
    static QPainterPath stripePath(QPointF origin, const QRectF &rect, qreal lowering);

protected:
    void drawInContext(QPainter &painter, const QRectF &bounds) override;

private:
    double m_progressOffset = 0;
};
