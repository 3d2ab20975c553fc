// The application delegate in-process: the registered defaults (also over broken settings
// files), the launch sequence's order and its calls into the later subsystems, files opened
// before the launch finishes, the application commands, the click on an export notification
// (against fakes of the notification server and the file manager on the session bus), and
// quitting while tabs are open, in the application's own event loop.

#include "QVAppDelegate.h"
#include "QVAppSettings.h"
#include "QVDocumentWC.h"
#include "QVDocumentWindow.h"
#include "QVMainMenu.h"
#include "QVMainVC.h"
#include "QVPopover.h"
#include "QVSplitterVC.h"
#include "QVTargets.h"
#include "QVUserDefaultsKeys.h"
#include "QVWindowController.h"

#include "FakeFileManager.h"
#include "FakeNotificationServer.h"

#include "Defaults.h"
#include "Dispatch.h"
#include "UserNotification.h"
#include "UserNotificationCenter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace {

// Everything the delegate asks of the later subsystems, in order.
struct Recorder {
    QStringList calls;

    // The lambdas capture this recorder, so it must outlive every delegate that is given them; the
    // tests declare it before the delegate. The makers of the auxiliary windows are left empty.
    QVShellServices services()
    {
        QVShellServices services;
        services.clearAllPairings = [this] { calls << QStringLiteral("clearAll"); };
        services.searchServices = [this] { calls << QStringLiteral("searchServices"); };
        // The returned name is the settings key under which the launch writes the store page;
        // launchSequence reads the page back under the same name.
        services.ratePathKey = [this] {
            calls << QStringLiteral("ratePathKey");
            return QStringLiteral("kQVRatePathKey");
        };
        services.waitForEvent = [this](const QString &event, int times) {
            calls << QStringLiteral("waitForEvent %1 %2").arg(event).arg(times);
        };
        services.setAppID = [this](const QString &id) { calls << QStringLiteral("setAppID ") + id; };
        services.setAppUID = [this](const QString &uid) { calls << QStringLiteral("setAppUID ") + uid; };
        services.showFeedbackPanel = [this] { calls << QStringLiteral("showFeedbackPanel"); };
        return services;
    }
};

// The delegate owns the controller it is given, so the count of showings lives in the test, behind
// a pointer that must stay valid as long as the controller does.
class FakeWindowController : public QVWindowController {
public:
    explicit FakeWindowController(int *shown)
        : m_shown(shown)
    {
    }
    // The base class declares window() const yet hands out a mutable widget, hence the cast on the
    // member.
    QWidget *window() const override { return const_cast<QWidget *>(&m_window); }
    void showWindow(QObject *sender) override
    {
        ++*m_shown;
        QVWindowController::showWindow(sender);
    }

private:
    QWidget m_window;
    int *m_shown;
};

// QDesktopServices calls a URL handler by the name of its slot, so the recorder has to be a
// QObject with an openUrl(QUrl) slot.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void openUrl(const QUrl &url) { urls.append(url); }
};

