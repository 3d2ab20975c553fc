#include "QVSidebarBackground.h"

#include "Appearance.h"

#include <QPainter>

QVSidebarBackground::QVSidebarBackground(QWidget *parent) : QWidget(parent) {}

QVSidebarBackground::~QVSidebarBackground() = default;

QColor QVSidebarBackground::fillColor(bool vibrantDark)
{
    QColor color = vibrantDark ? QColor(1, 1, 1) : QColor(255, 255, 255);
    color.setAlphaF(vibrantDark ? 0.4f : 0.3f);
    return color;
}

void QVSidebarBackground::paintEvent(QPaintEvent *)
{
    // The view's own picture is the translucent colour alone, laid over what is behind it.
    QPainter painter(this);
    painter.fillRect(rect(), fillColor(platform::isVibrantDark(this)));
}
