#pragma once
// FakeCompanion: a stand-in for the companion phone application, for the device link's tests and
// for trying the pairing window by hand (tests/support/fakecompanion/main.cpp). It publishes the
// real services on the machine's (in the tests: the sandbox's) avahi-daemon and answers the real
// protocol over real TCP:
//
//   "_TandrelTouch._tcp" named `name`, TXT "TDTID" = identifier, "Model" = model (and "Mode" when
//   mode is set), on the port of its TCP server
//   GET /PASS    "200 OK" when the body is the passcode, "403 Forbidden" otherwise (content type
//                "nil")
//   POST /INFO   keeps the body (macInformation), answers "200 OK" (nil) and, when
//                publishWorkAfterInformation is on, publishes "_TandrelTouchWork._tcp" under the
//                same name with "Mode" = "working": the device is ready to hand over its record
//   GET /INFO    "200 OK" with content type "json" and its record ("ID", "name", "model",
//                "version", "appVersion") pretty-printed over several lines
//
// Faults, for the replies to the requests named in faultOn (all when empty):
//   CloseMidReply  half the reply, then the connection closes
//   Garbage        bytes that are no reply (not UTF-8, no words)
//   EndlessLine    one line that never ends, 64 KiB every few milliseconds, up to 8 MiB
//   HugeBody       a "json" reply whose body is 2 MiB on 64 KiB lines
//   BareLineFeeds  the right reply with LF alone as its line ends
//   SlowTrickle    the right reply, one byte every 10 ms
//   NoReply        nothing
//   UnaskedReply   after every reply another "200 OK" (nil) that no request asked for
//   ForeignRecord  GET /INFO answers with a record whose "ID" is foreignIdentifier
// and duplicateName (or publishDuplicate) publishes another "_TandrelTouch._tcp" service with
// the same identifier and port.
//
// Threading: main thread; needs the event loop. Test support, not part of the application.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QTcpServer;
class QTcpSocket;
class FakeCompanionAvahi;

class FakeCompanion : public QObject {
    Q_OBJECT

public:
    enum class Fault {
        None,
        CloseMidReply,
        Garbage,
        EndlessLine,
        HugeBody,
        BareLineFeeds,
        SlowTrickle,
        NoReply,
        UnaskedReply,
        ForeignRecord,
    };
    // The requests a fault can be put on.
    static inline const QString kPass = QStringLiteral("GET /PASS");
    static inline const QString kPostInfo = QStringLiteral("POST /INFO");
    static inline const QString kGetInfo = QStringLiteral("GET /INFO");

    struct Options {
        QString name = QStringLiteral("Fake iPhone");
        QString identifier = QStringLiteral("FAKE-TOUCH-1");
        QString model = QStringLiteral("iPhone");
        QString mode;  // the "Mode" TXT value of the main service; none when empty
        QString passcode = QStringLiteral("1234");
        QString version = QStringLiteral("17.4");
        QString appVersion = QStringLiteral("2.1");
        bool publishWorkAfterInformation = true;
        bool closeAfterReply = false;  // "Connection: close" on every reply, then close
        Fault fault = Fault::None;
        QStringList faultOn;
        QString foreignIdentifier = QStringLiteral("SOMEONE-ELSE");
        QString duplicateName;
    };

    explicit FakeCompanion(Options options, QObject *parent = nullptr);
    ~FakeCompanion() override;

    // Listens on every address (a free port) and publishes; false with the reason.
    bool start(QString *error = nullptr);
    // Whether the daemon has established the published services.
    bool isPublished() const;
    quint16 port() const;
    const Options &options() const { return m_options; }

    void publishWorkService();
    void publishDuplicate(const QString &name);
    // Withdraws every service (the TCP server keeps answering).
    void withdraw();

    static Fault faultNamed(const QString &name, bool *ok = nullptr);

    // Every request received, whole, in order, and the last Mac information.
    QList<QByteArray> requests;
    QByteArray macInformation;
    // The connections that carried at least one request (probes that only connect do not count).
    int requestConnections = 0;

Q_SIGNALS:
    void requestReceived(const QByteArray &request);
    void said(const QString &line);

private:
    void accepted();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &request);
    void send(QTcpSocket *socket, const QByteArray &reply, Fault fault);
    QByteArray record() const;
    bool faulted(const QString &request) const;

    Options m_options;
    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<FakeCompanionAvahi> m_avahi;
    QHash<QTcpSocket *, QByteArray> m_input;
    QSet<QTcpSocket *> m_asked;
};
