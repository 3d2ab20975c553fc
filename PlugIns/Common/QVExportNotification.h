#pragma once
// QVExportNotification: the one user notification every renderer posts after a successful
// export: title "Export Successful", text "Exporting was successful" with the exported item's
// name in its placeholder, a "Show" action, no sound, and user info {"urls": path,
// "type": "generalicon"} by which the application reveals the exported files.
//
// Texts come from the application's strings table "QVInterfaceString"; a missing entry shows
// the key itself.
//
// Threading: any thread (the centre moves delivery to the main thread). Needs the application
// object.

#include "UserNotification.h"

#include <QString>

class QVExportNotification {
public:
    static platform::UserNotification make(const QString &path, const QString &name);
    static void send(const QString &path, const QString &name);
    // Connects to the session bus (once per process) on the main thread's next turn, so that
    // an export started now can announce itself the moment its files are written rather than
    // wait for the connection then.
    static void prepare();
};
