#include "QVHelpWebView.h"

#include "QVBundleInfo.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QNetworkRequest>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextDocument>

Q_LOGGING_CATEGORY(lcHelpView, "tandrel.shell.help")

namespace {

bool isNetworkURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// The file of the main bundle behind a "qrc:" URL.
QString resourceFile(const QUrl &url)
{
    return QLatin1Char(':') + url.path();
}

// Nothing tells that the computer has a network: the system's own network information says so
// where it has a backend; without one, no interface but loopback is up.
bool hasNoNetwork()
{
    static const bool backend =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (backend && QNetworkInformation::instance()) {
        const QNetworkInformation::Reachability reachability = QNetworkInformation::instance()->reachability();
        if (reachability != QNetworkInformation::Reachability::Unknown)
            return reachability == QNetworkInformation::Reachability::Disconnected;
    }
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !interface.addressEntries().isEmpty())
            return false;
    }
    return true;
}

QString decodedText(const QByteArray &body, const QString &contentType)
{
    // The charset the server names wins; else what the page says of itself; else UTF-8.
    const qsizetype charset = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (charset >= 0) {
        QString name = contentType.mid(charset + 8).section(QLatin1Char(';'), 0, 0).trimmed();
        name.remove(QLatin1Char('"'));
        QStringDecoder decoder(name.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    if (decoder.isValid())
        return decoder.decode(body);
    return QString::fromUtf8(body);
}

} // namespace

QVHelpWebView::QVHelpWebView(QWidget *parent)
    : QTextBrowser(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    // Links are the owner's to follow.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(0);
    connect(&m_renderTimer, &QTimer::timeout, this, &QVHelpWebView::render);
}

QVHelpWebView::~QVHelpWebView()
{
    stopLoading();
}

bool QVHelpWebView::isNotConnectedError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return true;
    case QNetworkReply::UnknownNetworkError:
        // "Network unreachable" reaches Qt's replies only as an unknown network error.
        return hasNoNetwork();
    default:
        return false;
    }
}

void QVHelpWebView::loadPage(const QUrl &url)
{
    stopLoading();
    m_pageURL.clear();
    m_html.clear();
    m_resources.clear();
    m_failedResources.clear();
    clear();

    if (url.scheme() == QLatin1String("qrc")) {
        QFile file(resourceFile(url));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcHelpView, "no page %s in the application", qPrintable(url.toString()));
            failPage(url, QNetworkReply::ContentNotFoundError, false);
            return;
        }
        showPage(url, file.readAll(), QStringLiteral("text/html"));
        return;
    }
    if (!isNetworkURL(url)) {
        qCWarning(lcHelpView, "not a page address: %s", qPrintable(url.toString()));
        failPage(url, QNetworkReply::ProtocolUnknownError, false);
        return;
    }
    m_pageReply = get(url);
    QNetworkReply *reply = m_pageReply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { pageFinished(reply); });
}

void QVHelpWebView::stopLoading()
{
    m_renderTimer.stop();
    const QList<QNetworkReply *> replies = m_fetches.keys();
    m_fetches.clear();
    m_pageReply = nullptr;
    m_pendingResources.clear();
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QNetworkReply *QVHelpWebView::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);
    request.setTransferTimeout(kTransferTimeout);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Tandrel/%1").arg(QVBundleInfo::shortVersionString()));
    QNetworkReply *reply = m_manager->get(request);
    m_fetches.insert(reply, Fetch{{}, url.scheme().toLower(), false});

    // Each refusal aborts the reply, which finishes it at once; nothing of it is used then.
    auto refuse = [this, reply](const char *why) {
        auto fetch = m_fetches.find(reply);
        if (fetch == m_fetches.end() || fetch->refused)
            return;
        qCWarning(lcHelpView, "%s: %s", qPrintable(reply->url().toString()), why);
        fetch->refused = true;
        fetch->body.clear();
        reply->abort();
    };
    connect(reply, &QNetworkReply::redirected, this, [this, reply, refuse](const QUrl &target) {
        const auto fetch = m_fetches.constFind(reply);
        if (fetch == m_fetches.cend())
            return;
        if (target.scheme().toLower() == fetch->scheme)
            Q_EMIT reply->redirectAllowed();
        else
            refuse("redirected to another scheme");
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaximumReplySize)
            refuse("larger than a help page may be");
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, refuse] {
        auto fetch = m_fetches.find(reply);
        if (fetch == m_fetches.end() || fetch->refused)
            return;
        fetch->body += reply->read(kMaximumReplySize + 1 - fetch->body.size());
        if (fetch->body.size() > kMaximumReplySize)
            refuse("larger than a help page may be");
    });
    return reply;
}

