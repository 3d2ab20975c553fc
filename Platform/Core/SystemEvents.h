#pragma once
// platform::SystemEvents: turns the system's own events into notifications of the default
// NotificationCenter, under the names the rest of the code observes.
//
// Sources on Linux, each optional (a missing bus or file simply gives no events):
//  - clock set: a CLOCK_REALTIME timerfd armed with TFD_TIMER_CANCEL_ON_SET; its read fails with
//    ECANCELED whenever the wall clock is set.
//  - time zone: /etc/localtime and /etc/timezone (the files, and their folder for replacements
//    such as a new symlink), plus timedated's PropertiesChanged(Timezone) on the system bus.
//    Before posting, tzset() is called so the C library recomputes local time.
//  - wake: logind's PrepareForSleep(false) on the system bus.
// Several triggers of one time-zone change (file events, the bus signal) are posted once.
//
// Threads: start() and the posts happen on the main thread.

#include "PlatformCoreExport.h"

#include <QLatin1String>
#include <QStringList>

namespace platform {

inline constexpr QLatin1String kSystemTimeZoneDidChangeNotification{
    "NSSystemTimeZoneDidChangeNotification"};
inline constexpr QLatin1String kSystemClockDidChangeNotification{
    "NSSystemClockDidChangeNotification"};
inline constexpr QLatin1String kWorkspaceDidWakeNotification{"NSWorkspaceDidWakeNotification"};

class PLATFORMCORE_EXPORT SystemEvents {
public:
    // Starts watching. Call once, on the main thread, after the application object exists;
    // later calls do nothing. The sources live until the application object is destroyed.
    static void start();

    // What each source does when its event arrives (the posting path).
    static void timeZoneDidChange(); // tzset(), then posts kSystemTimeZoneDidChangeNotification
    static void clockDidChange();    // posts kSystemClockDidChangeNotification
    static void workspaceDidWake();  // posts kWorkspaceDidWakeNotification

    // Watches these files in place of /etc/localtime and /etc/timezone. Call before start().
    static void setTimeZoneFilesForTesting(const QStringList &paths);
    // The clock-change timerfd after start(), or -1.
    static int clockTimerFdForTesting();

    SystemEvents() = delete;
};

} // namespace platform
