/*
 * Paints a translucent grey gradient over the widget's whole area.
 */
#include "QVNegativeToolbar.h"

#include "QVBackgroundGradient.h"
#include "QVVibrance.h"

#include <QPainter>

QVNegativeToolbar::QVNegativeToolbar(QWidget *parent) : QWidget(parent) {}
QVNegativeToolbar::~QVNegativeToolbar() = default;

bool QVNegativeToolbar::allowsVibrancy() const
{
    return QVVibrance::platformAllowsVibrancy(this);
}

void QVNegativeToolbar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Levels are out of 255 at half opacity: 56 becomes about 0.22 and 36 about 0.14, so the last
    // stop is clearly darker than the first three.
    auto grey = [](int level) { return QColor::fromRgbF(level / 255.0f, level / 255.0f, level / 255.0f, 0.5f); };
    QPainter painter(this);
    QVBackgroundGradient::paint(painter, rect(), {grey(56), grey(55), grey(54), grey(36)});
}
