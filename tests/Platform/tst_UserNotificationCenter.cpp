// The notification centre against a fake notification server on the session bus: what Notify
// carries, the delegate's veto, which of the server's signals reach the delegate as clicks, and
// which must not (other peers, other ids, closed or forgotten notifications, a former server).

#include "FakeNotificationServer.h"
#include "UserNotificationCenter.h"
#include "UserNotificationCenterDelegate.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

using platform::ActivationType;
using platform::UserNotification;
using platform::UserNotificationCenter;

namespace {

// Run as a child with this argument and an unreachable bus address (see withoutBus()).
const char kWithoutBusArgument[] = "--deliver-without-bus";
// A second connection from this process to the bus. It has its own unique name, so whatever is
// sent over it reaches the center with a sender other than the notification server.
const QString kOtherPeer = QStringLiteral("tst_UserNotificationCenter-other-peer");

// Records what the center asks and reports, in order of arrival, and answers each question with
// the current value of `present`. Records pile up until reset(), which init() calls before every
// test, so the counts the tests compare are per test.
class RecordingDelegate : public platform::UserNotificationCenterDelegate {
public:
    // Read at the moment the center asks. The veto test sets it back to true as soon as
    // deliverNotification() returns, so that test depends on the center asking before it returns
    // when called on the main thread.
    bool present = true;
    QList<UserNotification> asked;
    // The thread of the latest question, null until the first one.
    QThread *askedOn = nullptr;
    QList<std::pair<UserNotification, ActivationType>> activations;

    bool shouldPresentNotification(const UserNotification &notification) override
    {
        asked.append(notification);
        askedOn = QThread::currentThread();
        return present;
    }

    void didActivateNotification(const UserNotification &notification,
                                 ActivationType activationType) override
    {
        activations.append({notification, activationType});
    }

    // Matches by identifier alone, whatever the activation type. The tests poll it with
    // QTRY_VERIFY to learn that a sentinel click, and so everything sent before it, has been
    // handled.
    bool activated(uint id) const
    {
        return std::any_of(activations.cbegin(), activations.cend(),
                           [id](const auto &a) { return a.first.identifier == id; });
    }

    void reset()
    {
        present = true;
        asked.clear();
        askedOn = nullptr;
        activations.clear();
    }
};

// What the renderers post when an export is done.
UserNotification exportNotification(const QString &path)
{
    UserNotification n;
    n.title = QStringLiteral("Export Successful");
    n.informativeText = QStringLiteral("The icons are in %1").arg(path);
    // The tests expect this title as the label of the "show" action, and no such action at all
    // when `hasActionButton` is false.
    n.actionButtonTitle = QStringLiteral("Show");
    n.hasActionButton = true;
    // Stays on this side of the bus as far as the click is concerned: the activation tests read it
    // back from the delegate to show that the right notification was found again by its id.
    n.userInfo = {{QStringLiteral("type"), QStringLiteral("generalicon")},
                  {QStringLiteral("urls"), path}};
    return n;
}

} // namespace

// One fake server, one delegate and the process-wide center serve all the tests. Each test starts
// from a running server with an empty call list and a cleared delegate, but the center keeps what
// it remembers from earlier tests. Tests that expect a click to be ignored send a second, valid
// click after it and wait for that one, so they prove absence by order and not by a timeout.
class tst_UserNotificationCenter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void notifyCarriesTheNotification_data();
    void notifyCarriesTheNotification();
    void deliveryFromAnotherThread();
    void delegateVetoSendsNothing();
    void activation_data();
    void activation();
    void signalsNotFromOurServerAreIgnored_data();
    void signalsNotFromOurServerAreIgnored();
    void oldestNotificationsAreForgotten();
    void followsANewServer();
    void withoutServerDeliveryReturnsAtOnce();
    void withoutBus();

private:
    // Delivers and waits for the server's answer: the notification as delivered, with its
    // identifier (0 when it was not delivered).
    UserNotification deliver(const UserNotification &notification);

    // Held by pointer because followsANewServer() swaps in another instance, which the tests after
    // it then use.
    std::unique_ptr<FakeNotificationServer> m_server;
    RecordingDelegate m_delegate;
    // Stays null when initTestCase() skips, which is why cleanupTestCase() checks it.
    UserNotificationCenter *m_center = nullptr;
};

