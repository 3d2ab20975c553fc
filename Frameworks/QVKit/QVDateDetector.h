#pragma once
// Posts "QVDateDidChangeNotification" (default notification centre, the detector as object, no
// user info) whenever the local calendar day changes: just after midnight, after the clock or
// the time zone was changed, and after the machine wakes from sleep.
//
// One shared detector is started per process with startDetectingDayChanges() and runs until the
// process ends; it lives on the thread that starts it (the main thread), whose event loop runs
// its midnight timer.

#include "QVKitExport.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

inline constexpr char QVDateDidChangeNotification[] = "QVDateDidChangeNotification";

class QVKIT_EXPORT QVDateDetector : public QObject {
    Q_OBJECT
public:
    // The local day a check saw: era (1 for the common era, 0 before it), year, month, day.
    struct DayComponents {
        int era = 1;
        int year = 0;
        int month = 0;
        int day = 0;
        friend bool operator==(const DayComponents &, const DayComponents &) = default;
    };
    using Clock = std::function<QDateTime()>;

    // The first call creates the shared detector and starts it; later calls do nothing.
    // Thread-safe; meant for the main thread.
    static void startDetectingDayChanges();
    static QVDateDetector *sharedDetector();

    // A detector of its own (tests); `clock` gives the current local time (default: the system's).
    explicit QVDateDetector(Clock clock = {}, QObject *parent = nullptr);

    // Observes the clock, time-zone and wake notifications, then checks once.
    void startDetecting();
    // A system notification arrived: check.
    void notificationReceived();
    // Checks the day (posting when it changed since the last check) and arms the timer for just
    // after the next midnight.
    void checkDayChange();

    std::optional<DayComponents> currentDayComponents() const { return m_currentDay; }
    QTimer *midnightTimer() const { return m_midnightTimer; }

    // Milliseconds from `now` to 0.1 s after the start of the next local day.
    static qint64 intervalToNextCheck(const QDateTime &now);
    static DayComponents dayComponents(const QDate &date);

private:
    Clock m_clock;
    std::optional<DayComponents> m_currentDay;
    QPointer<QTimer> m_midnightTimer;
};
