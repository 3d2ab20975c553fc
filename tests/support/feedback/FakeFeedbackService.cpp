/*
 * Speaks HTTP/1.1 by hand on top of a Qt TCP or TLS server. Each pending connection goes to
 * accept(), whose readyRead handler runs readFrom(); that cuts whole requests out of the bytes
 * gathered so far, records them, announces them and picks an answer for respond() to write.
 * Answers come from the queue first and from the set answer once the queue is empty. Nothing here
 * blocks except makeTestCertificate(), so the owning thread must run its event loop for
 * connections to be served.
 */
#include "FakeFeedbackService.h"

#include <QFile>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {

constexpr qsizetype kMaximumHeaderBlock = 64 * 1024;
constexpr qsizetype kMaximumBody = 32 * 1024 * 1024;
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
// Bytes of an unfinished request are kept on the socket itself under this property, so connections
// do not mix and the bytes go away with their socket.
const char kBufferProperty[] = "fakeFeedbackBuffer";

QByteArray headerValue(const FakeFeedbackService::Headers &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        // A header sent without a value comes back empty but not null, so callers can take
        // isNull() to mean that the header is absent.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    }
    return {};
}

// "Name: value" lines up to the empty line; false when one has no colon.
bool parseHeaders(const QByteArray &block, FakeFeedbackService::Headers &headers)
{
    for (const QByteArray &line : block.split('\n')) {
        const QByteArray trimmedLine = line.endsWith('\r') ? line.chopped(1) : line;
        if (trimmedLine.isEmpty())
            continue;
        const qsizetype colon = trimmedLine.indexOf(':');
        // Only the first colon separates, so "Host: a:80" gives "Host" and "a:80". A line that
        // starts with the colon has no name and is refused too.
        if (colon <= 0)
            return false;
        headers.append({trimmedLine.left(colon), trimmedLine.mid(colon + 1).trimmed()});
    }
    return true;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

QByteArray FakeFeedbackService::Part::header(const QByteArray &name) const
{
    return headerValue(headers, name);
}

QByteArray FakeFeedbackService::Request::header(const QByteArray &name) const
{
    return headerValue(headers, name);
}

FakeFeedbackService::Answer FakeFeedbackService::answerFor(Fault fault, int slowDelayMs)
{
    // Starts as the default success answer, and each fault changes a single field. ServerError
    // therefore still carries the body with r_code 201, and slowDelayMs matters for Slow alone.
    Answer answer;
    switch (fault) {
    case Fault::None: break;
    case Fault::ServerError: answer.status = 500; break;
    case Fault::MalformedJson: answer.body = R"({"r_code": 201,)"; break;
    case Fault::Slow: answer.delayMs = slowDelayMs; break;
    case Fault::Reset: answer.resetConnection = true; break;
    case Fault::RCode400: answer.body = R"({"r_code": 400})"; break;
    case Fault::RCodeString201: answer.body = R"({"r_code": "201"})"; break;
    }
    return answer;
}

FakeFeedbackService::FakeFeedbackService(QObject *parent)
    : QObject(parent)
{
}

FakeFeedbackService::~FakeFeedbackService() = default;

bool FakeFeedbackService::listen(const QHostAddress &address, quint16 port)
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so take them until none is left.
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    return m_server->listen(address, port);
}

bool FakeFeedbackService::listenTls(const QSslCertificate &certificate, const QSslKey &key,
                                    const QHostAddress &address, quint16 port)
{
    auto *server = new QSslServer(this);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // The server does not ask the client for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    m_server = server;
    // Makes url() use https and "localhost", a name that the certificate from
    // makeTestCertificate() covers.
    m_tls = true;
    // A TLS connection is pending only once its handshake is done, after newConnection.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    return m_server->listen(address, port);
}

quint16 FakeFeedbackService::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QUrl FakeFeedbackService::url() const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(m_tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

void FakeFeedbackService::setAnswer(const Answer &answer)
{
    m_answer = answer;
}

void FakeFeedbackService::setFault(Fault fault, int slowDelayMs)
{
    // Replaces only the standing answer; answers already queued still go out first.
    m_answer = answerFor(fault, slowDelayMs);
}

void FakeFeedbackService::accept(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that came before the connect above raise no new readyRead, so a request that arrived
    // whole would otherwise wait forever.
    readFrom(socket);
}

void FakeFeedbackService::readFrom(QTcpSocket *socket)
{
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    // One request at a time; a connection may carry several in a row.
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > kMaximumHeaderBlock)
                break;
            socket->setProperty(kBufferProperty, buffer);
            return;
        }
        Request request;
        const QByteArray head = buffer.left(end);
        const qsizetype lineEnd = head.indexOf("\r\n");
        const QList<QByteArray> requestLine = head.left(lineEnd < 0 ? head.size() : lineEnd).split(' ');
        if (requestLine.size() == 3) {
            request.method = requestLine.at(0);
            request.target = requestLine.at(1);
        } else {
            request.wellFormed = false;
        }
        // Without a CRLF in the head there is only a request line, and no headers to parse.
        if (lineEnd >= 0 && !parseHeaders(head.mid(lineEnd + 2), request.headers))
            request.wellFormed = false;
        bool okLength = false;
        const qint64 length = request.header("Content-Length").toLongLong(&okLength);
        // Asked apart from okLength, which is false both for a missing header and for one that is
        // no number. A missing header means an empty body; a bad or too large number makes the
        // request malformed, as does any Transfer-Encoding, since chunked bodies are not decoded
        // here.
        const bool hasBody = !request.header("Content-Length").isNull();
        if ((hasBody && (!okLength || length < 0 || length > kMaximumBody))
            || !request.header("Transfer-Encoding").isNull())
            request.wellFormed = false;
        if (!request.wellFormed) {
            // A malformed request is recorded as well, but its 400 does not use up a queued
            // answer. The connection is closed because the start of a next request cannot be found
            // reliably.
            m_requests.append(request);
            const int index = int(m_requests.size() - 1);
            Q_EMIT requestReceived(index);
            Answer bad;
            bad.status = 400;
            bad.body = "bad request";
            respond(socket, index, bad);
            socket->setProperty(kBufferProperty, QByteArray());
            socket->disconnectFromHost();
            return;
        }
        const qsizetype bodyStart = end + 4;
        const qint64 bodyLength = hasBody ? length : 0;
        // With the blank line at 100 the body starts at 104, so a Content-Length of 50 needs 154
        // bytes. Until they are there the whole buffer is kept, and the head is parsed again on
        // the next read.
        if (buffer.size() - bodyStart < bodyLength) {
            socket->setProperty(kBufferProperty, buffer);
            return;
        }
        request.body = buffer.mid(bodyStart, bodyLength);
        // Leaves the next request on this connection, if it has begun to arrive, at the front for
        // the next round.
        buffer.remove(0, bodyStart + bodyLength);
        parseMultipart(request);
        m_requests.append(request);
        const int index = int(m_requests.size() - 1);
        // Emitted before the answer is chosen, so a directly connected slot can still set or queue
        // the answer to this very request.
        Q_EMIT requestReceived(index);
        const Answer answer = m_queued.isEmpty() ? m_answer : m_queued.takeFirst();
        if (answer.delayMs > 0) {
            // The answer is copied, so a later setAnswer() does not change it. With the socket as
            // context, the timer is dropped if the socket is deleted first.
            QTimer::singleShot(answer.delayMs, socket, [this, socket, index, answer] {
                respond(socket, index, answer);
            });
        } else {
            respond(socket, index, answer);
        }
    }
    socket->setProperty(kBufferProperty, QByteArray());
    socket->disconnectFromHost();
}

