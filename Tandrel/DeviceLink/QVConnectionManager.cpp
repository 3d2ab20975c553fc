/*
 * Runs the device protocol as a chain of signals on the main thread. Browsers fill m_services,
 * resolving a service triggers a short probe, and sendData() finds or opens a connection by device
 * identifier. Each connection carries a phase that decides whether an incoming line belongs to a
 * reply, and lineRead() feeds such lines to the reader until it completes, drops or fails the
 * reply. One read is kept pending on a live connection, also between requests. Connections live in
 * m_socketsDict, while the last request and response per device live in m_socketConnectionDict and
 * outlast the connection.
 */
#include "QVConnectionManager.h"

#include "QVReplyReader.h"
#include "QVRequestWriter.h"
#include "QVServiceFunctions.h"

#include "LineSocket.h"
#include "NetService.h"
#include "NetServiceBrowser.h"
#include "NotificationCenter.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcConnectionManager, "tandrel.devicelink.connection")

namespace {

const QByteArray kLineEnd("\r\n");
const QString kTDTIDKey = QStringLiteral("TDTID");

QVConnectionManager *sharedManager = nullptr;

// Starts `socket` towards the first of the service's addresses whose attempt can start; those
// that cannot are logged.
bool connectToService(platform::LineSocket *socket, const platform::NetService *service)
{
    // True means only that an attempt was started, not that the device accepted it; a service
    // without addresses gives false.
    for (const QHostAddress &address : service->addresses()) {
        QString error;
        if (socket->connectToAddress(address, service->port(), &error))
            return true;
        qCWarning(lcConnectionManager) << error;
    }
    return false;
}

void destroySharedManager()
{
    // Before the application object goes, while the event loop's machinery (which Avahi's poll
    // and the sockets use) still stands.
    delete sharedManager;
    sharedManager = nullptr;
}

} // namespace

// Freed by connectionEnded() alone. The phase runs Idle, Writing, Reading and back to Idle, and a
// line that arrives in any phase but Reading closes the connection.
struct QVConnectionManager::Connection {
    enum class Phase {
        Idle,     // no request of ours: whatever comes is unasked
        Writing,  // a request is on its way to the device; it cannot have answered yet
        Reading,  // the request has gone out: the next lines are its reply
    };
    QString deviceIdentifier;
    platform::LineSocket *socket = nullptr;
    QVReplyReader reader;
    Phase phase = Phase::Idle;
};

QVConnectionManager *QVConnectionManager::sharedConnectionManager()
{
    // Without an application object the result is null, so callers must be ready for that.
    if (!sharedManager && QCoreApplication::instance()) {
        sharedManager = new QVConnectionManager;
        qAddPostRoutine(destroySharedManager);
    }
    return sharedManager;
}

QVConnectionManager::QVConnectionManager(QObject *parent) : QObject(parent) {}

QVConnectionManager::~QVConnectionManager()
{
    // Works on a copy of the values, because closeConnection() erases from the table while the
    // loop runs.
    const QList<Connection *> connections = m_socketsDict.values();
    for (Connection *connection : connections)
        closeConnection(connection);
}

void QVConnectionManager::searchServices()
{
    // The listed services belong to the browsers replaced just below, so their pointers are
    // dropped first. The signals are connected before the searches start so that no find goes
    // unheard.
    m_services.clear();
    m_browser = std::make_unique<platform::NetServiceBrowser>();
    m_browserForWork = std::make_unique<platform::NetServiceBrowser>();
    for (platform::NetServiceBrowser *browser : {m_browser.get(), m_browserForWork.get()}) {
        connect(browser, &platform::NetServiceBrowser::didFindService, this, &QVConnectionManager::serviceFound);
        connect(browser, &platform::NetServiceBrowser::didRemoveService, this, &QVConnectionManager::serviceRemoved);
    }
    m_browser->searchForServicesOfType(kTouchServiceType, kServiceDomain);
    m_browserForWork->searchForServicesOfType(kTouchWorkServiceType, kServiceDomain);
}

QList<platform::NetService *> QVConnectionManager::serviceList() const
{
    return m_services;
}

QList<QVTouchService> QVConnectionManager::touchServices() const
{
    QList<QVTouchService> services;
    for (platform::NetService *service : m_services) {
        // The identity is the service's address, meant for comparing items; it does not keep the
        // service alive.
        services.append({service->name(), txtText(service, QStringLiteral("Model")), txtText(service, kTDTIDKey),
                         txtText(service, QStringLiteral("Mode")), quintptr(service)});
    }
    return services;
}

QString QVConnectionManager::txtText(const platform::NetService *service, const QString &key)
{
    return service ? QString::fromUtf8(service->txtValue(key)) : QString();
}

