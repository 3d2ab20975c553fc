// The Avahi poll adapter on its own: watches over socket pairs, timeouts against the clock,
// and avahi's right to free either from inside a callback.

#include "AvahiQtPoll.h"

#include <avahi-common/watch.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>

namespace {

// What the table-driven watch test does once the watch exists. The first three leave end 0 of a
// socket pair as the watched descriptor, while SendRefused swaps it for a UDP socket.
enum class Trigger { Nothing, PeerWrites, PeerCloses, SendRefused };

} // namespace

// Qt needs the metatypes to carry these enums through addColumn and QFETCH. The macro specialises
// a template of the global namespace, so the unnamed namespace is closed around it and opened
// again below.
Q_DECLARE_METATYPE(AvahiWatchEvent)
Q_DECLARE_METATYPE(Trigger)

namespace {

// A connected pair of local stream sockets, closed on destruction.
struct SocketPair {
    SocketPair() { QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds.data()) == 0); }
    ~SocketPair()
    {
        closeEnd(0);
        closeEnd(1);
    }
    // Marks the slot -1 after closing, so the destructor passes over an end that a test has
    // already closed. Closing the same number twice could hit a descriptor opened since.
    void closeEnd(int i)
    {
        if (fds[i] >= 0)
            ::close(fds[i]);
        fds[i] = -1;
    }
    std::array<int, 2> fds { -1, -1 };
};

// The userdata of recordWatch. It must outlive the watch, and `api` must be set before the event
// loop runs, because the callback goes through it.
struct WatchRecord {
    const AvahiPoll *api = nullptr;
    int calls = 0;
    int fd = -1;
    AvahiWatchEvent event = AvahiWatchEvent(0);
    AvahiWatchEvent asked = AvahiWatchEvent(0);  // watch_get_events() inside the callback
    bool stopAfterFirst = true;
};

void recordWatch(AvahiWatch *watch, int fd, AvahiWatchEvent event, void *userdata)
{
    auto *record = static_cast<WatchRecord *>(userdata);
    ++record->calls;
    record->fd = fd;
    record->event = event;
    // Asked before the update below sets the watch to 0, so that the value belongs to the event
    // being reported.
    record->asked = record->api->watch_get_events(watch);
    // Level-triggered: without this a readable or writable descriptor would call back at once.
    if (record->stopAfterFirst)
        record->api->watch_update(watch, AvahiWatchEvent(0));
}

// An absolute wall-clock time, as avahi's timeouts take it; a negative argument gives a time
// already past. Summing in 64-bit microseconds makes the carry come out by itself: 10 s 990000 us
// plus 20 ms is 11010000 us, split into 11 s and 10000 us.
timeval fromNow(int milliseconds)
{
    timeval now {};
    gettimeofday(&now, nullptr);
    qint64 usec = qint64(now.tv_sec) * 1000000 + now.tv_usec + qint64(milliseconds) * 1000;
    return timeval { time_t(usec / 1000000), suseconds_t(usec % 1000000) };
}

// The userdata of recordTimeout. A test that expects a call starts `clock` before it arms the
// timeout, since the callback reads it.
struct TimeoutRecord {
    const AvahiPoll *api = nullptr;
    int calls = 0;
    int rearmTimes = 0;  // re-arm from inside the callback this many times
    QElapsedTimer clock;
    qint64 firstAtMs = -1;
};

void recordTimeout(AvahiTimeout *timeout, void *userdata)
{
    auto *record = static_cast<TimeoutRecord *>(userdata);
    if (++record->calls == 1)
        record->firstAtMs = record->clock.elapsed();
    // The count goes down before each re-arm, so rearmTimes = 2 gives three calls in all: the
    // armed one and two more.
    if (record->rearmTimes > 0) {
        --record->rearmTimes;
        const timeval soon = fromNow(5);
        record->api->timeout_update(timeout, &soon);
    }
}

// Two watches or timeouts whose callbacks each free both: only the first to run may run.
struct Pair {
    const AvahiPoll *api = nullptr;
    AvahiWatch *watches[2] {};
    AvahiTimeout *timeouts[2] {};
    int calls = 0;
};

