/*
 * Draws a still picture of a slider from rectangles that depend only on the view's size. The
 * painting order matters: the track comes first, then the knob's rim, then the knob, each covering
 * part of what lies below.
 */
#include "QVSlider.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A rectangle given y-up in a view `height` high, in the widget's y-down coordinates.
QRectF fromYUp(qreal x, qreal y, qreal w, qreal h, qreal height)
{
    // The y-up bottom edge becomes a y-down top edge: y = 2 and h = 5 in a view 24 high give a top
    // of 24 - 2 - 5 = 17.
    return QRectF(x, height - y - h, w, h);
}

void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

QColor trackGrey() { return QColor(190, 190, 190); }

} // namespace

QVSlider::QVSlider(QWidget *parent) : QWidget(parent) {}

QVSlider::~QVSlider() = default;

QRectF QVSlider::sliderLineRect(const QSizeF &size)
{
    const qreal h = size.height();
    return fromYUp(10, (h - 3) / 2, size.width() - 20, 3, h);
}

QRectF QVSlider::sliderKnobRimRect(const QSizeF &size)
{
    const qreal h = size.height();
    // The rim spans x = 39.5 to 55.5 and the knob 40 to 55, so half a point of rim shows at each
    // side.
    return fromYUp(39.5, (h - 15 + 0.5) / 2, 16, 16, h);
}

QRectF QVSlider::sliderKnobRect(const QSizeF &size)
{
    const qreal h = size.height();
    return fromYUp(40, (h - 15) / 2, 15, 15, h);
}

void QVSlider::drawSliderLine(QPainter &painter) const
{
    fillRounded(painter, sliderLineRect(size()), 1.5, trackGrey());
}

void QVSlider::drawSliderKnob(QPainter &painter) const
{
    QColor rim(54, 54, 54);
    rim.setAlphaF(0.8f);
    fillRounded(painter, sliderKnobRimRect(size()), 8, rim);
    fillRounded(painter, sliderKnobRect(size()), 7.5, trackGrey());
}

void QVSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSliderLine(painter);
    drawSliderKnob(painter);
}
