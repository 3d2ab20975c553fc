// The desktop session inside the test sandbox: private D-Bus buses, offscreen Qt, and a home
// and XDG directories that are temporary, never the account's own.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the sandbox root against which the tests below check directories and bus addresses. An
// unset variable makes the isDir() check in initTestCase() fail, and Qt Test then runs none of the
// other tests.
QString sandboxDir()
{
    return qEnvironmentVariable("TANDREL_SANDBOX_DIR");
}

// Both paths are resolved through symbolic links first, so a link inside dir that points elsewhere
// counts as outside. A path that does not exist, or dir itself, is not inside.
bool isInside(const QString &path, const QString &dir)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString base = QFileInfo(dir).canonicalFilePath();
    // The added slash keeps a sibling with the same prefix out: /tmp/box2 is not inside /tmp/box.
    return !canonical.isEmpty() && !base.isEmpty() && canonical.startsWith(base + QLatin1Char('/'));
}

// Answers on the session bus so a second connection can call it through the bus daemon.
class Echo : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tandrel.SandboxProbe")

public Q_SLOTS:
    // It has to stay a public slot: registration with ExportAllSlots is what puts it on the bus,
    // and the return value becomes the reply.
    QString echo(const QString &text) { return text; }
};

} // namespace

class tst_SandboxSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void qtRunsOffscreen();
    void directoriesAreTemporary_data();
    void directoriesAreTemporary();
    void machineBusesAreOutOfReach();
    void sessionBusIsPrivate();
    void systemBusIsPrivate();
};

void tst_SandboxSession::initTestCase()
{
    // A skip in initTestCase() skips the whole class, so outside the sandbox no probe file is
    // written and no bus is contacted.
    if (qEnvironmentVariableIsEmpty("TANDREL_SANDBOX"))
        QSKIP("needs the test sandbox: run through scripts/test (tests/support/sandbox)");
    QVERIFY(QFileInfo(sandboxDir()).isDir());
}

void tst_SandboxSession::qtRunsOffscreen()
{
    // Asks the running application which platform plug-in it loaded, not an environment variable
    // that Qt might have overridden.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

void tst_SandboxSession::directoriesAreTemporary_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<int>("location");  // -1: Qt has no location for it

    QTest::newRow("home") << "HOME" << int(QStandardPaths::HomeLocation);
    // The Generic locations add no organisation or application name, so Qt's answer can equal the
    // bare variable.
    QTest::newRow("config") << "XDG_CONFIG_HOME" << int(QStandardPaths::GenericConfigLocation);
    QTest::newRow("data") << "XDG_DATA_HOME" << int(QStandardPaths::GenericDataLocation);
    QTest::newRow("cache") << "XDG_CACHE_HOME" << int(QStandardPaths::GenericCacheLocation);
    QTest::newRow("state") << "XDG_STATE_HOME" << -1;
    QTest::newRow("runtime") << "XDG_RUNTIME_DIR" << int(QStandardPaths::RuntimeLocation);
    QTest::newRow("temp") << "TMPDIR" << int(QStandardPaths::TempLocation);
}

void tst_SandboxSession::directoriesAreTemporary()
{
    QFETCH(QString, variable);
    QFETCH(int, location);

    const QString path = qEnvironmentVariable(variable.toLatin1().constData());
    QVERIFY2(!path.isEmpty(), qPrintable(variable + QStringLiteral(" is not set")));
    QVERIFY2(isInside(path, sandboxDir()), qPrintable(path));
    QVERIFY(QFileInfo(path).isDir());
    if (location >= 0) {
        // Compared as text: another spelling of the same directory would fail.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::StandardLocation(location)),
                 path);
    }
    // The user database still names the real home after HOME is redirected. An account without an
    // entry there passes this step.
    if (const passwd *account = getpwuid(getuid()); account && account->pw_dir)
        QVERIFY(path != QString::fromLocal8Bit(account->pw_dir));

    // Creating a file proves the directory is writable, and removing it leaves the directory as it
    // was for the next row.
    QFile probe(path + QStringLiteral("/tst_SandboxSession.probe"));
    QVERIFY2(probe.open(QIODevice::WriteOnly), qPrintable(probe.errorString()));
    QVERIFY(probe.remove());

    if (variable == QLatin1String("XDG_RUNTIME_DIR")) {
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_uid, getuid());
        // The mask drops the file type bits but keeps setuid, setgid and sticky, so 01700 fails as
        // surely as 0755.
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
    }
}

