#include "BackgroundWindowMover.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

BackgroundWindowMover *BackgroundWindowMover::install(QWidget *window)
{
    if (!window)
        return nullptr;
    if (auto *existing = window->findChild<BackgroundWindowMover *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new BackgroundWindowMover(window);
}

BackgroundWindowMover::BackgroundWindowMover(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool BackgroundWindowMover::eventFilter(QObject *watched, QEvent *event)
{
    // Presses that a child ignored come up to the window as the same event, so the filter on
    // the window sees exactly the background presses.
    if (watched == m_window && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton && m_window->windowHandle()) {
            const bool started = m_window->windowHandle()->startSystemMove();
            Q_EMIT moveRequested(started);
            return started;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