void tst_UserNotificationCenter::initTestCase()
{
    // A skip in initTestCase() skips the whole class, so no test runs without a usable bus and a
    // free service name.
    const QString unavailable = FakeBusService::whyUnavailable(FakeNotificationServer::kService);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // Registers the connection under its name. Later code gets the same connection back with
    // QDBusConnection(kOtherPeer), until cleanupTestCase() disconnects it.
    QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kOtherPeer).isConnected());

    m_server = std::make_unique<FakeNotificationServer>();
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    m_center = UserNotificationCenter::defaultCenter();
    QCOMPARE(UserNotificationCenter::defaultCenter(), m_center);
    // The center has to live on the main thread, since deliveryFromAnotherThread() expects the
    // delegate to be asked there.
    QCOMPARE(m_center->thread(), QCoreApplication::instance()->thread());
    m_center->setDelegate(&m_delegate);
}

void tst_UserNotificationCenter::init()
{
    m_delegate.reset();
    QString error;
    // A test may have left the server stopped, as withoutServerDeliveryReturnsAtOnce() does for
    // part of its run, so each test asks for a start, also when the server is already running.
    QVERIFY2(m_server->start(&error), qPrintable(error));
    m_server->clearCalls();
}

void tst_UserNotificationCenter::cleanupTestCase()
{
    // The delegate is a member of the test object, while the center is obtained from
    // defaultCenter() and not owned here. Detaching it keeps the center from calling a destroyed
    // delegate.
    if (m_center)
        m_center->setDelegate(nullptr);
    m_server.reset();
    QDBusConnection::disconnectFromBus(kOtherPeer);
}

UserNotification tst_UserNotificationCenter::deliver(const UserNotification &notification)
{
    // The spy must exist before the call, or a signal could be missed. It takes the first
    // `delivered` that arrives, so no earlier delivery may still be pending when this is called,
    // or its notification would be returned instead.
    QSignalSpy delivered(m_center, &UserNotificationCenter::delivered);
    m_center->deliverNotification(notification);
    // wait() runs the event loop, which is what lets the server's reply come in. On a timeout the
    // caller gets a default notification, and the tests catch that by checking for a nonzero
    // identifier.
    if (!delivered.wait(5000))
        return UserNotification();
    return delivered.first().first().value<UserNotification>();
}

void tst_UserNotificationCenter::notifyCarriesTheNotification_data()
{
    QTest::addColumn<bool>("hasActionButton");
    QTest::addColumn<QString>("soundName");
    QTest::addColumn<QStringList>("actions");

    // The action list is flat, with a key followed by its label. Here "default" has an empty label
    // and stands for a click on the body, and "show" is labelled with the button title. Without a
    // button only the first pair remains, so a click on the body is still reported.
    const QStringList withButton{QStringLiteral("default"), QString(), QStringLiteral("show"),
                                 QStringLiteral("Show")};
    QTest::newRow("export: Show button, silent") << true << QString() << withButton;
    QTest::newRow("no button") << false << QString()
                               << QStringList{QStringLiteral("default"), QString()};
    QTest::newRow("with a sound") << true << QStringLiteral("complete") << withButton;
}

