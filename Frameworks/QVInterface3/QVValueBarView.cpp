/*
 * Holds a bar's range and value, passes them to a replaceable value layer, and composes layers
 * offscreen to round their corners. The setters use m_valueLayer without a check, so a subclass's
 * constructor must run setUpValues() before anything else sets a value; the base constructor
 * cannot, as the layer comes from a pure virtual. m_animating records the wish to animate, apart
 * from whether the timer is running.
 */
#include "QVValueBarView.h"

#include "QVAccessibleControl.h"
#include "QVValueLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

// Fifty ticks a second.
constexpr int kAnimationIntervalMs = 20;

} // namespace

QVValueBarView::QVValueBarView(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("animationTimer"));
    m_timer->setInterval(kAnimationIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { animationTimer(); });
}

QVValueBarView::~QVValueBarView() = default;

void QVValueBarView::setUpValues()
{
    makeLayers();
    setMaxValue(100);
    setDoubleValue(0);
    setMinValue(0);
    // The setters above raised these flags; left up, they would make awakeFromNib() keep the
    // starting values as if a form had set them.
    m_minSet = m_maxSet = m_valueSet = false;
}

void QVValueBarView::makeLayers()
{
    m_valueLayer = makeValueLayer();
    buildLayers();
    m_contentsScale = 0; // set on the new layers at the next paint
}

void QVValueBarView::awakeFromNib()
{
    // Writing the members directly leaves the flags down, so a repeated call still treats these
    // values as unset.
    if (!m_minSet)
        m_minValue = 0;
    if (!m_maxSet)
        m_maxValue = 0;
    if (!m_valueSet)
        m_doubleValue = 0;
    makeLayers();
    update();
}

void QVValueBarView::setMinValue(double value)
{
    m_minValue = value;
    m_minSet = true;
    m_valueLayer->setMinValue(value);
}

void QVValueBarView::setMaxValue(double value)
{
    m_maxValue = value;
    m_maxSet = true;
    m_valueLayer->setMaxValue(value);
}

void QVValueBarView::setDoubleValue(double value)
{
    m_doubleValue = value;
    m_valueSet = true;
    QVAccessibleControl::notifyValueChanged(this, value);
    // The layer's answer decides the repaint; a refused value has by now been stored and announced
    // to accessibility all the same.
    if (m_valueLayer->setDoubleValue(value))
        update();
}

void QVValueBarView::startAnimation()
{
    setDoubleValue(m_maxValue);
    m_animating = true;
    // A hidden bar only keeps the flag, and showEvent() starts the timer later.
    if (isVisible() && !m_timer->isActive())
        m_timer->start();
}

void QVValueBarView::stopAnimation()
{
    m_animating = false;
    m_timer->stop();
}

void QVValueBarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_animating && !m_timer->isActive())
        m_timer->start();
}

void QVValueBarView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nobody sees the ticks; resumed by showEvent.
    m_timer->stop();
}

void QVValueBarView::applyContentsScale(qreal scale)
{
    m_contentsScale = scale;
    m_valueLayer->setContentsScale(scale);
    m_valueLayer->setNeedsDisplay();
}

void QVValueBarView::syncContentsScale()
{
    const qreal scale = devicePixelRatioF();
    // makeLayers() resets m_contentsScale to 0, which no real ratio equals, so new layers get
    // their scale even on an unchanged screen.
    if (scale != m_contentsScale)
        applyContentsScale(scale);
}

void QVValueBarView::drawMaskedLayers(QPainter &painter, const QRectF &frame, qreal radius,
                                      std::initializer_list<QVLayer *> layers) const
{
    const qreal scale = m_contentsScale > 0 ? m_contentsScale : devicePixelRatioF();
    // A frame of 100 by 8 at scale 2 needs 200 by 16 pixels, while the canvas's ratio lets layers
    // go on drawing in 100 by 8 coordinates.
    const QSize pixels = (frame.size() * scale).toSize();
    if (pixels.isEmpty())
        return;

    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    {
        // Clearing happens on this separate canvas because on the widget itself it would also
        // erase what was painted behind the bar.
        QPainter composed(&canvas);
        const QRectF local(QPointF(0, 0), frame.size());
        for (QVLayer *layer : layers)
            layer->draw(composed, local);
        QPainterPath outside;
        // With odd-even filling, points inside both shapes count as outside the path, which leaves
        // just the corners to clear.
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(local);
        outside.addRoundedRect(local, radius, radius);
        composed.setRenderHint(QPainter::Antialiasing);
        // Clear mode ignores the brush's colour; only the coverage of the fill counts.
        composed.setCompositionMode(QPainter::CompositionMode_Clear);
        composed.fillPath(outside, Qt::black);
    }
    painter.drawImage(frame.topLeft(), canvas);
}
