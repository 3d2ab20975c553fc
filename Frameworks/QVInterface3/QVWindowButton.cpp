#include "QVWindowButton.h"

#include "QVWindowButtonGroup.h"

#include "NotificationCenter.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QWindowStateChangeEvent>

namespace {
// Posted by the alert around its modal run; plain names, shared with the alert.
const QString kModalPanelDidOpen = QStringLiteral("QVApplicationModalPanelDidOpenNotification");
const QString kModalPanelDidClose = QStringLiteral("QVApplicationModalPanelDidCloseNotification");
} // namespace

QVWindowButton *QVWindowButton::windowButtonWithSize(const QSize &size,
                                                     const QString &groupIdentifier,
                                                     QWidget *parent)
{
    return new QVWindowButton(size, groupIdentifier, parent);
}

QVWindowButton::QVWindowButton(const QSize &size, const QString &groupIdentifier, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_groupIdentifier(groupIdentifier)
    , m_group(QVWindowButtonGroup::groupWithIdentifier(groupIdentifier))
{
    setGeometry(QRect(QPoint(0, 0), size));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);

    auto &center = platform::NotificationCenter::defaultCenter();
    m_observerTokens << center.addObserver(
        QVWindowButtonGroupDidUpdateRolloverStateNotification, m_group, this,
        [this](const platform::Notification &) {
            // A count back at 0 means nobody holds a capture any more, this button included
            // (the group was reset on full screen or minimising).
            if (m_group->numberOfCaptures() == 0)
                m_captured = false;
            updateRollOverImage();
        });
    m_observerTokens << center.addObserver(kModalPanelDidOpen, nullptr, this,
                                           [this](const platform::Notification &) {
                                               applicationModalPanelDidOpen();
                                           });
    m_observerTokens << center.addObserver(kModalPanelDidClose, nullptr, this,
                                           [this](const platform::Notification &) {
                                               applicationModalPanelDidClose();
                                           });

    connect(this, &QAbstractButton::clicked, this, [this] {
        performWindowAction();
        Q_EMIT action(this);
    });
}

QVWindowButton::~QVWindowButton()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    for (int token : std::as_const(m_observerTokens))
        center.removeObserver(token);
    // A button destroyed under the pointer gets no leave event; give its capture back.
    if (m_captured) {
        m_captured = false;
        m_group->didReleaseMousePointer();
    }
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_windowHandle)
        m_windowHandle->removeEventFilter(this);
}

QVWindowButtonGroup *QVWindowButton::group() const
{
    return QVWindowButtonGroup::groupWithIdentifier(m_groupIdentifier);
}

void QVWindowButton::setPressedImage(const QPixmap &image)
{
    m_pressedImage = image;
    if (isDown())
        update();
}

void QVWindowButton::reloadImages()
{
    updateImage();
}

void QVWindowButton::updateImage()
{
    if (window()->isActiveWindow())
        updateActiveImage();
    else if (!isEnabled())
        updateActiveImage();
    else
        setShownImage(m_activeNotKeyWindowImage);
}

void QVWindowButton::updateActiveImage()
{
    setShownImage(isEnabled() ? m_activeImage : m_inactiveImage);
}

void QVWindowButton::updateRollOverImage()
{
    if (m_group->shouldDisplayRollOver() && isEnabled())
        setShownImage(m_rolloverImage);
    else
        updateImage();
}

void QVWindowButton::setShownImage(const QPixmap &image)
{
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull())
        return;
    m_image = image;
    update();
}

void QVWindowButton::capturePointer()
{
    if (!m_captured) {
        m_captured = true;
        m_group->didCaptureMousePointer();
    }
    updateRollOverImage();
}

void QVWindowButton::releasePointer()
{
    if (m_captured) {
        m_captured = false;
        m_group->didReleaseMousePointer();
    }
    updateRollOverImage();
}

void QVWindowButton::paintEvent(QPaintEvent *)
{
    const QPixmap &pixmap = isDown() ? m_pressedImage : m_image;
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Logical size, so a 2x image covers the same area as its 1x twin.
    const QSizeF logical = pixmap.deviceIndependentSize();
    const QRectF target(QPointF((width() - logical.width()) / 2.0,
                                (height() - logical.height()) / 2.0),
                        logical);
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

void QVWindowButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    capturePointer();
}

void QVWindowButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // The window's pointer events reach trackPointer() before the widgets' enter and leave:
    // a pointer still within the margin around the button keeps its capture.
    if (!m_pointerInHoverArea)
        releasePointer();
}

QRect QVWindowButton::hoverArea() const
{
    return rect().adjusted(-kHoverMargin, -kHoverMargin, kHoverMargin, kHoverMargin);
}

void QVWindowButton::trackPointer(bool inside)
{
    inside = inside && isVisible();
    m_pointerInHoverArea = inside;
    if (inside && !m_captured)
        capturePointer();
    else if (!inside && m_captured)
        releasePointer();
}

void QVWindowButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // Hiding (also through the window closing, hiding or minimising) sends no leave event
    // when the pointer is over the button; without this the group would stay in rollover.
    m_pointerInHoverArea = false;
    if (m_captured)
        releasePointer();
}

void QVWindowButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    watchWindow();
    watchWindowHandle();
    updateImage();
}

void QVWindowButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        updateImage();
        break;
    default:
        break;
    }
}

bool QVWindowButton::event(QEvent *event)
{
    const bool result = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        watchWindow();
        updateImage();
        break;
    // The window passes its activation on to its visible children as these two events.
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        updateImage();
        break;
    default:
        break;
    }
    return result;
}

void QVWindowButton::watchWindow()
{
    QWidget *top = window();
    if (top == this)
        top = nullptr;
    if (m_window == top)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = top;
    if (m_window)
        m_window->installEventFilter(this);
    watchWindowHandle();
}

void QVWindowButton::watchWindowHandle()
{
    QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
    if (m_windowHandle == handle)
        return;
    if (m_windowHandle)
        m_windowHandle->removeEventFilter(this);
    m_windowHandle = handle;
    if (m_windowHandle)
        m_windowHandle->installEventFilter(this);
}

bool QVWindowButton::eventFilter(QObject *watched, QEvent *event)
{
    // Every pointer move over the window, also over other widgets, decides whether the pointer
    // is in the button's hover area: the button grown by a margin, so that the rollover stays
    // on while the pointer crosses the gap between two buttons of a title bar.
    if (watched == m_windowHandle && m_window) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint inWindow = mouse->position().toPoint();
            trackPointer(hoverArea().contains(mapFrom(m_window, inWindow)));
            break;
        }
        case QEvent::Leave:
            trackPointer(false);
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const Qt::WindowStates before = change->oldState();
        const Qt::WindowStates now = m_window->windowState();
        const bool wasFullScreen = before.testFlag(Qt::WindowFullScreen);
        const bool isFullScreen = now.testFlag(Qt::WindowFullScreen);
        if (wasFullScreen != isFullScreen) {
            m_group->resetMouseCaptures();
            if (isFullScreen && !isHidden()) {
                m_hiddenForFullScreen = true;
                hide();
            } else if (!isFullScreen && m_hiddenForFullScreen) {
                m_hiddenForFullScreen = false;
                show();
            }
        }
        if (!before.testFlag(Qt::WindowMinimized) && now.testFlag(Qt::WindowMinimized))
            m_group->resetMouseCaptures();
    }
    return QAbstractButton::eventFilter(watched, event);
}

void QVWindowButton::applicationModalPanelDidOpen()
{
    // Remember what the caller chose, not what an ancestor imposes.
    if (m_modalDepth++ == 0)
        m_enabledBeforeModal = !testAttribute(Qt::WA_ForceDisabled);
    // The panel blocks this window's pointer events. Qt sends a leave when it opens, but a
    // platform that does not would leave the capture held for the whole run: give it back
    // here; an enter after the panel counts afresh.
    if (m_captured) {
        m_captured = false;
        m_group->didReleaseMousePointer();
    }
    setEnabled(false);
}

void QVWindowButton::applicationModalPanelDidClose()
{
    if (m_modalDepth == 0)
        return; // opened before this button existed: nothing of ours to restore
    if (--m_modalDepth == 0)
        setEnabled(m_enabledBeforeModal);
}

void QVWindowButton::performWindowAction()
{
    QWidget *top = window();
    if (top == this)
        return;
    switch (m_windowAction) {
    case WindowAction::None:
        break;
    case WindowAction::PerformClose:
        top->close();
        break;
    case WindowAction::PerformMiniaturize:
        top->showMinimized();
        break;
    case WindowAction::PerformZoom:
        if (top->isMaximized())
            top->showNormal();
        else
            top->showMaximized();
        break;
    }
}
