/*
 * Answers the desktop notification interface on the session bus and keeps the calls for a test to
 * look at. The base class's start() asks createServiceObject() for a NotificationService, which
 * answers on the service thread and writes into a Record that it shares with the fake. The mutex
 * in the Record guards both lists, because the test reads and clears them from its own thread. Bus
 * signals go out either as the answer to CloseNotification or when a test calls one of the emit
 * methods.
 */
#include "FakeNotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QMutexLocker>

const QString FakeNotificationServer::kService = QStringLiteral("org.freedesktop.Notifications");
const QString FakeNotificationServer::kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString FakeNotificationServer::kInterface = QStringLiteral("org.freedesktop.Notifications");

// Both sides hold it through a shared pointer, so the recorded calls can still be read after
// stop() has deleted the service object, and the next start() adds to them.
struct FakeNotificationServer::Record {
    mutable QMutex mutex;
    QList<NotifyCall> notifies;
    QList<uint> closes;
};

namespace {

// Answers on the service thread. Its slots are the D-Bus methods, by name and signature.
class NotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    NotificationService(std::shared_ptr<FakeNotificationServer::Record> record,
                        const QString &connectionName)
        : m_record(std::move(record)), m_connectionName(connectionName)
    {
    }

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout)
    {
        FakeNotificationServer::NotifyCall call;
        // A replacing call keeps the id it names and the others count up from 1: calls with
        // replacesId 0, 1 and 0 get the ids 1, 1 and 2.
        call.id = replacesId != 0 ? replacesId : ++m_lastId;
        call.appName = appName;
        call.replacesId = replacesId;
        call.appIcon = appIcon;
        call.summary = summary;
        call.body = body;
        call.actions = actions;
        call.hints = hints;
        call.expireTimeout = expireTimeout;
        // Only a call that came over D-Bus has a message with a sender. Asking the bus for the
        // process id blocks this thread, so it is done before the mutex is taken.
        if (calledFromDBus())
            call.senderPid = connection().interface()->servicePid(message().service()).value();
        {
            // The block frees the mutex before the signal is emitted, so a receiver can call
            // notifyCalls() without a deadlock and finds this call in it.
            QMutexLocker lock(&m_record->mutex);
            m_record->notifies.append(call);
        }
        Q_EMIT notified(call.id);
        return call.id;
    }

    QStringList GetCapabilities()
    {
        return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("sound")};
    }

    // Qt D-Bus sends the return value first and the reference parameters after it, so the caller
    // gets name, vendor, version and protocol version in that order.
    QString GetServerInformation(QString &vendor, QString &version, QString &protocolVersion)
    {
        vendor = QStringLiteral("Tandrel tests");
        version = QStringLiteral("1.0");
        protocolVersion = QStringLiteral("1.2");
        return QStringLiteral("FakeNotificationServer");
    }

    void CloseNotification(uint id)
    {
        {
            // Recorded before the signal goes out, so a test that waits for NotificationClosed
            // finds the id in closeCalls(). An id that Notify never gave out is recorded and
            // answered in the same way.
            QMutexLocker lock(&m_record->mutex);
            m_record->closes.append(id);
        }
        QDBusConnection(m_connectionName)
            .send(FakeNotificationServer::notificationClosedSignal(
                id, FakeNotificationServer::ClosedByCall));
    }

Q_SIGNALS:
    void notified(uint id);

private:
    std::shared_ptr<FakeNotificationServer::Record> m_record;
    QString m_connectionName;
    // It belongs to the service object, so ids start from 1 again after a restart, but not after
    // clearCalls().
    uint m_lastId = 0;
};

} // namespace

FakeNotificationServer::FakeNotificationServer(QObject *parent)
    : FakeBusService(kService, kPath, parent), m_record(std::make_shared<Record>())
{
}

FakeNotificationServer::~FakeNotificationServer()
{
    // Stopping here ends the service while this part of the object still exists to receive its
    // signals.
    stop();
}

QObject *FakeNotificationServer::createServiceObject(const QString &connectionName)
{
    auto *service = new NotificationService(m_record, connectionName);
    // The way of delivery is chosen when the signal is emitted. That happens on the service
    // thread, so notifyReceived is queued to the fake's thread and needs an event loop there.
    connect(service, &NotificationService::notified, this, &FakeNotificationServer::notifyReceived);
    return service;
}

QList<FakeNotificationServer::NotifyCall> FakeNotificationServer::notifyCalls() const
{
    // The copy is made under the lock, so the caller can go through it while further calls arrive.
    QMutexLocker lock(&m_record->mutex);
    return m_record->notifies;
}

QList<uint> FakeNotificationServer::closeCalls() const
{
    QMutexLocker lock(&m_record->mutex);
    return m_record->closes;
}

void FakeNotificationServer::clearCalls()
{
    QMutexLocker lock(&m_record->mutex);
    m_record->notifies.clear();
    m_record->closes.clear();
}

bool FakeNotificationServer::emitActionInvoked(uint id, const QString &actionKey)
{
    // False when the fake is not running. True means that the message was queued for sending, not
    // that anyone received it.
    return isRunning() && connection().send(actionInvokedSignal(id, actionKey));
}

bool FakeNotificationServer::emitNotificationClosed(uint id, uint reason)
{
    return isRunning() && connection().send(notificationClosedSignal(id, reason));
}

QDBusMessage FakeNotificationServer::actionInvokedSignal(uint id, const QString &actionKey,
                                                         const QString &destination)
{
    const QString name = QStringLiteral("ActionInvoked");
    // An empty destination makes a broadcast; otherwise only the connection with that bus name
    // gets the signal.
    QDBusMessage message = destination.isEmpty()
        ? QDBusMessage::createSignal(kPath, kInterface, name)
        : QDBusMessage::createTargetedSignal(destination, kPath, kInterface, name);
    // The C++ types set the D-Bus signature, "us" here and "uu" for NotificationClosed. A plain
    // int as the id would turn its "u" into "i".
    message << id << actionKey;
    return message;
}

QDBusMessage FakeNotificationServer::notificationClosedSignal(uint id, uint reason,
                                                              const QString &destination)
{
    const QString name = QStringLiteral("NotificationClosed");
    QDBusMessage message = destination.isEmpty()
        ? QDBusMessage::createSignal(kPath, kInterface, name)
        : QDBusMessage::createTargetedSignal(destination, kPath, kInterface, name);
    message << id << reason;
    return message;
}

#include "FakeNotificationServer.moc"