void tst_UserNotificationCenter::notifyCarriesTheNotification()
{
    QFETCH(bool, hasActionButton);
    QFETCH(QString, soundName);
    QFETCH(QStringList, actions);

    UserNotification n = exportNotification(QStringLiteral("/home/someone/Icons/My App #2"));
    n.hasActionButton = hasActionButton;
    n.soundName = soundName;
    const UserNotification sent = deliver(n);
    QVERIFY(sent.identifier != 0);

    const QList<FakeNotificationServer::NotifyCall> calls = m_server->notifyCalls();
    QCOMPARE(calls.size(), 1);
    const FakeNotificationServer::NotifyCall &call = calls.first();
    QCOMPARE(call.appName, QStringLiteral("Tandrel"));
    // In the notification protocol 0 means a new notification, not the replacement of one already
    // shown.
    QCOMPARE(call.replacesId, 0u);
    QCOMPARE(call.summary, n.title);
    QCOMPARE(call.body, n.informativeText);
    QCOMPARE(call.actions, actions);
    // The value -1 leaves it to the server how long the notification stays up.
    QCOMPARE(call.expireTimeout, -1);
    QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")), QVariant(QStringLiteral("tandrel")));
    if (soundName.isEmpty()) {
        // The freedesktop standard types it boolean; servers ignore a string "true".
        QCOMPARE(call.hints.value(QStringLiteral("suppress-sound")), QVariant(true));
        QVERIFY(!call.hints.contains(QStringLiteral("sound-name")));
    } else {
        // The two sound hints exclude each other: a named sound must not come with a request for
        // silence.
        QVERIFY(!call.hints.contains(QStringLiteral("suppress-sound")));
        QCOMPARE(call.hints.value(QStringLiteral("sound-name")), QVariant(soundName));
    }

    // What `delivered` hands on is the notification itself, with the server's id.
    QCOMPARE(sent.identifier, call.id);
    QCOMPARE(sent.title, n.title);
    QCOMPARE(sent.userInfo, n.userInfo);
}

void tst_UserNotificationCenter::deliveryFromAnotherThread()
{
    QSignalSpy delivered(m_center, &UserNotificationCenter::delivered);
    const UserNotification n = exportNotification(QStringLiteral("/tmp/from a worker"));
    // The notification is captured by value, so the worker has its own copy and shares only the
    // center with this thread.
    std::unique_ptr<QThread> worker(QThread::create([this, n] { m_center->deliverNotification(n); }));
    worker->start();
    // The main thread is blocked here and runs no events, so deliverNotification() must hand its
    // work over and return without waiting for this thread. If it waited, this would time out
    // after 5 seconds.
    QVERIFY(worker->wait(5000));

    QVERIFY(delivered.wait(5000));
    QCOMPARE(m_delegate.asked.size(), 1);
    // Although the call came from the worker, the delegate must be asked on the main thread, so
    // that delegates need no locking of their own.
    QCOMPARE(m_delegate.askedOn, QCoreApplication::instance()->thread());
    QCOMPARE(m_server->notifyCalls().size(), 1);
    QCOMPARE(m_server->notifyCalls().first().body, n.informativeText);
}

void tst_UserNotificationCenter::delegateVetoSendsNothing()
{
    UserNotification vetoed = exportNotification(QStringLiteral("/tmp/vetoed"));
    vetoed.title = QStringLiteral("Vetoed");
    m_delegate.present = false;
    m_center->deliverNotification(vetoed);

    // Calls reach the server in order: once the next one is there, the vetoed one would be too.
    m_delegate.present = true;
    const UserNotification shown = deliver(exportNotification(QStringLiteral("/tmp/shown")));
    QVERIFY(shown.identifier != 0);

    // The delegate was asked about both notifications, in order, so the missing Notify call is due
    // to the veto and not to a lost delivery.
    QCOMPARE(m_delegate.asked.size(), 2);
    QCOMPARE(m_delegate.asked.first().title, vetoed.title);
    const QList<FakeNotificationServer::NotifyCall> calls = m_server->notifyCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().body, shown.informativeText);
}

void tst_UserNotificationCenter::activation_data()
{
    QTest::addColumn<QString>("actionKey");
    QTest::addColumn<int>("expected");  // ActivationType; None: the click is ignored

    QTest::newRow("Show button") << "show" << int(ActivationType::ActionButtonClicked);
    QTest::newRow("notification body") << "default" << int(ActivationType::ContentsClicked);
    // An action key the center did not offer must not be passed on as some default kind of click.
    QTest::newRow("unknown action") << "open" << int(ActivationType::None);
    QTest::newRow("empty action") << "" << int(ActivationType::None);
}

