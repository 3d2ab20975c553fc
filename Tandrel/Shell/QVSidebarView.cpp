/*
 * Paints one uniform translucent veil over the whole widget and reports itself as never vibrant.
 */
#include "QVSidebarView.h"

#include "QVBackgroundGradient.h"

#include <QPainter>

QVSidebarView::QVSidebarView(QWidget *parent) : QWidget(parent) {}
QVSidebarView::~QVSidebarView() = default;

bool QVSidebarView::allowsVibrancy() const
{
    return false;
}

void QVSidebarView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QVBackgroundGradient::paint(painter, rect(), QVBackgroundGradient::uniform(1, 0.4));
}
