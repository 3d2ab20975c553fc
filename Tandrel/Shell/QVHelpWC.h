#pragma once
// QVHelpWC controls the help window (identifier "HelpWindow"): the product's online questions-and-
// answers page in a page view (QVHelpWebView), in the light look, with close, minimise and zoom
// buttons of its own.
//
// The page: "/TandrelFAQ/" on the help server (kQVHelpHostURL: scheme, host and port) with the
// query "v" set to the application's short version, loaded once, when the window is made. When the
// computer is not connected (QVHelpWebView::isNotConnectedError), the page shipped with the
// application is shown instead: "Offline/<name>.html" of the main bundle, <name> being the entry
// "Internet offline" of the strings table "QVInfoPlist". Any other failure shows nothing.
//
// Links: a link of the scheme "safari" opens its host and path over HTTP, with a "/" after the
// path, through the link opener (the desktop's browser) and the window keeps its page; a link to
// a place on the page scrolls there; any other http or https link is followed in the window; other
// links do nothing. The page has no context menu.
//
// Life: made once by the application delegate's Help command and kept; later commands show the
// window with whatever page it holds. Closing it only hides it.
//
// Threading: main thread only.

#include "QVWindowController.h"

#include <QNetworkReply>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QVAuxiliaryWindow;
class QVHelpWebView;
class QVWindowButton;
class QWidget;

namespace Ui {
class QVHelp;
}

class QVHelpWC : public QVWindowController {
    Q_OBJECT

public:
    // Opens a web address outside the application; true when it could.
    using LinkOpener = std::function<bool(const QUrl &)>;

    // opener: where "safari" links go; empty: the desktop's browser (QDesktopServices::openUrl).
    explicit QVHelpWC(LinkOpener opener = {}, QObject *parent = nullptr);
    ~QVHelpWC() override;

    QWidget *window() const override;

    // Outlets.
    QLabel *helpTitleLabel() const;
    QWidget *generalControlsView() const;
    QVWindowButton *closeWindowButton() const { return m_closeWindowButton; }
    QVWindowButton *minimizeWindowButton() const { return m_minimizeWindowButton; }
    QVWindowButton *zoomWindowButton() const { return m_zoomWindowButton; }
    QVHelpWebView *helpWebView() const;

    // The online page of this version on the help server. A setting that is no http or https
    // address with a host is not used: the product's own help server is asked instead.
    static QUrl helpPageURL();
    // The page shipped with the application, as the strings table names it.
    static QUrl offlinePageURL();
    // Where a "safari" link opens: http://<host><path>/ (the "/" only when the path has none at its
    // end); empty for a link without a host.
    static QUrl browserURLForSafariLink(const QUrl &link);

    // What a click on a link does (see above).
    void decidePolicyForNavigation(const QUrl &link);

private:
    void awakeFromNib();
    void windowDidLoad();
    void didFailLoad(const QUrl &url, QNetworkReply::NetworkError error, bool notConnected);

    std::unique_ptr<QVAuxiliaryWindow> m_window;
    std::unique_ptr<Ui::QVHelp> m_ui;
    LinkOpener m_opener;
    QVWindowButton *m_closeWindowButton = nullptr;
    QVWindowButton *m_minimizeWindowButton = nullptr;
    QVWindowButton *m_zoomWindowButton = nullptr;
};