void tst_UserNotificationCenter::activation()
{
    QFETCH(QString, actionKey);
    QFETCH(int, expected);

    const QString exported = QStringLiteral("/home/someone/Icons/AppIcon.appiconset");
    const UserNotification target = deliver(exportNotification(exported));
    // The sentinel is a second live notification whose click is known to work. It marks the end of
    // the sequence, so the test can tell an ignored click from one that is merely late.
    const UserNotification sentinel = deliver(exportNotification(QStringLiteral("/tmp/other")));
    QVERIFY(target.identifier != 0 && sentinel.identifier != 0);

    QVERIFY(m_server->emitActionInvoked(target.identifier, actionKey));
    // One sender's signals arrive in order: once the sentinel's click is in, the first one
    // has been handled.
    QVERIFY(m_server->emitActionInvoked(sentinel.identifier, QStringLiteral("default")));
    QTRY_VERIFY(m_delegate.activated(sentinel.identifier));

    const auto &activations = m_delegate.activations;
    if (ActivationType(expected) == ActivationType::None) {
        // One activation is the sentinel's alone, so the click on the target left no trace.
        QCOMPARE(activations.size(), 1);
        return;
    }
    QCOMPARE(activations.size(), 2);
    const UserNotification &clicked = activations.first().first;
    QCOMPARE(int(activations.first().second), expected);
    QCOMPARE(clicked.identifier, target.identifier);
    // The signal carries just an id and an action key, so this data can come only from the
    // notification the center kept when it was delivered.
    QCOMPARE(clicked.userInfo.value(QStringLiteral("type")), QVariant(QStringLiteral("generalicon")));
    QCOMPARE(clicked.userInfo.value(QStringLiteral("urls")), QVariant(exported));
}

void tst_UserNotificationCenter::signalsNotFromOurServerAreIgnored_data()
{
    QTest::addColumn<QString>("sequence");
    // Whether the server's own click on the notification follows, and whether it still works.
    QTest::addColumn<bool>("serverClicks");
    QTest::addColumn<bool>("activates");

    // Rows without a server click expect the sentinel's activation alone. The last two rows differ
    // in who reports the closing: after the server's own report the notification is forgotten and
    // the click does nothing, while another peer's report must change nothing, so the click still
    // works.
    QTest::newRow("server clicks an id it never gave us") << "unknown-id" << false << false;
    QTest::newRow("another peer broadcasts a click") << "forged-broadcast" << false << false;
    QTest::newRow("another peer sends a click to us alone") << "forged-unicast" << false << false;
    QTest::newRow("server closed it, then clicks") << "server-closed" << true << false;
    QTest::newRow("another peer claims it closed") << "forged-close" << true << true;
}

void tst_UserNotificationCenter::signalsNotFromOurServerAreIgnored()
{
    QFETCH(QString, sequence);
    QFETCH(bool, serverClicks);
    QFETCH(bool, activates);

    const UserNotification target = deliver(exportNotification(QStringLiteral("/tmp/target")));
    const UserNotification sentinel = deliver(exportNotification(QStringLiteral("/tmp/sentinel")));
    QVERIFY(target.identifier != 0 && sentinel.identifier != 0);
    // The unique name of this process's session bus connection. A signal addressed to it is
    // delivered by the bus directly, without needing a match rule, so the center cannot count on
    // its subscription to filter out other senders.
    const QString us = QDBusConnection::sessionBus().baseService();
    QDBusConnection other(kOtherPeer);
    const uint id = target.identifier;

    bool forgedOne = false;
    if (sequence == QLatin1String("unknown-id")) {
        QVERIFY(m_server->emitActionInvoked(id + 1000, QStringLiteral("show")));
    } else if (sequence == QLatin1String("forged-broadcast")) {
        QVERIFY(other.send(FakeNotificationServer::actionInvokedSignal(id, QStringLiteral("show"))));
        forgedOne = true;
    } else if (sequence == QLatin1String("forged-unicast")) {
        QVERIFY(other.send(FakeNotificationServer::actionInvokedSignal(id, QStringLiteral("show"), us)));
        forgedOne = true;
    } else if (sequence == QLatin1String("server-closed")) {
        QVERIFY(m_server->emitNotificationClosed(id, FakeNotificationServer::Dismissed));
    } else if (sequence == QLatin1String("forged-close")) {
        QVERIFY(other.send(FakeNotificationServer::notificationClosedSignal(id, 2, us)));
        forgedOne = true;
    }
    if (forgedOne) {
        // A round trip on the other peer's connection: the bus has passed its signal on to us
        // before it answers, so the signal is ahead of anything the server sends next.
        QVERIFY(other.interface()->serviceOwner(FakeNotificationServer::kService).isValid());
    }

    // For "server-closed" this follows the closing on the same connection, so the center sees the
    // closing first and should no longer know the id.
    if (serverClicks)
        QVERIFY(m_server->emitActionInvoked(id, QStringLiteral("show")));
    QVERIFY(m_server->emitActionInvoked(sentinel.identifier, QStringLiteral("default")));
    QTRY_VERIFY(m_delegate.activated(sentinel.identifier));

    const auto &activations = m_delegate.activations;
    if (activates) {
        // Two activations, with the target's first, show that the forged closing did not make the
        // center forget the target.
        QCOMPARE(activations.size(), 2);
        QCOMPARE(activations.first().first.identifier, id);
        QCOMPARE(activations.first().second, ActivationType::ActionButtonClicked);
    } else {
        QCOMPARE(activations.size(), 1);
    }
}

