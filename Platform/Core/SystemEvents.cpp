/*
 * Turns changes of the system clock, changes of the time zone and wake-ups into posts on the
 * default NotificationCenter. One object, created by start() on the application's main thread,
 * listens to a timer descriptor, a file watcher and two D-Bus signals. Clock changes and wake-ups
 * are posted at once, while time-zone hints from files and from D-Bus restart one shared settle
 * timer, whose timeout makes the post. If the clock timer or the system bus is unavailable, the
 * remaining sources still run.
 */
#include "SystemEvents.h"

#include "NotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSystemEvents, "tandrel.platform.systemevents")

namespace platform {

namespace {

QStringList &timeZoneFiles()
{
    static QStringList files{QStringLiteral("/etc/localtime"), QStringLiteral("/etc/timezone")};
    return files;
}

// What the time-zone files say: where each link points and what each file holds. A folder
// event for any other file in /etc leaves it unchanged and posts nothing.
QByteArray timeZoneState(const QStringList &files)
{
    constexpr qint64 kMaxFile = 1 << 20; // zone files are a few kB; never read a huge one
    QByteArray state;
    for (const QString &path : files) {
        const QFileInfo info(path);
        // The link target counts as well as the content, because two zone names can hold identical
        // bytes and relinking between them is still a change.
        state += path.toUtf8() + '\0' + info.symLinkTarget().toUtf8() + '\0';
        QFile file(path);
        // A missing or unreadable file adds no content, so one that later appears with content
        // changes the state.
        if (file.open(QIODevice::ReadOnly))
            state += file.read(kMaxFile);
        state += '\0';
    }
    return state;
}

// Lives in the application's thread, where its slots, watcher and timer run, so its members need
// no lock.
class SystemEventSources : public QObject {
    Q_OBJECT
public:
    explicit SystemEventSources(QObject *parent);
    ~SystemEventSources() override;

    int clockFd() const { return m_clockFd; }

private Q_SLOTS:
    void timedatePropertiesChanged(const QString &interface, const QVariantMap &changed,
                                   const QStringList &invalidated);
    void prepareForSleep(bool sleeping);

private:
    void startClock();
    bool armClock();
    void clockReadable();
    void startTimeZoneFiles();
    void timeZoneFileEvent();

    // -1 while there is no usable timer.
    int m_clockFd = -1;
    QFileSystemWatcher m_watcher;
    QByteArray m_timeZoneState;
    QTimer m_timeZoneSettle; // folds the several events of one change into one post
};

SystemEventSources::SystemEventSources(QObject *parent) : QObject(parent)
{
    m_timeZoneSettle.setSingleShot(true);
    // Starting a running timer restarts it: events at 0 and 150 ms give one post, at about 350 ms.
    m_timeZoneSettle.setInterval(200);
    connect(&m_timeZoneSettle, &QTimer::timeout, this, [] { SystemEvents::timeZoneDidChange(); });

    startClock();
    startTimeZoneFiles();

    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        // Slots are found by their signature text at run time, so a renamed or retyped slot still
        // compiles but no longer receives the signal.
        bus.connect(QStringLiteral("org.freedesktop.timedate1"),
                    QStringLiteral("/org/freedesktop/timedate1"),
                    QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), this,
                    SLOT(timedatePropertiesChanged(QString,QVariantMap,QStringList)));
        bus.connect(QStringLiteral("org.freedesktop.login1"),
                    QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"),
                    QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    } else {
        qCDebug(lcSystemEvents) << "no system bus; no timedated or logind events";
    }
}

SystemEventSources::~SystemEventSources()
{
    if (m_clockFd >= 0)
        ::close(m_clockFd);
}

void SystemEventSources::startClock()
{
    // Non-blocking, so a read with nothing pending returns at once instead of stalling the event
    // loop.
    m_clockFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_clockFd < 0 || !armClock()) {
        qCDebug(lcSystemEvents) << "no clock-change timer:" << qt_error_string(errno);
        if (m_clockFd >= 0)
            ::close(m_clockFd);
        // Keeps the destructor from closing the descriptor a second time.
        m_clockFd = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(m_clockFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SystemEventSources::clockReadable);
}

// The timer itself never matters, only its cancellation: arm it a year ahead, and again
// whenever it fires or is cancelled (a cancelled timer stays cancelled until re-armed).
bool SystemEventSources::armClock()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    itimerspec farAhead{};
    farAhead.it_value.tv_sec = now.tv_sec + 365 * 24 * 3600;
    // Cancellation on a clock change works only for an absolute timer on the real-time clock,
    // hence both flags together.
    return ::timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farAhead,
                             nullptr) == 0;
}

