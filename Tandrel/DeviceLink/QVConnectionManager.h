#pragma once
// QVConnectionManager finds the companion device ("Tandrel Touch") on the local network, keeps
// at most one TCP connection per device identifier for the device protocol, writes the requests
// and reads their replies, and says when its list of services changes. It never sends anything
// on its own: every request comes from the pairing window.
//
// Discovery (searchServices): two browsers, for "_TandrelTouch._tcp." and
// "_TandrelTouchWork._tcp." in "local.", every interface and protocol; they run until the
// manager goes. A service found is listed at once (serviceList, in the order found) and resolved
// (30 s); a resolved service gets a probe: a connection of its own is started to its first
// address that can be tried and dropped again, and when one could be tried
// QVServicesCountDidChangeNotification is posted. A removed service leaves the list and the
// notification is posted. A device's identifier is the UTF-8 text of its TXT key "TDTID"; a key
// a service lacks (also before it has resolved) reads as the empty text.
//
// Requests (sendData): the bytes of QVRequestWriter, written on the device's connection, made
// when there is none from the first listed service with that identifier. The reply is read by a
// QVReplyReader of the connection's own. A complete reply is posted as
// QVServiceResponseDidGetNotification with the result payload as the user info:
//   "TDTID"     the identifier of the connection the reply came on
//   "request"   the type of the request it answers (uint)
//   "response"  the response record (see QVReplyReader)
// A reply whose "connection" is "close" takes its connection out of the table before the
// notification is posted, so the next request opens a new one.
//
// What a device cannot do to the application: a reply that fails (see QVReplyReader: bounds,
// malformed status line) ends that connection and posts nothing; bytes a device sends while no
// request of ours waits for its reply end the connection too; a request written while the
// device's previous reply is still coming goes on a new connection, so a reply always answers
// the request it is posted with; a connection that ends, however, leaves the table. Nothing
// times out: a device that does not answer leaves its request unanswered.
//
// Both notifications are posted on platform::NotificationCenter::defaultCenter() with the
// manager as the object, synchronously, on the main thread.
//
// Ownership: the shared manager lives for the process (it goes with the application object);
// the manager owns its browsers, their services and its connections. Threading: main thread.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace platform {
class NetService;
class NetServiceBrowser;
} // namespace platform

// What the pairing window needs of a listed service: its name, its TXT texts "Model", "TDTID"
// and "Mode", and which service it is (two items of one service are equal).
struct QVTouchService {
    QString name;
    QString model;
    QString deviceIdentifier;
    QString mode;
    quintptr identity = 0;
};

inline const QString QVServicesCountDidChangeNotification = QStringLiteral("QVServicesCountDidChangeNotification");
inline const QString QVServiceResponseDidGetNotification = QStringLiteral("QVServiceResponseDidGetNotification");

class QVConnectionManager : public QObject {
    Q_OBJECT

public:
    static inline const QString kTouchServiceType = QStringLiteral("_TandrelTouch._tcp.");
    static inline const QString kTouchWorkServiceType = QStringLiteral("_TandrelTouchWork._tcp.");
    static inline const QString kServiceDomain = QStringLiteral("local.");
    static constexpr double kResolveTimeout = 30.0;

    // The one manager of the application, made on first use (the application object must exist).
    static QVConnectionManager *sharedConnectionManager();

    // A manager of its own (tests); the application uses the shared one.
    explicit QVConnectionManager(QObject *parent = nullptr);
    ~QVConnectionManager() override;

    // Starts both browsers; a second call starts over with an empty list.
    void searchServices();
    // Every service found and not removed since, in the order found.
    QList<platform::NetService *> serviceList() const;
    // The same list as the pairing window reads it.
    virtual QList<QVTouchService> touchServices() const;

    // Writes a request of `type` with `body` to the device `deviceIdentifier`; a type other
    // than 0, 1 and 2, or a device with no connection and none to be made, writes nothing.
    virtual void sendData(const QByteArray &body, uint type, const QString &deviceIdentifier);

    // Makes sure the service's device has a connection: true when it has one or one could be
    // started to one of the service's addresses (the ones that cannot are logged).
    bool connectWithServer(platform::NetService *service);
    // Resolves the service (kResolveTimeout); its probe follows when it resolves.
    void addSocket(platform::NetService *service);

    // The UTF-8 text under a TXT key of the service; empty when the key is not there.
    static QString txtText(const platform::NetService *service, const QString &key);

    // Whether the device's identifier has a connection in the table now.
    bool hasConnection(const QString &deviceIdentifier) const;
    // The exchange record of the device: "request" (the type last written) and "response"
    // (the last complete reply's record); empty when nothing was written to it.
    QVariantMap connectionDictForDevice(const QString &deviceIdentifier) const;

private:
    struct Connection;

    void serviceFound(platform::NetService *service);
    void serviceRemoved(platform::NetService *service);
    void serviceResolved(platform::NetService *service);
    Connection *openConnection(const QString &deviceIdentifier, platform::NetService *service);
    void lineRead(Connection *connection, const QByteArray &line);
    void readNextLine(Connection *connection);
    void closeConnection(Connection *connection);
    void connectionEnded(Connection *connection);

    std::unique_ptr<platform::NetServiceBrowser> m_browser;
    std::unique_ptr<platform::NetServiceBrowser> m_browserForWork;
    QList<platform::NetService *> m_services;
    QHash<QString, Connection *> m_socketsDict;
    struct Exchange {
        uint request = 0;
        QVariantMap response;
    };
    QHash<QString, Exchange> m_socketConnectionDict;
};