int visibleDocumentWindows()
{
    int count = 0;
    // The list of top-level widgets includes hidden ones, so the name alone is not enough. Each
    // comparison adds 0 or 1 to the count.
    for (const QWidget *widget : QApplication::topLevelWidgets())
        count += widget->objectName() == QLatin1String("DocumentWindow") && widget->isVisible();
    return count;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and init before every data
// row. The temporary folder and the two fakes on the bus last for the whole run, while the
// settings file is new for each row. quitEndsWhateverIsOpen has to stay last, because it runs the
// application's event loop to its end.
class tst_QVAppDelegate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void registeredDefaults_data();
    void registeredDefaults();
    void brokenSettingsFileGivesRegisteredValues_data();
    void brokenSettingsFileGivesRegisteredValues();
    void launchSequence();
    void everyWindowIsDark();
    void ownIcon();
    void fileOpenedBeforeLaunchFinishes();
    void auxiliaryWindowsAreMadeOnce();
    void absentServicesAreDisabledNoOps();
    void feedbackGetsBothIdentifiers();
    void webPageCommands();
    void quitWaitsForWorkers();
    void notificationClick_data();
    void notificationClick();
    void quitEndsWhateverIsOpen();

private:
    void useSettingsFile(const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<FakeNotificationServer> m_server;
    std::unique_ptr<FakeFileManager> m_fileManager;
    // Empty while the fakes are running; otherwise the reason with which notificationClick skips
    // its rows. The other tests do not depend on it.
    QString m_busProblem;
};

void tst_QVAppDelegate::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to come before the test functions: registeredDefaults reads the values from the settings
    // without making a delegate, so they must be registered by then.
    QVAppDelegate::initialize();

    // The notification click needs the sandbox's private bus with no desktop services on it.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A missing or occupied bus is only noted here, not failed, so that the tests that need no bus
    // still run. The fakes are started only when both service names are free.
    if (!bus.isConnected()) {
        m_busProblem = QStringLiteral("no session bus: run through scripts/test");
    } else if (bus.interface()->isServiceRegistered(FakeNotificationServer::kService)
               || bus.interface()->isServiceRegistered(FakeFileManager::kService)) {
        m_busProblem = QStringLiteral("the session bus has a desktop's own notification server or "
                                      "file manager: run through scripts/test");
    } else {
        m_server = std::make_unique<FakeNotificationServer>();
        m_fileManager = std::make_unique<FakeFileManager>();
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
        QVERIFY2(m_fileManager->start(&error), qPrintable(error));
    }
}

void tst_QVAppDelegate::init()
{
    // The data tag is not part of the name, so all rows of a function use one path;
    // useSettingsFile deletes what the row before left there.
    useSettingsFile(QString::fromLatin1(QTest::currentTestFunction()));
}

void tst_QVAppDelegate::cleanupTestCase()
{
    // The center is shared by the whole process, and a launch makes the application delegate its
    // delegate. The link is cut before the fakes leave the bus.
    platform::UserNotificationCenter::defaultCenter()->setDelegate(nullptr);
    m_server.reset();
    m_fileManager.reset();
}

void tst_QVAppDelegate::useSettingsFile(const QString &name)
{
    const QString path = m_dir.filePath(name + QLatin1String(".conf"));
    // Deleted before the store is pointed at it, so that no old value can hide a registered one.
    QFile::remove(path);
    platform::Defaults::setStorePathForTesting(path);
}

void tst_QVAppDelegate::registeredDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("mac preset") << QString(kQVQuickIconMacSettings2) << QVariant(2);
    QTest::newRow("iOS preset") << QString(kQVQuickIconiOSSettings2) << QVariant(1);
    QTest::newRow("watch preset") << QString(kQVQuickIconWatchSettings) << QVariant(1);
    QTest::newRow("web preset") << QString(kQVQuickIconWebSettings2) << QVariant(1);
    QTest::newRow("quick-icon family") << QString(kQVQuickIconMobileType) << QVariant(0);
    QTest::newRow("iOS panel family") << QString(kQVInterfaceMobileType) << QVariant(0);
    QTest::newRow("size check") << QString(kQVDimensionControlStateSettings) << QVariant(100);
    QTest::newRow("sound") << QString(kQVSoundSettings) << QVariant(1);
    QTest::newRow("first run") << QString(kQVIsFirstRun) << QVariant(true);
    QTest::newRow("device-link identity") << QString(kQVTandrelUUID) << QVariant(QStringLiteral("0"));
    QTest::newRow("feedback identity") << QString(kQVAppUUID) << QVariant(QStringLiteral("-1"));
    QTest::newRow("feedback prompt") << QString(kQVNeedFeedback) << QVariant(true);
    QTest::newRow("help server") << QString(kQVHelpHostURL) << QVariant(QString::fromLatin1(kQVHelpHost));
}