void QVConnectionManager::serviceFound(platform::NetService *service)
{
    if (service->type() == kTouchWorkServiceType)
        qCInfo(lcConnectionManager, "Working service");
    // Nothing is posted at this point: observers hear of the service once it has resolved and its
    // probe could be started.
    m_services.append(service);
    addSocket(service);
}

void QVConnectionManager::addSocket(platform::NetService *service)
{
    // The unique connection keeps a second addSocket() for the same service from running
    // serviceResolved() twice per resolve.
    connect(service, &platform::NetService::didResolveAddress, this,
            &QVConnectionManager::serviceResolved, Qt::UniqueConnection);
    service->resolveWithTimeout(kResolveTimeout);
}

void QVConnectionManager::serviceRemoved(platform::NetService *service)
{
    // The device's connection and exchange stay: another service may speak for it.
    m_services.removeOne(service);
    platform::NotificationCenter::defaultCenter().post(QVServicesCountDidChangeNotification, this);
}

void QVConnectionManager::serviceResolved(platform::NetService *service)
{
    // The probe has a connection of its own: a request on the device's connection is never
    // cut short by it.
    auto *probe = new platform::LineSocket(this);
    // The probe is dropped straight after the attempt starts, so the notification does not prove
    // that the device is reachable.
    const bool started = connectToService(probe, service);
    probe->disconnect();
    probe->deleteLater();
    if (started)
        platform::NotificationCenter::defaultCenter().post(QVServicesCountDidChangeNotification, this);
}

bool QVConnectionManager::connectWithServer(platform::NetService *service)
{
    const QString key = txtText(service, kTDTIDKey);
    if (m_socketsDict.contains(key))
        return true;
    return openConnection(key, service) != nullptr;
}

// The caller must have checked that the identifier is not in the table, since insert() would
// replace the entry and lose the old connection. It returns before the TCP connection is
// established; a later failure arrives through didDisconnect.
QVConnectionManager::Connection *QVConnectionManager::openConnection(const QString &deviceIdentifier,
                                                                     platform::NetService *service)
{
    auto *socket = new platform::LineSocket(this);
    if (!connectToService(socket, service)) {
        socket->deleteLater();
        return nullptr;
    }
    auto *connection = new Connection;
    connection->deviceIdentifier = deviceIdentifier;
    connection->socket = socket;
    // The lambdas hold a bare pointer to the connection. That holds up because connectionEnded()
    // cuts the socket's signals to this manager before it deletes the connection.
    connect(socket, &platform::LineSocket::didReadData, this,
            [this, connection](const QByteArray &line, long) { lineRead(connection, line); });
    connect(socket, &platform::LineSocket::didWriteData, this, [connection](long) {
        if (connection->phase == Connection::Phase::Writing)
            connection->phase = Connection::Phase::Reading;
    });
    connect(socket, &platform::LineSocket::didDisconnect, this,
            [this, connection](const QString &error) {
                if (!error.isEmpty())
                    qCWarning(lcConnectionManager) << error;
                connectionEnded(connection);
            });
    m_socketsDict.insert(deviceIdentifier, connection);
    // Between requests the connection still listens, so that what a device sends unasked is
    // seen for what it is instead of being taken for the next reply.
    readNextLine(connection);
    return connection;
}

void QVConnectionManager::sendData(const QByteArray &body, uint type, const QString &deviceIdentifier)
{
    const QByteArray message = QVRequestWriter::message(
            type, body, platform::localizedString("InfoPlist", QStringLiteral("App Name")),
            QCoreApplication::applicationVersion(), QVServiceFunctions::UUID());
    if (message.isEmpty() || deviceIdentifier.isEmpty())
        return;
    // Recorded before a connection is looked for, so connectionDictForDevice() reports this type
    // with an empty response even if no connection can be made. The previous response is discarded
    // here.
    m_socketConnectionDict.insert(deviceIdentifier, Exchange {type, {}});

    Connection *connection = m_socketsDict.value(deviceIdentifier);
    if (connection && connection->phase != Connection::Phase::Idle) {
        // The earlier reply is still coming: it would be taken for this one's.
        closeConnection(connection);
        connection = nullptr;
    }
    if (!connection) {
        // Only the first listed service with the identifier is tried; if no attempt to it can
        // start, the lookup below yields null and the request is given up.
        for (platform::NetService *service : std::as_const(m_services)) {
            if (txtText(service, kTDTIDKey) == deviceIdentifier) {
                connectWithServer(service);
                break;
            }
        }
        connection = m_socketsDict.value(deviceIdentifier);
    }
    if (!connection) {
        qCDebug(lcConnectionManager) << "no connection to" << deviceIdentifier << "for a request";
        return;
    }
    // No read is issued here: the one left pending while the connection was idle will receive the
    // reply's first line. Input that came before the request is thrown away so it cannot pass for
    // that line, and the phase is set before writing so that didWriteData finds Writing and can
    // move it to Reading.
    connection->socket->discardBufferedInput();
    connection->reader.start();
    connection->phase = Connection::Phase::Writing;
    connection->socket->writeData(message, -1, 0);
}

