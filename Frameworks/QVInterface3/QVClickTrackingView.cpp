#include "QVClickTrackingView.h"

#include "QVAccessibleControl.h"

#include <QEnterEvent>
#include <QMouseEvent>

void QVClickTrackingView::setState(int state)
{
    m_state = state;
    update();
    QVAccessibleControl::notifyStateChanged(this);
}

bool QVClickTrackingView::event(QEvent *event)
{
    // Qt hands a disabled widget's mouse presses on to its parent; a disabled button takes them
    // and does nothing with them.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (!isEnabled()) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool QVClickTrackingView::overView(const QPointF &pos) const
{
    // A point over a child widget counts as outside, so releasing there cancels the click.
    return rect().contains(pos.toPoint()) && !childAt(pos.toPoint());
}

void QVClickTrackingView::mousePressEvent(QMouseEvent *event)
{
    // Accepted before the checks, so a press with another button does not travel on to the parent
    // widget.
    event->accept();
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    m_tracking = true;
    m_pressed = true;
    update();
}

void QVClickTrackingView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking || !isEnabled())
        return;
    const bool inside = overView(event->position());
    // Repaints only when the pointer crosses the edge.
    if (inside != m_pressed) {
        m_pressed = inside;
        update();
    }
}

void QVClickTrackingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    if (!isEnabled())
        return;
    m_pressed = false;
    if (!overView(event->position())) {
        update();
        return;
    }
    m_state = m_state == 1 ? 0 : 1;
    update();
    QVAccessibleControl::notifyStateChanged(this);
    // Without a receiver the click only toggles: there is nothing to hand the event to.
    m_lastEvent = event;
    sendAction();
    m_lastEvent = nullptr;
}

void QVClickTrackingView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!isEnabled())
        return;
    m_hover = true;
    update();
}

void QVClickTrackingView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!isEnabled())
        return;
    m_hover = false;
    update();
}

void QVClickTrackingView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A press in progress ends with the disabling; the inactive look shows at once.
        if (!isEnabled()) {
            m_tracking = false;
            m_pressed = false;
        }
        update();
    }
    QWidget::changeEvent(event);
}
