#include "QVAppDelegate.h"

#include "QVAppSettings.h"
#include "QVDocumentWC.h"
#include "QVDocumentWindow.h"
#include "QVMainMenu.h"
#include "QVMainVC.h"
#include "QVUserDefaultsKeys.h"
#include "QVWindowController.h"

#include "Defaults.h"
#include "Dispatch.h"
#include "UserNotification.h"
#include "UserNotificationCenter.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QUrl>
#include <QUuid>

Q_LOGGING_CATEGORY(lcAppDelegate, "tandrel.shell.app")

namespace {

// The export notification's user info (posted by the renderers after an export).
const QString kTypeKey = QStringLiteral("type");
const QString kURLsKey = QStringLiteral("urls");
const QString kGeneralIconType = QStringLiteral("generalicon");

// A path longer than the system's limit is no exported file.
constexpr qsizetype kMaximumPathLength = 4096;

} // namespace

// The static flag makes repeated calls harmless, so each constructed delegate may call this while
// registration happens once per process.
void QVAppDelegate::initialize()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    platform::Defaults::standard().registerDefaults(registeredDefaults());
}

QVariantMap QVAppDelegate::registeredDefaults()
{
    return {
        {kQVQuickIconMacSettings2, 2},
        {kQVQuickIconiOSSettings2, 1},
        {kQVQuickIconWatchSettings, 1},
        {kQVQuickIconWebSettings2, 1},
        {kQVQuickIconMobileType, 0},
        {kQVInterfaceMobileType, 0},
        {kQVDimensionControlStateSettings, 100},
        {kQVSoundSettings, 1},
        {kQVIsFirstRun, true},
        {kQVTandrelUUID, QStringLiteral("0")},
        {kQVAppUUID, QStringLiteral("-1")},
        {kQVNeedFeedback, true},
        {kQVHelpHostURL, QString::fromLatin1(kQVHelpHost)},
    };
}

QIcon QVAppDelegate::applicationIcon()
{
    QIcon icon;
    for (int size : kApplicationIconSizes)
        icon.addFile(QStringLiteral(":/Tandrel/AppIcon/%1x%1/apps/tandrel.png").arg(size), QSize(size, size));
    return icon;
}

QVAppDelegate::QVAppDelegate(QVShellServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    initialize();
}

QVAppDelegate::~QVAppDelegate()
{
    // Detaches only while this object is still the delegate. A successor set in the meantime stays
    // in place, and the center is not left with a pointer to a destroyed object.
    platform::UserNotificationCenter *center = platform::UserNotificationCenter::defaultCenter();
    if (center && center->delegate() == this)
        center->setDelegate(nullptr);
}

void QVAppDelegate::applicationDidFinishLaunching()
{
    platform::Defaults &defaults = platform::Defaults::standard();

    if (m_services.clearAllPairings)
        m_services.clearAllPairings();

    if (defaults.stringForKey(kQVAppUUID) == QLatin1String("-1"))
        defaults.setString(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), kQVAppUUID);

    // Runs after the identity was stored on purpose: the first launch removes that identity too.
    if (defaults.boolForKey(kQVIsFirstRun)) {
        defaults.removePersistentDomain();
        defaults.setBool(false, kQVIsFirstRun);
    }

    platform::UserNotificationCenter::defaultCenter()->setDelegate(this);

    if (m_services.ratePathKey) {
        const QString key = m_services.ratePathKey();
        if (!key.isEmpty())
            defaults.setString(QLatin1String(kQVStorePage), key);
    }
    // Registered before any export can complete, since the panels report every export.
    if (m_services.waitForEvent)
        m_services.waitForEvent(QLatin1String(kQVCreateIconEvent), kQVCreateIconEventTimes);

    defaults.synchronize();
    // The application's look: its own icon on every window (which the Dock preview lends out
    // and gives back), and every window, dialog, pop-up and list it opens (the file dialogs,
    // the panels' popovers, the device-family list) as dark as its document window.
    QApplication::setWindowIcon(applicationIcon());
    QApplication::setPalette(QVDocumentWindow::vibrantDarkPalette());
    showDocumentWindow();
}