// Frees the watch that is calling and the other one, which may already have its own notification
// waiting. `calls` reaches 2 if that notification still gets through.
void freeBothWatches(AvahiWatch *, int, AvahiWatchEvent, void *userdata)
{
    auto *pair = static_cast<Pair *>(userdata);
    ++pair->calls;
    for (AvahiWatch *&watch : pair->watches) {
        pair->api->watch_free(watch);
        // `watch` is a reference into the pair, so this leaves no pointer to a freed watch behind.
        watch = nullptr;
    }
}

// Frees its own watch and watches the same descriptor again, as libdbus does when it swaps
// a connection's watch.
struct Renewal {
    const AvahiPoll *api = nullptr;
    AvahiWatch *watch = nullptr;
    // Handed to the second watch as its userdata, so its own `api` has to be filled in as well as
    // the one above.
    WatchRecord renewed;
};

// The old watch goes first, so the adapter is never asked to hold two for one descriptor; Qt warns
// about rival notifiers, and init() turns a warning into a failure. The byte is left unread, so
// the new watch has something to report straight away.
void renewWatch(AvahiWatch *watch, int fd, AvahiWatchEvent event, void *userdata)
{
    auto *renewal = static_cast<Renewal *>(userdata);
    renewal->api->watch_free(watch);
    renewal->watch = renewal->api->watch_new(renewal->api, fd, event, recordWatch,
                                             &renewal->renewed);
}

void freeBothTimeouts(AvahiTimeout *, void *userdata)
{
    auto *pair = static_cast<Pair *>(userdata);
    ++pair->calls;
    for (AvahiTimeout *&timeout : pair->timeouts) {
        pair->api->timeout_free(timeout);
        timeout = nullptr;
    }
}

} // namespace

// Each test builds its own adapter and talks to it only through the AvahiPoll table. Callbacks
// arrive while the event loop runs, which here means inside qWait and the QTRY macros, so whatever
// is set up between two of those is in place before anything fires.
class tst_AvahiQtPoll : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void watchReportsWhatHappened_data();
    void watchReportsWhatHappened();
    void watchFollowsUpdates();
    void watchFreedInsideCallback();
    void watchRenewedOnSameDescriptor();
    void timeoutFiresOnceWhenDue_data();
    void timeoutFiresOnceWhenDue();
    void timeoutDisarmsAndRearms();
    void timeoutFreedInsideCallback();
    void pollReleasesWhatAvahiLeft();
};