void tst_QVAppDelegate::registeredDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    // The delegate's own table is compared with its types, the settings only as text, so that an
    // integer 2 and a stored "2" count as equal.
    QCOMPARE(QVAppDelegate::registeredDefaults().value(key), value);
    QCOMPARE(platform::Defaults::standard().objectForKey(key).toString(), value.toString());
    // One for each row above. A default that is added without a row of its own fails here.
    QCOMPARE(QVAppDelegate::registeredDefaults().size(), 13);
}

void tst_QVAppDelegate::brokenSettingsFileGivesRegisteredValues_data()
{
    QTest::addColumn<QByteArray>("contents");  // empty: no file at all but a folder in its place

    QTest::newRow("empty file") << QByteArray("");
    // The length is given because the contents hold zero bytes, where a C string would end. The 16
    // bytes reach past the three zeros into the text after them.
    QTest::newRow("not an INI file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0garbage", 16);
    // The entries are there but cannot be read as the type asked for, so the registered value has
    // to show through: "loud" must give 1, "1.5.2" must give 100 and "perhaps" must give true.
    QTest::newRow("wrong types") << QByteArray(
        "[General]\nkQVSoundSettings=loud\nkQVDimensionControlStateSettings=1.5.2\n"
        "kQVIsFirstRun=perhaps\nkQVQuickIconMacSettings2=@Variant(garbage)\n"
        "QVNEED_FEEDBACK=@ByteArray(yes)\nkQVInterfaceMobileType=\n");
    QTest::newRow("unreadable (a folder)") << QByteArray();
}

void tst_QVAppDelegate::brokenSettingsFileGivesRegisteredValues()
{
    QFETCH(QByteArray, contents);
    // Replaces the path that init has set. The row's tag in the name keeps the folder of the last
    // row apart from the files of the others.
    const QString path = m_dir.filePath(QStringLiteral("broken-%1.conf").arg(QTest::currentDataTag()));
    // Null and empty differ here: QByteArray("") is empty but not null and makes an empty file,
    // while the default-constructed array of the last row is null and makes a folder.
    if (contents.isNull()) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    platform::Defaults::setStorePathForTesting(path);
    const platform::Defaults &defaults = platform::Defaults::standard();

    // These reads have to come before the launch below, because a first launch writes to the
    // settings; launchSequence sees kQVIsFirstRun turn false.
    QCOMPARE(defaults.integerForKey(kQVSoundSettings), 1);
    QCOMPARE(defaults.integerForKey(kQVDimensionControlStateSettings), 100);
    QCOMPARE(defaults.integerForKey(kQVQuickIconMacSettings2), 2);
    QCOMPARE(defaults.integerForKey(kQVInterfaceMobileType), 0);
    QCOMPARE(defaults.boolForKey(kQVIsFirstRun), true);
    QCOMPARE(defaults.boolForKey(kQVNeedFeedback), true);
    QCOMPARE(defaults.stringForKey(kQVAppUUID), QStringLiteral("-1"));

    // The launch goes through all the same.
    Recorder recorder;
    QVAppDelegate delegate(recorder.services());
    delegate.applicationDidFinishLaunching();
    QVERIFY(delegate.documentWC());
    QVERIFY(delegate.documentWC()->window()->isVisible());
}

