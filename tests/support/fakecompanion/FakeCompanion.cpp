/*
 * Accepts TCP connections, cuts the incoming bytes into whole requests, answers them, and
 * announces the server through Avahi. start() opens the server first, since its port goes into the
 * announced services. On a connection, control passes from readyRead through readFrom() and
 * answer() to send(): answer() builds the reply and send() applies a fault to its bytes. The
 * services become established only later, through callbacks on the same event loop, so
 * isPublished() has to be asked again until it is true. A socket's entry in m_input doubles as the
 * mark that the connection still exists.
 */
#include "FakeCompanion.h"

#include "AvahiQtPoll.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/strlst.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <vector>

namespace {

// One blank line ends the headers and a second one ends the body, so a request holds this mark
// twice.
const QByteArray kEnd("\r\n\r\n");

QByteArray reply(const QByteArray &status, const QByteArray &contentType, bool close,
                 const QList<QByteArray> &bodyLines = {})
{
    QByteArray bytes = "TDP/1.0 " + status + "\r\n"
                       "Server: FakeTouch/1.0 (test)\r\n"
                       "Content-Type: " + contentType + "\r\n"
                       "Connection: " + (close ? QByteArray("close") : QByteArray("keep-alive")) + "\r\n"
                       "\r\n";
    // With "nil" the reply stops at the blank line after its headers and bodyLines are dropped.
    // Otherwise the lines "{" and "}" go out as "{\r\n}\r\n\r\n", so an empty entry among
    // bodyLines would end the body early.
    if (contentType != "nil") {
        for (const QByteArray &line : bodyLines)
            bytes += line + "\r\n";
        bytes += "\r\n";
    }
    return bytes;
}

// Writes `bytes` a piece at a time, one piece every `intervalMs`, then runs `done`.
void trickle(QTcpSocket *socket, const QByteArray &bytes, int pieceSize, int intervalMs,
             std::function<void()> done = {})
{
    // The timer is a child of the socket, so deleting the socket also ends the trickle.
    auto *timer = new QTimer(socket);
    // The lambda's own copies are const, so the position sits behind a shared pointer to carry
    // over from tick to tick.
    auto offset = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [=] {
        // The end is noticed one tick after the last piece: 10 bytes in pieces of 4 go out as 4, 4
        // and 2, and the fourth tick runs done. A connection lost on the way stops the timer
        // without running done.
        if (socket->state() != QAbstractSocket::ConnectedState || *offset >= bytes.size()) {
            timer->deleteLater();
            if (done && socket->state() == QAbstractSocket::ConnectedState)
                done();
            return;
        }
        socket->write(bytes.mid(*offset, pieceSize));
        *offset += pieceSize;
    });
    timer->start(intervalMs);
}

} // namespace

// The services on the avahi-daemon, each in an entry group of its own so it can go alone.
class FakeCompanionAvahi {
public:
    struct Service {
        QString name, type;
        QStringList txt;
        // Null until publish() makes the group; publish() skips a service that already has one.
        AvahiEntryGroup *group = nullptr;
        bool established = false;
    };

    explicit FakeCompanionAvahi(quint16 servicePort) : port(servicePort) {}
    ~FakeCompanionAvahi()
    {
        // avahi_client_free() also frees the entry groups the client still has, so the groups must
        // go first or they would be freed twice.
        for (Service &service : services) {
            if (service.group)
                avahi_entry_group_free(service.group);
        }
        if (client)
            avahi_client_free(client);
    }

    bool start(QString *error)
    {
        int code = 0;
        // Without the AVAHI_CLIENT_NO_FAIL flag, a daemon that is not running makes this fail at
        // once instead of waiting for it.
        client = avahi_client_new(poll.poll(), AvahiClientFlags(0), clientChanged, this, &code);
        if (!client && error)
            *error = QString::fromUtf8(avahi_strerror(code));
        return client != nullptr;
    }

    // Before the client runs, the service only waits in the list, and clientChanged() publishes
    // what has collected there.
    void add(const QString &name, const QString &type, const QStringList &txt)
    {
        services.push_back({name, type, txt});
        if (running)
            publish(services.back());
    }

