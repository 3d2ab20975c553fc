/*
 * Runs each HTTP request as a task that belongs to the session and uses its QNetworkAccessManager.
 * HttpSession::send() starts the task, sendTo() issues one network request, and the reply's
 * signals then drive touch(), readSome() and complete(). complete() either lets followRedirect()
 * go back to sendTo() with a new reply, or builds the HttpReply and emits it. Failures record
 * m_error first and then lead to complete() as well, so m_error decides the outcome and m_done
 * keeps the ending to one.
 */
#include "HttpSession.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

Q_LOGGING_CATEGORY(lcHttp, "tandrel.net.http")

namespace platform {

namespace {

// Errors that mean no whole answer arrived. The others (content and server errors) come with
// an HTTP status and a body, which the caller judges itself.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers network-layer errors from 1 to 99 and proxy errors from 101 to 199; the two
    // protocol errors lie higher and are named. A 404 gives ContentNotFoundError (203), so its
    // status and body still reach the caller; a refused connection (1) counts as no answer.
    const int code = int(error);
    return (code >= 1 && code <= 199) || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolFailure;
}

} // namespace

HttpTask::HttpTask(const HttpRequest &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
{
}

HttpTask::~HttpTask()
{
    // Must come before abort(), which makes the reply emit finished() and so runs complete(); with
    // m_done set, that returns at once and a task being destroyed emits nothing.
    m_done = true;
    if (m_reply)
        m_reply->abort();
}

void HttpTask::cancel()
{
    fail(HttpError::Cancelled, QStringLiteral("cancelled"));
}

void HttpTask::start(QNetworkAccessManager *manager, const QList<QSslCertificate> &trusted)
{
    m_manager = manager;
    m_trusted = trusted;
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(m_request.timeout);
    // Measures silence, not total time: touch() restarts the timer at each sign of progress, so a
    // long transfer that keeps moving is not cut off.
    connect(m_idle, &QTimer::timeout, this, [this] {
        fail(HttpError::TimedOut, QStringLiteral("timed out"));
    });
    if (!HttpSession::isAllowedAddress(m_request.url, m_request)) {
        m_error = HttpError::RefusedAddress;
        m_errorString = QStringLiteral("address refused");
        // Completed on a later turn of the event loop, because the caller of send() has no task to
        // connect to until send() returns.
        QTimer::singleShot(0, this, &HttpTask::complete);
        return;
    }
    sendTo(m_request.url, m_request.method, m_request.body);
}

void HttpTask::sendTo(const QUrl &url, const QByteArray &method, const QByteArray &body)
{
    m_url = url;
    // A redirect answer may have left bytes of its own body here; they must not count toward the
    // next answer or mix with it.
    m_body.clear();
    QNetworkRequest request(url);
    for (const auto &[name, value] : m_request.headers)
        request.setRawHeader(name, value);
    // Redirects are followed here (followRedirect), where each target is checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The manager is shared by the session's tasks: with both cookie attributes manual, its jar
    // adds no cookies to this request and keeps none from the answer.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!m_trusted.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Adds to the default configuration's authorities and does not replace them.
        ssl.addCaCertificates(m_trusted);
        request.setSslConfiguration(ssl);
    }

    m_reply = m_manager->sendCustomRequest(request, method, body);
    QNetworkReply *reply = m_reply;
    // The reply never holds more than the bound (plus the one byte that tells it was passed).
    reply->setReadBufferSize(m_request.maximumReplySize + 1);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        touch();
        Q_EMIT uploadProgress(sent, total);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        touch();
        Q_EMIT downloadProgress(received, total);
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        touch();
        // An announced length over the bound ends the request early. An answer without a
        // Content-Length passes here and is measured by readSome().
        const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (length.isValid() && length.toLongLong() > m_request.maximumReplySize)
            fail(HttpError::ReplyTooLarge, QStringLiteral("answer too large"));
    });
    connect(reply, &QNetworkReply::readyRead, this, &HttpTask::readSome);
    connect(reply, &QNetworkReply::finished, this, &HttpTask::complete);
    m_idle->start();
}

// A redirect answer of the reply that just finished: true when a new request has been sent for
// it (or the task failed on it); false when the answer is no redirect and stands.
bool HttpTask::followRedirect()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl location = QUrl::fromEncoded(m_reply->rawHeader("Location"), QUrl::StrictMode);
    // A redirect status without a usable Location stands as an ordinary answer.
    if (!(status == 301 || status == 302 || status == 303 || status == 307 || status == 308)
        || !location.isValid() || location.isEmpty())
        return false;
    // A relative Location is resolved against the address that just answered, not the first one.
    const QUrl target = m_url.resolved(location);
    // Counted before the test: with a maximum of 5, the sixth redirect makes it 6 and is refused.
    // The refusals below return false with m_error set, so complete() goes on and reports that
    // error, not the redirect's answer.
    if (++m_redirects > HttpSession::kMaximumRedirects) {
        m_error = HttpError::Transport;
        m_errorString = QStringLiteral("too many redirects");
        m_networkError = QNetworkReply::TooManyRedirectsError;
        return false;
    }
    if (target.scheme() != m_request.url.scheme()) {
        m_error = HttpError::RefusedAddress;
        m_errorString = QStringLiteral("redirected to another scheme");
        return false;
    }
    // The same scheme is not enough for http: with only allowLoopbackHttp set, a redirect from
    // localhost to another machine is refused here.
    if (!HttpSession::isAllowedAddress(target, m_request)) {
        m_error = HttpError::RefusedAddress;
        m_errorString = QStringLiteral("redirected to an address refused");
        return false;
    }
    // As browsers do: 303, and 301 or 302 after a POST, go on with a GET without the body.
    const bool keepMethod = status == 307 || status == 308
                            || ((status == 301 || status == 302) && m_request.method != "POST");
    // This runs inside the old reply's finished(), so the reply must outlive the call; sendTo()
    // then points m_reply at the new one.
    m_reply->deleteLater();
    // A POST answered with 302 goes on as a GET, one answered with 307 is posted again with its
    // body, and a PUT answered with 301 stays a PUT.
    if (keepMethod)
        sendTo(target, m_request.method, m_request.body);
    else
        sendTo(target, "GET", {});
    return true;
}