void tst_QVAppDelegate::launchSequence()
{
    platform::Defaults &defaults = platform::Defaults::standard();
    // An earlier value is planted so that the rewriting shows: after the launch the key must hold
    // kQVStorePage instead.
    defaults.setString(QStringLiteral("https://elsewhere.example/"), QStringLiteral("kQVRatePathKey"));

    Recorder recorder;
    QVAppDelegate delegate(recorder.services());
    // The constructor makes no window. It comes with the launch, with openFile or with
    // showDocumentWindow.
    QCOMPARE(delegate.documentWC(), nullptr);
    delegate.applicationDidFinishLaunching();

    // The later subsystems are reached in the launch's order; browsing starts with the window.
    QCOMPARE(recorder.calls, (QStringList{QStringLiteral("clearAll"), QStringLiteral("ratePathKey"),
                                          QStringLiteral("waitForEvent CreateIcon 3"),
                                          QStringLiteral("searchServices")}));
    // The first run removed the identity with the rest of the file, and also the store page's
    // earlier value, which the launch then wrote again.
    QCOMPARE(defaults.stringForKey(kQVAppUUID), QStringLiteral("-1"));
    QCOMPARE(defaults.boolForKey(kQVIsFirstRun), false);
    QCOMPARE(defaults.stringForKey(QStringLiteral("kQVRatePathKey")), QLatin1String(kQVStorePage));
    // QCOMPARE wants both sides of one type, so the delegate's address is cast to the base class
    // that the center holds.
    QCOMPARE(platform::UserNotificationCenter::defaultCenter()->delegate(),
             static_cast<platform::UserNotificationCenterDelegate *>(&delegate));
    QVERIFY(delegate.documentWC());
    QCOMPARE(visibleDocumentWindows(), 1);

    // A second launch in the same settings keeps its new identity; a third does not change it.
    QVAppDelegate second(recorder.services());
    second.applicationDidFinishLaunching();
    // The first launch left "-1" in place. The second is no longer a first run and puts a
    // generated identity there, which the third must find and keep.
    const QString identity = defaults.stringForKey(kQVAppUUID);
    // Upper-case hexadecimal in groups of 8, 4, 4, 4 and 12 digits, without the braces that
    // QUuid::toString adds by default.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                 .match(identity).hasMatch(), qPrintable(identity));
    QVAppDelegate third(recorder.services());
    third.applicationDidFinishLaunching();
    QCOMPARE(defaults.stringForKey(kQVAppUUID), identity);

    // Quitting clears the pairings again.
    recorder.calls.clear();
    // The list was emptied just before, so the calls of the three launches do not count and
    // exactly one clearing must remain.
    third.applicationWillTerminate();
    QCOMPARE(recorder.calls, QStringList{QStringLiteral("clearAll")});
}

void tst_QVAppDelegate::everyWindowIsDark()
{
    QVAppDelegate delegate(QVShellServices{});
    delegate.applicationDidFinishLaunching();
    QWidget *window = delegate.documentWC()->window();
    const QPalette dark = QVDocumentWindow::vibrantDarkPalette();
    // Compares three colour roles and not whole palettes, so a style that adjusts other roles does
    // not fail the test.
    const auto isDark = [&dark](const QWidget *widget) {
        return widget->palette().color(QPalette::Window) == dark.color(QPalette::Window)
               && widget->palette().color(QPalette::WindowText) == dark.color(QPalette::WindowText)
               && widget->palette().color(QPalette::Base) == dark.color(QPalette::Base);
    };

    // The file dialogs, the panels' popovers and the lists that drop down from a choice are
    // windows of their own: they take the application's palette, which is the dark one.
    QFileDialog dialog(window, QStringLiteral("Export"));
    QVERIFY(isDark(&dialog));
    QWidget content;
    QVPopover popover(&content, QVPopover::Edge::Above, window);
    QVERIFY(isDark(&popover));
    QComboBox family(window);
    family.addItems({QStringLiteral("Universal"), QStringLiteral("iPhone"), QStringLiteral("iPad")});
    family.showPopup();
    QVERIFY(isDark(family.view()));
    // QComboBox puts its list into a container window of its own while it is open. That frame must
    // be dark as well, not only the view inside it.
    QVERIFY(isDark(family.view()->window()));
    family.hidePopup();
    QVERIFY(isDark(window));
}

