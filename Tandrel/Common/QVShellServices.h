#pragma once
// QVShellServices is how the application shell reaches the subsystems built after it: the device
// link (paired-device registry, companion-device browsing, the pairing window), the rating and
// feedback controllers, and the auxiliary windows (About, Preferences, Icon Information, Help).
// Each hook is empty until its subsystem stands; the shell calls an empty hook as a no-op and
// keeps the menu item of a window that cannot be made disabled.
//
// The program's composition root (Tandrel/QVCompositionRoot) is the one place that fills the
// hooks: it installs them before the application delegate is made, and everything else reads
// them through installed(). Tests hand their own services to the classes they drive.
//
// Threading: main thread: install() before anything reads installed(); the shell calls every
// hook on the main thread.

#include <QString>

#include <functional>
#include <memory>

class QVWindowController;

struct QVShellServices {
    // The shared paired-device registry forgets every pairing (clearAll).
    std::function<void()> clearAllPairings;
    // The shared connection manager starts browsing for companion devices (searchServices);
    // called once per process, never stopped.
    std::function<void()> searchServices;

    // The rating controller: the user-defaults key under which it reads the store-page address
    // (ratePathKey), and the registration of an event it counts (waitForEvent(name, times)).
    std::function<QString()> ratePathKey;
    std::function<void(const QString &event, int times)> waitForEvent;
    // Counts one occurrence of a registered event (eventFired); the panels fire "CreateIcon"
    // after every export that wrote its files.
    std::function<void(const QString &event)> eventFired;

    // The shared feedback controller: the application identifier (setAppID), the installation's
    // identity (setAppUID), and its window (showFeedbackPanel). The Feedback command is enabled
    // only when showFeedbackPanel is there.
    std::function<void(const QString &appID)> setAppID;
    std::function<void(const QString &appUID)> setAppUID;
    std::function<void()> showFeedbackPanel;

    // Make the window controllers of the auxiliary windows; each is called at most once per
    // process. A command whose factory is empty stays disabled.
    using WindowControllerFactory = std::function<std::unique_ptr<QVWindowController>()>;
    WindowControllerFactory makeAboutWC;        // QVAboutWC
    WindowControllerFactory makePreferencesWC;  // QVPreferencesWC
    WindowControllerFactory makeIconInfoWC;     // QVIconInfoWC
    WindowControllerFactory makeHelpWC;         // QVHelpWC
    WindowControllerFactory makeTouchWC;        // QVTouchWC, the pairing window

    // The services this build of the application has: what install() was last given (all hooks
    // empty before that).
    static QVShellServices installed();
    static void install(QVShellServices services);
};