void FakeFeedbackService::respond(QTcpSocket *socket, int index, const Answer &answer)
{
    // A client may leave during a delay; then nothing is sent and answered() is not emitted.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (answer.resetConnection) {
        // A linger time of zero makes the close send RST in place of an orderly FIN.
        const struct linger hard = {1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket->abort();
        Q_EMIT answered(index);
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
                     + reasonPhrase(answer.status) + kCrLf;
    for (const auto &[name, value] : answer.headers)
        out += name + ": " + value + kCrLf;
    // Here the client learns the end of the body from the close; disconnectFromHost() still writes
    // out pending data first.
    if (answer.closeDelimited) {
        socket->write(out + "Connection: close" + kCrLf + kCrLf + answer.body);
        socket->disconnectFromHost();
    } else {
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + kCrLf + kCrLf + answer.body;
        socket->write(out);
    }
    Q_EMIT answered(index);
}

void FakeFeedbackService::parseMultipart(Request &request)
{
    const QByteArray type = request.header("Content-Type");
    const QByteArray prefix = "multipart/form-data; boundary=";
    if (!type.startsWith(prefix))
        return;
    // Everything after "boundary=" is taken as it stands. For other content types the function has
    // already returned, leaving parts empty and multipartWellFormed unchanged.
    request.boundary = type.mid(prefix.size());
    const QByteArray delimiter = QByteArray("--" + request.boundary);
    const QByteArray &body = request.body;

    // The body starts with the first delimiter; each part ends with CRLF and the next one.
    bool wellFormed = body.startsWith(QByteArray(delimiter + kCrLf));
    // Just past the first delimiter and its CRLF: 5 for the boundary "B".
    qsizetype position = delimiter.size() + 2;
    while (wellFormed) {
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
        if (headersEnd < 0) {
            wellFormed = false;
            break;
        }
        Part part;
        if (!parseHeaders(body.mid(position, headersEnd - position), part.headers)) {
            wellFormed = false;
            break;
        }
        const qsizetype contentStart = headersEnd + 4;
        // The CRLF before a delimiter belongs to the delimiter, not to the content, and "--B" in
        // the middle of a line does not end a part.
        const qsizetype next = body.indexOf(QByteArray(kCrLf + delimiter), contentStart);
        if (next < 0) {
            wellFormed = false;
            break;
        }
        part.body = body.mid(contentStart, next - contentStart);
        request.parts.append(part);
        // For "--B", CRLF, "A: 1", two CRLFs, "hi", CRLF, "--B--", CRLF: the content starts at 13,
        // next is 15 and position becomes 20, where the closing "--" and CRLF remain.
        position = next + 2 + delimiter.size();
        // The match must reach the end of the body, so bytes after the closing delimiter, or a
        // missing last CRLF, make it malformed.
        if (body.mid(position) == QByteArray("--" + kCrLf))
            break;
        if (body.mid(position, 2) != kCrLf) {
            wellFormed = false;
            break;
        }
        position += 2;
    }
    // Parts read before an error stay in the request, so check this flag before relying on them.
    request.multipartWellFormed = wellFormed;
}

bool FakeFeedbackService::makeTestCertificate(const QString &folder, QSslCertificate *certificate,
                                              QSslKey *key)
{
    const QString keyPath = folder + QStringLiteral("/key.pem");
    const QString certificatePath = folder + QStringLiteral("/certificate.pem");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath});
    // False from waitForFinished() covers both an openssl that cannot start and one that runs past
    // 30 seconds. The output pointers are not written in these cases.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0)
        return false;
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        return false;
    *key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    *certificate = QSslCertificate(certificateFile.readAll(), QSsl::Pem);
    // PEM text that cannot be read gives null objects rather than an error, hence the check.
    return !key->isNull() && !certificate->isNull();
}
