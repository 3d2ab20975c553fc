/*
 * Runs the bar by handing values to one cached layer and letting a timer mark the other. A value
 * or tick only requests a repaint; paintEvent then has both layers draw into an offscreen canvas,
 * cuts that to the capsule and copies it to the widget. The layers must exist before any setter
 * runs, since the setters pass values straight on to them.
 */
#include "QVProgressIndicator.h"

#include "QVProgressLayer.h"
#include "QVProgressingStripLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

// Fifty stripe steps a second.
constexpr int kAnimationIntervalMs = 20;

} // namespace

QVProgressIndicator::QVProgressIndicator(QWidget *parent)
    : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("animationTimer"));
    m_timer->setInterval(kAnimationIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &QVProgressIndicator::animationTimer);
    // Layers come first because the setters dereference them, and the maximum precedes the value
    // because the value layer refuses values above its maximum.
    buildLayers();
    setMaxValue(100);
    setDoubleValue(0);
    setMinValue(0);
    // The setters just called raised these flags; clearing them lets awakeFromNib() count only
    // what was set after construction.
    m_minSet = m_maxSet = m_valueSet = false;
}

// Defaulted here, where the layer types are complete, because the unique_ptr members must delete
// them.
QVProgressIndicator::~QVProgressIndicator() = default;

void QVProgressIndicator::awakeFromNib()
{
    // Writes the members directly, so the flags stay as they are. A form that sets only the
    // maximum to 50 keeps 50, while an unset maximum drops from the constructor's 100 to 0.
    if (!m_minSet)
        m_minValue = 0;
    if (!m_maxSet)
        m_maxValue = 0;
    if (!m_valueSet)
        m_doubleValue = 0;
    buildLayers();
    update();
}

void QVProgressIndicator::buildLayers()
{
    // Assigning destroys the previous layers, so pointers taken earlier from valueLayer() or
    // stripeLayer() dangle, and the stripe phase restarts at 0.
    m_valueLayer = std::make_unique<QVProgressLayer>();
    m_stripeLayer = std::make_unique<QVProgressingStripLayer>();
    m_contentsScale = 0; // set on the new layers at the next paint
}

double QVProgressIndicator::minValue() const { return m_minValue; }
double QVProgressIndicator::maxValue() const { return m_maxValue; }
double QVProgressIndicator::doubleValue() const { return m_doubleValue; }

void QVProgressIndicator::setMinValue(double value)
{
    m_minValue = value;
    m_minSet = true;
    m_valueLayer->setMinValue(value);
}

void QVProgressIndicator::setMaxValue(double value)
{
    m_maxValue = value;
    m_maxSet = true;
    m_valueLayer->setMaxValue(value);
}

void QVProgressIndicator::setDoubleValue(double value)
{
    m_doubleValue = value;
    m_valueSet = true;
    // A refused value leaves the picture unchanged, so no repaint is requested.
    if (m_valueLayer->setDoubleValue(value))
        update();
}

void QVProgressIndicator::startAnimation()
{
    setDoubleValue(m_maxValue);
    m_animating = true;
    // A start while hidden only records the state, and showEvent() starts the timer later. Without
    // the isActive() check, a second start would restart the current interval.
    if (isVisible() && !m_timer->isActive())
        m_timer->start();
}

void QVProgressIndicator::stopAnimation()
{
    m_animating = false;
    m_timer->stop();
}

bool QVProgressIndicator::isAnimating() const { return m_animating; }

void QVProgressIndicator::animationTimer()
{
    // Only the stripes are marked, so the value layer reuses its picture. The phase moves in the
    // drawing, so ticks merged into one paint advance it by one step.
    m_stripeLayer->setNeedsDisplay();
    update();
}

void QVProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_animating && !m_timer->isActive())
        m_timer->start();
}

void QVProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nobody sees the stripes move; resumed by showEvent.
    m_timer->stop();
}

void QVProgressIndicator::applyContentsScale(qreal scale)
{
    m_contentsScale = scale;
    m_valueLayer->setContentsScale(scale);
    m_stripeLayer->setContentsScale(scale);
    // The stripe layer needs no mark: draw() compares its picture's pixel ratio with the new scale
    // and redraws it.
    m_valueLayer->setNeedsDisplay();
}

void QVProgressIndicator::paintEvent(QPaintEvent *)
{
    const qreal scale = devicePixelRatioF();
    if (scale != m_contentsScale)
        applyContentsScale(scale);
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    if (pixels.isEmpty())
        return;

    // Clearing needs a canvas of its own; done directly on the widget it would also erase the
    // background behind the bar.
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    {
        QPainter layers(&canvas);
        const QRectF frame(rect());
        m_valueLayer->draw(layers, frame);
        m_stripeLayer->draw(layers, frame);
        // Mask the layers to the capsule: clear everything outside it (the antialiased edge
        // clears in part).
        QPainterPath outside;
        // With odd-even filling, the capsule inside the rectangle counts as a hole, so just the
        // corners outside it are filled.
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(frame);
        const qreal radius = height() / 2.0;
        outside.addRoundedRect(frame, radius, radius);
        layers.setRenderHint(QPainter::Antialiasing);
        layers.setCompositionMode(QPainter::CompositionMode_Clear);
        layers.fillPath(outside, Qt::black);
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), canvas);
}