void tst_UserNotificationCenter::oldestNotificationsAreForgotten()
{
    // One more than the center remembers. With a limit of N, the answers are numbered 0 to N;
    // handling number N pushes out number 0, and number 1 becomes the oldest one kept.
    const int count = UserNotificationCenter::kMaxRememberedNotifications + 1;
    QSignalSpy delivered(m_center, &UserNotificationCenter::delivered);
    // All the calls go out without waiting for answers. The wait below runs the event loop until
    // each one has been answered.
    for (int i = 0; i < count; ++i)
        m_center->deliverNotification(exportNotification(QStringLiteral("/tmp/export %1").arg(i)));
    QTRY_COMPARE(delivered.size(), count);
    // Oldest is by when each answer was handled, which need not be the order of the calls.
    auto at = [&](int i) { return delivered.at(i).first().value<UserNotification>(); };
    auto idAt = [&](int i) { return at(i).identifier; };

    // The first click hits the forgotten notification and must do nothing, the second hits the
    // oldest one still kept, and the third is the sentinel. That makes two activations in all, the
    // first of them for answer 1.
    QVERIFY(m_server->emitActionInvoked(idAt(0), QStringLiteral("show")));
    QVERIFY(m_server->emitActionInvoked(idAt(1), QStringLiteral("show")));
    QVERIFY(m_server->emitActionInvoked(idAt(count - 1), QStringLiteral("default")));
    QTRY_VERIFY(m_delegate.activated(idAt(count - 1)));

    const auto &activations = m_delegate.activations;
    QCOMPARE(activations.size(), 2);
    QCOMPARE(activations.first().first.identifier, idAt(1));
    // Comparing the data as well as the id shows that dropping an entry did not mix up the
    // remaining ones.
    QCOMPARE(activations.first().first.userInfo, at(1).userInfo);
}

void tst_UserNotificationCenter::followsANewServer()
{
    const UserNotification old = deliver(exportNotification(QStringLiteral("/tmp/old server")));
    QVERIFY(old.identifier != 0);
    const QString oldOwner = m_server->uniqueName();

    // The server restarts: the name gets a new owner, which numbers its notifications afresh.
    m_server->stop();
    auto replacement = std::make_unique<FakeNotificationServer>();
    QString error;
    QVERIFY2(replacement->start(&error), qPrintable(error));
    // The bus gives every connection its own unique name, so a different name proves that the
    // service really changed hands and did not just come back on the same connection.
    QVERIFY(replacement->uniqueName() != oldOwner);
    // Keeps the replacement running after this test and destroys the stopped server.
    m_server = std::move(replacement);

    // The old server's ids mean nothing to the new one.
    QVERIFY(m_server->emitActionInvoked(old.identifier, QStringLiteral("show")));
    // This click on the old id was sent before the reply to this delivery, so it has been handled
    // by the time deliver() returns.
    const UserNotification fresh = deliver(exportNotification(QStringLiteral("/tmp/new server")));
    QVERIFY(fresh.identifier != 0);
    QVERIFY(m_server->emitActionInvoked(fresh.identifier, QStringLiteral("show")));
    QTRY_VERIFY(m_delegate.activated(fresh.identifier));

    QCOMPARE(m_delegate.activations.size(), 1);
    // Compares the path and not the id, because both servers number from their own start and may
    // hand out the same id.
    QCOMPARE(m_delegate.activations.first().first.userInfo.value(QStringLiteral("urls")),
             QVariant(QStringLiteral("/tmp/new server")));
}

