#pragma once
// QVAppDelegate is the application's delegate: it registers the user defaults every subsystem
// reads, runs the launch sequence, opens image files handed to the application (command line,
// or a second start through QVApplicationService), answers the application-level menu commands,
// and handles the clicks on export notifications.
//
// The class name is fixed: the interface controls find the bundle of their button images by it.
//
// Call order (main.cpp): initialize() before anything reads the defaults; then the delegate is
// made; openFile() for each file given at start; applicationDidFinishLaunching(); the event loop;
// applicationWillTerminate() when the loop ends.
//
// Ownership: the delegate holds every window controller it makes for the life of the process.
// Threading: main thread only.

#include "QVMenuCommand.h"
#include "QVShellServices.h"

#include "UserNotificationCenterDelegate.h"

#include <QIcon>
#include <QObject>
#include <QVariantMap>

#include <memory>

class QAction;
class QVDocumentWC;
class QVMainMenu;
class QVWindowController;

class QVAppDelegate : public QObject, public platform::UserNotificationCenterDelegate {
    Q_OBJECT

public:
    // Registers the defaults below with the standard defaults, once per process; nothing is
    // written to the settings file.
    static void initialize();
    static QVariantMap registeredDefaults();

    // The application's own icon, drawn at build time at every size of the icon theme (the
    // same files the desktop's launcher shows through the desktop file's Icon=tandrel).
    static inline constexpr int kApplicationIconSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256, 512};
    static QIcon applicationIcon();

    // services: the later subsystems this build reaches (see QVShellServices).
    explicit QVAppDelegate(QVShellServices services = QVShellServices::installed(),
                           QObject *parent = nullptr);
    ~QVAppDelegate() override;

    // The launch sequence, in this order: the paired-device registry forgets every pairing; the
    // installation gets its identity (kQVAppUUID) while it reads "-1"; the first run removes the
    // whole settings file once and clears kQVIsFirstRun (on the very first launch this removes the
    // identity just stored as well, so that kQVAppUUID reads "-1" until the second launch, whose
    // identity is then kept); the delegate becomes the notification centre's delegate; the
    // store-page address is stored for the rating prompt; the rating event of exports is
    // registered; the application takes the dark palette of its document window for every
    // window, dialog and pop-up; the document window is shown.
    void applicationDidFinishLaunching();
    // The paired-device registry forgets every pairing (pairings last for one run); then waits
    // for the work still running on the global worker pool (platform::waitForGlobalWork) and
    // writes the settings.
    void applicationWillTerminate();

    // Opens an image file: makes and shows the document window if there is none yet, then hands
    // the path to the source-image view, whatever the path is. Always true.
    bool openFile(const QString &path);
    // Makes the document window if there is none yet, then shows it and brings it forward.
    void showDocumentWindow();

    // Null until the first openFile() or showDocumentWindow().
    QVDocumentWC *documentWC() const;

    // The application commands. Each auxiliary window's controller is made the first time and
    // then kept, so a second command shows the same window. sender: the menu item, or null.
    void showAboutPanel(QObject *sender = nullptr);
    void showPreferences(QObject *sender = nullptr);
    void showIconInfo(QObject *sender = nullptr);
    void showHelpPanel(QObject *sender = nullptr);
    void showTouch(QObject *sender = nullptr);
    // Both open the product's web page in the default browser.
    void appSupport(QObject *sender = nullptr);
    void homePageApp(QObject *sender = nullptr);
    // Hands the feedback controller the application identifier and the installation's identity
    // (whatever kQVAppUUID holds, "-1" included), then opens its window.
    void showFeedback(QObject *sender = nullptr);
    // Ends the application whatever is open: the event loop ends (and with it a modal alert or
    // dialog), applicationWillTerminate() follows. The document window's rule that a close
    // closes the active tab while tabs are open is not asked.
    void terminate(QObject *sender = nullptr);

    // Whether an application command can run in this build (its window or service exists).
    bool validateMenuItem(QVMenuCommand command) const;

    // UserNotificationCenterDelegate: every notification is shown, also while the application is
    // in front; a click on an export notification's action button ("Show") reveals the exported
    // item in the file manager. Other activations and other notifications are ignored.
    bool shouldPresentNotification(const platform::UserNotification &notification) override;
    void didActivateNotification(const platform::UserNotification &notification,
                                 platform::ActivationType activationType) override;

private:
    void makeDocumentWC();
    void connectMenu(QVMainMenu *menu);
    void showAuxiliaryWindow(std::unique_ptr<QVWindowController> &controller,
                             const QVShellServices::WindowControllerFactory &factory, QObject *sender);

    QVShellServices m_services;
    std::unique_ptr<QVDocumentWC> m_documentWC;
    std::unique_ptr<QVWindowController> m_aboutWC;
    std::unique_ptr<QVWindowController> m_preferencesWC;
    std::unique_ptr<QVWindowController> m_iconInfoWC;
    std::unique_ptr<QVWindowController> m_helpWC;
    std::unique_ptr<QVWindowController> m_touchWC;
};
