// mDNS inside the test sandbox: a service published with avahi-publish is browsed and resolved
// through libavahi-client on the Qt poll adapter, and all of it stays on the namespace's
// loopback interface.

#include "AvahiQtPoll.h"

#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>

#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>

namespace {

constexpr char kServiceType[] = "_tandrelprobe._tcp";
constexpr quint16 kServicePort = 47123;  // only announced; nothing listens on it

// What the Avahi callbacks have learned so far. They get it as their userdata pointer and the test
// waits on its fields, so it must outlive the client. It has no lock, so callbacks and test have
// to share a thread.
struct Discovery {
    QByteArray serviceName;
    AvahiClientState clientState = AVAHI_CLIENT_CONNECTING;
    QByteArray failure;  // first error any callback saw

    QList<AvahiIfIndex> seenOn;  // every interface the browser reported the service on
    // Set at the first matching report and not cleared, so one resolver at most is started per
    // run, even if that one fails.
    bool resolving = false;
    bool removed = false;

    bool resolved = false;
    AvahiIfIndex resolvedInterface = AVAHI_IF_UNSPEC;
    AvahiProtocol resolvedProtocol = AVAHI_PROTO_UNSPEC;
    QByteArray address;
    QByteArray hostName;
    quint16 port = 0;

    // Keeps the first error only, since later ones are often just its consequences. Call it before
    // another Avahi call on the client can change the error number.
    void fail(const char *what, AvahiClient *client)
    {
        if (failure.isEmpty())
            failure = QByteArray(what) + ": " + avahi_strerror(avahi_client_errno(client));
    }
};

// Avahi calls this for the first time from within avahi_client_new(), before the test's own client
// variable is set, so it must work with the pointer passed in.
void clientChanged(AvahiClient *client, AvahiClientState state, void *userdata)
{
    auto *discovery = static_cast<Discovery *>(userdata);
    discovery->clientState = state;
    if (state == AVAHI_CLIENT_FAILURE)
        discovery->fail("client", client);
}

void resolverAnswered(AvahiServiceResolver *resolver, AvahiIfIndex interface,
                      AvahiProtocol protocol, AvahiResolverEvent event, const char *, const char *,
                      const char *, const char *hostName, const AvahiAddress *address,
                      uint16_t port, AvahiStringList *, AvahiLookupResultFlags, void *userdata)
{
    auto *discovery = static_cast<Discovery *>(userdata);
    if (event == AVAHI_RESOLVER_FOUND) {
        // The address is valid only during the callback, so it is copied out as text, in a buffer
        // large enough for IPv6 too.
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(text, sizeof text, address);
        discovery->address = text;
        discovery->hostName = hostName;
        discovery->port = port;
        discovery->resolvedInterface = interface;
        discovery->resolvedProtocol = protocol;
        // Set along with the results in one callback, so once the test sees it, the address, port,
        // interface and protocol are filled in.
        discovery->resolved = true;
    } else {
        discovery->fail("resolver", avahi_service_resolver_get_client(resolver));
    }
    // Freed from inside its own callback, as discovery code does once it has its answer.
    avahi_service_resolver_free(resolver);
}

void browserSaw(AvahiServiceBrowser *browser, AvahiIfIndex interface, AvahiProtocol protocol,
                AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
                AvahiLookupResultFlags, void *userdata)
{
    auto *discovery = static_cast<Discovery *>(userdata);
    AvahiClient *client = avahi_service_browser_get_client(browser);
    switch (event) {
    case AVAHI_BROWSER_NEW:
        // Other services of the same type are ignored; the comparison is by content, not by
        // pointer.
        if (discovery->serviceName != name)
            break;
        // The browser reports a service once per interface and protocol. Each report is noted, so
        // the test can spot one from outside loopback, but only the first is resolved: two reports
        // give two entries here and one resolver.
        discovery->seenOn.append(interface);
        if (!discovery->resolving) {
            discovery->resolving = true;
            // The returned pointer is checked but not kept, because resolverAnswered frees the
            // resolver. If it is not called, freeing the client takes the resolver with it.
            if (!avahi_service_resolver_new(client, interface, protocol, name, type, domain,
                                            AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0),
                                            resolverAnswered, discovery))
                discovery->fail("resolver_new", client);
        }
        break;
    case AVAHI_BROWSER_REMOVE:
        if (discovery->serviceName == name)
            discovery->removed = true;
        break;
    case AVAHI_BROWSER_FAILURE:
        discovery->fail("browser", client);
        break;
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
    // These only say that the cached or currently expected answers are through. The service may
    // still show up later, so they must not end the wait.
    case AVAHI_BROWSER_ALL_FOR_NOW:
        break;
    }
}

} // namespace

class tst_SandboxMdns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void networkIsLoopbackOnly();
    void publishedServiceIsResolvedOnLoopback();
};

void tst_SandboxMdns::initTestCase()
{
    // Skipping here skips the other test functions too. Outside the sandbox they would meet the
    // machine's real interfaces and announce the probe there.
    if (qEnvironmentVariableIsEmpty("TANDREL_SANDBOX"))
        QSKIP("needs the test sandbox: run through scripts/test (tests/support/sandbox)");
}

