// The help window through the application delegate's Help command, against a loopback HTTP
// server set as the help host: the page of this version, its image and style sheet fetched too,
// no script run; "safari" links handed to the injected opener; no context menu; made once and
// shown again with its page. The page shipped with the application when the host cannot be
// resolved; nothing at all after a refused redirect, a reply over the bound, a failed TLS check
// or a refused connection; links followed in the window.

#include "AuxiliaryWindowTestSupport.h"

#include "QVBundleInfo.h"
#include "QVHelpWebView.h"
#include "QVUserDefaultsKeys.h"

#include <QAccessible>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrlQuery>

namespace {

// A small HTTP/1.1 server on loopback: one canned answer per path, one request per connection,
// every request noted.
class LoopbackHttpServer : public QObject {
public:
    // The tests fill this by position, as in {"200 OK", "text/css", body, {}, true}, so the order
    // of the fields is part of its use.
    struct Answer {
        QByteArray status = "200 OK";
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QList<QByteArray> headers;
        // False leaves the Content-Length header out, so the client learns the end of the body
        // only from the closed connection.
        bool contentLength = true;
    };
    QList<QUrl> requests; // path and query of each request, in order
    // Keyed by path without the query and looked up when a request arrives, so a test can add an
    // answer while a window is already open.
    QMap<QString, Answer> answers;

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    // Call it after listen(): the system picks the port then, and before that serverPort() is 0.
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Drops the query, so a request for "/TandrelFAQ/?v=..." is listed as "/TandrelFAQ/".
    QStringList paths() const
    {
        QStringList paths;
        for (const QUrl &url : requests)
            paths.append(url.path());
        return paths;
    }

    LoopbackHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so the queue is
            // emptied until it returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                // The signal comes from inside the socket's own code, so deletion is put off to
                // the event loop.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    // Collects bytes until a whole request header is there, then notes the request, answers it and
    // closes the connection.
    void read(QTcpSocket *socket)
    {
        // Makes an empty entry for a new socket. TCP may deliver a header in pieces, so bytes from
        // earlier calls are kept here and added to.
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        // The blank line that ends the header has not come yet; the next readyRead goes on from
        // the stored bytes.
        if (end < 0)
            return;
        // For "GET /TandrelFAQ/?v=1 HTTP/1.1" the parts are the method, the target and the
        // protocol, so index 1 is the target. With value() a malformed line gives an empty target
        // instead of an assertion.
        const QList<QByteArray> line = pending.left(pending.indexOf("\r\n")).split(' ');
        // From here on `pending` refers to a removed entry and must not be touched; the request
        // line was copied out above.
        m_pending.remove(socket);
        const QUrl target(QString::fromLatin1(line.value(1)));
        requests.append(target);
        // A path without an answer gets a 404 at once, so the client does not wait for a reply
        // that never comes.
        const Answer answer = answers.value(target.path(), Answer{"404 Not Found", "text/plain", "none", {}, true});
        QByteArray reply = "HTTP/1.1 " + answer.status + "\r\nContent-Type: " + answer.contentType + "\r\n";
        if (answer.contentLength)
            reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        for (const QByteArray &header : answer.headers)
            reply += header + "\r\n";
        reply += "Connection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        // Closes only after the buffered reply has been written; the disconnected signal then
        // deletes the socket. For an answer without a length this close also marks the end of the
        // body.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // What each socket has sent so far, held only until its header is complete.
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// The two resource addresses resolve differently: "help.css" against the page's folder, giving
// /TandrelFAQ/help.css, and "/images/logo.png" against the root of the host. The script's source
// and its output both contain the word "script", so the test notices it whether it is run or
// merely shown as text.
const QByteArray kPage =
    "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\"></head><body>\n"
    "<h1 id=\"top\">Questions and answers</h1>\n"
    "<p><img src=\"/images/logo.png\" width=\"32\" height=\"32\"></p>\n"
    "<script>document.write(\"the script ran\")</script>\n"
    "<p><a href=\"safari://tandrel.app/TandrelFAQ\">Open in the browser</a></p>\n"
    "<p><a href=\"/TandrelFAQ/more.html\">More answers</a></p>\n"
    "</body></html>\n";

// Encodes the picture in memory, so no image file is needed. The format is named because a buffer
// has no file suffix to take it from.
QByteArray pngBytes()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Clicks the link whose text is `text`, where the page shows it.
bool clickLink(QVHelpWebView *view, const QString &text)
{
    // A null cursor means the text is not on the page, for instance because another page is
    // loaded; the caller's QVERIFY then fails before any click.
    const QTextCursor found = view->document()->find(text);
    if (found.isNull())
        return false;
    QTextCursor inside(found);
    // One character in, the caret stands between the first two letters, "M" and "o" for "More
    // answers". Its rectangle is then inside the link, while at the very start the click could
    // land just left of it.
    inside.setPosition(found.selectionStart() + 1);
    const QPoint at = view->cursorRect(inside).center();
    // cursorRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view. The true returned below says only that the click was sent, not that a link was
    // followed.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// The active popup covers a menu opened in the usual way; the loop also finds a visible QMenu that
// is not the active popup.
bool noMenuShown()
{
    if (QApplication::activePopupWidget())
        return false;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(widget) && widget->isVisible())
            return false;
    }
    return true;
}

} // namespace

class tst_QVHelpWC : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held for the whole run, because a QTranslator takes itself out of the application when it is
    // destroyed, and the tests compare translated titles and button names.
    std::unique_ptr<QTranslator> m_tables;

