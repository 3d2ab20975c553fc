#pragma once
// What the application tells the notification centre: whether to show a notification at all,
// and what to do when the user activates one. Both methods are called on the main thread.

#include "UserNotification.h"

namespace platform {

class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;

    // Asked before each delivery; false drops the notification (nothing reaches the server).
    // By default every notification is shown, also while the application is frontmost.
    virtual bool shouldPresentNotification(const UserNotification &notification)
    {
        Q_UNUSED(notification);
        return true;
    }

    // The user clicked the notification (ContentsClicked) or its action button
    // (ActionButtonClicked). `notification` is the one delivered, identifier included.
    virtual void didActivateNotification(const UserNotification &notification,
                                         ActivationType activationType)
    {
        Q_UNUSED(notification);
        Q_UNUSED(activationType);
    }

protected:
    UserNotificationCenterDelegate() = default;
    UserNotificationCenterDelegate(const UserNotificationCenterDelegate &) = default;
    UserNotificationCenterDelegate &operator=(const UserNotificationCenterDelegate &) = default;
};

} // namespace platform
