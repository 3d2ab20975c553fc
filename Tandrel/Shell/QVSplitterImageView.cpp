/*
 * Holds one pixmap and paints it centred, shrinking it when it is larger than the widget.
 */
#include "QVSplitterImageView.h"

#include "Resources.h"

#include <QPainter>

QVSplitterImageView::QVSplitterImageView(QWidget *parent)
    : QWidget(parent)
{
}

QVSplitterImageView::~QVSplitterImageView() = default;

void QVSplitterImageView::setImageName(const QString &name)
{
    m_imageName = name;
    setImage(platform::bundleImage(platform::kMainBundlePrefix, name));
}

void QVSplitterImageView::setImage(const QPixmap &image)
{
    m_image = image;
    // The size hint depends on the picture, so the layout has to be told as well as the painter.
    updateGeometry();
    update();
}

QSize QVSplitterImageView::sizeHint() const
{
    return m_image.isNull() ? QSize(64, 64) : m_image.deviceIndependentSize().toSize();
}

void QVSplitterImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QSizeF size = m_image.deviceIndependentSize();
    const QSizeF bounds(this->size());
    // A 200 by 100 picture in a 100 by 100 widget becomes 100 by 50 and is drawn 25 down from the
    // top.
    if (size.width() > bounds.width() || size.height() > bounds.height())
        size.scale(bounds, Qt::KeepAspectRatio);
    const QRectF target(QPointF((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2), size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rectangle is in device pixels, while the target is in logical units.
    painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
}
