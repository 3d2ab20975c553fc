#pragma once
// The progress notification of a platform panel's long work (the macOS mask pass), posted on
// platform::NotificationCenter::defaultCenter(), synchronously on the main thread.
//
// The notification centre's object is a QObject, so the sender is the panel and the target
// identifier of its tab ("OS X Icons") travels in the user info under "target", beside "state"
// ("show" when the work starts, "hide" when it has ended). The target tabs start their
// indicator for "show" and stop it for anything else.

#include <QString>

inline const QString kQVProgressingNotification = QStringLiteral("QVProgressingNotification");
inline const QString kQVProgressingStateKey = QStringLiteral("state");
inline const QString kQVProgressingTargetKey = QStringLiteral("target");
inline const QString kQVProgressingShow = QStringLiteral("show");
inline const QString kQVProgressingHide = QStringLiteral("hide");
