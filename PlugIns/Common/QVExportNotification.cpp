/*
 * Builds the export-success notification as a plain value and passes it to the process's default
 * notification centre, which a separate warm-up call can reach beforehand; no state is kept here.
 */
#include "QVExportNotification.h"

#include "Dispatch.h"
#include "Strings.h"
#include "UserNotificationCenter.h"

namespace {
constexpr const char *kStringsTable = "QVInterfaceString";
}

platform::UserNotification QVExportNotification::make(const QString &path, const QString &name)
{
    platform::UserNotification notification;
    notification.title = platform::localizedString(kStringsTable, QStringLiteral("Export Successful"));
    // The lookup uses the bare key and the name goes in afterwards, since a text already holding
    // the name would match no table entry.
    notification.informativeText = platform::formatString(
        platform::localizedString(kStringsTable, QStringLiteral("Exporting was successful")), {name});
    notification.hasActionButton = true;
    notification.actionButtonTitle = platform::localizedString(kStringsTable, QStringLiteral("Show"));
    // The key is plural, but its value is the one path string passed in.
    notification.userInfo = {{QStringLiteral("urls"), path},
                             {QStringLiteral("type"), QStringLiteral("generalicon")}};
    return notification;
}

void QVExportNotification::send(const QString &path, const QString &name)
{
    platform::UserNotificationCenter::defaultCenter()->deliverNotification(make(path, name));
}

// The query's answer is dropped, and send() does not check whether this has run.
void QVExportNotification::prepare()
{
    // Asking whether a server runs is what connects the centre to the bus.
    platform::dispatchMain([] { platform::UserNotificationCenter::defaultCenter()->hasNotificationServer(); });
}
