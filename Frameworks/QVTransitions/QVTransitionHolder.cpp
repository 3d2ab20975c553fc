/*
 * Takes a view in as its child and sizes it either through a layout or, when a height of 0 or more
 * is given, by hand on every resize. Both releasing and placing first check that the view is still
 * a child here, so one that has moved elsewhere is left alone.
 */
#include "QVTransitionHolder.h"

#include <QResizeEvent>
#include <QVBoxLayout>

QVTransitionHolder::QVTransitionHolder(QWidget *view, QWidget *host, int topPinnedHeight)
    : QWidget(host), m_view(view), m_topPinnedHeight(topPinnedHeight)
{
    // Not shown until the swap puts it in place; a hidden child is no content of the host.
    hide();
    if (m_topPinnedHeight < 0) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(view);
    } else {
        view->setParent(this);
        placeTopPinnedView();
    }
    view->show();
}

QWidget *QVTransitionHolder::view() const
{
    return m_view;
}

void QVTransitionHolder::releaseView()
{
    if (m_view && m_view->parentWidget() == this) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
}

void QVTransitionHolder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_topPinnedHeight >= 0)
        placeTopPinnedView();
}

void QVTransitionHolder::placeTopPinnedView()
{
    if (!m_view || m_view->parentWidget() != this)
        return;
    // With a requested height of 300 and a view maximum of 200, the view gets 200.
    const int height = qBound(m_view->minimumHeight(), m_topPinnedHeight, m_view->maximumHeight());
    m_view->setGeometry(0, 0, width(), height);
}
