// The service browser on the sandbox's avahi-daemon: a service published with avahi-publish is
// found once, resolved with its TXT record read exactly, and removed once it is withdrawn; a
// service announced on several interfaces is still one service, resolved to every address, and
// it stays while one interface is left.

#include "NetService.h"
#include "NetServiceBrowser.h"

#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Runs the browser against a live avahi-daemon, with an avahi-publish child process as the
// announcer. initTestCase() decides whether anything runs, since a skip there skips the tests
// after it. Each test starts the search, then a Publisher, waits in the event loop for the service
// to be found, resolves it, and finally withdraws the publisher and waits for the removal. The
// type ends in a dot, as the browser takes and reports it.
const QString kType = QStringLiteral("_tandrelbrowse._tcp.");

// avahi-publish for the life of the object.
class Publisher {
public:
    Publisher(const QString &name, quint16 port, const QStringList &txt)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Returns without waiting for the process, so a failed start shows up as a time-out in the
        // test. The type loses its final dot here: "_tandrelbrowse._tcp." is passed as
        // "_tandrelbrowse._tcp".
        process.start(QStandardPaths::findExecutable(QStringLiteral("avahi-publish")),
                      QStringList{QStringLiteral("-s"), name, kType.chopped(1), QString::number(port)} + txt);
    }
    // Ends the announcement also when a failed check leaves the test early. After an explicit
    // withdraw() the process is no longer running and the second call returns at once.
    ~Publisher() { withdraw(); }
    void withdraw()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        // Asks the process to end and gives it three seconds before killing it; the last wait
        // collects a killed process and returns at once for one that has already ended.
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(1000);
    }
    QProcess process;
};

// True only when the program started, ended by itself within five seconds and returned 0. The exit
// code means something only after a normal exit, so that is checked first.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
}

QString uniqueName(const char *what)
{
    // With process id 4321, "browse" gives "tandrel-browse-4321", so runs side by side do not
    // share a name.
    return QStringLiteral("tandrel-%1-%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid());
}

} // namespace

class tst_NetServiceBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void foundResolvedRemoved();
    void oneServiceOnSeveralInterfaces();
};

void tst_NetServiceBrowser::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("TANDREL_SANDBOX"))
        QSKIP("needs the test sandbox: run through scripts/test (tests/support/sandbox)");
    const QByteArray unavailable = qgetenv("TANDREL_SANDBOX_AVAHI_UNAVAILABLE");
    // The variable's value is the reason, shown as the skip message; unset or empty lets the tests
    // run.
    if (!unavailable.isEmpty())
        QSKIP(unavailable.constData());
}

void tst_NetServiceBrowser::foundResolvedRemoved()
{
    platform::NetServiceBrowser browser;
    QList<platform::NetService *> found;
    QStringList removed;
    connect(&browser, &platform::NetServiceBrowser::didFindService, this,
            [&found](platform::NetService *service) { found << service; });
    connect(&browser, &platform::NetServiceBrowser::didRemoveService, this,
            [&](platform::NetService *service) {
                // Keeps the name and drops the pointer, so the test does not use the service after
                // its removal.
                removed << service->name();
                found.removeOne(service);
            });
    browser.searchForServicesOfType(kType, QStringLiteral("local."));

    const QString name = uniqueName("browse");
    // The entries cover keys that differ only in case, a key given twice, a key without a value
    // and text outside ASCII.
    Publisher publisher(name, 47201,
                        {QStringLiteral("TDTID=ab-12"), QStringLiteral("Model=iPad"),
                         QStringLiteral("model=lower"), QStringLiteral("Mode=working"),
                         QStringLiteral("Mode=second"), QStringLiteral("Flag"),
                         QStringLiteral("Name=Grüße")});
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 10000);
    platform::NetService *service = found.first();
    QCOMPARE(service->name(), name);
    QCOMPARE(service->type(), kType);
    QCOMPARE(service->domain(), QStringLiteral("local."));
    QCOMPARE(browser.services(), found);
    // Nothing is known before the resolve.
    QVERIFY(service->addresses().isEmpty());
    QVERIFY(service->txtValue(QStringLiteral("TDTID")).isNull());

    QSignalSpy resolved(service, &platform::NetService::didResolveAddress);
    service->resolveWithTimeout(30);
    QVERIFY(service->isResolving());
    // The call only starts the resolve; the result comes from the event loop, so the spy made
    // beforehand cannot miss it.
    QVERIFY(resolved.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(resolved.size(), 1, 10000);
    QVERIFY(!service->isResolving());
    QCOMPARE(service->addresses(), QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)});
    QCOMPARE(service->port(), quint16(47201));
    QVERIFY(service->hostName().endsWith(QLatin1String(".local")));
    QCOMPARE(service->txtValue(QStringLiteral("TDTID")), QByteArray("ab-12"));
    QCOMPARE(service->txtValue(QStringLiteral("Model")), QByteArray("iPad"));
    QCOMPARE(service->txtValue(QStringLiteral("model")), QByteArray("lower"));
    // Of two entries with the same key the first counts, so "second" is not seen.
    QCOMPARE(service->txtValue(QStringLiteral("Mode")), QByteArray("working"));
    QCOMPARE(service->txtValue(QStringLiteral("Flag")), QByteArray(""));
    // QCOMPARE takes a null and an empty QByteArray as equal, so this separate check tells a key
    // without a value from a key that is absent, such as MODE below.
    QVERIFY(!service->txtValue(QStringLiteral("Flag")).isNull());
    QVERIFY(service->txtValue(QStringLiteral("MODE")).isNull());
    QCOMPARE(QString::fromUtf8(service->txtValue(QStringLiteral("Name"))), QStringLiteral("Grüße"));

    publisher.withdraw();
    QTRY_COMPARE_WITH_TIMEOUT(removed, QStringList{name}, 10000);
    QVERIFY(browser.services().isEmpty());
}