    // Set the host before making a QVHelpWC: several tests only construct the window and then wait
    // for its page.
    void setHelpHost(const QString &host) { platform::Defaults::standard().setString(host, kQVHelpHostURL); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tables = auxtest::installStringsTables();
        QVERIFY(m_tables);
    }
    // Runs before every test function and every data row. The "registered" row of
    // theHelpPageAddress sets no host and expects the default one, so a host left over from an
    // earlier test would break it.
    void init() { auxtest::useSettingsFile(m_dir.path()); }

    void theOnlinePageOfThisVersion()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.answers.insert(QStringLiteral("/TandrelFAQ/"), {"200 OK", "text/html; charset=utf-8", kPage, {}, true});
        server.answers.insert(QStringLiteral("/TandrelFAQ/help.css"), {"200 OK", "text/css", "h1 { color: #123456; }", {}, true});
        server.answers.insert(QStringLiteral("/images/logo.png"), {"200 OK", "image/png", pngBytes(), {}, true});
        setHelpHost(server.host());

        // Declared before the application, whose opener holds a reference to it, so it is
        // destroyed after it.
        QList<QUrl> opened;
        auxtest::Application app([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QVERIFY(app.choose(QVMenuCommand::ShowHelpPanel));
        QVHelpWC *wc = app.help;
        QVHelpWebView *view = wc->helpWebView();
        QWidget *window = wc->window();
        QCOMPARE(window->objectName(), QStringLiteral("HelpWindow"));
        QCOMPARE(window->property("appearance").toString(), QStringLiteral("vibrantLight"));
        QCOMPARE(wc->helpTitleLabel()->text(), QStringLiteral("Tandrel Help"));

        // The server runs in this same thread and can answer only while the event loop turns,
        // which the QTRY macros see to.
        QTRY_VERIFY(view->toPlainText().contains(QStringLiteral("Questions and answers")));
        QCOMPARE(server.requests.first().path(), QStringLiteral("/TandrelFAQ/"));
        // The version travels in the query, which the path comparison above leaves out.
        QCOMPARE(QUrlQuery(server.requests.first()).queryItemValue(QStringLiteral("v")), QVBundleInfo::shortVersionString());
        QCOMPARE(view->pageURL(), wc->helpPageURL());
        // A page, not a program.
        QVERIFY(!view->toPlainText().contains(QStringLiteral("script")));
        // Its picture and style sheet came through the same way.
        QTRY_VERIFY(server.paths().contains(QStringLiteral("/images/logo.png")));
        // No wait here: the test counts on the style sheet having been asked for by the time the
        // picture was.
        QVERIFY(server.paths().contains(QStringLiteral("/TandrelFAQ/help.css")));
        // The leading "/" replaces the page's whole path, so this is the server's host followed by
        // /images/logo.png.
        const QUrl logo = view->pageURL().resolved(QUrl(QStringLiteral("/images/logo.png")));
        QTRY_VERIFY(view->document()->resource(QTextDocument::ImageResource, logo).isValid());
        // Position 0 lies in the h1, which help.css colours #123456, that is 0x12, 0x34, 0x56. The
        // text can be shown before the style sheet is in, hence the wait.
        QTRY_COMPARE(view->document()->findBlock(0).charFormat().foreground().color(), QColor(0x12, 0x34, 0x56));

        // A "safari" link goes to the browser, over HTTP with a "/" after its path; the window
        // keeps its page and asks the server for nothing.
        const qsizetype asked = server.requests.size();
        QVERIFY(clickLink(view, QStringLiteral("Open in the browser")));
        // Compared without a wait, so the opener has to be called while the click itself is being
        // handled.
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://tandrel.app/TandrelFAQ/"))});
        // Gives a request that should not have been made time to reach the server; without the
        // pause the counts would agree even with one on its way.
        QTest::qWait(50);
        QCOMPARE(server.requests.size(), asked);
        QCOMPARE(view->pageURL(), wc->helpPageURL());

        // No context menu, by the mouse or the keyboard.
        for (QContextMenuEvent::Reason reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
            // The event needs the same point twice, in viewport and in screen coordinates.
            const QPoint at = view->viewport()->rect().center();
            QContextMenuEvent event(reason, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
            QTest::qWait(20);
            QVERIFY(noMenuShown());
        }

        // Closed by its own button and shown again, with the page it had.
        QCOMPARE(wc->closeWindowButton()->geometry(), QRect(8, 8, 12, 12));
        QCOMPARE(wc->minimizeWindowButton()->geometry(), QRect(28, 8, 12, 12));
        QCOMPARE(wc->zoomWindowButton()->geometry(), QRect(48, 8, 12, 12));
        auxtest::click(wc->closeWindowButton());
        QVERIFY(!window->isVisible());
        QVERIFY(app.choose(QVMenuCommand::ShowHelpPanel));
        // Still one window made, so `wc`, `view` and `window` from above refer to the one now
        // shown again.
        QCOMPARE(app.helpMade, 1);
        QVERIFY(window->isVisible());
        QCOMPARE(view->pageURL(), wc->helpPageURL());
        // The same count as before the window was closed: showing it again loads nothing anew.
        QCOMPARE(server.requests.size(), asked);

        // Every other link is followed in the window.
        server.answers.insert(QStringLiteral("/TandrelFAQ/more.html"), {"200 OK", "text/html", "<p>Even more</p>", {}, true});
        QVERIFY(clickLink(view, QStringLiteral("More answers")));
        QTRY_VERIFY(view->toPlainText().contains(QStringLiteral("Even more")));
        QCOMPARE(view->pageURL().path(), QStringLiteral("/TandrelFAQ/more.html"));

        // The window's buttons say what they do.
        const std::pair<QVWindowButton *, QString> buttons[] = {{wc->closeWindowButton(), QStringLiteral("Close")},
                                                              {wc->minimizeWindowButton(), QStringLiteral("Minimize")},
                                                              {wc->zoomWindowButton(), QStringLiteral("Zoom")}};
        for (const auto &[button, name] : buttons) {
            QAccessibleInterface *described = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(described->role(), QAccessible::Button);
            QCOMPARE(described->text(QAccessible::Name), name);
        }
    }

    void theShippedPageWhenTheHostCannotBeResolved()
    {
        // No name server answers in the sandbox, and ".invalid" names resolve nowhere.
        setHelpHost(QStringLiteral("https://help.tandrel.invalid"));
        // Never shown and given no opener: constructing the window is enough to start the load
        // and, when that fails, to bring up the shipped page.
        QVHelpWC wc;
        QVHelpWebView *view = wc.helpWebView();
        // A failed name lookup may take longer than the five seconds QTRY_COMPARE allows by
        // default.
        QTRY_COMPARE_WITH_TIMEOUT(view->pageURL(), QVHelpWC::offlinePageURL(), 15000);
        QCOMPARE(QVHelpWC::offlinePageURL(), QUrl(QStringLiteral("qrc:/Tandrel/Offline/offline.html")));
        QVERIFY(view->toPlainText().contains(QStringLiteral("You are offline")));
        // Its link to the online page opens in the browser.
        QList<QUrl> opened;
        QVHelpWC withOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        // This second window is shown and waited for because the link has to be laid out on screen
        // before it can be clicked.
        withOpener.showWindow(nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(withOpener.window()));
        QTRY_COMPARE_WITH_TIMEOUT(withOpener.helpWebView()->pageURL(), QVHelpWC::offlinePageURL(), 15000);
        QVERIFY(clickLink(withOpener.helpWebView(), QStringLiteral("Open the questions and answers")));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://help.tandrel.app/TandrelFAQ/"))});
    }

    void failuresShowNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("why"); // the log line that says why; empty: the reply's error

        QTest::newRow("redirect to another scheme") << "redirect" << "redirected to another scheme";
        QTest::newRow("page over the bound") << "large" << "larger than a help page may be";
        // With a length given, the size is known from the header; without one it can be found only
        // by counting the bytes as they arrive. The two rows cover both ways.
        QTest::newRow("page over the bound, no length given") << "large-unannounced"
                                                              << "larger than a help page may be";
        QTest::newRow("TLS check fails") << "tls" << QString();
        QTest::newRow("connection refused") << "refused" << QString();
    }
    void failuresShowNothing()
    {
        QFETCH(QString, failure);
        QFETCH(QString, why);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        // Declared at function level so that it is still listening when the window connects, long
        // after the branch that sets it up has ended.
        QSslServer tls;
        // One byte more than the bound, before the "<p>" that the answer puts in front of it.
        const QByteArray huge(QVHelpWebView::kMaximumReplySize + 1, 'x');
        if (failure == QLatin1String("redirect")) {
            QVERIFY(server.answers.isEmpty());
            // To HTTPS, which the manager would follow by itself.
            const QByteArray to = "Location: https://127.0.0.1:" + QByteArray::number(QUrl(server.host()).port()) + "/";
            // The target has the same address and port and differs in scheme alone, so the scheme
            // is what the refusal rests on.
            server.answers.insert(QStringLiteral("/TandrelFAQ/"), {"302 Found", "text/html", "", {to}, true});
            setHelpHost(server.host());
        } else if (failure.startsWith(QLatin1String("large"))) {
            // Both "large" rows come here. The last field is true for "large" and false for
            // "large-unannounced", which leaves out the Content-Length header.
            server.answers.insert(QStringLiteral("/TandrelFAQ/"),
                                  {"200 OK", "text/html", "<p>" + huge, {}, failure == QLatin1String("large")});
            setHelpHost(server.host());
        } else if (failure == QLatin1String("tls")) {
            QFile certificate(QStringLiteral(TANDREL_SOURCE_DIR "/tests/Shell/fixtures/help-tls-test.crt"));
            QFile key(QStringLiteral(TANDREL_SOURCE_DIR "/tests/Shell/fixtures/help-tls-test.key"));
            QVERIFY(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(QSslCertificate(&certificate));
            configuration.setPrivateKey(QSslKey(&key, QSsl::Rsa));
            tls.setSslConfiguration(configuration);
            QVERIFY(tls.listen(QHostAddress::LocalHost));
            // An address with https, so the client starts a handshake and checks the fixture
            // certificate; the row expects SslHandshakeFailedError from it.
            setHelpHost(QStringLiteral("https://127.0.0.1:%1").arg(tls.serverPort()));
        } else {
            // Listens only to obtain a port number. The server is destroyed at the end of this
            // block, so nothing listens on that port when the window connects.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            setHelpHost(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        }

        // Has to come before the load, as the warning is logged during it. Qt Test also fails the
        // row if the expected message never appears, so this checks the reason too. The text is
        // escaped to be matched literally.
        if (!why.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(why)));
        QVHelpWC wc;
        QVHelpWebView *view = wc.helpWebView();
        // Connected after the window is made, so the test relies on the failure being reported
        // later, from the event loop, and not from the constructor.
        QSignalSpy failed(view, &QVHelpWebView::loadFailed);
        QVERIFY(failed.wait(15000));
        QCOMPARE(failed.first().at(2).toBool(), false);
        // The rows with a log line are told apart by that line; for the TLS and refused rows this
        // error code tells the cause.
        const auto error = failed.first().at(1).value<QNetworkReply::NetworkError>();
        if (failure == QLatin1String("tls"))
            QCOMPARE(error, QNetworkReply::SslHandshakeFailedError);
        if (failure == QLatin1String("refused"))
            QCOMPARE(error, QNetworkReply::ConnectionRefusedError);
        // A page loaded in answer to the failure, such as the shipped one, would have time to
        // appear here before the view is checked for being empty.
        QTest::qWait(100);
        QVERIFY(view->pageURL().isEmpty());
        QVERIFY(view->toPlainText().isEmpty());
        QVERIFY(!view->isLoading());
    }

    void aRedirectWithinItsSchemeIsFollowed()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        // The relative Location resolves against the page asked for and so keeps its scheme, host
        // and port. The page address compared at the end is the one redirected to.
        server.answers.insert(QStringLiteral("/TandrelFAQ/"),
                              {"301 Moved Permanently", "text/html", "", {"Location: /answers/"}, true});
        server.answers.insert(QStringLiteral("/answers/"), {"200 OK", "text/html", "<p>Moved here</p>", {}, true});
        setHelpHost(server.host());
        QVHelpWC wc;
        QTRY_VERIFY(wc.helpWebView()->toPlainText().contains(QStringLiteral("Moved here")));
        QCOMPARE(wc.helpWebView()->pageURL().path(), QStringLiteral("/answers/"));
    }

    void theHelpPageAddress_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("page");
        const QString v = QStringLiteral("?v=") + QVBundleInfo::shortVersionString();

        // The null setting means that no host is stored at all, so this is the built-in default.
        QTest::newRow("registered") << QString() << QStringLiteral("https://help.tandrel.app/TandrelFAQ/") + v;
        QTest::newRow("with a port") << "http://127.0.0.1:8080" << QStringLiteral("http://127.0.0.1:8080/TandrelFAQ/") + v;
        // Scheme, host and port are taken from the setting, its path and query are not:
        // "/old/?x=1" gives way to "/TandrelFAQ/" and the version.
        QTest::newRow("a path is not used") << "https://help.example/old/?x=1"
                                            << QStringLiteral("https://help.example/TandrelFAQ/") + v;
        // A scheme other than a web one, or in the next row an empty host, makes the setting
        // unusable, and the default host is taken instead.
        QTest::newRow("no web address") << "file:///etc" << QStringLiteral("https://help.tandrel.app/TandrelFAQ/") + v;
        QTest::newRow("no host") << "https://" << QStringLiteral("https://help.tandrel.app/TandrelFAQ/") + v;
    }
    void theHelpPageAddress()
    {
        QFETCH(QString, setting);
        QFETCH(QString, page);
        // Tests for null, not for empty, so a row could still store an empty string as its
        // setting.
        if (!setting.isNull())
            setHelpHost(setting);
        QCOMPARE(QVHelpWC::helpPageURL(), QUrl(page));
    }
};

QTEST_MAIN(tst_QVHelpWC)
#include "tst_QVHelpWC.moc"
