/*
 * Runs the help window: it builds the window at construction, loads the help page from the
 * configured server and then decides for each clicked link where it goes. Web links stay in the
 * view, links of the "safari" scheme go to the opener, and jumps within the page only scroll. When
 * a load fails for want of a connection, a page from the application's resources takes its place.
 * The address helpers hold no state, so the navigation code can call them at any time.
 */
#include "QVHelpWC.h"

#include "ui_QVHelp.h"

#include "QVAppSettings.h"
#include "QVAuxiliaryWindow.h"
#include "QVBundleInfo.h"
#include "QVHelpWebView.h"
#include "QVUserDefaultsKeys.h"
#include "QVVibrance.h"

#include "Appearance.h"
#include "Defaults.h"
#include "QVWindowButton.h"
#include "Resources.h"
#include "Strings.h"
#include "Workspace.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcHelp, "tandrel.shell.help")

namespace {

// Pages use this scheme to mark links meant for the browser instead of the help view.
const QString kSafariScheme = QStringLiteral("safari");

// scheme://host[:port] of an http or https address with a host; empty for anything else.
QUrl serverOf(const QString &address)
{
    // Strict parsing makes malformed text invalid instead of repairing it; only the blanks around
    // the address are forgiven.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    QUrl server;
    server.setScheme(scheme);
    server.setHost(url.host());
    // port() is -1 when the address names none, and setting -1 leaves the port out again. Path,
    // query and user name are dropped: an address with port 8080 and path "/docs" keeps the port
    // and loses the path.
    server.setPort(url.port());
    return server;
}

} // namespace

QVHelpWC::QVHelpWC(LinkOpener opener, QObject *parent)
    : QVWindowController(parent)
    , m_window(std::make_unique<QVAuxiliaryWindow>(QVVibrance::kHelpWindowIdentifier,
                                                   platform::kAppearanceVibrantLight))
    , m_ui(std::make_unique<Ui::QVHelp>())
    , m_opener(opener ? std::move(opener) : LinkOpener(&platform::Workspace::openURL))
{
    // Creates the widgets that the accessors and the two steps below reach through m_ui, so it
    // must come first.
    m_ui->setupUi(m_window.get());
    awakeFromNib();
    windowDidLoad();
}

// Defined here, where ui_QVHelp.h makes Ui::QVHelp a complete type, which std::unique_ptr needs to
// delete it.
QVHelpWC::~QVHelpWC() = default;

QWidget *QVHelpWC::window() const { return m_window.get(); }
QLabel *QVHelpWC::helpTitleLabel() const { return m_ui->helpTitleLabel; }
QWidget *QVHelpWC::generalControlsView() const { return m_ui->generalControlsView; }
QVHelpWebView *QVHelpWC::helpWebView() const { return m_ui->helpWebView; }

