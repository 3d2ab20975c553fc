/*
 * Drives a day-change detector with made-up clocks and with the system clock in changed time
 * zones, and counts the notifications it posts. A counting test registers its observer before
 * startDetecting, then provokes checks through system notifications, the midnight timer or a
 * direct checkDayChange. TZ belongs to the whole process, so it goes back to UTC after each test
 * function. The date arithmetic is tested through static functions, without a detector.
 */
#include "NotificationCenter.h"
#include "QVDateDetector.h"
#include "SystemEvents.h"

#include <QElapsedTimer>
#include <QTest>

#include <ctime>

namespace {

void setTimeZone(const char *posixTz)
{
    qputenv("TZ", posixTz);
    // The C library rereads TZ here; localtime_r, for one, need not notice a changed variable by
    // itself.
    tzset();
}

// A clock that starts at `start` (local time) and runs with real time from now on.
QVDateDetector::Clock clockFrom(const QDateTime &start)
{
    // Shared, so that the timer outlives this function and every copy of the returned clock counts
    // from the same start.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    return [start, elapsed] { return start.addMSecs(elapsed->elapsed()); };
}

} // namespace

class tst_QVDateDetector : public QObject {
    Q_OBJECT
    int posts = 0;

    void countPosts(QVDateDetector *detector)
    {
        // The test functions share one object, so the count of an earlier one has to be dropped.
        posts = 0;
        platform::NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(QVDateDidChangeNotification), detector, detector,
            [this](const platform::Notification &n) {
                QVERIFY(n.userInfo.isEmpty());
                ++posts;
            });
    }

private Q_SLOTS:
    void initTestCase() { setTimeZone("UTC0"); }
    void cleanup() { setTimeZone("UTC0"); }

    void firstCheckAndSameDayNotifications()
    {
        const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0));
        QVDateDetector detector(clockFrom(noon));
        countPosts(&detector);
        detector.startDetecting();
        // The first check has no earlier day to compare with: it records 10 March and posts
        // nothing.
        QCOMPARE(posts, 0);
        QVERIFY(detector.currentDayComponents().has_value());
        QCOMPARE(*detector.currentDayComponents(), (QVDateDetector::DayComponents{1, 2026, 3, 10}));
        QVERIFY(detector.midnightTimer()->isActive());
        QTimer *timer = detector.midnightTimer();

        for (const QLatin1String name : {platform::kSystemClockDidChangeNotification,
                                         platform::kSystemTimeZoneDidChangeNotification,
                                         platform::kWorkspaceDidWakeNotification})
            platform::NotificationCenter::defaultCenter().post(name);
        QCOMPARE(posts, 0);
        QCOMPARE(detector.midnightTimer(), timer); // re-armed, one timer
        QVERIFY(detector.midnightTimer()->isActive());
        // From noon, 12 hours are 43,200,000 ms, and the timer aims 100 ms past midnight. The
        // second of tolerance covers the time the clock has already run.
        QVERIFY(qAbs(detector.midnightTimer()->remainingTime() - 12 * 3600 * 1000 - 100) < 1000);
    }

    void crossingMidnightPostsOnce()
    {
        const QDateTime almost(QDate(2026, 12, 31), QTime(23, 59, 59, 800));
        // Measured from the moment the test clock starts running: on a loaded machine the
        // set-up below may take a while, and the clock runs on meanwhile.
        QElapsedTimer waited;
        waited.start();
        QVDateDetector detector(clockFrom(almost));
        countPosts(&detector);
        detector.startDetecting();
        QTRY_COMPARE_WITH_TIMEOUT(posts, 1, 3000);
        // 0.2 s to midnight and 0.1 s past it.
        QVERIFY2(waited.elapsed() >= 290 && waited.elapsed() < 1500, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(*detector.currentDayComponents(), (QVDateDetector::DayComponents{1, 2027, 1, 1}));
        // 1 January is already recorded, so another check on that day posts nothing more.
        detector.checkDayChange();
        QCOMPARE(posts, 1);
        QVERIFY(detector.midnightTimer()->remainingTime() > 23 * 3600 * 1000);
    }

    void timeZoneMovePostsOnce()
    {
        // Fourteen hours east of UTC and twelve west are always on different dates.
        setTimeZone("EAST-14");
        QVDateDetector detector; // the system clock
        countPosts(&detector);
        detector.startDetecting();
        // POSIX offsets count westwards: EAST-14 is UTC+14 and WEST+12 is UTC-12. They lie 26
        // hours apart, so the date changes at whatever hour the test runs.
        setTimeZone("WEST+12");
        platform::NotificationCenter::defaultCenter().post(platform::kSystemTimeZoneDidChangeNotification);
        QCOMPARE(posts, 1);
        platform::NotificationCenter::defaultCenter().post(platform::kSystemTimeZoneDidChangeNotification);
        QCOMPARE(posts, 1);
    }

    void nextCheck_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("interval");
        QTest::newRow("end of month") << QDateTime(QDate(2026, 4, 30), QTime(23, 0)) << qint64(3600 * 1000 + 100);
        // At midnight itself the next check is a whole day away, 86,400,100 ms, and not at once.
        QTest::newRow("31 December") << QDateTime(QDate(2026, 12, 31), QTime(0, 0)) << qint64(24 * 3600 * 1000 + 100);
        QTest::newRow("leap day") << QDateTime(QDate(2028, 2, 28), QTime(12, 0)) << qint64(12 * 3600 * 1000 + 100);
    }
    void nextCheck()
    {
        QFETCH(QDateTime, now);
        QFETCH(qint64, interval);
        QCOMPARE(QVDateDetector::intervalToNextCheck(now), interval);
    }

    void eras()
    {
        // QDate has no year 0. Its year -1 becomes year 1 of era 0, so the year stays positive.
        QCOMPARE(QVDateDetector::dayComponents(QDate(-1, 5, 2)), (QVDateDetector::DayComponents{0, 1, 5, 2}));
        QCOMPARE(QVDateDetector::dayComponents(QDate(1, 5, 2)), (QVDateDetector::DayComponents{1, 1, 5, 2}));
    }

    void sharedDetectorOnce()
    {
        // Holds only while nothing earlier in the process has started the shared detector.
        QVERIFY(!QVDateDetector::sharedDetector());
        QVDateDetector::startDetectingDayChanges();
        QVDateDetector *shared = QVDateDetector::sharedDetector();
        QVERIFY(shared);
        QVDateDetector::startDetectingDayChanges();
        QCOMPARE(QVDateDetector::sharedDetector(), shared);
        QVERIFY(shared->midnightTimer()->isActive());
    }
};

QTEST_GUILESS_MAIN(tst_QVDateDetector)
#include "tst_QVDateDetector.moc"
