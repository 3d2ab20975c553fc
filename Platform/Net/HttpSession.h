#pragma once
// platform::HttpSession: HTTP requests over QNetworkAccessManager with the bounds every caller of
// ours wants, so that no peer can make a request hang, grow without limit or leave TLS:
//
//   - addresses: https always; plain http only when the request allows it: to a loopback host
//     (127.0.0.0/8, ::1, "localhost"), or to any host for a caller that only shows what it gets;
//     every other scheme is refused before anything is sent.
//   - certificates are always checked (an invalid one ends the request); a session may trust
//     certificates of its own besides the system's (tests trust their own).
//   - redirects are followed only to the same scheme, to an address the request could have had
//     itself, and at most kMaximumRedirects times; any other redirect ends the request. 307 and
//     308 repeat the request; 303, and 301 or 302 after a POST, go on with a GET, as browsers do.
//   - a transfer time-out: a request that neither sends nor receives a byte for `timeout` ends.
//   - a bound on the answer's body: an answer that says or turns out to be longer ends the
//     request; the body is held in memory, never more than the bound.
//
// Use: fill an HttpRequest, send() it, and connect to the task's signals. Every task ends with
// exactly one finished() (also when the request was refused before it started: then on a later
// turn of the event loop) and deletes itself afterwards; cancel() ends it early with
// HttpError::Cancelled. A session may have many tasks at once; destroying the session ends the
// ones still running without a finished(), as whoever waits for them goes with the session.
//
// Threading: the session, its tasks and every signal live on the thread that made the session
// (the main thread): progress and completion arrive there.

#include "PlatformNetExport.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <utility>

class QNetworkAccessManager;
class QTimer;

namespace platform {

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    // Sent as given, after the transport's own headers (the body length among them).
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // No byte sent or received for this long ends the request (HttpError::TimedOut).
    std::chrono::milliseconds timeout{60000};
    // The longest answer body taken (HttpError::ReplyTooLarge beyond it).
    qint64 maximumReplySize = 1024 * 1024;
    // Plain http is accepted for a loopback host when this is set (a local service, tests).
    bool allowLoopbackHttp = false;
    // Plain http is accepted for any host when this is set: only for answers that are shown and
    // never run or trusted (the help window's pages, whose server is a setting).
    bool allowPlainHttp = false;
};

enum class HttpError {
    None,            // an answer arrived: statusCode and body hold it
    RefusedAddress,  // the address (or a redirect's) is not one this request may reach
    Transport,       // no answer: no connection, a TLS failure, a reset, a broken answer
    TimedOut,        // nothing moved for the request's time-out
    ReplyTooLarge,   // the answer's body is longer than the bound
    Cancelled,       // cancel(), or the session went away
};

struct HttpReply {
    HttpError error = HttpError::None;
    // The answer's HTTP status; 0 when no whole answer arrived (error is not None).
    int statusCode = 0;
    // The answer's body (whatever the status); empty when error is not None.
    QByteArray body;
    // For logs: what went wrong, in the transport's words.
    QString errorString;
    // Where the answer came from: the request's address, or the last redirect's; empty when
    // error is not None.
    QUrl url;
    // The answer's headers as sent; empty when error is not None.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // For Transport: the transport's own code, which tells a computer that is not connected
    // (no name lookup, no route) from a server that refused or could not be trusted; NoError
    // for every other error.
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;

    // The first header named `name` (in any case); empty when there is none.
    QByteArray header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers) {
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

class PLATFORMNET_EXPORT HttpTask : public QObject {
    Q_OBJECT

public:
    ~HttpTask() override;
    // Ends the request now; finished() reports Cancelled (unless it has already been emitted).
    void cancel();

Q_SIGNALS:
    // Bytes of the request body sent so far, of `total` (0 or -1 when unknown).
    void uploadProgress(qint64 sent, qint64 total);
    // Bytes of the answer body received so far, of `total` (-1 when unknown).
    void downloadProgress(qint64 received, qint64 total);
    // Once per task; the task deletes itself after this.
    void finished(const platform::HttpReply &reply);

private:
    friend class HttpSession;
    HttpTask(const HttpRequest &request, QObject *parent);
    void start(QNetworkAccessManager *manager, const QList<QSslCertificate> &trusted);
    void sendTo(const QUrl &url, const QByteArray &method, const QByteArray &body);
    bool followRedirect();
    void fail(HttpError error, const QString &why);
    void touch();
    void readSome();
    void complete();

    HttpRequest m_request;
    QNetworkAccessManager *m_manager = nullptr;
    QList<QSslCertificate> m_trusted;
    QUrl m_url; // where the current reply went
    QPointer<QNetworkReply> m_reply;
    QTimer *m_idle = nullptr;
    QByteArray m_body;
    int m_redirects = 0;
    HttpError m_error = HttpError::None;
    QString m_errorString;
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
    bool m_done = false;
};

class PLATFORMNET_EXPORT HttpSession : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaximumRedirects = 5;

    explicit HttpSession(QObject *parent = nullptr);
    ~HttpSession() override;

    // Certificates trusted as authorities for this session's requests, besides the system's.
    void setAdditionalCaCertificates(const QList<QSslCertificate> &certificates);

    // Starts the request. The task belongs to the session until it has finished.
    HttpTask *send(const HttpRequest &request);

    // Whether `request` may go to `url`: https, or http as the request allows.
    static bool isAllowedAddress(const QUrl &url, const HttpRequest &request);
    static bool isLoopbackHost(const QString &host);

private:
    QNetworkAccessManager *m_manager;
    QList<QSslCertificate> m_trusted;
};

} // namespace platform