// Qt Test runs this before every test function and data row. It cannot be done once for the whole
// class, because the setting is dropped when a test function ends.
void tst_AvahiQtPoll::init()
{
    // Qt complains about notifiers in conflict only with a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_AvahiQtPoll::watchReportsWhatHappened_data()
{
    QTest::addColumn<AvahiWatchEvent>("asked");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<AvahiWatchEvent>("expected");  // 0: no callback at all

    // These have the enum's own type, but `in | out` is an int, hence the casts back to the column
    // type in the rows below.
    const auto in = AVAHI_WATCH_IN, out = AVAHI_WATCH_OUT, hup = AVAHI_WATCH_HUP;
    QTest::newRow("readable") << in << Trigger::PeerWrites << in;
    QTest::newRow("writable") << out << Trigger::Nothing << out;
    QTest::newRow("both") << AvahiWatchEvent(in | out) << Trigger::PeerWrites
                          << AvahiWatchEvent(in | out);
    // The byte makes the descriptor readable too, yet only the writability that was asked for may
    // be reported.
    QTest::newRow("only what was asked") << out << Trigger::PeerWrites << out;
    // A closed peer also makes a stream socket readable, as a read returns end of file at once, so
    // IN comes together with HUP.
    QTest::newRow("hang-up, not asked, reported") << in << Trigger::PeerCloses
                                                  << AvahiWatchEvent(in | hup);
    // The refused send leaves an error pending but no datagram to read, so ERR is expected without
    // the IN that was asked for.
    QTest::newRow("error, not asked, reported") << in << Trigger::SendRefused << AVAHI_WATCH_ERR;
    QTest::newRow("nothing happens") << in << Trigger::Nothing << AvahiWatchEvent(0);
    QTest::newRow("nothing asked") << AvahiWatchEvent(0) << Trigger::PeerWrites
                                   << AvahiWatchEvent(0);
}

void tst_AvahiQtPoll::watchReportsWhatHappened()
{
    QFETCH(AvahiWatchEvent, asked);
    QFETCH(Trigger, trigger);
    QFETCH(AvahiWatchEvent, expected);

    platform::AvahiQtPoll poll;
    const AvahiPoll *api = poll.poll();
    SocketPair pair;
    int watched = pair.fds[0];
    int udp = -1;
    if (trigger == Trigger::SendRefused) {
        // A datagram to a loopback port nobody listens on: the kernel queues ECONNREFUSED.
        udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        QVERIFY(udp >= 0);
        // Zeroed, so the port is 0 and the kernel picks a free one at bind.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(udp, reinterpret_cast<sockaddr *>(&address), length) == 0);
        QVERIFY(::getsockname(udp, reinterpret_cast<sockaddr *>(&address), &length) == 0);
        // Bound while `udp` still holds its own port, so the kernel has to give it a different
        // one. Once it is closed, that port has no listener.
        int closedPort = ::socket(AF_INET, SOCK_DGRAM, 0);  // bound once, then closed
        // The address now holds udp's own port, and binding that a second time would fail.
        address.sin_port = 0;
        QVERIFY(::bind(closedPort, reinterpret_cast<sockaddr *>(&address), length) == 0);
        QVERIFY(::getsockname(closedPort, reinterpret_cast<sockaddr *>(&address), &length) == 0);
        ::close(closedPort);
        // Without connect the kernel would not report the refusal on this socket, as an
        // unconnected UDP socket is not told of it by default.
        QVERIFY(::connect(udp, reinterpret_cast<sockaddr *>(&address), length) == 0);
        watched = udp;
    }

    WatchRecord record;
    record.api = api;
    // Created before the trigger, so the event happens under a watch that is already there.
    AvahiWatch *watch = api->watch_new(api, watched, asked, recordWatch, &record);
    QVERIFY(watch);

    switch (trigger) {
    case Trigger::Nothing:
        break;
    case Trigger::PeerWrites:
        QCOMPARE(::write(pair.fds[1], "x", 1), ssize_t(1));
        break;
    case Trigger::PeerCloses:
        pair.closeEnd(1);
        break;
    case Trigger::SendRefused:
        // The send itself succeeds; the refusal comes back afterwards as a pending socket error,
        // which is what the watch should see.
        QCOMPARE(::send(udp, "x", 1, 0), ssize_t(1));
        break;
    }

    // With no callback to wait for, the test can only give the loop some time and see that nothing
    // came.
    if (expected == 0) {
        QTest::qWait(100);
        QCOMPARE(record.calls, 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(record.calls, 1, 2000);
        QCOMPARE(record.fd, watched);
        QCOMPARE(int(record.event), int(expected));
        // Inside the callback watch_get_events() tells what happened, not what was asked: in the
        // hang-up row IN was asked and IN | HUP is expected here.
        QCOMPARE(int(record.asked), int(expected));
        // Disabled from inside the callback: no second call.
        QTest::qWait(50);
        QCOMPARE(record.calls, 1);
    }
    QCOMPARE(int(api->watch_get_events(watch)), 0);  // outside a callback
    // Freed while the adapter lives. One left over would make its destructor warn, and init()
    // makes that a failure.
    api->watch_free(watch);
    if (udp >= 0)
        ::close(udp);
}

void tst_AvahiQtPoll::watchFollowsUpdates()
{
    platform::AvahiQtPoll poll;
    const AvahiPoll *api = poll.poll();
    SocketPair pair;
    QCOMPARE(::write(pair.fds[1], "x", 1), ssize_t(1));

    WatchRecord record;
    record.api = api;
    // The callback leaves the watch enabled, so the unread byte makes it fire again and again, and
    // the first check below can only ask for at least one call.
    record.stopAfterFirst = false;
    AvahiWatch *watch = api->watch_new(api, pair.fds[0], AvahiWatchEvent(0), recordWatch, &record);
    QVERIFY(watch);
    QTest::qWait(50);
    QCOMPARE(record.calls, 0);

    api->watch_update(watch, AVAHI_WATCH_IN);
    QTRY_VERIFY_WITH_TIMEOUT(record.calls >= 1, 2000);
    QCOMPARE(int(record.event), int(AVAHI_WATCH_IN));

    api->watch_update(watch, AvahiWatchEvent(0));
    // Taken after the watch was disabled and with no event loop run in between, so the count must
    // stay exactly here.
    const int calls = record.calls;
    QTest::qWait(50);
    QCOMPARE(record.calls, calls);

    // Reading the byte ends readability; writability is then what is reported.
    char byte = 0;
    QCOMPARE(::read(pair.fds[0], &byte, 1), ssize_t(1));
    // Writability lasts, so the callback has to disable the watch again for the count to stop at
    // one more.
    record.stopAfterFirst = true;
    api->watch_update(watch, AvahiWatchEvent(AVAHI_WATCH_IN | AVAHI_WATCH_OUT));
    QTRY_COMPARE_WITH_TIMEOUT(record.calls, calls + 1, 2000);
    QCOMPARE(int(record.event), int(AVAHI_WATCH_OUT));
    api->watch_free(watch);
}

void tst_AvahiQtPoll::watchFreedInsideCallback()
{
    platform::AvahiQtPoll poll;
    const AvahiPoll *api = poll.poll();
    SocketPair first, second;
    Pair pair;
    pair.api = api;
    // Both readable before the event loop runs, so both notifiers are due in one round.
    QCOMPARE(::write(first.fds[1], "x", 1), ssize_t(1));
    QCOMPARE(::write(second.fds[1], "x", 1), ssize_t(1));
    pair.watches[0] = api->watch_new(api, first.fds[0], AVAHI_WATCH_IN, freeBothWatches, &pair);
    pair.watches[1] = api->watch_new(api, second.fds[0], AVAHI_WATCH_IN, freeBothWatches, &pair);

    // Either watch may come first. What counts is that the other, freed while due, stays silent.
    QTRY_COMPARE_WITH_TIMEOUT(pair.calls, 1, 2000);
    QTest::qWait(50);
    QCOMPARE(pair.calls, 1);
}

void tst_AvahiQtPoll::watchRenewedOnSameDescriptor()
{
    platform::AvahiQtPoll poll;
    const AvahiPoll *api = poll.poll();
    SocketPair pair;
    QCOMPARE(::write(pair.fds[1], "x", 1), ssize_t(1));
    Renewal renewal;
    renewal.api = renewal.renewed.api = api;
    // The handle need not be kept: renewWatch receives it as its argument and frees it.
    QVERIFY(api->watch_new(api, pair.fds[0], AVAHI_WATCH_IN, renewWatch, &renewal));

    // Nobody has read the byte, so the second watch reports it. recordWatch then disables that
    // watch, which keeps the count at 1.
    QTRY_COMPARE_WITH_TIMEOUT(renewal.renewed.calls, 1, 2000);
    QCOMPARE(int(renewal.renewed.event), int(AVAHI_WATCH_IN));
    api->watch_free(renewal.watch);
}

// Zero and -1000 both give a time that has been reached when the timeout is created; such a
// timeout must still fire, and just once.
void tst_AvahiQtPoll::timeoutFiresOnceWhenDue_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("future") << 60;
    QTest::newRow("now") << 0;
    QTest::newRow("past") << -1000;
}

void tst_AvahiQtPoll::timeoutFiresOnceWhenDue()
{
    QFETCH(int, delayMs);
    platform::AvahiQtPoll poll;
    const AvahiPoll *api = poll.poll();

    TimeoutRecord record;
    record.api = api;
    // Started before the due time is worked out, so the time between the two calls can only add to
    // the measured delay and never make a punctual timeout look early.
    record.clock.start();
    const timeval when = fromNow(delayMs);
    AvahiTimeout *timeout = api->timeout_new(api, &when, recordTimeout, &record);
    QVERIFY(timeout);

    QTRY_COMPARE_WITH_TIMEOUT(record.calls, 1, 2000);
    // The lower bound is 60 for the future row and 0 for the other two, as qMax(-1000, 0) is 0.
    // The upper bound is the two-second wait above.
    QVERIFY2(record.firstAtMs >= qMax(delayMs, 0),
             qPrintable(QStringLiteral("fired after %1 ms").arg(record.firstAtMs)));
    QTest::qWait(100);
    QCOMPARE(record.calls, 1);
    api->timeout_free(timeout);
}

void tst_AvahiQtPoll::timeoutDisarmsAndRearms()
{
    platform::AvahiQtPoll poll;
    const AvahiPoll *api = poll.poll();
    TimeoutRecord record;
    record.api = api;
    record.clock.start();

    // A null time creates the timeout unarmed.
    AvahiTimeout *timeout = api->timeout_new(api, nullptr, recordTimeout, &record);
    QVERIFY(timeout);
    const timeval soon = fromNow(20);
    api->timeout_update(timeout, &soon);
    // A null time also disarms. The loop has not run since the arming, so the 20 ms timeout cannot
    // have fired yet, and the 100 ms wait goes well past it.
    api->timeout_update(timeout, nullptr);
    QTest::qWait(100);
    QCOMPARE(record.calls, 0);

    // Armed once, re-armed twice from its own callback.
    record.rearmTimes = 2;
    const timeval again = fromNow(5);
    api->timeout_update(timeout, &again);
    QTRY_COMPARE_WITH_TIMEOUT(record.calls, 3, 2000);
    QTest::qWait(50);
    QCOMPARE(record.calls, 3);
    api->timeout_free(timeout);
}

void tst_AvahiQtPoll::timeoutFreedInsideCallback()
{
    platform::AvahiQtPoll poll;
    const AvahiPoll *api = poll.poll();
    Pair pair;
    pair.api = api;
    // One due time for both, so that both are due when the loop first runs.
    const timeval now = fromNow(0);
    pair.timeouts[0] = api->timeout_new(api, &now, freeBothTimeouts, &pair);
    pair.timeouts[1] = api->timeout_new(api, &now, freeBothTimeouts, &pair);

    QTRY_COMPARE_WITH_TIMEOUT(pair.calls, 1, 2000);
    QTest::qWait(50);
    QCOMPARE(pair.calls, 1);
}

void tst_AvahiQtPoll::pollReleasesWhatAvahiLeft()
{
    // Declared outside the block, so that a callback arriving after the adapter is gone would
    // still find live records to count in.
    SocketPair pair;
    WatchRecord watchRecord;
    TimeoutRecord timeoutRecord;
    {
        platform::AvahiQtPoll poll;
        const AvahiPoll *api = poll.poll();
        watchRecord.api = timeoutRecord.api = api;
        // An empty stream socket is writable at once and the timeout below is due at once, so both
        // would fire if the loop ran before the adapter is destroyed.
        QVERIFY(api->watch_new(api, pair.fds[0], AVAHI_WATCH_OUT, recordWatch, &watchRecord));
        const timeval now = fromNow(0);
        QVERIFY(api->timeout_new(api, &now, recordTimeout, &timeoutRecord));
        // Has to be set before the closing brace, where the destructor warns. It also makes the
        // test fail if that warning does not come.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("destroyed with 1 watches and 1 "
                                                               "timeouts still in use")));
    }
    QTest::qWait(50);
    QCOMPARE(watchRecord.calls, 0);
    QCOMPARE(timeoutRecord.calls, 0);
}

QTEST_GUILESS_MAIN(tst_AvahiQtPoll)
#include "tst_AvahiQtPoll.moc"
