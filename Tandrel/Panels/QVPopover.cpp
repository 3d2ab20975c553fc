/*
 * Wraps a borrowed content widget in a popup frame, places it against an anchor and reports the
 * end of each showing once. showRelativeTo clears the closed flag and hideEvent sets it, so a
 * repeated hide emits nothing.
 */
#include "QVPopover.h"

#include "PopupPlacement.h"

#include <QHideEvent>
#include <QVBoxLayout>

QVPopover::QVPopover(QWidget *content, Edge edge, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_content(content), m_edge(edge)
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    if (content) {
        layout->addWidget(content);
        content->show();
    }
}

QVPopover::~QVPopover()
{
    // A popover closed and reopened in one turn: the content already sits in the new one.
    if (m_content && m_content->parentWidget() == this) {
        m_content->hide();
        // Without this the content would be deleted along with the popover's other children.
        m_content->setParent(nullptr);
    }
}

QRect QVPopover::frameRectFor(const QWidget *anchor) const
{
    // The size comes from the hints because the frame may not have been laid out yet.
    return platform::popupFrame(anchor, sizeHint().expandedTo(minimumSizeHint()),
                                m_edge == Edge::Below ? platform::PopupEdge::Below : platform::PopupEdge::Above);
}

void QVPopover::showRelativeTo(QWidget *anchor)
{
    m_closed = false;
    setGeometry(frameRectFor(anchor));
    show();
}

void QVPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (!m_closed) {
        m_closed = true;
        Q_EMIT didClose();
    }
}
