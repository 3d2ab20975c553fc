/*
 * Keeps one separator view stretched over the scroll area and on top of its other children.
 * Resizing places it again, an added child makes event() raise it, and scrolling repaints it.
 */
#include "QVTableSeparatorScrollView.h"

#include "QVSeparatorSubview.h"

#include <QChildEvent>
#include <QScrollBar>

QVTableSeparatorScrollView::QVTableSeparatorScrollView(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        // The lambda reads m_separatorView at each scroll, so it follows a replaced separator and
        // skips a deleted one.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (m_separatorView)
                m_separatorView->update();
        });
    }
    setSeparatorView(new QVSeparatorSubview(this));
}

QVTableSeparatorScrollView::~QVTableSeparatorScrollView() = default;

void QVTableSeparatorScrollView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    if (m_separatorView) {
        m_separatorView->setSeparatorColor(color);
        m_separatorView->update();
    }
}

void QVTableSeparatorScrollView::setSeparatorView(QVSeparatorSubview *view)
{
    // Without this return, setting the current view again would delete it and then use it.
    if (view == m_separatorView)
        return;
    delete m_separatorView.data();
    // Stored before setParent(), whose ChildAdded event reaches event(), so that the separator is
    // recognised there as no foreign child.
    m_separatorView = view;
    if (!view)
        return;
    view->setParent(this);
    view->show();
    placeSeparator();
}

void QVTableSeparatorScrollView::placeSeparator()
{
    if (!m_separatorView)
        return;
    m_separatorView->setGeometry(rect());
    m_separatorView->raise();
}

bool QVTableSeparatorScrollView::event(QEvent *event)
{
    // A child added later (a new viewport) would lie above the separator.
    if (event->type() == QEvent::ChildAdded && m_separatorView
        && static_cast<QChildEvent *>(event)->child() != m_separatorView)
        m_separatorView->raise();
    return QScrollArea::event(event);
}

void QVTableSeparatorScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeSeparator();
}
