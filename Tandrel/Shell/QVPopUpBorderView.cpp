/*
 * Draws one bundled image as a border, looking it up again on every paint, so no pixmap is kept
 * between paints.
 */
#include "QVPopUpBorderView.h"

#include "QVVibrance.h"

#include "Resources.h"

#include <QPainter>

QVPopUpBorderView::QVPopUpBorderView(QWidget *parent) : QWidget(parent) {}
QVPopUpBorderView::~QVPopUpBorderView() = default;

bool QVPopUpBorderView::allowsVibrancy() const
{
    return QVVibrance::platformAllowsVibrancy(this);
}

void QVPopUpBorderView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const QPixmap border = platform::bundleImage(platform::kMainBundlePrefix,
                                                 QStringLiteral("popUpBorderSet"));
    if (border.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The source rectangle is the whole pixmap in its own pixels, the target the widget's logical
    // size, so proportions are not preserved.
    painter.drawPixmap(QRectF(rect()), border, QRectF(border.rect()));
}