void QVHelpWebView::pageFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    Fetch fetch = m_fetches.take(reply);
    if (reply != m_pageReply)
        return;
    m_pageReply = nullptr;
    const QUrl requested = reply->request().url();
    if (fetch.refused) {
        failPage(requested, QNetworkReply::OperationCanceledError, false);
        return;
    }
    // A server that answered with an error status shows its own page, as a browser does; any
    // other failure (no connection, a failed TLS check, a time-out, a redirect not followed)
    // shows nothing.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status < 400) {
        qCInfo(lcHelpView, "%s: %s", qPrintable(requested.toString()), qPrintable(reply->errorString()));
        failPage(requested, reply->error(), isNotConnectedError(reply->error()));
        return;
    }
    fetch.body += reply->read(kMaximumReplySize + 1 - fetch.body.size());
    if (fetch.body.size() > kMaximumReplySize) {
        qCWarning(lcHelpView, "%s: larger than a help page may be", qPrintable(requested.toString()));
        failPage(requested, QNetworkReply::OperationCanceledError, false);
        return;
    }
    showPage(reply->url(), fetch.body, reply->header(QNetworkRequest::ContentTypeHeader).toString());
}

void QVHelpWebView::showPage(const QUrl &url, const QByteArray &body, const QString &contentType)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    const bool plain = type == QLatin1String("text/plain");
    if (!plain && !type.isEmpty() && type != QLatin1String("text/html")
        && type != QLatin1String("application/xhtml+xml")) {
        qCWarning(lcHelpView, "%s is no page (%s)", qPrintable(url.toString()), qPrintable(type));
        failPage(url, QNetworkReply::UnknownContentError, false);
        return;
    }
    m_pageURL = url;
    m_plainText = plain;
    m_html = decodedText(body, contentType);
    render();
    Q_EMIT loadFinished(url);
}

void QVHelpWebView::failPage(const QUrl &url, QNetworkReply::NetworkError error, bool notConnected)
{
    m_pageURL.clear();
    m_html.clear();
    clear();
    Q_EMIT loadFailed(url, error, notConnected);
}

void QVHelpWebView::render()
{
    const int scrolled = verticalScrollBar()->value();
    document()->setBaseUrl(m_pageURL);
    if (m_plainText)
        setPlainText(m_html);
    else
        setHtml(m_html);
    verticalScrollBar()->setValue(scrolled);
}

QVariant QVHelpWebView::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return QVariant();
    if (m_pageURL.isEmpty())
        return QVariant();
    const QUrl url = m_pageURL.resolved(name).adjusted(QUrl::RemoveFragment);
    auto asResource = [type](const QByteArray &bytes) {
        return type == QTextDocument::StyleSheetResource ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
    };

    if (m_pageURL.scheme() == QLatin1String("qrc")) {
        // A page of the application reaches only the files beside it.
        const QString folder = m_pageURL.path().section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
        if (url.scheme() != QLatin1String("qrc") || !url.path().startsWith(folder) || url.path().contains(QLatin1String("/../")))
            return QVariant();
        QFile file(resourceFile(url));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumReplySize)
            return QVariant();
        return asResource(file.readAll());
    }

    if (!isNetworkURL(url))
        return QVariant();
    if (const auto found = m_resources.constFind(url); found != m_resources.cend())
        return asResource(*found);
    if (m_pendingResources.contains(url) || m_failedResources.contains(url))
        return QVariant();
    m_pendingResources.insert(url);
    QNetworkReply *reply = get(url);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { resourceFinished(reply, url); });
    return QVariant();
}

void QVHelpWebView::resourceFinished(QNetworkReply *reply, const QUrl &url)
{
    reply->deleteLater();
    Fetch fetch = m_fetches.take(reply);
    m_pendingResources.remove(url);
    fetch.body += reply->read(kMaximumReplySize + 1 - fetch.body.size());
    if (fetch.refused || reply->error() != QNetworkReply::NoError || fetch.body.size() > kMaximumReplySize) {
        m_failedResources.insert(url);
        return;
    }
    m_resources.insert(url, fetch.body);
    m_renderTimer.start();
}

void QVHelpWebView::contextMenuEvent(QContextMenuEvent *event)
{
    // The page has no context menu.
    event->accept();
}