    void publish(Service &service)
    {
        if (service.group)
            return;
        // The callback gets this object and not the Service, because a later push_back can move
        // the elements of the vector.
        service.group = avahi_entry_group_new(client, groupChanged, this);
        if (!service.group)
            return;
        std::vector<QByteArray> storage;
        for (const QString &entry : service.txt)
            storage.push_back(entry.toUtf8());
        AvahiStringList *list = nullptr;
        // avahi_string_list_add() puts the new entry at the head, so going from last to first
        // keeps the order of txt.
        for (auto it = storage.rbegin(); it != storage.rend(); ++it)
            list = avahi_string_list_add(list, it->constData());
        // The null domain and host stand for the daemon's default domain and this machine's own
        // host name.
        avahi_entry_group_add_service_strlst(service.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                             AvahiPublishFlags(0), service.name.toUtf8().constData(),
                                             service.type.toUtf8().constData(), nullptr, nullptr,
                                             port, list);
        // The records were handed on by the call above, so the list can go. Nothing is announced
        // until the commit.
        avahi_string_list_free(list);
        avahi_entry_group_commit(service.group);
    }

    // Emptying the list also lets publishWorkService() add its service again later.
    void withdrawAll()
    {
        for (Service &service : services) {
            if (service.group)
                avahi_entry_group_free(service.group);
        }
        services.clear();
    }

    bool allEstablished() const
    {
        // Without this check an empty list would pass as established, for example after
        // withdrawAll().
        if (services.empty())
            return false;
        for (const Service &service : services) {
            if (!service.established)
                return false;
        }
        return true;
    }

    static void clientChanged(AvahiClient *changed, AvahiClientState state, void *userdata)
    {
        auto *self = static_cast<FakeCompanionAvahi *>(userdata);
        // Avahi makes its first call from inside avahi_client_new(), before start() has stored the
        // result. publish() needs the client, so it is taken from the argument here.
        if (!self->client)
            self->client = changed;
        if (state == AVAHI_CLIENT_S_RUNNING && !self->running) {
            self->running = true;
            for (Service &service : self->services)
                self->publish(service);
        }
    }

    static void groupChanged(AvahiEntryGroup *group, AvahiEntryGroupState state, void *userdata)
    {
        auto *self = static_cast<FakeCompanionAvahi *>(userdata);
        // Avahi reports only the group, so its service is looked up by pointer. The established
        // state can come only after the commit, when publish() has long stored that pointer.
        for (Service &service : self->services) {
            if (service.group == group && state == AVAHI_ENTRY_GROUP_ESTABLISHED)
                service.established = true;
        }
    }

    quint16 port;
    // The client runs on this poll, which must therefore outlive it; the destructor frees the
    // client before the members are destroyed.
    platform::AvahiQtPoll poll;
    AvahiClient *client = nullptr;
    bool running = false;
    std::vector<Service> services;
};

FakeCompanion::FakeCompanion(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
}

FakeCompanion::~FakeCompanion()
{
    // The connections go with the server; they must not call back into what is already gone.
    for (QTcpSocket *socket : m_input.keys())
        QObject::disconnect(socket, nullptr, this, nullptr);
    // The sockets are children of the server and are deleted with it.
    m_server.reset();
    m_avahi.reset();
}

// An unknown name gives Fault::None just as "none" does; only *ok tells the two apart.
FakeCompanion::Fault FakeCompanion::faultNamed(const QString &name, bool *ok)
{
    static const QHash<QString, Fault> faults {
        {QStringLiteral("none"), Fault::None},
        {QStringLiteral("close-mid-reply"), Fault::CloseMidReply},
        {QStringLiteral("garbage"), Fault::Garbage},
        {QStringLiteral("endless-line"), Fault::EndlessLine},
        {QStringLiteral("huge-body"), Fault::HugeBody},
        {QStringLiteral("bare-line-feeds"), Fault::BareLineFeeds},
        {QStringLiteral("slow-trickle"), Fault::SlowTrickle},
        {QStringLiteral("no-reply"), Fault::NoReply},
        {QStringLiteral("unasked-reply"), Fault::UnaskedReply},
        {QStringLiteral("foreign-record"), Fault::ForeignRecord},
    };
    if (ok)
        *ok = faults.contains(name);
    return faults.value(name, Fault::None);
}

