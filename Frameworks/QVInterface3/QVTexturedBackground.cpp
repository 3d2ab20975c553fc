#include "QVTexturedBackground.h"

#include "Appearance.h"

#include <QPainter>

QVTexturedBackground::QVTexturedBackground(QWidget *parent) : QWidget(parent) {}

QVTexturedBackground::~QVTexturedBackground() = default;

QColor QVTexturedBackground::fillColor(bool vibrantDark)
{
    QColor color = vibrantDark ? QColor(44, 44, 44) : QColor(235, 235, 235);
    color.setAlphaF(0.4f);
    return color;
}

void QVTexturedBackground::paintEvent(QPaintEvent *)
{
    // The view's own picture is the translucent colour alone, laid over what is behind it.
    QPainter painter(this);
    painter.fillRect(rect(), fillColor(platform::isVibrantDark(this)));
}
