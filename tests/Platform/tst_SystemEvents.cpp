#include "NotificationCenter.h"
#include "SystemEvents.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <sys/timerfd.h>

using platform::NotificationCenter;
using platform::SystemEvents;

namespace {

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

long localOffsetSeconds()
{
    const time_t now = ::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    return local.tm_gmtoff;
}

} // namespace

class tst_SystemEvents : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QHash<QString, int> m_posted;
    long m_offsetWhenPosted = -1;

    QString etc(const QString &name) const { return m_dir.filePath(QStringLiteral("etc/") + name); }
    QString zone(const QString &name) const { return m_dir.filePath(QStringLiteral("zoneinfo/") + name); }

    // No further post within the settle time of the sources.
    bool quietFor(const QString &name, int count)
    {
        QTest::qWait(350);
        return m_posted.value(name) == count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(etc(QString())) && QDir().mkpath(zone(QString())));
        QVERIFY(writeFile(zone(QStringLiteral("A")), "zone A"));
        QVERIFY(writeFile(zone(QStringLiteral("B")), "zone B"));
        QVERIFY(QFile::link(zone(QStringLiteral("A")), etc(QStringLiteral("localtime"))));
        QVERIFY(writeFile(etc(QStringLiteral("timezone")), "Zone/A\n"));

        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        for (const QString &name : {QString(platform::kSystemTimeZoneDidChangeNotification),
                                   QString(platform::kSystemClockDidChangeNotification),
                                   QString(platform::kWorkspaceDidWakeNotification)}) {
            NotificationCenter::defaultCenter().addObserver(name, nullptr, this, [this](const auto &n) {
                ++m_posted[n.name];
                m_offsetWhenPosted = localOffsetSeconds();
            });
        }
        SystemEvents::setTimeZoneFilesForTesting({etc(QStringLiteral("localtime")), etc(QStringLiteral("timezone"))});
        SystemEvents::start();
        SystemEvents::start(); // once only
    }

    // A new symlink renamed over the old one (what timedated does), an edit of the file the
    // new link points to (so the watch followed the link), and an edit in place: one post each,
    // with local time already recomputed. Unrelated files in the folder post nothing.
    void timeZoneFileChanges()
    {
        const QString name = platform::kSystemTimeZoneDidChangeNotification;
        ::setenv("TZ", "XYZ-3", 1); // not applied until someone calls tzset()
        QCOMPARE(localOffsetSeconds(), 0L);

        const QString fresh = etc(QStringLiteral("localtime.new"));
        QVERIFY(QFile::link(zone(QStringLiteral("B")), fresh));
        QVERIFY(::rename(QFile::encodeName(fresh).constData(),
                         QFile::encodeName(etc(QStringLiteral("localtime"))).constData()) == 0);
        QTRY_COMPARE(m_posted.value(name), 1);
        QCOMPARE(m_offsetWhenPosted, 3L * 3600);
        QVERIFY(quietFor(name, 1));

        QVERIFY(writeFile(zone(QStringLiteral("B")), "zone B, new rules"));
        QTRY_COMPARE(m_posted.value(name), 2);

        QVERIFY(writeFile(etc(QStringLiteral("timezone")), "Zone/B\n"));
        QTRY_COMPARE(m_posted.value(name), 3);

        QVERIFY(writeFile(etc(QStringLiteral("hostname")), "box\n"));
        QVERIFY(writeFile(zone(QStringLiteral("A")), "zone A, not in use"));
        QVERIFY(quietFor(name, 3));
    }

    // The wall clock cannot be set without privileges; what can be seen is that an expiry is
    // not taken for a clock change and that the timer is armed again afterwards.
    void clockTimerIsRearmedAfterExpiry()
    {
        const int fd = SystemEvents::clockTimerFdForTesting();
        QVERIFY(fd >= 0);
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        itimerspec soon{};
        soon.it_value = now;
        soon.it_value.tv_nsec += 30'000'000;
        if (soon.it_value.tv_nsec >= 1'000'000'000) {
            soon.it_value.tv_sec += 1;
            soon.it_value.tv_nsec -= 1'000'000'000;
        }
        QCOMPARE(::timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &soon, nullptr), 0);
        QTRY_VERIFY([fd] {
            itimerspec current{};
            ::timerfd_gettime(fd, &current);
            return current.it_value.tv_sec > 300L * 24 * 3600;
        }());
        QCOMPARE(m_posted.value(platform::kSystemClockDidChangeNotification), 0);
    }

    // The bus signals, where the test may own the services' names (the test sandbox's private
    // system bus): a wake after PrepareForSleep(false) only, a time-zone change after a
    // Timezone property change only.
    void systemBusSignals()
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.login1"))
            || !bus.registerService(QStringLiteral("org.freedesktop.timedate1")))
            QSKIP("no system bus on which the test may own logind's and timedated's names");

        const QString wake = platform::kWorkspaceDidWakeNotification;
        const QString zoneChange = platform::kSystemTimeZoneDidChangeNotification;
        const int zonesBefore = m_posted.value(zoneChange);
        auto sleep = [&](bool going) {
            QDBusMessage signal = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                QStringLiteral("PrepareForSleep"));
            signal << going;
            QVERIFY(bus.send(signal));
        };
        auto properties = [&](const QString &property) {
            QDBusMessage signal = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/timedate1"), QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"));
            signal << QStringLiteral("org.freedesktop.timedate1")
                   << QVariantMap{{property, QVariant::fromValue(QDBusVariant(QStringLiteral("Zone/C")))}}
                   << QStringList();
            QVERIFY(bus.send(signal));
        };

        sleep(true);
        properties(QStringLiteral("NTP"));
        sleep(false);
        QTRY_COMPARE(m_posted.value(wake), 1);
        QVERIFY(quietFor(zoneChange, zonesBefore));
        properties(QStringLiteral("Timezone"));
        QTRY_COMPARE(m_posted.value(zoneChange), zonesBefore + 1);
        QCOMPARE(m_posted.value(wake), 1);
    }
};

QTEST_GUILESS_MAIN(tst_SystemEvents)
#include "tst_SystemEvents.moc"