bool FakeCompanion::start(QString *error)
{
    m_server = std::make_unique<QTcpServer>();
    if (!m_server->listen(QHostAddress::Any)) {
        if (error)
            *error = m_server->errorString();
        return false;
    }
    connect(m_server.get(), &QTcpServer::newConnection, this, &FakeCompanion::accepted);
    m_avahi = std::make_unique<FakeCompanionAvahi>(m_server->serverPort());
    if (!m_avahi->start(error))
        return false;
    // The main service takes the same path as a duplicate, because the two differ only in name.
    // Both usually wait in the list until the client runs, so a true result does not yet mean that
    // they are visible.
    publishDuplicate(m_options.name);
    if (!m_options.duplicateName.isEmpty())
        publishDuplicate(m_options.duplicateName);
    return true;
}

// Call it only after start() has made m_avahi.
void FakeCompanion::publishDuplicate(const QString &name)
{
    QStringList txt {QStringLiteral("TDTID=") + m_options.identifier, QStringLiteral("Model=") + m_options.model};
    if (!m_options.mode.isEmpty())
        txt << QStringLiteral("Mode=") + m_options.mode;
    m_avahi->add(name, QStringLiteral("_TandrelTouch._tcp"), txt);
}

bool FakeCompanion::isPublished() const
{
    return m_avahi && m_avahi->allEstablished();
}

quint16 FakeCompanion::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

void FakeCompanion::publishWorkService()
{
    if (!m_avahi)
        return;
    // A second POST /INFO must not announce the working service twice, so its type is looked for
    // first.
    for (const FakeCompanionAvahi::Service &service : m_avahi->services) {
        if (service.type == QLatin1String("_TandrelTouchWork._tcp"))
            return;
    }
    Q_EMIT said(QStringLiteral("publishing the working service"));
    m_avahi->add(m_options.name, QStringLiteral("_TandrelTouchWork._tcp"),
                 {QStringLiteral("TDTID=") + m_options.identifier, QStringLiteral("Model=") + m_options.model,
                  QStringLiteral("Mode=working")});
}

void FakeCompanion::withdraw()
{
    if (m_avahi)
        m_avahi->withdrawAll();
}

