#include "QVDocumentWindow.h"

#include "QVDocumentWindowDelegate.h"

#include "Defaults.h"
#include "PopupPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

Q_LOGGING_CATEGORY(lcDocumentWindow, "tandrel.shell.window")

namespace {

// The first window: large enough for the source-image view and the target tabs side by side.
constexpr QSize kDefaultSize(760, 560);
constexpr QSize kMinimumSize(600, 440);
// A stored frame larger than this is not ours.
constexpr int kMaximumExtent = 16384;

QString frameString(const QRect &frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// "x y width height", each an integer; anything else is no frame.
QRect parseFrame(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return QRect();
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok);
        if (!ok || qAbs(values[i]) > kMaximumExtent)
            return QRect();
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace

QVDocumentWindow::QVDocumentWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(kIdentifier);
    // The desktop draws the title bar; it shows the application's name, which is how the
    // window is found among others in the task bar.
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setPalette(vibrantDarkPalette());
    setAutoFillBackground(true);
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
}

QVDocumentWindow::~QVDocumentWindow() = default;

QString QVDocumentWindow::appearance() const
{
    return kVibrantDark;
}

void QVDocumentWindow::setDocumentWindowDelegate(QVDocumentWindowDelegate *delegate)
{
    m_delegate = delegate;
}

QVDocumentWindowDelegate *QVDocumentWindow::documentWindowDelegate() const
{
    return m_delegate;
}

void QVDocumentWindow::performClose(QObject *)
{
    if (!m_delegate || !m_delegate->documentWindowShouldClose())
        return;
    m_closeApproved = true;
    close();
    m_closeApproved = false;
}

void QVDocumentWindow::closeEvent(QCloseEvent *event)
{
    // The title bar's close button arrives here directly: it takes the same road as the Close
    // command, so that it too closes a tab while tabs are open.
    const bool approved = m_closeApproved || (m_delegate && m_delegate->documentWindowShouldClose());
    if (!approved) {
        event->ignore();
        return;
    }
    saveFrame();
    event->accept();
    Q_EMIT windowWillClose();
}

void QVDocumentWindow::setContentMinimumSize(const QSize &size)
{
    if (QWidget *content = centralWidget())
        content->setMinimumSize(size.expandedTo(QSize(0, 0)));
    const QSize minimum = kMinimumSize.expandedTo(minimumSizeHint());
    if (isVisible() && !isMaximized() && !isFullScreen()
        && (minimum.width() > width() || minimum.height() > height()))
        m_keepFrameOnScreen = true;
    setMinimumSize(minimum);
    keepFrameOnScreen();
}

void QVDocumentWindow::keepFrameOnScreen()
{
    // Once the window is shown at its new size, the frame goes where it was meant to be, moved
    // onto its screen where it would reach past an edge. The window system may hand the size
    // and the window manager's frame over later (to moveEvent, resizeEvent): until the frame
    // differs from the content, the fit is done again with each. (Before the window is shown,
    // some window systems place the content rather than the frame at the position asked for.)
    if (!m_keepFrameOnScreen || !isVisible() || width() < minimumWidth() || height() < minimumHeight())
        return;
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect frame = frameGeometry();
    const QRect meant(m_frameCorner.value_or(frame.topLeft()), frame.size());
    if (frame != geometry()) {
        m_keepFrameOnScreen = false;
        m_frameCorner.reset();
    }
    const QPoint corner = platform::movedInside(meant, screen->availableGeometry()).topLeft();
    if (corner != frame.topLeft())
        move(corner);
}

void QVDocumentWindow::setFrameAutosaveName(const QString &name)
{
    m_frameAutosaveName = name;
    if (!name.isEmpty() && !restoreFrame() && isVisible())
        saveFrame();
}

QString QVDocumentWindow::frameAutosaveName() const
{
    return m_frameAutosaveName;
}

void QVDocumentWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    keepFrameOnScreen();
}

void QVDocumentWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    keepFrameOnScreen();
    if (isVisible())
        saveFrame();
}

void QVDocumentWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    keepFrameOnScreen();
    if (isVisible())
        saveFrame();
}

void QVDocumentWindow::mousePressEvent(QMouseEvent *event)
{
    // A press on the background (no control took it) moves the window, as a press on the title
    // bar does.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}

void QVDocumentWindow::saveFrame() const
{
    if (m_frameAutosaveName.isEmpty())
        return;
    // The normal frame, also while maximised, so that the window comes back at its own size.
    const QRect content = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    if (!content.isValid())
        return;
    // Kept: where the window manager shows the frame (its top left corner, title bar included)
    // and the size of the content in it. The content's own position would put the title bar of
    // a window kept at the top of the screen above the screen at the next launch, wherever the
    // window manager places a window by its content.
    const QPoint frameOffset = frameGeometry().topLeft() - geometry().topLeft();
    platform::Defaults::standard().setString(frameString(QRect(content.topLeft() + frameOffset, content.size())),
                                             m_frameAutosaveName);
}

bool QVDocumentWindow::restoreFrame()
{
    const QRect stored = parseFrame(platform::Defaults::standard().stringForKey(m_frameAutosaveName));
    if (stored.width() < minimumWidth() || stored.height() < minimumHeight())
        return false;
    // A frame on no screen any more (a monitor that has gone) is not restored.
    const QScreen *home = nullptr;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect visible = screen->availableGeometry().intersected(stored);
        if (visible.width() >= 50 && visible.height() >= 50) {
            home = screen;
            break;
        }
    }
    if (!home) {
        qCDebug(lcDocumentWindow, "stored frame %s is on no screen", qPrintable(frameString(stored)));
        return false;
    }
    // On the screen, so that the title bar is never above its top or beyond its left edge (a
    // frame kept by another window manager, or an older version that kept the content's
    // position, or larger than the screen is now).
    resize(stored.size());
    // move() places the frame (title bar included), as the window manager shows it. Its edges
    // are known once it is shown; then it is fitted again.
    m_frameCorner = platform::movedInside(stored, home->availableGeometry()).topLeft();
    move(*m_frameCorner);
    m_keepFrameOnScreen = true;
    return true;
}

QPalette QVDocumentWindow::vibrantDarkPalette()
{
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2d);
    const QColor base(0x1f, 0x1f, 0x21);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor dimmed(0x80, 0x80, 0x84);
    const QColor button(0x3a, 0x3a, 0x3d);
    const QColor highlight(0x2f, 0x7c, 0xf6);

    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window.lighter(110));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, dimmed);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight.lighter(130));
    palette.setColor(QPalette::Light, button.lighter(150));
    palette.setColor(QPalette::Midlight, button.lighter(125));
    palette.setColor(QPalette::Mid, button.darker(130));
    palette.setColor(QPalette::Dark, button.darker(160));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, button);
    // No etched shadow under disabled text: it reads as a second, blurred copy on a dark ground.
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    return palette;
}
