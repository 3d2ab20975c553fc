/*
 * Lays an even, translucent grey over the whole widget by giving the gradient four equal colours.
 */
#include "QVDarkTexturedView.h"

#include "QVBackgroundGradient.h"

#include <QPainter>

QVDarkTexturedView::QVDarkTexturedView(QWidget *parent) : QWidget(parent) {}
QVDarkTexturedView::~QVDarkTexturedView() = default;

bool QVDarkTexturedView::allowsVibrancy() const
{
    return false;
}

void QVDarkTexturedView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // At alpha 0.4, 60 % of what lies beneath still shows.
    QVBackgroundGradient::paint(painter, rect(), QVBackgroundGradient::uniform(44, 0.4));
}