void tst_SandboxMdns::networkIsLoopbackOnly()
{
    QStringList names;
    // The list ends with an entry whose index is 0. If the call fails, names stays empty and the
    // comparison below fails, so an error cannot pass as an isolated network.
    if (struct if_nameindex *interfaces = if_nameindex()) {
        for (struct if_nameindex *i = interfaces; i->if_index != 0; ++i)
            names << QString::fromLocal8Bit(i->if_name);
        if_freenameindex(interfaces);
    }
    QCOMPARE(names, QStringList { QStringLiteral("lo") });

    // Only a handle for the ioctl below; nothing is sent through it.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    QVERIFY(probe >= 0);
    auto closeProbe = qScopeGuard([probe] { ::close(probe); });
    ifreq request {};
    // Copying at most IFNAMSIZ - 1 bytes into the zeroed struct keeps the name terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    QVERIFY(::ioctl(probe, SIOCGIFFLAGS, &request) == 0);
    QVERIFY2(request.ifr_flags & IFF_UP, "loopback is down");
    // Linux does not set this flag on loopback by default, so the sandbox's setup has to turn it
    // on.
    QVERIFY2(request.ifr_flags & IFF_MULTICAST, "loopback cannot carry multicast (mDNS)");

    // No route leaves the namespace: a documentation address (TEST-NET-1) is unreachable at
    // once instead of timing out somewhere outside.
    const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(tcp >= 0);
    auto closeTcp = qScopeGuard([tcp] { ::close(tcp); });
    sockaddr_in outside {};
    outside.sin_family = AF_INET;
    outside.sin_port = htons(9);
    QCOMPARE(::inet_pton(AF_INET, "192.0.2.1", &outside.sin_addr), 1);
    QCOMPARE(::connect(tcp, reinterpret_cast<sockaddr *>(&outside), sizeof outside), -1);
    QCOMPARE(errno, ENETUNREACH);
}

void tst_SandboxMdns::publishedServiceIsResolvedOnLoopback()
{
    // The variable holds the reason why Avahi cannot run here, and that text becomes the skip
    // message.
    const QByteArray unavailable = qgetenv("TANDREL_SANDBOX_AVAHI_UNAVAILABLE");
    if (!unavailable.isEmpty())
        QSKIP(unavailable.constData());

    // The order of these locals matters: they are destroyed in reverse, so the client is freed
    // while the poll and the discovery it points to still exist.
    platform::AvahiQtPoll poll;
    Discovery discovery;
    // The process id keeps parallel or left-over runs apart: process 4242 looks for
    // "tandrel-probe-4242" only.
    discovery.serviceName = "tandrel-probe-" + QByteArray::number(QCoreApplication::applicationPid());

    int error = 0;
    AvahiClient *client =
            avahi_client_new(poll.poll(), AvahiClientFlags(0), clientChanged, &discovery, &error);
    QVERIFY2(client, avahi_strerror(error));
    auto freeClient = qScopeGuard([client] { avahi_client_free(client); });  // before the poll
    // The wait runs the Qt event loop, which the client needs to make progress.
    QTRY_COMPARE_WITH_TIMEOUT(discovery.clientState, AVAHI_CLIENT_S_RUNNING, 5000);

    const QString publishProgram = QStandardPaths::findExecutable(QStringLiteral("avahi-publish"));
    QVERIFY2(!publishProgram.isEmpty(), "avahi-publish not found (avahi-utils)");
    QProcess publisher;
    // Puts the program's error output into readAll(), which the message of a failed wait below
    // quotes.
    publisher.setProcessChannelMode(QProcess::MergedChannels);
    publisher.start(publishProgram,
                    { QStringLiteral("-s"), QString::fromLatin1(discovery.serviceName),
                      QString::fromLatin1(kServiceType), QString::number(kServicePort) });
    QVERIFY2(publisher.waitForStarted(5000), qPrintable(publisher.errorString()));
    // A failed check returns from the function early, and this keeps the publisher from outliving
    // it. After a normal run the process has already ended and nothing happens.
    auto stopPublisher = qScopeGuard([&publisher] {
        if (publisher.state() != QProcess::NotRunning) {
            publisher.kill();
            publisher.waitForFinished(2000);
        }
    });

    AvahiServiceBrowser *browser =
            avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, kServiceType,
                                      nullptr, AvahiLookupFlags(0), browserSaw, &discovery);
    QVERIFY2(browser, avahi_strerror(avahi_client_errno(client)));

    // Ends on an error as well as on success, so a failure is reported at once instead of after
    // ten seconds; the next check tells the two apart.
    QTRY_VERIFY2_WITH_TIMEOUT(discovery.resolved || !discovery.failure.isEmpty(),
                              qPrintable(QLatin1String("not resolved; avahi-publish said: ")
                                         + QString::fromLocal8Bit(publisher.readAll())),
                              10000);
    QVERIFY2(discovery.failure.isEmpty(), discovery.failure.constData());

    const AvahiIfIndex loopback = AvahiIfIndex(if_nametoindex("lo"));
    // if_nametoindex() returns 0 when there is no such interface.
    QVERIFY(loopback > 0);
    QCOMPARE(discovery.address, QByteArray("127.0.0.1"));
    QCOMPARE(discovery.port, kServicePort);
    QCOMPARE(discovery.resolvedProtocol, AVAHI_PROTO_INET);
    QCOMPARE(discovery.resolvedInterface, loopback);
    QVERIFY2(discovery.hostName.endsWith(".local"), discovery.hostName.constData());
    QVERIFY(!discovery.seenOn.isEmpty());
    for (AvahiIfIndex interface : std::as_const(discovery.seenOn))
        QCOMPARE(interface, loopback);

    // Withdrawing the service reaches the browser too (avahi-publish withdraws on SIGTERM).
    publisher.terminate();
    QVERIFY(publisher.waitForFinished(5000));
    // The removal arrives through the event loop, which waitForFinished() does not run for the
    // test, so it needs a wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT(discovery.removed, 5000);
    // Checked again because a callback may have reported an error since the service was resolved.
    QVERIFY2(discovery.failure.isEmpty(), discovery.failure.constData());
}

// Needs no display, yet still creates the QCoreApplication whose event loop drives the waits
// above.
QTEST_GUILESS_MAIN(tst_SandboxMdns)
#include "tst_SandboxMdns.moc"
