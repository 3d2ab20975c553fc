#pragma once
// FakeFeedbackService: a small HTTP/1.1 server on loopback for the tests of the HTTP session and
// the feedback upload. It records every request with its headers and body and, for a
// multipart/form-data body, every part with its own headers and bytes; it answers each request
// as told (status, headers, body), late, or by resetting the connection. Over plain TCP by
// default, or over TLS with a certificate and key the test made.
//
// The answer modes of the feedback service are at hand as Fault values; anything else is an
// Answer the test sets itself.
//
// Threading: the thread that made it (its event loop serves the connections). Requests it
// cannot read (no Content-Length, a body over 32 MiB, a header block over 64 KiB) are answered
// with 400 and recorded as not well formed.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QUrl>

#include <utility>

class QTcpServer;
class QTcpSocket;

class FakeFeedbackService : public QObject {
    Q_OBJECT

public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    struct Part {
        Headers headers;    // as sent, in order
        QByteArray body;
        // The value of the first header of that name (case-insensitive); null when none.
        QByteArray header(const QByteArray &name) const;
    };

    struct Request {
        QByteArray method;
        QByteArray target;  // the request target as sent ("/fapi/")
        Headers headers;
        QByteArray body;
        // The boundary from the Content-Type header, and the body cut into its parts; empty
        // when the body is no multipart/form-data one.
        QByteArray boundary;
        QList<Part> parts;
        // The body is exactly "--B" CRLF part CRLF "--B" CRLF ... part CRLF "--B--" CRLF.
        bool multipartWellFormed = false;
        bool wellFormed = true;
        QByteArray header(const QByteArray &name) const;
    };

    struct Answer {
        int status = 200;
        Headers headers{{"Content-Type", "application/json"}};
        QByteArray body = R"({"r_code": 201})";
        int delayMs = 0;            // answer this much later (a slow service)
        bool resetConnection = false; // answer nothing; reset the connection (TCP RST)
        bool closeDelimited = false;  // no Content-Length: the body ends with the connection
    };

    enum class Fault {
        None,             // 200 {"r_code": 201}
        ServerError,      // 500 {"r_code": 201}
        MalformedJson,    // 200 with a body that is no JSON
        Slow,             // 200 {"r_code": 201}, after slowDelayMs
        Reset,            // the connection reset without an answer
        RCode400,         // 200 {"r_code": 400}
        RCodeString201,   // 200 {"r_code": "201"}
    };
    static Answer answerFor(Fault fault, int slowDelayMs = 3000);

    explicit FakeFeedbackService(QObject *parent = nullptr);
    ~FakeFeedbackService() override;

    // Listens on `address` (port 0: any free one). With a certificate and key, over TLS.
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key,
                   const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    // "http://127.0.0.1:PORT" or "https://localhost:PORT" (the name the test certificate has).
    QUrl url() const;
    quint16 port() const;

    // How the next requests are answered.
    void setAnswer(const Answer &answer);
    void setFault(Fault fault, int slowDelayMs = 3000);
    // Answers the next request (after those queued before) so, then goes back to the set answer.
    void queueAnswer(const Answer &answer) { m_queued.append(answer); }

    // A self-signed certificate for "localhost" and 127.0.0.1 and its key, made with openssl
    // in `folder` (which must exist). False, with the reason on stderr, when openssl fails.
    static bool makeTestCertificate(const QString &folder, QSslCertificate *certificate, QSslKey *key);

    QList<Request> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Parses a multipart/form-data body into `request` (boundary, parts, well-formedness).
    static void parseMultipart(Request &request);

Q_SIGNALS:
    // A whole request has been read (its index in requests()).
    void requestReceived(int index);
    // An answer (or a reset) went out for the request.
    void answered(int index);

private:
    void accept(QTcpSocket *socket);
    void readFrom(QTcpSocket *socket);
    void respond(QTcpSocket *socket, int index, const Answer &answer);

    QTcpServer *m_server = nullptr;
    bool m_tls = false;
    Answer m_answer;
    QList<Answer> m_queued;
    QList<Request> m_requests;
};