void tst_QVAppDelegate::ownIcon()
{
    QVAppDelegate delegate(QVShellServices{});
    delegate.applicationDidFinishLaunching();

    // Every size of the icon theme, drawn at build time; the windows show it.
    QList<QSize> sizes;
    for (int size : QVAppDelegate::kApplicationIconSizes) {
        sizes.append(QSize(size, size));
        const QImage drawn = QApplication::windowIcon().pixmap(QSize(size, size)).toImage();
        // QIcon::pixmap scales down but never up, so a result of full size proves a picture at
        // least this large. That none was scaled down from a larger one follows from
        // availableSizes after the loop.
        QCOMPARE(drawn.size(), QSize(size, size));
        // An opaque pixel in the middle rules out a picture of the right size with nothing drawn
        // in it.
        QVERIFY(drawn.pixelColor(size / 2, size / 2).alpha() == 255);
        // The same files the desktop's launcher finds under the installed icon theme.
        const QString installed = QStringLiteral(TANDREL_BUILD_DIR "/share/icons/hicolor/%1x%1/apps/tandrel.png").arg(size);
        // Images of different formats compare as unequal even when they look the same, so both
        // sides are brought to one format first.
        QCOMPARE(QImage(installed).convertToFormat(QImage::Format_ARGB32),
                 drawn.convertToFormat(QImage::Format_ARGB32));
    }
    QCOMPARE(QApplication::windowIcon().availableSizes(), sizes);
    // Equal cache keys mean that the window shares the application's icon, not just one that looks
    // like it.
    QCOMPARE(delegate.documentWC()->window()->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());

    QFile desktopFile(QStringLiteral(TANDREL_SOURCE_DIR "/Tandrel/Resources/tandrel.desktop"));
    QVERIFY(desktopFile.open(QIODevice::ReadOnly));
    QVERIFY(desktopFile.readAll().split('\n').contains("Icon=tandrel"));
}

void tst_QVAppDelegate::fileOpenedBeforeLaunchFinishes()
{
    Recorder recorder;
    QVAppDelegate delegate(recorder.services());
    const QStringList paths{QStringLiteral("/nowhere/missing.png"), QDir::tempPath(),
                            m_dir.filePath(QStringLiteral("not an image.txt"))};
    // openFile returns true even for a missing file, a folder and a text file: it accepts the
    // path, and the failure appears later in the source view's text.
    for (const QString &path : paths)
        QVERIFY(delegate.openFile(path));
    QVERIFY(delegate.documentWC());
    QVERIFY(delegate.documentWC()->window()->isVisible());
    // Kept for comparison, since the launch and the later file must both use this window and not
    // make another.
    QVDocumentWC *documentWC = delegate.documentWC();

    delegate.applicationDidFinishLaunching();
    QCOMPARE(delegate.documentWC(), documentWC);
    QCOMPARE(visibleDocumentWindows(), 1);
    // The window was there before the launch, yet browsing for services must have started exactly
    // once; the later file must not start it again.
    QCOMPARE(recorder.calls.count(QStringLiteral("searchServices")), 1);
    // None of them is an image: the view says so about the last one and holds nothing.
    QTRY_VERIFY2(documentWC->mainVC()->sourceImageInfo().startsWith(QStringLiteral("not an image.txt")),
                 qPrintable(documentWC->mainVC()->sourceImageInfo()));
    QVERIFY(!documentWC->mainVC()->hasToolImage());

    // A later file goes to the same window.
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const QString later = m_dir.filePath(QStringLiteral("later.png"));
    QVERIFY(picture.save(later));
    delegate.openFile(later);
    QCOMPARE(delegate.documentWC(), documentWC);
    // Waits, because the image is decoded after openFile has returned.
    QTRY_VERIFY(documentWC->mainVC()->hasToolImage());
    QVERIFY(documentWC->mainVC()->sourceImageInfo().contains(QStringLiteral("later.png")));
    QCOMPARE(recorder.calls.count(QStringLiteral("searchServices")), 1);
}

void tst_QVAppDelegate::auxiliaryWindowsAreMadeOnce()
{
    int made = 0;
    int shown = 0;
    QVShellServices services;
    services.makeAboutWC = [&] {
        ++made;
        return std::make_unique<FakeWindowController>(&shown);
    };
    QVAppDelegate delegate(services);
    delegate.showDocumentWindow();
    QAction *about = delegate.documentWC()->mainMenu()->action(QVMenuCommand::ShowAboutPanel);
    QVERIFY(about->isEnabled());
    about->trigger();
    delegate.showAboutPanel(nullptr);
    // The menu item and the direct call lead to the same controller: it is made at the first
    // showing and only shown again at the second, so one making goes with two showings.
    QCOMPARE(made, 1);
    QCOMPARE(shown, 2);
}

