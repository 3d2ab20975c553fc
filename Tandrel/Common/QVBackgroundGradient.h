#pragma once
// QVBackgroundGradient: the four-stop vertical gradient that the sidebar, the dark textured
// background and the negative toolbar paint over their bounds, first stop at the top edge.
// The stops sit at 0.0, 0.01, 0.2 and 0.99 (single-precision values); below the last stop the
// last colour continues to the bottom edge.

#include <QColor>
#include <QRectF>

#include <array>

class QPainter;

class QVBackgroundGradient {
public:
    using Stops = std::array<QColor, 4>;

    // One grey level (0-255) at one alpha (0-1) for all four stops.
    static Stops uniform(int grey, qreal alpha);
    static void paint(QPainter &painter, const QRectF &bounds, const Stops &colours);

private:
    QVBackgroundGradient() = delete;
};