void QVAppDelegate::applicationWillTerminate()
{
    if (m_services.clearAllPairings)
        m_services.clearAllPairings();
    // Work handed to worker threads (renders, exports) finishes before the process ends, so
    // nothing is left half-written and no worker outlives the objects it reports to.
    platform::waitForGlobalWork();
    platform::Defaults::standard().synchronize();
}

// Makes and shows the window only when there is none; an existing one just receives the image. The
// result is true in either case and does not tell whether the image could be read.
bool QVAppDelegate::openFile(const QString &path)
{
    if (!m_documentWC) {
        makeDocumentWC();
        m_documentWC->showWindow(nullptr);
    }
    m_documentWC->mainVC()->addNewImage(path);
    return true;
}

void QVAppDelegate::showDocumentWindow()
{
    if (!m_documentWC)
        makeDocumentWC();
    m_documentWC->showWindow(nullptr);
}

QVDocumentWC *QVAppDelegate::documentWC() const
{
    return m_documentWC.get();
}

// Both callers check that no document window exists first. That keeps the menu from being
// connected, and the device search from being started, more than once.
void QVAppDelegate::makeDocumentWC()
{
    m_documentWC = std::make_unique<QVDocumentWC>();
    connectMenu(m_documentWC->mainMenu());
    // Browsing for companion devices starts with the document window, once per process.
    if (m_services.searchServices)
        m_services.searchServices();
}

// The controller is passed by reference, so a window made here is stored in the caller's member
// and reused by later calls. With an empty factory nothing happens; a factory that returns null is
// simply asked again next time.
void QVAppDelegate::showAuxiliaryWindow(std::unique_ptr<QVWindowController> &controller,
                                        const QVShellServices::WindowControllerFactory &factory,
                                        QObject *sender)
{
    if (!controller && factory)
        controller = factory();
    if (controller)
        controller->showWindow(sender);
}

void QVAppDelegate::showAboutPanel(QObject *sender)
{
    showAuxiliaryWindow(m_aboutWC, m_services.makeAboutWC, sender);
}

void QVAppDelegate::showPreferences(QObject *sender)
{
    showAuxiliaryWindow(m_preferencesWC, m_services.makePreferencesWC, sender);
}

void QVAppDelegate::showIconInfo(QObject *sender)
{
    showAuxiliaryWindow(m_iconInfoWC, m_services.makeIconInfoWC, sender);
}

void QVAppDelegate::showHelpPanel(QObject *sender)
{
    showAuxiliaryWindow(m_helpWC, m_services.makeHelpWC, sender);
}

void QVAppDelegate::showTouch(QObject *sender)
{
    showAuxiliaryWindow(m_touchWC, m_services.makeTouchWC, sender);
}

void QVAppDelegate::appSupport(QObject *)
{
    platform::Workspace::openURL(QUrl(QLatin1String(kQVProductWebPage)));
}

void QVAppDelegate::homePageApp(QObject *)
{
    platform::Workspace::openURL(QUrl(QLatin1String(kQVProductWebPage)));
}

// The application and user identifiers are handed over before the panel opens, so that they are
// set by the time it shows. Without a panel function neither is sent.
void QVAppDelegate::showFeedback(QObject *)
{
    if (!m_services.showFeedbackPanel)
        return;
    if (m_services.setAppID)
        m_services.setAppID(QLatin1String(kQVApplicationIdentifier));
    if (m_services.setAppUID)
        m_services.setAppUID(platform::Defaults::standard().stringForKey(kQVAppUUID));
    m_services.showFeedbackPanel();
}

void QVAppDelegate::terminate(QObject *)
{
    // Quitting ends the application whatever is open. QCoreApplication::quit() would first ask
    // every window to close, and the document window answers a close while tabs are open by
    // closing the active tab: one Quit per tab. Its close rule is for closing the window only.
    QCoreApplication::exit(0);
}