void QVConnectionManager::readNextLine(Connection *connection)
{
    const bool reading = connection->phase == Connection::Phase::Reading;
    // Outside Reading the limit and tag are those of a status line, since this read may turn out
    // to fetch the first line of the next reply. The extra 2 makes room for the line end.
    connection->socket->readDataToData(
            kLineEnd, -1, reading ? connection->reader.lineLimit() : QVReplyReader::kMaximumLineLength + 2,
            reading ? connection->reader.tag() : long(QVReplyReader::StatusLineTag));
}

void QVConnectionManager::lineRead(Connection *connection, const QByteArray &line)
{
    if (connection->phase != Connection::Phase::Reading) {
        qCWarning(lcConnectionManager) << "device" << connection->deviceIdentifier
                                       << "sent what nobody asked for; its connection is closed";
        closeConnection(connection);
        return;
    }
    QVReplyReader &reader = connection->reader;
    reader.feed(line);
    switch (reader.state()) {
    case QVReplyReader::State::Idle:
    case QVReplyReader::State::Reading:
        readNextLine(connection);
        return;
    // The reply is over without a notification, but the connection is kept and listens for the
    // next request.
    case QVReplyReader::State::Dropped:
        connection->phase = Connection::Phase::Idle;
        readNextLine(connection);
        return;
    case QVReplyReader::State::Failed:
        qCWarning(lcConnectionManager) << "reply of" << connection->deviceIdentifier << "ends its connection:"
                                       << reader.failure();
        closeConnection(connection);
        return;
    case QVReplyReader::State::Complete:
        break;
    }
    // Idle must be set before observers are told: a sendData() from an observer would otherwise
    // see a reply still coming and close this connection. The identifier is copied because
    // closeConnection() below deletes the connection that holds it.
    connection->phase = Connection::Phase::Idle;
    const QString deviceIdentifier = connection->deviceIdentifier;
    // The reference stays valid through closeConnection(), which touches only m_socketsDict. The
    // payload takes its own copies, so an observer that starts a new request, and so resets this
    // record, does not change what it was handed.
    Exchange &exchange = m_socketConnectionDict[deviceIdentifier];
    exchange.response = reader.response();
    const QVariantMap payload {
        {kTDTIDKey, deviceIdentifier},
        {QStringLiteral("request"), exchange.request},
        {QStringLiteral("response"), exchange.response},
    };
    // Closing or reading on comes before the notification: an observer's sendData() must find
    // either no connection, and open one, or an idle one with its read already pending.
    if (exchange.response.value(QStringLiteral("connection")).toString() == QLatin1String("close"))
        closeConnection(connection);
    else
        readNextLine(connection);
    // Observers may write the next request (or close things) at once: nothing of the connection
    // is used after this.
    platform::NotificationCenter::defaultCenter().post(QVServiceResponseDidGetNotification, this, payload);
}

void QVConnectionManager::closeConnection(Connection *connection)
{
    // The signals are cut first so that disconnecting the socket cannot run the didDisconnect
    // handler, which would end and delete the connection a second time.
    QObject::disconnect(connection->socket, nullptr, this, nullptr);
    connection->socket->disconnect();
    connectionEnded(connection);
}

void QVConnectionManager::connectionEnded(Connection *connection)
{
    // The pointer is compared as well as the key, so that only this connection's own entry is
    // erased and another one under the same identifier stays.
    const auto found = m_socketsDict.constFind(connection->deviceIdentifier);
    if (found != m_socketsDict.cend() && found.value() == connection)
        m_socketsDict.erase(found);
    QObject::disconnect(connection->socket, nullptr, this, nullptr);
    // The socket may be in the middle of emitting the signal that led here, so its deletion waits
    // for the event loop. The connection goes at once, and callers must not touch it afterwards.
    connection->socket->deleteLater();
    delete connection;
}

bool QVConnectionManager::hasConnection(const QString &deviceIdentifier) const
{
    // Also true while the connection attempt is still under way, because the entry is made as soon
    // as the attempt starts.
    return m_socketsDict.contains(deviceIdentifier);
}

QVariantMap QVConnectionManager::connectionDictForDevice(const QString &deviceIdentifier) const
{
    const auto found = m_socketConnectionDict.constFind(deviceIdentifier);
    if (found == m_socketConnectionDict.cend())
        return {};
    return {{QStringLiteral("request"), found->request}, {QStringLiteral("response"), found->response}};
}