void tst_SandboxSession::machineBusesAreOutOfReach()
{
    // /run is the sandbox's own: neither the machine's system bus socket nor any user's
    // session bus (/run/user/UID/bus) can be reached, whatever address a program falls back to.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")));
    // entryList() is empty for a missing directory as well as for an empty one, and either will
    // do.
    QCOMPARE(QDir(QStringLiteral("/run/user")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void tst_SandboxSession::sessionBusIsPrivate()
{
    // sessionBus() connects to whatever address is set, so the address is pinned before the first
    // connection.
    QCOMPARE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + sandboxDir() + QStringLiteral("/session_bus_socket"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));

    // The process ID makes the name unique to this run. The "p" is needed because no element of a
    // bus name may start with a digit: process 4242 gets org.tandrel.SandboxProbe.p4242.
    const QString service =
            QStringLiteral("org.tandrel.SandboxProbe.p%1").arg(QCoreApplication::applicationPid());
    Echo echo;
    // The object goes up before the name, so whoever sees the name can already call it.
    QVERIFY(bus.registerObject(QStringLiteral("/probe"), &echo, QDBusConnection::ExportAllSlots));
    QVERIFY2(bus.registerService(service), qPrintable(bus.lastError().message()));
    // Declared after echo, so it runs before echo is destroyed, also when a failed check returns
    // early.
    auto cleanup = qScopeGuard([&] {
        bus.unregisterService(service);
        bus.unregisterObject(QStringLiteral("/probe"));
    });

    // A second connection sees the name and calls through the bus daemon, not in-process.
    QDBusConnection caller =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("caller")); });
    QVERIFY(caller.isConnected());
    QVERIFY(caller.baseService() != bus.baseService());

    QDBusPendingReply<QStringList> names = caller.asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")));
    QTRY_VERIFY_WITH_TIMEOUT(names.isFinished(), 5000);
    QVERIFY2(names.isValid(), qPrintable(names.error().message()));
    QVERIFY(names.value().contains(service));
    // Seeing the first connection's unique name in the second one's list shows that both talk to
    // the same daemon.
    QVERIFY(names.value().contains(bus.baseService()));

    QDBusPendingReply<uint> owner = caller.interface()->asyncCall(
            QStringLiteral("GetConnectionUnixProcessID"), service);
    QTRY_VERIFY_WITH_TIMEOUT(owner.isFinished(), 5000);
    // An error reply yields 0 here, which is no match for a process ID, so a failed call fails
    // too.
    QCOMPARE(qint64(owner.value()), QCoreApplication::applicationPid());

    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/probe"),
                                                       QStringLiteral("org.tandrel.SandboxProbe"),
                                                       QStringLiteral("echo"));
    call << QStringLiteral("through the bus");
    // The call must not block: echo() runs in this same thread, and the reply can only come while
    // QTRY_VERIFY_WITH_TIMEOUT keeps the event loop turning.
    QDBusPendingReply<QString> answer = caller.asyncCall(call);
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), 5000);
    QVERIFY2(answer.isValid(), qPrintable(answer.error().message()));
    QCOMPARE(answer.value(), QStringLiteral("through the bus"));
}

void tst_SandboxSession::systemBusIsPrivate()
{
    QCOMPARE(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + sandboxDir() + QStringLiteral("/system_bus_socket"));
    QDBusConnection bus = QDBusConnection::systemBus();
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
    // avahi-daemon, when the sandbox runs one, is on this bus.
    if (qEnvironmentVariableIsEmpty("TANDREL_SANDBOX_AVAHI_UNAVAILABLE")) {
        // A blocking call is fine here, because the daemon answers it and not an object in this
        // thread.
        QDBusReply<bool> registered =
                bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Avahi"));
        QVERIFY2(registered.isValid(), qPrintable(registered.error().message()));
        QVERIFY(registered.value());
    }
}

// qtRunsOffscreen() needs the QGuiApplication this macro creates; a guiless main would have no
// platform name.
QTEST_MAIN(tst_SandboxSession)
#include "tst_SandboxSession.moc"