void FakeCompanion::accepted()
{
    // One newConnection signal can stand for several waiting connections, so they are taken until
    // none is left.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_input.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The signal comes from the socket itself, so its deletion is left to the event loop.
        // Removing the entry tells readFrom() that the connection has gone.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_input.remove(socket);
            m_asked.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeCompanion::readFrom(QTcpSocket *socket)
{
    // Bytes stay here until both marks have arrived, so a request may come in pieces, and several
    // that come together are answered in order.
    QByteArray &input = m_input[socket];
    input += socket->readAll();
    for (;;) {
        const qsizetype headerEnd = input.indexOf(kEnd);
        if (headerEnd < 0)
            return;
        // For "GET /PASS TDP/1.0\r\n\r\n1234\r\n\r\n" headerEnd is 17, bodyEnd is 25 and the
        // request is 29 bytes long. The search starts behind the first mark, so an empty body
        // still needs a mark of its own.
        const qsizetype bodyEnd = input.indexOf(kEnd, headerEnd + kEnd.size());
        if (bodyEnd < 0)
            return;
        const QByteArray request = input.left(bodyEnd + kEnd.size());
        input.remove(0, request.size());
        requests.append(request);
        if (!m_asked.contains(socket)) {
            m_asked.insert(socket);
            ++requestConnections;
        }
        Q_EMIT requestReceived(request);
        answer(socket, request);
        // Answering can close the connection and remove its entry. input would then refer to a
        // deleted value, so the loop must not touch it again.
        if (!m_input.contains(socket))
            return;
    }
}

bool FakeCompanion::faulted(const QString &request) const
{
    return m_options.fault != Fault::None && (m_options.faultOn.isEmpty() || m_options.faultOn.contains(request));
}

QByteArray FakeCompanion::record() const
{
    // faultOn counts here too: when it names only "GET /PASS", the record keeps the device's own
    // identifier.
    const bool foreign = m_options.fault == Fault::ForeignRecord && faulted(kGetInfo);
    const QJsonObject device {
        {QStringLiteral("ID"), foreign ? m_options.foreignIdentifier : m_options.identifier},
        {QStringLiteral("name"), m_options.name},
        {QStringLiteral("model"), m_options.model},
        {QStringLiteral("version"), m_options.version},
        {QStringLiteral("appVersion"), m_options.appVersion},
    };
    return QJsonDocument(device).toJson(QJsonDocument::Indented);
}

void FakeCompanion::answer(QTcpSocket *socket, const QByteArray &request)
{
    const qsizetype lineEnd = request.indexOf("\r\n");
    const QString requestLine = QString::fromUtf8(request.left(lineEnd));
    const qsizetype headerEnd = request.indexOf(kEnd);
    // With headerEnd 17 and 29 bytes in all, 29 - 17 - 8 leaves the 4 bytes "1234". An empty body
    // gives 0.
    const QByteArray body = request.mid(headerEnd + kEnd.size(),
                                        request.size() - headerEnd - 2 * kEnd.size());
    const bool close = m_options.closeAfterReply;

    QString which;
    QByteArray bytes;
    if (requestLine == QLatin1String("GET /PASS TDP/1.0")) {
        which = kPass;
        const bool right = QString::fromUtf8(body) == m_options.passcode;
        Q_EMIT said(right ? QStringLiteral("passcode accepted") : QStringLiteral("passcode refused"));
        bytes = reply(right ? "200 OK" : "403 Forbidden", "nil", close);
    } else if (requestLine == QLatin1String("POST /INFO TDP/1.0")) {
        which = kPostInfo;
        macInformation = body;
        Q_EMIT said(QStringLiteral("the computer's information arrived (%1 bytes)").arg(body.size()));
        bytes = reply("200 OK", "nil", close);
        // The delay lets the reply leave before the service appears. With this object as the
        // context, the call lapses if the companion is deleted first.
        if (m_options.publishWorkAfterInformation)
            QTimer::singleShot(100, this, &FakeCompanion::publishWorkService);
    } else if (requestLine == QLatin1String("GET /INFO TDP/1.0")) {
        which = kGetInfo;
        Q_EMIT said(QStringLiteral("sending the device record"));
        QList<QByteArray> lines;
        // The indented JSON ends with a line feed, so the split gives an empty last piece. Passed
        // on, it would end the body early and leave a stray line end for the next reply.
        for (const QByteArray &line : record().split('\n')) {
            if (!line.isEmpty())
                lines << line;
        }
        bytes = reply("200 OK", "json", close, lines);
    } else {
        bytes = reply("400 Bad Request", "nil", close);
    }
    // An unknown request leaves which empty, so with an empty faultOn its 400 reply gets the fault
    // as well.
    send(socket, bytes, faulted(which) ? m_options.fault : Fault::None);
}

void FakeCompanion::send(QTcpSocket *socket, const QByteArray &bytes, Fault fault)
{
    switch (fault) {
    case Fault::None:
    // record() has already put the foreign identifier in, so the bytes go out unchanged.
    case Fault::ForeignRecord:
        socket->write(bytes);
        break;
    case Fault::CloseMidReply:
        // disconnectFromHost() sends what is still queued before it closes, so this half does go
        // out.
        socket->write(bytes.left(bytes.size() / 2));
        socket->disconnectFromHost();
        return;
    case Fault::Garbage:
        // The length is given because the bytes include a zero, at which a measured string would
        // end.
        socket->write(QByteArray("\xff\xfe\x80garbage\x01\r\n\x00\x81\r\n\r\n", 17));
        break;
    case Fault::EndlessLine:
        // These are 128 pieces at 2 ms each, so the line takes at least a quarter of a second. No
        // done is passed, and the connection stays open afterwards even with closeAfterReply.
        trickle(socket, QByteArray(8 * 1024 * 1024, 'A'), 64 * 1024, 2);
        return;
    case Fault::HugeBody: {
        QByteArray huge = reply("200 OK", "json", false, QList<QByteArray>(32, QByteArray(64 * 1024, 'x')));
        socket->write(huge);
        break;
    }
    case Fault::BareLineFeeds: {
        QByteArray bare = bytes;
        bare.replace("\r\n", "\n");
        socket->write(bare);
        break;
    }
    case Fault::SlowTrickle:
        // The close has to wait for the last byte, so it moves into done and this case skips the
        // common close at the end.
        trickle(socket, bytes, 1, 10, [this, socket] {
            if (m_options.closeAfterReply)
                socket->disconnectFromHost();
        });
        return;
    case Fault::NoReply:
        return;
    case Fault::UnaskedReply:
        socket->write(bytes);
        socket->write(reply("200 OK", "nil", false));
        break;
    }
    // Only cases that have queued all their output get here, and the close waits until that output
    // is written.
    if (m_options.closeAfterReply)
        socket->disconnectFromHost();
}
