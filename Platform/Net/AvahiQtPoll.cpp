#include "AvahiQtPoll.h"

#include <avahi-common/watch.h>

#include <QLoggingCategory>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <poll.h>
#include <sys/time.h>

#include <cerrno>
#include <climits>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcAvahiPoll, "tandrel.platform.avahipoll")

class Watch;
class Timeout;

} // namespace

class AvahiQtPollPrivate {
public:
    AvahiQtPollPrivate();
    ~AvahiQtPollPrivate();

    AvahiPoll vtable {};
    // Parent of every notifier and timer, so those released with deleteLater() and not yet
    // deleted go with the poll at the latest.
    QObject context;
    QSet<Watch *> watches;
    QSet<Timeout *> timeouts;
};

namespace {

AvahiQtPollPrivate *ownerOf(const AvahiPoll *api)
{
    return static_cast<AvahiQtPollPrivate *>(api->userdata);
}

void checkThread(const QObject &context)
{
    Q_ASSERT_X(QThread::currentThread() == context.thread(), "AvahiQtPoll",
               "avahi used the poll from another thread than the one that created it");
    Q_UNUSED(context);
}

// Qt objects behind a freed watch or timeout may be in the middle of emitting the signal that
// led to the free; they are cut off at once and deleted by the event loop. A notifier also
// leaves the event dispatcher at once: avahi may watch the same descriptor again right away,
// and Qt takes only one notifier per descriptor and direction.
void retire(QSocketNotifier *notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    QObject::disconnect(notifier, nullptr, nullptr, nullptr);
    notifier->deleteLater();
}

void retire(QTimer *timer)
{
    timer->stop();
    QObject::disconnect(timer, nullptr, nullptr, nullptr);
    timer->deleteLater();
}

// A file-descriptor watch: one notifier for reading and one for writing, made when first
// needed. Deleted by release(), or, when avahi frees it from inside its own callback, once
// that callback has returned.
class Watch {
public:
    Watch(AvahiQtPollPrivate *owner, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
          void *userdata)
        : m_owner(owner), m_fd(fd), m_callback(callback), m_userdata(userdata)
    {
        m_owner->watches.insert(this);
        setEvents(events);
    }

    static Watch *from(AvahiWatch *handle) { return reinterpret_cast<Watch *>(handle); }
    AvahiWatch *handle() { return reinterpret_cast<AvahiWatch *>(this); }

    void setEvents(AvahiWatchEvent events)
    {
        m_events = events;
        setNotifier(m_read, QSocketNotifier::Read, events & AVAHI_WATCH_IN);
        setNotifier(m_write, QSocketNotifier::Write, events & AVAHI_WATCH_OUT);
    }

    // What poll(2) reported for the callback now running (avahi asks from inside it).
    AvahiWatchEvent currentEvents() const { return m_depth > 0 ? m_current : AvahiWatchEvent(0); }

    void release()
    {
        m_released = true;
        m_owner->watches.remove(this);
        retire(m_read);
        retire(m_write);
        m_read = m_write = nullptr;
        if (m_depth == 0)
            delete this;
    }

private:
    void setNotifier(QSocketNotifier *&notifier, QSocketNotifier::Type type, bool on)
    {
        if (!notifier) {
            if (!on)
                return;
            notifier = new QSocketNotifier(qintptr(m_fd), type, &m_owner->context);
            QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                             [this] { activated(); });
        }
        notifier->setEnabled(on);
    }

    void activated()
    {
        if (m_released)
            return;
        // Qt says only "readable" or "writable"; ask poll(2) what actually happened, now: an
        // earlier callback in the same round may have read or written the descriptor.
        pollfd pfd { m_fd, short(m_events & (AVAHI_WATCH_IN | AVAHI_WATCH_OUT)), 0 };
        int ready;
        do {
            ready = ::poll(&pfd, 1, 0);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0)
            return;
        if (pfd.revents & POLLNVAL) {
            // Closed under the watch: report it once instead of waking for ever.
            qCWarning(lcAvahiPoll, "descriptor %d closed while watched", m_fd);
            setNotifier(m_read, QSocketNotifier::Read, false);
            setNotifier(m_write, QSocketNotifier::Write, false);
            pfd.revents = POLLERR;
        }
        const auto happened =
                AvahiWatchEvent(pfd.revents & (m_events | AVAHI_WATCH_ERR | AVAHI_WATCH_HUP));
        if (happened == 0)
            return;

        const AvahiWatchEvent outer = m_current;
        m_current = happened;
        ++m_depth;
        m_callback(handle(), m_fd, happened, m_userdata);
        --m_depth;
        m_current = outer;
        if (m_released && m_depth == 0)
            delete this;
    }

