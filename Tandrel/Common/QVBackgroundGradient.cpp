/*
 * Fills a rectangle with a vertical gradient whose four positions are fixed and whose colours come
 * from the caller.
 */
#include "QVBackgroundGradient.h"

#include <QLinearGradient>
#include <QPainter>

QVBackgroundGradient::Stops QVBackgroundGradient::uniform(int grey, qreal alpha)
{
    // Dividing by a float keeps the fraction: 44 becomes about 0.173, where integer division would
    // give 0.
    const QColor colour = QColor::fromRgbF(grey / 255.0f, grey / 255.0f, grey / 255.0f, alpha);
    return {colour, colour, colour, colour};
}

void QVBackgroundGradient::paint(QPainter &painter, const QRectF &bounds, const Stops &colours)
{
    static constexpr float kLocations[] = {0.0f, 0.01f, 0.2f, 0.99f};
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    for (size_t i = 0; i < colours.size(); ++i)
        gradient.setColorAt(qreal(kLocations[i]), colours[i]);
    gradient.setSpread(QGradient::PadSpread);
    painter.fillRect(bounds, gradient);
}