void tst_NetServiceBrowser::oneServiceOnSeveralInterfaces()
{
    // Two more interfaces, a veth pair the sandbox's avahi-daemon is allowed to use: the
    // service is announced on loopback and on both.
    if (!run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("tdlink0"),
                                    QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"),
                                    QStringLiteral("name"), QStringLiteral("tdlink1")}))
        QSKIP("cannot add network interfaces here");
    // Deleting one end of a veth pair removes the other as well, so naming tdlink0 is enough.
    auto removeLinks = qScopeGuard([] {
        run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("del"), QStringLiteral("tdlink0")});
    });
    for (const auto &[link, address] : {std::pair{"tdlink0", "10.77.0.1/24"}, std::pair{"tdlink1", "10.77.0.2/24"}}) {
        QVERIFY(run(QStringLiteral("ip"), {QStringLiteral("addr"), QStringLiteral("add"), QLatin1String(address),
                                           QStringLiteral("dev"), QLatin1String(link)}));
        // Service discovery works over multicast, and a veth end carries traffic only when both
        // ends are up.
        QVERIFY(run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QLatin1String(link),
                                           QStringLiteral("multicast"), QStringLiteral("on"), QStringLiteral("up")}));
    }

    platform::NetServiceBrowser browser;
    const QString name = uniqueName("links");
    int finds = 0;
    int removals = 0;
    platform::NetService *service = nullptr;
    connect(&browser, &platform::NetServiceBrowser::didFindService, this,
            [&](platform::NetService *found) {
                // Counts this test's own service only; another of the same type, such as one left
                // from the test before, must not disturb the numbers.
                if (found->name() == name) {
                    ++finds;
                    service = found;
                }
            });
    connect(&browser, &platform::NetServiceBrowser::didRemoveService, this,
            [&](platform::NetService *gone) {
                if (gone->name() == name)
                    ++removals;
            });
    browser.searchForServicesOfType(kType, QStringLiteral("local."));
    Publisher publisher(name, 47202, {QStringLiteral("TDTID=links")});

    // The pointer is null until the service is found, so this wait has to pass before the next one
    // uses it.
    QTRY_COMPARE_WITH_TIMEOUT(finds, 1, 10000);
    // The daemon takes a moment to use new interfaces; every announcement is the same service.
    QTRY_COMPARE_WITH_TIMEOUT(service->announcementCount(), 3, 15000);
    // Three announcements, on loopback and both veth ends, were still reported as one find.
    QCOMPARE(finds, 1);
    QVERIFY(browser.services().contains(service));

    QSignalSpy resolved(service, &platform::NetService::didResolveAddress);
    service->resolveWithTimeout(30);
    QTRY_COMPARE_WITH_TIMEOUT(resolved.size(), 1, 10000);
    QList<QHostAddress> addresses = service->addresses();
    std::sort(addresses.begin(), addresses.end(),
              [](const QHostAddress &a, const QHostAddress &b) { return a.toString() < b.toString(); });
    QCOMPARE(addresses, (QList<QHostAddress>{QHostAddress(QStringLiteral("10.77.0.1")),
                                             QHostAddress(QStringLiteral("10.77.0.2")),
                                             QHostAddress(QHostAddress::LocalHost)}));

    // Two interfaces go; the service is still there on loopback.
    removeLinks.dismiss();
    QVERIFY(run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("del"), QStringLiteral("tdlink0")}));
    // Falls from 3 to 1, as both ends of the pair go together. A removal is due only when the last
    // announcement is gone.
    QTRY_COMPARE_WITH_TIMEOUT(service->announcementCount(), 1, 10000);
    QCOMPARE(removals, 0);
    QVERIFY(browser.services().contains(service));

    publisher.withdraw();
    QTRY_COMPARE_WITH_TIMEOUT(removals, 1, 10000);
    // Time for a second removal or a new find to turn up before the counts are checked again.
    QTest::qWait(200);
    QCOMPARE(removals, 1);
    QCOMPARE(finds, 1);
}

QTEST_GUILESS_MAIN(tst_NetServiceBrowser)
#include "tst_NetServiceBrowser.moc"
