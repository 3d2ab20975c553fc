/*
 * Paints a widget's background and border inside one outline and decides whether a mouse press
 * stays with the view. Each paint runs from paintEvent() through drawBorder(), which builds the
 * outline from the current size and corner settings, clips to it, has drawBackground() fill it and
 * then strokes the border on top. Nothing is cached between paints, so stored settings take effect
 * at the next one.
 */
#include "QVWorkspaceView.h"

#include "QVLayer.h"

#include <QMouseEvent>
#include <QPainter>

QVWorkspaceView::QVWorkspaceView(QWidget *parent) : QWidget(parent) {}

QVWorkspaceView::~QVWorkspaceView() = default;

QColor QVWorkspaceView::backgroundColor() const
{
    return m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::transparent);
}

void QVWorkspaceView::setIsCanMove(bool canMove)
{
    // Both fields are written, but presses are decided by m_mouseBehavior alone.
    m_isCanMove = canMove;
    m_mouseBehavior = canMove ? 1 : 0;
}

QPainterPath QVWorkspaceView::borderPath(const QSizeF &size, unsigned cornerPosition, qreal radius)
{
    // Written as the design gives it, from the lower left corner up the left edge, y up.
    const qreal w = size.width(), h = size.height(), r = radius;
    // Flips y into widget coordinates: with h = 100, up(0, 0) is (0, 100), the lower left corner
    // on screen.
    const auto up = [h](qreal x, qreal y) { return QPointF(x, h - y); };
    QPainterPath path;
    if (cornerPosition & LowerLeft) {
        path.moveTo(up(r, 0));
        QVLayer::arcToPoint(path, up(0, 0), up(0, r), r);
    } else {
        path.moveTo(up(0, 0));
    }
    if (cornerPosition & UpperLeft) {
        // The edge stops r short of the corner, where the arc begins: h = 100 and r = 10 give (0,
        // 10) on screen.
        path.lineTo(up(0, h - r));
        QVLayer::arcToPoint(path, up(0, h), up(r, h), r);
    } else {
        path.lineTo(up(0, h));
    }
    if (cornerPosition & UpperRight) {
        path.lineTo(up(w - r, h));
        QVLayer::arcToPoint(path, up(w, h), up(w, h - r), r);
    } else {
        path.lineTo(up(w, h));
    }
    if (cornerPosition & LowerRight) {
        path.lineTo(up(w, r));
        QVLayer::arcToPoint(path, up(w, 0), up(w - r, 0), r);
    } else {
        path.lineTo(up(w, 0));
    }
    // Draws the bottom edge back to the starting point, which is (r, 0) when the lower left corner
    // is rounded.
    path.closeSubpath();
    return path;
}

void QVWorkspaceView::drawBackground(QPainter &painter) const
{
    switch (m_backgroundMode) {
    case ColorBackground:
        painter.fillRect(rect(), backgroundColor());
        break;
    case PatternBackground:
        if (!m_patternImage.isNull()) {
            // Tiles start at the lower left corner.
            painter.setBrushOrigin(0, height());
            painter.fillRect(rect(), QBrush(m_patternImage));
        }
        break;
    case ImageBackground:
        if (!m_backgroundImage.isNull())
            painter.drawPixmap(QRectF(rect()), m_backgroundImage, QRectF(m_backgroundImage.rect()));
        break;
    default:
        break;
    }
}

void QVWorkspaceView::drawBorder(QPainter &painter)
{
    const QPainterPath path = borderPath(size(), m_cornerPosition, m_cornerRadius);
    // The clip must precede the fill, which covers the full rectangle; it ends with paintEvent()'s
    // local painter.
    painter.setClipPath(path);
    drawBackground(painter);
    if (m_borderLineWidth == 0)
        return;
    if (!m_borderColor.isValid())
        m_borderColor = QColor(0, 0, 0);
    QPen pen(m_borderColor, m_borderLineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(path, pen);
}

void QVWorkspaceView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawBorder(painter);
}

void QVWorkspaceView::mousePressEvent(QMouseEvent *event)
{
    // QWidget's handler ignores the press, so Qt offers it to the parent; accepting it stops it
    // here.
    if (mouseDownCanMoveWindow())
        QWidget::mousePressEvent(event); // ignored: up to the window
    else
        event->accept();
}
