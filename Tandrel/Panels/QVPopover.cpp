/*
 * Places a content widget in a popup frame, derives the frame's global rectangle from the anchor,
 * and reports the first hide after each showRelativeTo, which re-arms the signal by clearing
 * m_closed. The content is held by a guarded pointer and detached in the destructor, before
 * QWidget would delete it as a child.
 */
#include "QVPopover.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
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
        m_content->setParent(nullptr);
    }
}

QRect QVPopover::frameRectFor(const QWidget *anchor) const
{
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    if (!anchor)
        return QRect(QPoint(), size);
    const QRect bounds(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QPoint origin(bounds.center().x() - size.width() / 2,
                  m_edge == Edge::Below ? bounds.bottom() + 1 : bounds.top() - size.height());
    const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The upper bound is the last x at which the frame still fits: with an area from 0 to 1919
        // and a width of 200 it is 1720. The inner max keeps the range valid when the frame is
        // wider than the area.
        origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
    }
    return QRect(origin, size);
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