    AvahiQtPollPrivate *const m_owner;
    const int m_fd;
    const AvahiWatchCallback m_callback;
    void *const m_userdata;
    AvahiWatchEvent m_events = AvahiWatchEvent(0);
    QSocketNotifier *m_read = nullptr;   // child of m_owner->context
    QSocketNotifier *m_write = nullptr;  // child of m_owner->context
    AvahiWatchEvent m_current = AvahiWatchEvent(0);
    int m_depth = 0;  // callbacks of this watch now running (nested event loops)
    bool m_released = false;
};

// Milliseconds from now until an absolute gettimeofday() time, rounded up so the timer never
// fires before it; 0 for times already past.
int millisecondsUntil(const timeval &when)
{
    timeval now {};
    gettimeofday(&now, nullptr);
    const qint64 seconds = qint64(when.tv_sec) - qint64(now.tv_sec);
    if (seconds > INT_MAX / 1000 - 1)
        return INT_MAX;
    const qint64 usec = seconds * 1000000 + (qint64(when.tv_usec) - qint64(now.tv_usec));
    return usec <= 0 ? 0 : int((usec + 999) / 1000);
}

// A timeout: a single-shot timer, re-armed by setExpiry(). Deleted like a watch.
class Timeout {
public:
    Timeout(AvahiQtPollPrivate *owner, const timeval *when, AvahiTimeoutCallback callback,
            void *userdata)
        : m_owner(owner), m_timer(new QTimer(&owner->context)), m_callback(callback),
          m_userdata(userdata)
    {
        m_owner->timeouts.insert(this);
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { fired(); });
        setExpiry(when);
    }

    static Timeout *from(AvahiTimeout *handle) { return reinterpret_cast<Timeout *>(handle); }
    AvahiTimeout *handle() { return reinterpret_cast<AvahiTimeout *>(this); }

    void setExpiry(const timeval *when)
    {
        if (m_released)
            return;
        if (when)
            m_timer->start(millisecondsUntil(*when));
        else
            m_timer->stop();
    }

    void release()
    {
        m_released = true;
        m_owner->timeouts.remove(this);
        retire(m_timer);
        m_timer = nullptr;
        if (m_depth == 0)
            delete this;
    }

private:
    void fired()
    {
        ++m_depth;
        m_callback(handle(), m_userdata);
        --m_depth;
        if (m_released && m_depth == 0)
            delete this;
    }

    AvahiQtPollPrivate *const m_owner;
    QTimer *m_timer;  // child of m_owner->context
    const AvahiTimeoutCallback m_callback;
    void *const m_userdata;
    int m_depth = 0;
    bool m_released = false;
};

AvahiWatch *watchNew(const AvahiPoll *api, int fd, AvahiWatchEvent events,
                     AvahiWatchCallback callback, void *userdata)
{
    AvahiQtPollPrivate *owner = ownerOf(api);
    checkThread(owner->context);
    if (fd < 0 || !callback)
        return nullptr;
    return (new Watch(owner, fd, events, callback, userdata))->handle();
}

void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events)
{
    Watch::from(watch)->setEvents(events);
}

AvahiWatchEvent watchGetEvents(AvahiWatch *watch)
{
    return Watch::from(watch)->currentEvents();
}

void watchFree(AvahiWatch *watch)
{
    Watch::from(watch)->release();
}

AvahiTimeout *timeoutNew(const AvahiPoll *api, const timeval *when, AvahiTimeoutCallback callback,
                         void *userdata)
{
    AvahiQtPollPrivate *owner = ownerOf(api);
    checkThread(owner->context);
    if (!callback)
        return nullptr;
    return (new Timeout(owner, when, callback, userdata))->handle();
}

void timeoutUpdate(AvahiTimeout *timeout, const timeval *when)
{
    Timeout::from(timeout)->setExpiry(when);
}

void timeoutFree(AvahiTimeout *timeout)
{
    Timeout::from(timeout)->release();
}

} // namespace

AvahiQtPollPrivate::AvahiQtPollPrivate()
{
    vtable.userdata = this;
    vtable.watch_new = watchNew;
    vtable.watch_update = watchUpdate;
    vtable.watch_get_events = watchGetEvents;
    vtable.watch_free = watchFree;
    vtable.timeout_new = timeoutNew;
    vtable.timeout_update = timeoutUpdate;
    vtable.timeout_free = timeoutFree;
}

AvahiQtPollPrivate::~AvahiQtPollPrivate()
{
    if (!watches.isEmpty() || !timeouts.isEmpty()) {
        qCWarning(lcAvahiPoll,
                  "destroyed with %lld watches and %lld timeouts still in use; free the avahi "
                  "client before its poll",
                  qlonglong(watches.size()), qlonglong(timeouts.size()));
    }
    // release() removes each from its set.
    while (!watches.isEmpty())
        (*watches.begin())->release();
    while (!timeouts.isEmpty())
        (*timeouts.begin())->release();
}

AvahiQtPoll::AvahiQtPoll() : d(std::make_unique<AvahiQtPollPrivate>()) {}

AvahiQtPoll::~AvahiQtPoll() = default;

const AvahiPoll *AvahiQtPoll::poll() const
{
    return &d->vtable;
}

} // namespace platform
