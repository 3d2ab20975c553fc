/*
 * Loads one page at a time and completes it as its images and style sheets come in. loadPage()
 * empties the page's state, then hands the file or reply on to showPage() or failPage(), which
 * tell the owner by signal. During layout Qt calls loadResource(), which must answer at once: it
 * returns what has arrived, or starts a fetch and returns nothing. resourceFinished() stores the
 * bytes and starts a timer that renders the kept text again, and this time they are found.
 * stopLoading() cuts all of this off without a signal.
 */
#include "QVHelpWebView.h"

#include "QVBundleInfo.h"

#include "HttpSession.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextDocument>

#include <utility>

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
    // "qrc:/Offline/FAQ.html" becomes ":/Offline/FAQ.html", the form QFile opens.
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
        // Skips the eight characters of "charset=": from text/html; charset="latin1"; x=1 this
        // takes "latin1" with its quotes, which the next line removes.
        QString name = contentType.mid(charset + 8).section(QLatin1Char(';'), 0, 0).trimmed();
        name.remove(QLatin1Char('"'));
        QStringDecoder decoder(name.toLatin1().constData());
        // A name Qt has no decoder for does not end the search; what the page says is tried next.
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
    , m_session(new platform::HttpSession(this))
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
    // The hashes and the timer still exist here. The session is a child object and goes later, in
    // the base class, when a late reply would find them gone.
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
    // Comes first, so that no reply for the old page can land in the collections emptied below.
    stopLoading();
    // Without a page URL loadResource() answers nothing, so the emptied view starts no fetch.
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
        // A bundle page is read on the spot, so its signal goes out before loadPage() returns; the
        // owner must be connected beforehand.
        showPage(url, file.readAll(), QStringLiteral("text/html"));
        return;
    }
    if (!isNetworkURL(url)) {
        qCWarning(lcHelpView, "not a page address: %s", qPrintable(url.toString()));
        failPage(url, QNetworkReply::ProtocolUnknownError, false);
        return;
    }
    m_pageTask = fetch(url);
    // The lambda keeps the address asked for, which a failed fetch reports; a page that arrives
    // goes by reply.url instead.
    connect(m_pageTask, &platform::HttpTask::finished, this,
            [this, url](const platform::HttpReply &reply) { pageFinished(url, reply); });
}

void QVHelpWebView::stopLoading()
{
    m_renderTimer.stop();
    // The members are emptied before any task is cancelled, so isLoading() is false and nothing is
    // pending, whatever cancel() sets off.
    QList<platform::HttpTask *> tasks = m_pendingResources.values();
    m_pendingResources.clear();
    if (m_pageTask)
        tasks.append(std::exchange(m_pageTask, nullptr));
    for (platform::HttpTask *task : tasks) {
        // Nothing of a fetch stopped here reaches the view.
        task->disconnect(this);
        task->cancel();
    }
}

platform::HttpTask *QVHelpWebView::fetch(const QUrl &url)
{
    platform::HttpRequest request;
    request.url = url;
    request.headers = {{"User-Agent", "Tandrel/" + QVBundleInfo::shortVersionString().toUtf8()}};
    request.timeout = kTransferTimeout;
    request.maximumReplySize = kMaximumReplySize;
    // The help server is a setting and may be plain HTTP; its pages are shown, never run.
    request.allowPlainHttp = true;
    return m_session->send(request);
}

void QVHelpWebView::pageFinished(const QUrl &url, const platform::HttpReply &reply)
{
    // Cleared before any signal goes out: isLoading() is false in the owner's slots, and a slot
    // may call loadPage() without cancelling this finished task.
    m_pageTask = nullptr;
    // A server that answered with an error status shows its own page, as a browser does; any
    // other failure (no connection, a failed TLS check, a time-out, an address or redirect not
    // followed, a page over the bound) shows nothing.
    switch (reply.error) {
    case platform::HttpError::None:
        // reply.url is the address after redirects, so relative images and style sheets resolve
        // against the place the page really came from.
        showPage(reply.url, reply.body, QString::fromLatin1(reply.header("Content-Type")));
        return;
    case platform::HttpError::Transport:
        qCInfo(lcHelpView, "%s: %s", qPrintable(url.toString()), qPrintable(reply.errorString));
        failPage(url, reply.networkError, isNotConnectedError(reply.networkError));
        return;
    case platform::HttpError::TimedOut:
        qCInfo(lcHelpView, "%s: %s", qPrintable(url.toString()), qPrintable(reply.errorString));
        break;
    case platform::HttpError::ReplyTooLarge:
        qCWarning(lcHelpView, "%s: larger than a help page may be", qPrintable(url.toString()));
        break;
    case platform::HttpError::RefusedAddress:
    // stopLoading() disconnects before it cancels, so its own cancellations do not arrive here.
    case platform::HttpError::Cancelled:
        qCWarning(lcHelpView, "%s: %s", qPrintable(url.toString()), qPrintable(reply.errorString));
        break;
    }
    failPage(url, QNetworkReply::OperationCanceledError, false);
}

void QVHelpWebView::showPage(const QUrl &url, const QByteArray &body, const QString &contentType)
{
    // "Text/HTML; charset=utf-8" becomes "text/html". A reply without a type passes as HTML.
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
    // Images and style sheets may still be on their way at this point.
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
    // Setting the text puts the view back at the top, and an image that arrives late must not
    // throw the reader there.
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
    // The base class is not called, so its own lookup of local files is never used.
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return QVariant();
    if (m_pageURL.isEmpty())
        return QVariant();
    // On a page at "/TandrelFAQ/", "img/a.png#x" becomes "/TandrelFAQ/img/a.png". With the
    // fragment gone, two references to one file share one fetch and one stored copy.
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
    // A new layout asks again for what it still lacks. Without this check it would send a second
    // request for a resource on its way and retry one that failed.
    if (m_pendingResources.contains(url) || m_failedResources.contains(url))
        return QVariant();
    platform::HttpTask *task = fetch(url);
    m_pendingResources.insert(url, task);
    connect(task, &platform::HttpTask::finished, this,
            [this, url](const platform::HttpReply &reply) { resourceFinished(url, reply); });
    return QVariant();
}

void QVHelpWebView::resourceFinished(const QUrl &url, const platform::HttpReply &reply)
{
    m_pendingResources.remove(url);
    // Unlike a page, a resource with an error status is dropped: the server's error text is no
    // image or style sheet.
    if (reply.error != platform::HttpError::None || reply.statusCode >= 400) {
        m_failedResources.insert(url);
        return;
    }
    // Kept under the address asked for, not reply.url, because loadResource() looks it up by that
    // address even after a redirect.
    m_resources.insert(url, reply.body);
    m_renderTimer.start();
}

void QVHelpWebView::contextMenuEvent(QContextMenuEvent *event)
{
    // The page has no context menu.
    event->accept();
}
