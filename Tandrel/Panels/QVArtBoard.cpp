#include "QVArtBoard.h"

#include <QPainter>

QVArtBoard::QVArtBoard(QWidget *parent) : QWidget(parent) {}

void QVArtBoard::drawArtboard(QPainter &painter)
{
    painter.save();
    QPen pen(QColor(150, 150, 150));
    pen.setWidthF(1.0);
    pen.setCosmetic(false);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(25.5, 25.5, 461, 461));
    // The origins differ by one on purpose: the inner square sits one point higher.
    painter.drawRect(QRectF(51.5, 52.5, 408, 408));
    painter.drawLine(QPointF(0, 256.5), QPointF(80, 256.5));
    painter.drawLine(QPointF(432, 256.5), QPointF(512, 256.5));
    painter.drawLine(QPointF(255.5, 0), QPointF(255.5, 80));
    painter.drawLine(QPointF(255.5, 432), QPointF(255.5, 512));
    painter.drawRect(QRectF(0.5, 0.5, 511, 511));
    painter.restore();
}

void QVArtBoard::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The guide's numbers are y-up, origin at the bottom left.
    painter.translate(0, height());
    painter.scale(1, -1);
    drawArtboard(painter);
}
