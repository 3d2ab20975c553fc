/*
 * Turns timer ticks into moving stripes: animationTimer() marks the stripe layer and asks for a
 * repaint, and paintEvent() then draws both layers, the value layer first.
 */
#include "QVProgressIndicator.h"

#include "QVProgressLayer.h"
#include "QVProgressingStripLayer.h"

#include <QPainter>

QVProgressIndicator::QVProgressIndicator(QWidget *parent) : QVValueBarView(parent)
{
    setUpValues();
}

QVProgressIndicator::~QVProgressIndicator() = default;

QVProgressLayer *QVProgressIndicator::valueLayer() const
{
    // The cast relies on makeValueLayer() creating a QVProgressLayer.
    return static_cast<QVProgressLayer *>(QVValueBarView::valueLayer());
}

std::unique_ptr<QVValueLayer> QVProgressIndicator::makeValueLayer() const
{
    return std::make_unique<QVProgressLayer>();
}

void QVProgressIndicator::buildLayers()
{
    m_stripeLayer = std::make_unique<QVProgressingStripLayer>();
}

void QVProgressIndicator::animationTimer()
{
    // Marking the layer is what moves the phase on; update() alone would show the kept picture
    // again.
    m_stripeLayer->setNeedsDisplay();
    update();
}

void QVProgressIndicator::applyContentsScale(qreal scale)
{
    QVValueBarView::applyContentsScale(scale);
    m_stripeLayer->setContentsScale(scale);
}

void QVProgressIndicator::paintEvent(QPaintEvent *)
{
    syncContentsScale();
    QPainter painter(this);
    drawMaskedLayers(painter, QRectF(rect()), height() / 2.0, {valueLayer(), m_stripeLayer.get()});
}