void tst_QVAppDelegate::absentServicesAreDisabledNoOps()
{
    QVAppDelegate delegate(QVShellServices{});
    delegate.applicationDidFinishLaunching();
    QVMainMenu *menu = delegate.documentWC()->mainMenu();
    // Each of these commands needs a service that the empty structure does not supply, so its item
    // exists but is disabled. The three commands in the next loop work without any service.
    for (QVMenuCommand command : {QVMenuCommand::ShowAboutPanel, QVMenuCommand::ShowPreferences,
                                  QVMenuCommand::ShowIconInfo, QVMenuCommand::ShowHelpPanel,
                                  QVMenuCommand::ShowTouch, QVMenuCommand::ShowFeedback}) {
        QAction *action = menu->action(command);
        QVERIFY(action);
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    }
    for (QVMenuCommand command : {QVMenuCommand::AppSupport, QVMenuCommand::HomePageApp,
                                  QVMenuCommand::Terminate})
        QVERIFY(menu->action(command)->isEnabled());

    // The commands are now called directly, past their disabled menu items. An unchanged number of
    // top-level widgets shows that none of them opened a window.
    const int windows = QApplication::topLevelWidgets().size();
    delegate.showAboutPanel();
    delegate.showPreferences();
    delegate.showIconInfo();
    delegate.showHelpPanel();
    delegate.showTouch();
    delegate.showFeedback();
    delegate.applicationWillTerminate();
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
}

void tst_QVAppDelegate::feedbackGetsBothIdentifiers()
{
    Recorder recorder;
    QVAppDelegate delegate(recorder.services());
    delegate.applicationDidFinishLaunching();
    // Drops the calls of the launch, so that the list compared below holds those of the command
    // alone.
    recorder.calls.clear();

    // The first run's "-1" is passed as it is.
    delegate.showFeedback();
    const QString id = QString::fromLatin1(kQVApplicationIdentifier);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch());
    QCOMPARE(recorder.calls, (QStringList{QStringLiteral("setAppID ") + id,
                                          QStringLiteral("setAppUID -1"),
                                          QStringLiteral("showFeedbackPanel")}));

    // Changed after the launch, to show that the identity is read from the settings at each
    // command and not remembered from the start.
    platform::Defaults::standard().setString(QStringLiteral("ABC"), kQVAppUUID);
    recorder.calls.clear();
    delegate.documentWC()->mainMenu()->action(QVMenuCommand::ShowFeedback)->trigger();
    // Index 1 is the identity, between setAppID and showFeedbackPanel. value() gives an empty
    // string when the list is too short, so the comparison fails without an assertion in
    // QStringList.
    QCOMPARE(recorder.calls.value(1), QStringLiteral("setAppUID ABC"));
}

void tst_QVAppDelegate::webPageCommands()
{
    UrlRecorder opened;
    // While the handler is set, https addresses go to the recorder and no browser opens. It is
    // registered for the whole process and has to be removed before the recorder goes out of
    // scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "openUrl");
    QVAppDelegate delegate(QVShellServices{});
    delegate.showDocumentWindow();
    delegate.appSupport();
    delegate.documentWC()->mainMenu()->action(QVMenuCommand::HomePageApp)->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    const QUrl page(QString::fromLatin1(kQVProductWebPage));
    // One entry from the direct appSupport call and one from the menu's home page command; both
    // open the same page.
    QCOMPARE(opened.urls, (QList<QUrl>{page, page}));
}

