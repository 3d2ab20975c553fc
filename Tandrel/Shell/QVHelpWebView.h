#pragma once
// QVHelpWebView: the help window's page view. A QTextBrowser that shows one page at a time: a page
// of the help server, fetched over HTTP(S) through its own QNetworkAccessManager, or a page of the
// main bundle (a "qrc:" URL). A page is shown as a page and never run: the view has no script.
//
// What a page may pull in: the images and style sheets it refers to, fetched through the same
// manager, from the network for a network page (http and https only, never local files) and from
// the page's own resource folder for a bundle page. Each reply, the page's and every resource's,
// is bounded (kMaximumReplySize) and has a time-out (kTransferTimeout). A redirect is followed
// only within its scheme. A reply over the bound, a redirect to another scheme and a failed TLS
// check (the checks stay on) show nothing from that reply.
//
// Links are not followed by the view: anchorClicked() tells its owner, who decides.
//
// Threading: main thread only. Ownership: an ordinary widget; its replies are its children and
// end with it.

#include <QHash>
#include <QNetworkReply>
#include <QSet>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;

class QVHelpWebView : public QTextBrowser {
    Q_OBJECT

public:
    static constexpr qint64 kMaximumReplySize = 4 * 1024 * 1024;
    static constexpr int kTransferTimeout = 30000; // milliseconds
    static constexpr int kMaximumRedirects = 10;

    explicit QVHelpWebView(QWidget *parent = nullptr);
    ~QVHelpWebView() override;

    // Shows `url` as the page once it has arrived: http and https from the network, qrc from the
    // resources. Stops the load under way and empties the view first. Any other URL fails at once.
    void loadPage(const QUrl &url);
    // Stops the page's load and every resource load under way.
    void stopLoading();
    bool isLoading() const { return m_pageReply != nullptr; }

    // The page shown (where it came from, after redirects); empty while none is shown.
    QUrl pageURL() const { return m_pageURL; }

    QNetworkAccessManager *networkAccessManager() const { return m_manager; }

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
    struct Fetch {
        QByteArray body;
        QString scheme;     // redirects must keep it
        bool refused = false; // over the bound or redirected elsewhere: nothing of it is used
    };

    QNetworkReply *get(const QUrl &url);
    void pageFinished(QNetworkReply *reply);
    void resourceFinished(QNetworkReply *reply, const QUrl &url);
    void showPage(const QUrl &url, const QByteArray &body, const QString &contentType);
    void failPage(const QUrl &url, QNetworkReply::NetworkError error, bool notConnected);
    void render();

    QNetworkAccessManager *m_manager;
    QNetworkReply *m_pageReply = nullptr;
    QHash<QNetworkReply *, Fetch> m_fetches;
    QUrl m_pageURL;
    QString m_html;
    bool m_plainText = false;
    QHash<QUrl, QByteArray> m_resources; // arrived, by resolved URL
    QSet<QUrl> m_pendingResources;
    QSet<QUrl> m_failedResources;       // not asked for again on this page
    QTimer m_renderTimer;                // resources that arrive together are laid out once
};
