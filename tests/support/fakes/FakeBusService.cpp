/*
 * Runs a D-Bus service inside the test process, with its own bus connection and its own thread for
 * answering. start() opens a named connection, starts the thread, lets the subclass build the
 * service object, moves that object to the thread, exports it and last of all asks for the bus
 * name. If a step fails, it hands back the reason and runs stop(), which undoes whatever had been
 * set up. The connection name ties the methods together: it is how they find the connection, and
 * an empty one tells stop() that there is nothing to undo.
 */
#include "FakeBusService.h"

#include <QAtomicInt>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>

namespace {
// Shared by the fakes of the whole process. Qt hands back an existing connection when a name is
// reused, so each start() needs a fresh number; only uniqueness matters, hence the relaxed
// increment.
QAtomicInt connectionCount;
}

FakeBusService::FakeBusService(const QString &serviceName, const QString &objectPath,
                               QObject *parent)
    : QObject(parent), m_serviceName(serviceName), m_objectPath(objectPath)
{
}

FakeBusService::~FakeBusService()
{
    stop();
}

bool FakeBusService::start(QString *error)
{
    // Works from any step below: in stop(), quitting a thread that was not started and deleting a
    // null service do nothing.
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        stop();
        return false;
    };
    if (isRunning())
        return true;

    // For example, the first start in the process, for org.freedesktop.Notifications, gives
    // "tandrel-fake-org.freedesktop.Notifications-0".
    m_connectionName = QStringLiteral("tandrel-fake-%1-%2")
                           .arg(m_serviceName)
                           .arg(connectionCount.fetchAndAddRelaxed(1));
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                        m_connectionName);
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus: %1").arg(bus.lastError().message()));

    m_thread.setObjectName(m_connectionName);
    m_thread.start();
    m_service = createServiceObject(m_connectionName);
    // Qt refuses to move an object that has a parent, so createServiceObject() must return one
    // without.
    m_service->moveToThread(&m_thread);
    // Calls for an object on another thread are delivered to that thread by QtDBus.
    if (!bus.registerObject(m_objectPath, m_service,
                            QDBusConnection::ExportAllSlots))
        return fail(QStringLiteral("cannot export %1").arg(m_objectPath));

    // The name is requested after the export, so a client that sees it appear finds the object in
    // place. DontQueueService turns a taken name into an immediate refusal instead of a place in
    // the queue.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return fail(QStringLiteral("cannot own %1: %2").arg(m_serviceName, reply.error().message()));
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        const QString owner = bus.interface()->serviceOwner(m_serviceName);
        return fail(QStringLiteral("%1 is already owned by %2").arg(m_serviceName, owner));
    }
    return true;
}

void FakeBusService::stop()
{
    if (m_connectionName.isEmpty())
        return;
    {
        // The inner scope drops this handle before disconnectFromBus(), because Qt closes a
        // connection only when the last QDBusConnection referring to it is gone.
        QDBusConnection bus(m_connectionName);
        if (bus.isConnected()) {
            bus.unregisterObject(m_objectPath);
            if (m_service)
                bus.interface()->unregisterService(m_serviceName);
        }
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();

    m_thread.quit();
    m_thread.wait();
    // Its thread has ended: nothing can run on it any more.
    delete m_service;
    m_service = nullptr;
}

QString FakeBusService::uniqueName() const
{
    return isRunning() ? connection().baseService() : QString();
}

QDBusConnection FakeBusService::connection() const
{
    return QDBusConnection(m_connectionName);
}

QString FakeBusService::whyUnavailable(const QString &serviceName)
{
    // Asks over the process's default connection, not a fake's. The answer holds for this moment
    // only: start() can still fail if the name is taken afterwards.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return QStringLiteral("no session bus reachable (%1): run through scripts/test, or under "
                              "dbus-run-session")
            .arg(bus.lastError().message());
    }
    if (bus.interface()->isServiceRegistered(serviceName)) {
        return QStringLiteral("%1 already has an owner on this bus (a desktop's own service?): "
                              "run through scripts/test, whose session bus is private")
            .arg(serviceName);
    }
    return {};
}