void tst_QVAppDelegate::quitWaitsForWorkers()
{
    // A worker still writing when the application quits: it finishes first.
    const QString path = m_dir.filePath(QStringLiteral("export.bin"));
    // Atomic, because the worker sets it while the test's thread polls it.
    std::atomic<bool> started = false;
    platform::dispatchGlobal([path, &started] {
        started = true;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // Twenty blocks with 10 ms after each keep the worker busy for at least 200 ms, long
        // enough for the quit to arrive in the middle of the writing.
        for (int i = 0; i < 20; ++i) {
            file.write(QByteArray(1024, 'x'));
            QThread::msleep(10);
        }
    });
    // Without this wait the quit could come before the worker has begun, and the test would not
    // show that running work is waited for.
    QTRY_VERIFY(started);
    QVAppDelegate delegate(QVShellServices{});
    delegate.applicationWillTerminate();
    // All 20,480 bytes are there only if applicationWillTerminate returned after the last block
    // was written and the file closed.
    QCOMPARE(QFileInfo(path).size(), 20 * 1024);
}

void tst_QVAppDelegate::notificationClick_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("urls");
    QTest::addColumn<QString>("action");
    // False makes the test send an id that is 1000 higher than the one the notification got.
    QTest::addColumn<bool>("ownId");
    QTest::addColumn<QString>("revealed");  // the URI the file manager gets; empty: none

    const QString path = QStringLiteral("/home/someone/Icons/My App #2/Ünïcode icon.icns");
    // The space becomes %20 and the # becomes %23, since a bare # would begin a fragment and cut
    // the path short. Letters outside ASCII are encoded byte by byte from UTF-8, so Ü gives
    // %C3%9C.
    const QString uri = QStringLiteral(
        "file:///home/someone/Icons/My%20App%20%232/%C3%9Cn%C3%AFcode%20icon.icns");
    const QString general = QStringLiteral("generalicon");
    const QString show = QStringLiteral("show");

    QTest::newRow("Show on an export") << general << QVariant(path) << show << true << uri;
    // "default" is the action key that notification servers send for a click on the notification
    // itself; only the Show button may reveal the file.
    QTest::newRow("click on the body") << general << QVariant(path) << QStringLiteral("default") << true << QString();
    QTest::newRow("another type") << QStringLiteral("other") << QVariant(path) << show << true << QString();
    QTest::newRow("no type") << QString() << QVariant(path) << show << true << QString();
    QTest::newRow("no path") << general << QVariant() << show << true << QString();
    // The list holds the very path that the first row reveals, but only a plain string is
    // accepted.
    QTest::newRow("a list, not a path") << general << QVariant(QStringList{path}) << show << true << QString();
    QTest::newRow("relative path") << general << QVariant(QStringLiteral("Icons/a.icns")) << show << true << QString();
    QTest::newRow("an id this process never posted") << general << QVariant(path) << show << false << QString();
}

void tst_QVAppDelegate::notificationClick()
{
    if (!m_busProblem.isEmpty())
        QSKIP(qPrintable(m_busProblem));
    QFETCH(QString, type);
    QFETCH(QVariant, urls);
    QFETCH(QString, action);
    QFETCH(bool, ownId);
    QFETCH(QString, revealed);

    QVAppDelegate delegate(QVShellServices{});
    delegate.applicationDidFinishLaunching();
    // The fake file manager is shared by all rows, so calls from the row before must not be
    // counted.
    m_fileManager->clearCalls();

    // What the renderers post after an export.
    platform::UserNotification notification;
    notification.title = QStringLiteral("Export Successful");
    notification.informativeText = QStringLiteral("Exporting was successful");
    notification.actionButtonTitle = QStringLiteral("Show");
    notification.hasActionButton = true;
    // A null type or an invalid variant leaves its key out altogether, which is what the "no type"
    // and "no path" rows test.
    if (!type.isNull())
        notification.userInfo.insert(QStringLiteral("type"), type);
    if (urls.isValid())
        notification.userInfo.insert(QStringLiteral("urls"), urls);

    platform::UserNotificationCenter *center = platform::UserNotificationCenter::defaultCenter();
    // The spy has to exist before the delivery, or the signal with the id could be missed.
    QSignalSpy delivered(center, &platform::UserNotificationCenter::delivered);
    center->deliverNotification(notification);
    QVERIFY(delivered.wait(5000));
    // The id is known only once the notification has been delivered. The click sent below has to
    // name it, as the server's signal carries nothing else to tell notifications apart.
    const uint id = delivered.first().first().value<platform::UserNotification>().identifier;
    QVERIFY(id != 0);

    QSignalSpy called(m_fileManager.get(), &FakeFileManager::called);
    QVERIFY(m_server->emitActionInvoked(ownId ? id : id + 1000, action));
    if (revealed.isEmpty()) {
        // That nothing happens can only be shown by waiting: the row passes when 300 ms go by
        // without a call.
        QVERIFY(!called.wait(300));
        QCOMPARE(m_fileManager->calls().size(), 0);
        return;
    }
    QTRY_COMPARE(m_fileManager->calls().size(), 1);
    const FakeFileManager::Call call = m_fileManager->calls().first();
    QCOMPARE(call.method, QStringLiteral("ShowItems"));
    QCOMPARE(call.uris, QStringList{revealed});
}

