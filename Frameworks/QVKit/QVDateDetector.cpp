#include "QVDateDetector.h"

#include "NotificationCenter.h"
#include "SystemEvents.h"

#include <algorithm>
#include <mutex>

namespace {
QVDateDetector *g_shared = nullptr;
// Fires a little after midnight so that the check surely sees the new day.
constexpr qint64 kPastMidnightMs = 100;
} // namespace

void QVDateDetector::startDetectingDayChanges()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept for the life of the process, like every shared object of the kit.
        g_shared = new QVDateDetector;
        g_shared->startDetecting();
    });
}

QVDateDetector *QVDateDetector::sharedDetector()
{
    return g_shared;
}

QVDateDetector::QVDateDetector(Clock clock, QObject *parent)
    : QObject(parent),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

void QVDateDetector::startDetecting()
{
    platform::SystemEvents::start();
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QLatin1String name : {platform::kSystemTimeZoneDidChangeNotification,
                                     platform::kSystemClockDidChangeNotification,
                                     platform::kWorkspaceDidWakeNotification}) {
        center.addObserver(name, nullptr, this,
                           [this](const platform::Notification &) { notificationReceived(); });
    }
    checkDayChange();
}

void QVDateDetector::notificationReceived()
{
    checkDayChange();
}

QVDateDetector::DayComponents QVDateDetector::dayComponents(const QDate &date)
{
    const int year = date.year();
    // The Gregorian calendar has no year 0: 1 BC is year -1 here, year 1 of era 0 there.
    return year > 0 ? DayComponents{1, year, date.month(), date.day()}
                    : DayComponents{0, -year, date.month(), date.day()};
}

qint64 QVDateDetector::intervalToNextCheck(const QDateTime &now)
{
    const QDateTime nextDay(now.date().addDays(1), QTime(0, 0), now.timeSpec());
    return now.msecsTo(nextDay) + kPastMidnightMs;
}

void QVDateDetector::checkDayChange()
{
    const QDateTime now = m_clock();
    const DayComponents today = dayComponents(now.date());
    if (!m_currentDay) {
        m_currentDay = today; // the first check only learns the day
    } else if (*m_currentDay != today) {
        platform::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(QVDateDidChangeNotification), this);
        m_currentDay = today;
    }

    if (m_midnightTimer)
        m_midnightTimer->stop();
    else {
        m_midnightTimer = new QTimer(this);
        m_midnightTimer->setSingleShot(true);
        m_midnightTimer->setTimerType(Qt::PreciseTimer);
        connect(m_midnightTimer, &QTimer::timeout, this, &QVDateDetector::checkDayChange);
    }
    // At most a day and an hour (a day that ends daylight saving time), so it fits an int.
    m_midnightTimer->start(int(std::max<qint64>(0, intervalToNextCheck(now))));
}
