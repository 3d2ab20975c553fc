#pragma once
// platform::UserNotificationCenter shows UserNotifications through the desktop's notification
// server (the freedesktop org.freedesktop.Notifications service on the session bus) and tells
// its delegate when the user clicks one.
//
// Threading: the one centre lives on the main thread. deliverNotification() may be called from
// any thread; it moves to the main thread and returns at once. setDelegate() and everything the
// delegate is asked happen on the main thread.
//
// Trust: the server's ActionInvoked and NotificationClosed signals are broadcast on the bus, and
// any peer can send a signal that looks like them. The centre acts only on signals whose sender
// is the current owner of org.freedesktop.Notifications, and only for ids that owner gave to
// notifications this process delivered.
//
// Without a session bus or a notification server, delivery logs the reason once and does
// nothing else; it never waits for the server.

#include "PlatformCoreExport.h"
#include "UserNotification.h"

#include <QObject>

#include <memory>

namespace platform {

class UserNotificationCenterDelegate;

class PLATFORMCORE_EXPORT UserNotificationCenter : public QObject {
    Q_OBJECT

public:
    // How many delivered notifications the centre remembers for activation; past that the
    // oldest is forgotten (a click on it does nothing).
    static constexpr int kMaxRememberedNotifications = 64;

    // The process-wide centre, made on first use and kept until the process ends. Needs the
    // application object (QCoreApplication or a subclass) to exist already.
    static UserNotificationCenter *defaultCenter();

    ~UserNotificationCenter() override;

    // Not owned. The delegate must outlive the centre or be replaced (setDelegate(nullptr))
    // before it is destroyed. Main thread only.
    void setDelegate(UserNotificationCenterDelegate *delegate);
    UserNotificationCenterDelegate *delegate() const;

    // Asks the delegate whether to present the notification and, if so, sends it to the
    // notification server. Any thread; returns without waiting for the server.
    void deliverNotification(const UserNotification &notification);

    // Whether a notification server runs on the session bus now, so that what is delivered can
    // reach the user; false without a session bus. Main thread; asks the bus daemon (not the
    // server) at most once, and follows the server's comings and goings after that.
    bool hasNotificationServer();

Q_SIGNALS:
    // The server accepted `notification`; its identifier is set. Emitted on the main thread.
    void delivered(const platform::UserNotification &notification);

private:
    UserNotificationCenter();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