void SystemEventSources::clockReadable()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(m_clockFd, &expirations, sizeof expirations);
    // The read fails with ECANCELED when the clock was set. Re-arming comes before the post, so
    // another change made while the handlers run is noticed too.
    if (got < 0 && errno == ECANCELED) {
        armClock();
        SystemEvents::clockDidChange();
    } else if (got == sizeof expirations) {
        armClock();
    }
}

void SystemEventSources::startTimeZoneFiles()
{
    QStringList folders;
    for (const QString &path : timeZoneFiles()) {
        const QString folder = QFileInfo(path).absolutePath();
        // Both default files lie in /etc, which is therefore listed once.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    // Folders catch a file replaced by rename (a new symlink, an editor's save); the file
    // watches catch writes in place. Missing paths are simply not watched.
    for (const QString &path : folders + timeZoneFiles()) {
        if (QFileInfo::exists(path))
            m_watcher.addPath(path);
    }
    // The baseline for later comparisons; without it, the first event for an unrelated file in the
    // folder would look like a zone change.
    m_timeZoneState = timeZoneState(timeZoneFiles());
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this,
            &SystemEventSources::timeZoneFileEvent);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &SystemEventSources::timeZoneFileEvent);
}

void SystemEventSources::timeZoneFileEvent()
{
    // A watch follows the inode, so after a replacement it watches the old file (or none):
    // watch each path afresh.
    for (const QString &path : timeZoneFiles()) {
        // addPath ignores a path it already lists, so the old entry has to go before the new one
        // can take effect.
        if (m_watcher.files().contains(path))
            m_watcher.removePath(path);
        if (QFileInfo::exists(path))
            m_watcher.addPath(path);
    }
    const QByteArray state = timeZoneState(timeZoneFiles());
    // Checked only after the watches are renewed, since a file replaced by an identical one needs
    // a new watch too.
    if (state == m_timeZoneState)
        return;
    m_timeZoneState = state;
    m_timeZoneSettle.start();
}

// The signal covers all properties of the service, so changes to others are dropped. A property
// can arrive with its value in `changed` or by name alone in `invalidated`; either counts, as the
// value itself is not used.
void SystemEventSources::timedatePropertiesChanged(const QString &interface,
                                                   const QVariantMap &changed,
                                                   const QStringList &invalidated)
{
    const QString timezone = QStringLiteral("Timezone");
    if (interface != QLatin1String("org.freedesktop.timedate1"))
        return;
    if (changed.contains(timezone) || invalidated.contains(timezone))
        m_timeZoneSettle.start();
}

// logind sends this signal with true before sleep and with false after resuming; only the second
// leads to a post.
void SystemEventSources::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        SystemEvents::workspaceDidWake();
}

SystemEventSources *g_sources = nullptr;

} // namespace

void SystemEvents::start()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        qCWarning(lcSystemEvents) << "SystemEvents::start needs the main thread of an application";
        return;
    }
    // Needs no lock, because the check above admits only the main thread. It stays set after the
    // sources are destroyed, so they are created at most once per process.
    static bool started = false;
    if (started)
        return;
    started = true;
    g_sources = new SystemEventSources(app);
    QObject::connect(g_sources, &QObject::destroyed, [] { g_sources = nullptr; });
}

// tzset() runs before the post so that handlers using the C library's local time already get the
// new zone.
void SystemEvents::timeZoneDidChange()
{
    ::tzset();
    NotificationCenter::defaultCenter().post(kSystemTimeZoneDidChangeNotification);
}

void SystemEvents::clockDidChange()
{
    NotificationCenter::defaultCenter().post(kSystemClockDidChangeNotification);
}

void SystemEvents::workspaceDidWake()
{
    NotificationCenter::defaultCenter().post(kWorkspaceDidWakeNotification);
}

// Call before start(): the folders to watch are worked out from this list once, when the sources
// are created.
void SystemEvents::setTimeZoneFilesForTesting(const QStringList &paths)
{
    timeZoneFiles() = paths;
}

int SystemEvents::clockTimerFdForTesting()
{
    // Gives -1 before start(), after the sources are destroyed, or when the clock timer could not
    // be set up.
    return g_sources ? g_sources->clockFd() : -1;
}

} // namespace platform

#include "SystemEvents.moc"