void tst_UserNotificationCenter::withoutServerDeliveryReturnsAtOnce()
{
    m_server->stop();
    // Spans the whole test. Its final count of 1 shows that the two failed deliveries never
    // emitted `delivered`.
    QSignalSpy delivered(m_center, &UserNotificationCenter::delivered);
    const QRegularExpression failure(QStringLiteral("^Notifications are not shown"));
    // Absorbs one matching warning and fails the test if none comes. A second one is no longer
    // absorbed and runs into failOnWarning() below.
    QTest::ignoreMessage(QtWarningMsg, failure);

    QElapsedTimer timer;
    timer.start();
    m_center->deliverNotification(exportNotification(QStringLiteral("/tmp/no server 1")));
    m_center->deliverNotification(exportNotification(QStringLiteral("/tmp/no server 2")));
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    // No event has been processed since the calls, so both questions were asked inside
    // deliverNotification() itself.
    QCOMPARE(m_delegate.asked.size(), 2);
    // The second failure is not reported again.
    QTest::failOnWarning(failure);

    // A server that comes later is used; the two failed calls were answered before it came.
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    const UserNotification later = deliver(exportNotification(QStringLiteral("/tmp/later")));
    QVERIFY(later.identifier != 0);
    QCOMPARE(delivered.size(), 1);
    // Only the later notification reaches the server: the two failed ones are not kept and sent
    // again.
    QCOMPARE(m_server->notifyCalls().size(), 1);
}

void tst_UserNotificationCenter::withoutBus()
{
    // The session bus is connected once per process, so a process without one is a child.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The path lies in a new, empty folder, so there is no socket there and connecting fails.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    QProcess child;
    child.setProcessEnvironment(env);
    // Merges the child's stderr into the output read below, so its summary line and warnings
    // appear in the failure message.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kWithoutBusArgument)});
    QVERIFY(child.waitForFinished(10000));
    const QByteArray output = child.readAll();
    // The exit code means something only after a normal exit, so a crash has to be tested for
    // separately.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}

namespace {

// A global because a Qt message handler is a plain function with no place for state of its own.
int noBusWarnings = 0;

void countNoBusWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("No session bus")))
        ++noBusWarnings;
    // The handler replaces Qt's own output, so messages are passed on to stderr, where the parent
    // process collects them.
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The child of withoutBus(): delivers twice without a bus. Exit status 0 when both deliveries
// returned at once, reached the delegate, and the missing bus was reported exactly once.
int deliverWithoutBus(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(countNoBusWarnings);
    RecordingDelegate delegate;
    UserNotificationCenter *center = UserNotificationCenter::defaultCenter();
    center->setDelegate(&delegate);
    int deliveredCount = 0;
    QObject::connect(center, &UserNotificationCenter::delivered, [&] { ++deliveredCount; });

    QElapsedTimer timer;
    timer.start();
    center->deliverNotification(exportNotification(QStringLiteral("/tmp/a")));
    center->deliverNotification(exportNotification(QStringLiteral("/tmp/b")));
    // Taken before the wait below, so that only the two calls are timed.
    const qint64 elapsed = timer.elapsed();
    // Runs the event loop for a moment, so that a late `delivered` or a repeated warning would
    // still be counted.
    QTest::qWait(100);
    // The delegate is a local variable, so the center has to let go of it before this function
    // returns.
    center->setDelegate(nullptr);

    std::fprintf(stderr, "took %lld ms, delegate asked %lld times, %d delivered, %d warnings\n",
                 static_cast<long long>(elapsed), static_cast<long long>(delegate.asked.size()),
                 deliveredCount, noBusWarnings);
    return elapsed < 1000 && delegate.asked.size() == 2 && deliveredCount == 0 && noBusWarnings == 1
        ? 0
        : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Decided before any application object exists, because the child creates its own and a
    // process can have only one. This branch is why the file has its own main() and not
    // QTEST_MAIN.
    if (argc == 2 && qstrcmp(argv[1], kWithoutBusArgument) == 0)
        return deliverWithoutBus(argc, argv);
    QCoreApplication app(argc, argv);
    tst_UserNotificationCenter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UserNotificationCenter.moc"