void HttpTask::touch()
{
    if (m_idle && !m_done)
        m_idle->start();
}

void HttpTask::readSome()
{
    if (!m_reply || m_done || m_error != HttpError::None)
        return;
    touch();
    while (m_reply->bytesAvailable() > 0) {
        // Reads at most one byte past the bound, enough to prove it was passed. With a bound of
        // 1000 and 990 bytes held, room is 10 and up to 11 are read; a total of 1001 fails.
        const qint64 room = m_request.maximumReplySize - m_body.size();
        m_body += m_reply->read(room + 1);
        if (m_body.size() > m_request.maximumReplySize) {
            fail(HttpError::ReplyTooLarge, QStringLiteral("answer too large"));
            return;
        }
    }
}

void HttpTask::fail(HttpError error, const QString &why)
{
    // The first error wins: the abort() below makes the reply report an error of its own, which
    // must not replace the cause recorded here.
    if (m_done || m_error != HttpError::None)
        return;
    m_error = error;
    m_errorString = why;
    if (m_reply && m_reply->isRunning())
        m_reply->abort(); // finishes the reply, which completes the task
    else
        QTimer::singleShot(0, this, &HttpTask::complete);
}

void HttpTask::complete()
{
    if (m_done)
        return;
    // Only the current reply's finished() can lead to a redirect; a call from the zero timer or
    // with an error recorded goes straight to the ending.
    if (m_error == HttpError::None && m_reply && sender() == m_reply.data()
        && !isTransportError(m_reply->error()) && followRedirect())
        return;
    // Takes the bytes still in the reply. It must run before m_done is set, since readSome() does
    // nothing afterwards; if it passes the bound here, the complete() that fail() queues finds
    // m_done set and returns.
    readSome();
    m_done = true;
    if (m_idle)
        m_idle->stop();

    HttpReply reply;
    if (m_error == HttpError::None && m_reply) {
        // Any HTTP status makes this an answer, 404 and 500 included; error then stays None.
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && !isTransportError(m_reply->error())) {
            reply.statusCode = status.toInt();
            reply.body = std::move(m_body);
            reply.url = m_url;
            reply.headers = m_reply->rawHeaderPairs();
        } else {
            m_error = HttpError::Transport;
            m_errorString = m_reply->errorString();
            m_networkError = m_reply->error();
        }
    } else if (m_error == HttpError::None) {
        // The reply object is gone without an error having been recorded.
        m_error = HttpError::Transport;
    }
    reply.error = m_error;
    reply.errorString = m_errorString;
    if (m_error == HttpError::Transport)
        reply.networkError = m_networkError;
    if (m_error != HttpError::None)
        qCDebug(lcHttp).noquote() << "request ended without an answer:" << m_errorString;

    if (m_reply)
        m_reply->deleteLater();
    Q_EMIT finished(reply);
    deleteLater();
}

HttpSession::HttpSession(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    // Requests follow redirects only as HttpTask allows them.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpSession::~HttpSession()
{
    // Tasks still running end silently: whoever waits for them is going away with the session.
    const QList<HttpTask *> tasks = findChildren<HttpTask *>(Qt::FindDirectChildrenOnly);
    // Done here and not left to QObject, which deletes children in the order they were added: the
    // manager, made in the constructor, would go before the tasks that abort its replies.
    for (HttpTask *task : tasks)
        delete task;
}

void HttpSession::setAdditionalCaCertificates(const QList<QSslCertificate> &certificates)
{
    // Replaces the earlier list. Tasks copy it when they start, so those already running keep
    // theirs.
    m_trusted = certificates;
}

HttpTask *HttpSession::send(const HttpRequest &request)
{
    auto *task = new HttpTask(request, this);
    task->start(m_manager, m_trusted);
    return task;
}

bool HttpSession::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool HttpSession::isAllowedAddress(const QUrl &url, const HttpRequest &request)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Both flags matter only for http; a scheme such as ftp or file is refused whatever they say.
    return scheme == QLatin1String("http")
           && (request.allowPlainHttp || (request.allowLoopbackHttp && isLoopbackHost(url.host())));
}

} // namespace platform
