#pragma once
// platform::UserNotification is one message for the desktop's notification area: what the
// renderers post when an export is done ("Export Successful", the folder, a "Show" button) and
// what the application gets back when the user clicks it. A plain value, copied freely between
// threads; the centre fills in `identifier` when the notification server has accepted it.

#include "PlatformCoreExport.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace platform {

// How the user activated a notification. The numbers are fixed: callers store and compare them.
enum class ActivationType {
    None = 0,
    ContentsClicked = 1,      // the notification itself (the server's "default" action)
    ActionButtonClicked = 2,  // its action button
};

struct UserNotification {
    QString title;
    QString informativeText;
    QString actionButtonTitle;
    bool hasActionButton = false;
    QString soundName;  // empty: the notification is silent
    QVariantMap userInfo;

    // The notification server's id, set once the server has accepted the notification;
    // 0 before that.
    uint identifier = 0;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::UserNotification)
