/*
 * Gives the shared value bar a level layer and paints that layer alone through the capsule mask.
 */
#include "QVLevelIndex.h"

#include "QVLevelLayer.h"

#include <QPainter>

QVLevelIndex::QVLevelIndex(QWidget *parent) : QVValueBarView(parent)
{
    setUpValues();
}

QVLevelIndex::~QVLevelIndex() = default;

QVLevelLayer *QVLevelIndex::valueLayer() const
{
    // The unchecked cast relies on makeValueLayer() returning a QVLevelLayer; change both
    // together.
    return static_cast<QVLevelLayer *>(QVValueBarView::valueLayer());
}

std::unique_ptr<QVValueLayer> QVLevelIndex::makeValueLayer() const
{
    return std::make_unique<QVLevelLayer>();
}

void QVLevelIndex::paintEvent(QPaintEvent *)
{
    syncContentsScale();
    QPainter painter(this);
    drawMaskedLayers(painter, QRectF(rect()), height() / 2.0, {valueLayer()});
}
