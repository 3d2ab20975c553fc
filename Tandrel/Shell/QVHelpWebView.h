#pragma once
// QVHelpWebView: the help window's page view. A QTextBrowser that shows one page at a time: a page
// of the help server, fetched through an HTTP session of its own (platform::HttpSession: https,
// or http to a loopback host; certificates checked; redirects only within their scheme), or a
// page of the main bundle (a "qrc:" URL). A page is shown as a page and never run: the view has
// no script.
//
// What a page may pull in: the images and style sheets it refers to, fetched through the same
// session, from the network for a network page (never local files) and from the page's own
// resource folder for a bundle page. Each fetch, the page's and every resource's, is bounded
// (kMaximumReplySize) and has a time-out (kTransferTimeout: that long without a byte moving). A
// fetch the session refuses or ends (an address or redirect it may not follow, a reply over
// the bound, a failed TLS check) shows nothing of it.
//
// Links are not followed by the view: anchorClicked() tells its owner, who decides.
//
// Threading: main thread only. Ownership: an ordinary widget; its session and fetches are its
// children and end with it.

#include <QHash>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <chrono>

namespace platform {
class HttpSession;
class HttpTask;
struct HttpReply;
}

class QVHelpWebView : public QTextBrowser {
    Q_OBJECT

public:
    static constexpr qint64 kMaximumReplySize = 4 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kTransferTimeout{30000};

    explicit QVHelpWebView(QWidget *parent = nullptr);
    ~QVHelpWebView() override;

    // Shows `url` as the page once it has arrived: http and https from the network, qrc from the
    // resources. Stops the load under way and empties the view first. Any other URL fails at once.
    void loadPage(const QUrl &url);
    // Stops the page's load and every resource load under way.
    void stopLoading();
    bool isLoading() const { return !m_pageTask.isNull(); }

    // The page shown (where it came from, after redirects); empty while none is shown.
    QUrl pageURL() const { return m_pageURL; }

    // Whether a reply's error means the computer is not connected (no name lookup, no route, no
    // network), as against a server that answered wrongly or could not be trusted.
    static bool isNotConnectedError(QNetworkReply::NetworkError error);

Q_SIGNALS:
    // The page `url` is shown.
    void loadFinished(const QUrl &url);
    // Nothing is shown from `url`. notConnected: the failure is the computer being offline.
    void loadFailed(const QUrl &url, QNetworkReply::NetworkError error, bool notConnected);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    platform::HttpTask *fetch(const QUrl &url);
    void pageFinished(const QUrl &url, const platform::HttpReply &reply);
    void resourceFinished(const QUrl &url, const platform::HttpReply &reply);
    void showPage(const QUrl &url, const QByteArray &body, const QString &contentType);
    void failPage(const QUrl &url, QNetworkReply::NetworkError error, bool notConnected);
    void render();

    platform::HttpSession *m_session;
    QPointer<platform::HttpTask> m_pageTask;
    QUrl m_pageURL;
    QString m_html;
    bool m_plainText = false;
    QHash<QUrl, QByteArray> m_resources; // arrived, by resolved URL
    QHash<QUrl, platform::HttpTask *> m_pendingResources; // on their way
    QSet<QUrl> m_failedResources;       // not asked for again on this page
    QTimer m_renderTimer;                // resources that arrive together are laid out once
};