// A window command is valid when its window already exists or a factory could make it, the same
// two cases in which showAuxiliaryWindow has something to show. Commands not listed here give
// false.
bool QVAppDelegate::validateMenuItem(QVMenuCommand command) const
{
    switch (command) {
    case QVMenuCommand::ShowAboutPanel: return bool(m_aboutWC) || bool(m_services.makeAboutWC);
    case QVMenuCommand::ShowPreferences: return bool(m_preferencesWC) || bool(m_services.makePreferencesWC);
    case QVMenuCommand::ShowIconInfo: return bool(m_iconInfoWC) || bool(m_services.makeIconInfoWC);
    case QVMenuCommand::ShowHelpPanel: return bool(m_helpWC) || bool(m_services.makeHelpWC);
    case QVMenuCommand::ShowTouch: return bool(m_touchWC) || bool(m_services.makeTouchWC);
    case QVMenuCommand::ShowFeedback: return bool(m_services.showFeedbackPanel);
    case QVMenuCommand::AppSupport:
    case QVMenuCommand::HomePageApp:
    case QVMenuCommand::Terminate:
        return true;
    default:
        return false;
    }
}

void QVAppDelegate::connectMenu(QVMainMenu *menu)
{
    // All handlers share one signature, so a single loop can connect them. A new command needs a
    // row here and a case in validateMenuItem; without the case its actions stay disabled.
    const std::pair<QVMenuCommand, void (QVAppDelegate::*)(QObject *)> commands[] = {
        {QVMenuCommand::ShowAboutPanel, &QVAppDelegate::showAboutPanel},
        {QVMenuCommand::ShowPreferences, &QVAppDelegate::showPreferences},
        {QVMenuCommand::ShowIconInfo, &QVAppDelegate::showIconInfo},
        {QVMenuCommand::ShowHelpPanel, &QVAppDelegate::showHelpPanel},
        {QVMenuCommand::ShowTouch, &QVAppDelegate::showTouch},
        {QVMenuCommand::ShowFeedback, &QVAppDelegate::showFeedback},
        {QVMenuCommand::AppSupport, &QVAppDelegate::appSupport},
        {QVMenuCommand::HomePageApp, &QVAppDelegate::homePageApp},
        {QVMenuCommand::Terminate, &QVAppDelegate::terminate},
    };
    for (const auto &[command, method] : commands) {
        for (QAction *action : menu->actions(command)) {
            // What this build has does not change while it runs: validated once.
            action->setEnabled(validateMenuItem(command));
            // The init captures copy the structured bindings, which cannot portably be captured by
            // name before C++20. With this as the context object, the connection ends when the
            // delegate is destroyed. The handler receives the action as its sender.
            connect(action, &QAction::triggered, this, [this, command = command, method = method, action] {
                if (validateMenuItem(command))
                    (this->*method)(action);
            });
        }
    }
}

bool QVAppDelegate::shouldPresentNotification(const platform::UserNotification &)
{
    return true;
}

// Reveals the exported item in the file viewer, but only after a click on the notification's
// action button. Each check returns early, so a notification of another type or with unsuitable
// data has no effect beyond a possible log line.
void QVAppDelegate::didActivateNotification(const platform::UserNotification &notification,
                                            platform::ActivationType activationType)
{
    if (activationType != platform::ActivationType::ActionButtonClicked)
        return;
    const QVariantMap &userInfo = notification.userInfo;
    // A missing type key yields an invalid QVariant, whose string is empty, so it fails this
    // comparison too.
    if (userInfo.value(kTypeKey).toString() != kGeneralIconType)
        return;
    // One path string: the exported file or folder.
    const QVariant urls = userInfo.value(kURLsKey);
    // The stored type is checked before toString because QVariant converts other types as well:
    // the number 42 would otherwise become the path "42".
    if (urls.typeId() != QMetaType::QString)
        return;
    const QString path = urls.toString();
    // Refuses relative paths such as "Icons/out" and overlong ones: 4096 characters pass, 4097 do
    // not. The length counts UTF-16 units of the QString, not encoded bytes.
    if (path.isEmpty() || path.size() > kMaximumPathLength || !QDir::isAbsolutePath(path)) {
        qCWarning(lcAppDelegate, "export notification without a usable path");
        return;
    }
    // fromLocalFile treats the text as a plain path, so a "#" in a file name stays part of the
    // name instead of starting a URL fragment.
    platform::Workspace::activateFileViewerSelectingURLs({QUrl::fromLocalFile(path)});
}