void tst_QVAppDelegate::quitEndsWhateverIsOpen()
{
    // Last: the application's event loop runs and ends here, as in the program (main.cpp).
    QApplication::setQuitOnLastWindowClosed(false);
    platform::Defaults::standard().setInteger(102, kQVDimensionControlStateSettings);
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    const QString path = m_dir.filePath(QStringLiteral("quit.png"));
    QVERIFY(picture.save(path));

    Recorder recorder;
    QVAppDelegate delegate(recorder.services());
    // With the delegate as context, the connection ends together with it. The quit then reaches
    // applicationWillTerminate through the event loop, not by a direct call.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    delegate.openFile(path);
    delegate.applicationDidFinishLaunching();
    QVDocumentWC *documentWC = delegate.documentWC();
    QVERIFY(QTest::qWaitForWindowExposed(documentWC->window()));
    QTRY_VERIFY(documentWC->mainVC()->hasToolImage());
    // Three targets give three tabs, with the Mac tab active. Close therefore takes the Mac tab
    // away and leaves iOS and Web for the quit.
    documentWC->showSplitter(QVTargets::MacMask | QVTargets::iOSMask | QVTargets::WebMask);
    QVERIFY(documentWC->splitterVC());
    QCOMPARE(documentWC->splitterVC()->tabIdentifiers().size(), 3);
    QVMainMenu *menu = documentWC->mainMenu();
    // From here on only calls made by the close and the quit are recorded.
    recorder.calls.clear();

    // Closing the window keeps its rule: with tabs open, Close closes the active tab and the
    // application goes on. Quit then ends it at once, with the other tabs still open.
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QStringList tabsAtQuit;
    bool timedOut = false;
    // The three timers are set before exec() and fire inside it: Close at once, Quit after 600 ms,
    // and after 5 seconds a guard that ends a loop still running.
    QTimer::singleShot(0, &delegate, [&] { menu->action(QVMenuCommand::PerformClose)->trigger(); });
    QTimer::singleShot(600, &delegate, [&] {
        // If Close has taken the tabs or the window with it, Quit is not sent. The guard then ends
        // the loop with code 1, and the test fails instead of hanging.
        if (!documentWC->splitterVC() || !documentWC->window()->isVisible())
            return;
        tabsAtQuit = documentWC->splitterVC()->tabIdentifiers();
        menu->action(QVMenuCommand::Terminate)->trigger();
    });
    QTimer::singleShot(5000, qApp, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    QCOMPARE(tabsAtQuit, (QStringList{QVTargets::kiOS, QVTargets::kWeb}));
    // One aboutToQuit and, below, one clearing of the pairings: the clean-up runs a single time
    // for a quit.
    QCOMPARE(quitting.count(), 1);
    // Nothing more was closed by the quit: the tabs and the window were as the user left them.
    QVERIFY(documentWC->splitterVC());
    QCOMPARE(documentWC->splitterVC()->tabIdentifiers(), tabsAtQuit);
    QCOMPARE(recorder.calls, QStringList{QStringLiteral("clearAll")});
}

// Makes a QApplication, which the widgets need, and not just a core application.
QTEST_MAIN(tst_QVAppDelegate)
#include "tst_QVAppDelegate.moc"