// The setting chooses the server only; path and query are fixed here. Version "2.1", for example,
// asks for "/TandrelFAQ/?v=2.1".
QUrl QVHelpWC::helpPageURL()
{
    const QString setting = platform::Defaults::standard().stringForKey(kQVHelpHostURL);
    QUrl page = serverOf(setting);
    // An empty setting lands here as well as a malformed one. The built-in host goes through the
    // same parser, so it must be written with its http or https scheme.
    if (page.isEmpty()) {
        qCWarning(lcHelp, "the help server setting is no web address (%s); using %s", qPrintable(setting),
                  kQVHelpHost);
        page = serverOf(QLatin1String(kQVHelpHost));
    }
    page.setPath(QStringLiteral("/TandrelFAQ/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), QVBundleInfo::shortVersionString());
    page.setQuery(query);
    return page;
}

QUrl QVHelpWC::offlinePageURL()
{
    // The file name itself is looked up as a localized string, so each translation of it needs a
    // page of exactly that name under Offline.
    const QString name = platform::localizedString("QVInfoPlist", QStringLiteral("Internet offline"));
    // "qrc" carries no colon: the one that begins a resource path completes the scheme.
    return QUrl(QStringLiteral("qrc")
                + platform::resourcePath(platform::kMainBundlePrefix, QStringLiteral("Offline/%1.html").arg(name)));
}

// Keeps host and path only and sets the scheme to http: a path "/faq" with a query becomes "/faq/"
// without it, and an empty path becomes "/". A link without a host gives an empty URL, which the
// caller must test for.
QUrl QVHelpWC::browserURLForSafariLink(const QUrl &link)
{
    if (link.host().isEmpty())
        return QUrl();
    QString path = link.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    QUrl web;
    web.setScheme(QStringLiteral("http"));
    web.setHost(link.host());
    web.setPath(path);
    return web;
}

void QVHelpWC::awakeFromNib()
{
    // The title is the window's own label, not a title bar's.
    m_window->setWindowTitle(platform::localizedString("QVInterfaceString", QStringLiteral("Tandrel Help")));
}

void QVHelpWC::windowDidLoad()
{
    m_ui->helpTitleLabel->setText(platform::localizedString("QVInterfaceString", QStringLiteral("Tandrel Help")));

    const QString group = QStringLiteral("groupHelp");
    QWidget *controls = m_ui->generalControlsView;
    // The three buttons are 12 x 12 squares placed 20 apart (x = 8, 28, 48), which leaves gaps of
    // 8. They share one group name and one parent view.
    m_closeWindowButton = m_window->addWindowButton(QVAuxiliaryWindow::Button::Close, group, QRect(8, 8, 12, 12), controls);
    m_minimizeWindowButton =
        m_window->addWindowButton(QVAuxiliaryWindow::Button::Minimize, group, QRect(28, 8, 12, 12), controls);
    m_zoomWindowButton = m_window->addWindowButton(QVAuxiliaryWindow::Button::Zoom, group, QRect(48, 8, 12, 12), controls);

    QVHelpWebView *view = m_ui->helpWebView;
    // Reads the label's text, so it has to follow the setText() above.
    view->setAccessibleName(m_ui->helpTitleLabel->text());
    // The page lies on the window's own background.
    view->viewport()->setAutoFillBackground(false);
    connect(view, &QTextBrowser::anchorClicked, this, &QVHelpWC::decidePolicyForNavigation);
    connect(view, &QVHelpWebView::loadFailed, this, &QVHelpWC::didFailLoad);
    // Comes last, so that a load that fails finds didFailLoad() already connected.
    view->loadPage(helpPageURL());
}

void QVHelpWC::didFailLoad(const QUrl &url, QNetworkReply::NetworkError error, bool notConnected)
{
    // Other failures, such as an error answered by the server, change nothing here.
    if (!notConnected)
        return;
    qCInfo(lcHelp, "not connected (%d) for %s: the page of the application instead", int(error),
           qPrintable(url.toString()));
    m_ui->helpWebView->loadPage(offlinePageURL());
}

void QVHelpWC::decidePolicyForNavigation(const QUrl &link)
{
    QVHelpWebView *view = m_ui->helpWebView;
    // Makes a relative link absolute first, since the tests below go by scheme: "b.html" on the
    // page "/TandrelFAQ/" becomes "/TandrelFAQ/b.html" on the same server.
    const QUrl target = view->pageURL().resolved(link);
    if (target.scheme().compare(kSafariScheme, Qt::CaseInsensitive) == 0) {
        const QUrl web = browserURLForSafariLink(target);
        // The empty test stands first, so the opener is never called without an address.
        if (web.isEmpty() || !m_opener(web))
            qCWarning(lcHelp, "cannot open %s in the browser", qPrintable(target.toString()));
        return;
    }
    // Same page apart from the fragment: scrolling avoids loading it again. The query takes part
    // in the comparison, so a link with a different one counts as another page.
    if (target.hasFragment() && target.adjusted(QUrl::RemoveFragment) == view->pageURL().adjusted(QUrl::RemoveFragment)) {
        view->scrollToAnchor(target.fragment());
        return;
    }
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        view->loadPage(target);
        return;
    }
    // Any other scheme ends here with a log line and the view stays as it is, for example mailto,
    // file, or a qrc link to a different page.
    qCInfo(lcHelp, "not followed: %s", qPrintable(target.toString()));
}
