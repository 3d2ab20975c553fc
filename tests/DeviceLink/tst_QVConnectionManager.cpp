// The connection manager against the fake companion on the sandbox's avahi-daemon and over real
// TCP: both service types found, resolved, probed and removed with the notifications in their
// order; the three requests as the device receives them; replies posted with their device and
// request; "close"; and what a broken or hostile device cannot do.

#include "DeviceLinkTestSupport.h"

#include "QVConnectionManager.h"
#include "QVRequestWriter.h"
#include "QVServiceFunctions.h"

#include "NetService.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

using namespace DeviceLinkTest;

namespace {

FakeCompanion::Options optionsFor(const char *what)
{
    FakeCompanion::Options options = fakeOptions(what);
    options.publishWorkAfterInformation = false;
    return options;
}

int servicesOf(const QVConnectionManager &manager, const FakeCompanion &fake)
{
    int found = 0;
    for (const QVTouchService &service : manager.touchServices())
        found += service.deviceIdentifier == fake.options().identifier;
    return found;
}

// Waits until the manager lists the fake's services resolved (their identifier is known), which
// is when their probe has told.
bool listed(QVConnectionManager &manager, const FakeCompanion &fake, int services = 1)
{
    return QTest::qWaitFor([&] { return servicesOf(manager, fake) == services; }, 15000);
}

} // namespace

Q_DECLARE_METATYPE(FakeCompanion::Fault)

class tst_QVConnectionManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void bothTypesFoundResolvedProbedRemoved();
    void threeRequestsAsTheDeviceReceivesThem();
    void repliesCarryTheirDeviceAndRequest();
    void closeTakesTheConnectionOutFirst();
    void faultsPostNothing_data();
    void faultsPostNothing();
    void slowTrickleStillAnswers();
    void requestWhileAReplyIsComingGoesOnANewConnection();
    void probeNeverCutsARequest();
    void unknownDeviceWritesNothing();

private:
    // A fake device with these options, started and listed by the manager.
    std::unique_ptr<FakeCompanion> startListed(const FakeCompanion::Options &options);

    // Each test's own manager, browsing from a daemon with no devices left of an earlier test.
    std::unique_ptr<QVConnectionManager> m_manager;
    std::unique_ptr<Posts> m_posts;
};

void tst_QVConnectionManager::initTestCase()
{
    if (!needsAvahi())
        return;
    installTexts();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
}

void tst_QVConnectionManager::init()
{
    m_manager = std::make_unique<QVConnectionManager>();
    m_manager->searchServices();
    QVERIFY(waitForNoServices(*m_manager));
    m_posts = std::make_unique<Posts>(m_manager.get());
}

void tst_QVConnectionManager::cleanup()
{
    m_posts.reset();
    m_manager.reset();
}

std::unique_ptr<FakeCompanion> tst_QVConnectionManager::startListed(const FakeCompanion::Options &options)
{
    auto fake = startFake(options);
    if (fake && !listed(*m_manager, *fake))
        fake.reset();
    return fake;
}

void tst_QVConnectionManager::bothTypesFoundResolvedProbedRemoved()
{
    QVConnectionManager &manager = *m_manager;
    Posts &posts = *m_posts;
    FakeCompanion::Options options = optionsFor("types");
    options.model = QStringLiteral("iPad");
    auto fake = startFake(options);
    QVERIFY(fake);

    // Found: listed before anyone is told; the probe of the resolved service tells.
    QVERIFY(listed(manager, *fake));
    QCOMPARE(posts.events, QStringList{QStringLiteral("count")});
    QCOMPARE(manager.touchServices().size(), 1);
    QVTouchService touch = manager.touchServices().first();
    QCOMPARE(touch.name, options.name);
    QCOMPARE(touch.model, QStringLiteral("iPad"));
    QCOMPARE(touch.deviceIdentifier, options.identifier);
    QCOMPARE(touch.mode, QString());
    platform::NetService *service = manager.serviceList().first();
    QCOMPARE(service->type(), QVConnectionManager::kTouchServiceType);
    // The probe's connection is its own: nothing stays in the table.
    QVERIFY(!manager.hasConnection(options.identifier));

    // The working service: a second entry of the same device, with its log line.
    QTest::ignoreMessage(QtInfoMsg, "Working service");
    fake->publishWorkService();
    QTRY_COMPARE_WITH_TIMEOUT(posts.count(QStringLiteral("count")), 2, 15000);
    QCOMPARE(manager.touchServices().size(), 2);
    QCOMPARE(manager.serviceList().at(1)->type(), QVConnectionManager::kTouchWorkServiceType);
    QCOMPARE(manager.touchServices().at(1).mode, QStringLiteral("working"));
    QCOMPARE(manager.touchServices().at(1).deviceIdentifier, options.identifier);

    // Every removal is told.
    fake->withdraw();
    QTRY_COMPARE_WITH_TIMEOUT(posts.count(QStringLiteral("count")), 4, 15000);
    QVERIFY(manager.serviceList().isEmpty());
    QTest::qWait(300);
    QCOMPARE(posts.events, QStringList(4, QStringLiteral("count")));
}

void tst_QVConnectionManager::threeRequestsAsTheDeviceReceivesThem()
{
    QVConnectionManager &manager = *m_manager;
    Posts &posts = *m_posts;
    auto fake = startListed(optionsFor("requests"));
    QVERIFY(fake);
    const QString id = fake->options().identifier;
    const QString uuid = QVServiceFunctions::UUID();
    const QByteArray head = "Agent: Tandrel\r\nVersion: 1.0.0\r\nTDID: " + uuid.toLatin1() + "\r\n";

    manager.sendData("1234", QVRequestWriter::PasscodeCheck, id);
    QTRY_COMPARE(posts.replies.size(), 1);
    const QByteArray information = "{\n    \"DeviceName\": \"desk\"\n}";
    manager.sendData(information, QVRequestWriter::SendMacInformation, id);
    QTRY_COMPARE(posts.replies.size(), 2);
    manager.sendData(" ", QVRequestWriter::GetDeviceInformation, id);
    QTRY_COMPARE(posts.replies.size(), 3);

    QCOMPARE(fake->requests.size(), 3);
    QCOMPARE(fake->requests.at(0), "GET /PASS TDP/1.0\r\n" + head + "Connection: keep-alive\r\n\r\n1234\r\n\r\n");
    QCOMPARE(fake->requests.at(1), "POST /INFO TDP/1.0\r\n" + head
                                           + "Content-Type: json\r\nConnection: keep-alive\r\n\r\n" + information
                                           + "\r\n\r\n");
    QCOMPARE(fake->requests.at(2), "GET /INFO TDP/1.0\r\n" + head + "Connection: keep-alive\r\n\r\n \r\n\r\n");
    QCOMPARE(fake->macInformation, information);
    // One connection carried all three.
    QCOMPARE(fake->requestConnections, 1);
}

void tst_QVConnectionManager::repliesCarryTheirDeviceAndRequest()
{
    QVConnectionManager &manager = *m_manager;
    Posts &posts = *m_posts;
    auto fake = startListed(optionsFor("replies"));
    QVERIFY(fake);
    const QString id = fake->options().identifier;

    manager.sendData("4321", QVRequestWriter::PasscodeCheck, id);
    QTRY_COMPARE(posts.replies.size(), 1);
    QVariantMap payload = posts.replies.last();
    QCOMPARE(payload.value(QStringLiteral("TDTID")).toString(), id);
    QCOMPARE(payload.value(QStringLiteral("request")).toUInt(), 0u);
    QCOMPARE(statusOf(payload), QStringLiteral("403"));
    QVariantMap response = payload.value(QStringLiteral("response")).toMap();
    QCOMPARE(response.value(QStringLiteral("statusText")).toString(), QStringLiteral("Forbidden"));
    QCOMPARE(response.value(QStringLiteral("server")).toString(), QStringLiteral("FakeTouch/1.0"));
    QCOMPARE(response.value(QStringLiteral("contentType")).toString(), QStringLiteral("nil"));
    QVERIFY(!response.contains(QStringLiteral("body")));

    manager.sendData("1234", QVRequestWriter::PasscodeCheck, id);
    QTRY_COMPARE(posts.replies.size(), 2);
    QCOMPARE(statusOf(posts.replies.last()), QStringLiteral("200"));

    manager.sendData(" ", QVRequestWriter::GetDeviceInformation, id);
    QTRY_COMPARE(posts.replies.size(), 3);
    payload = posts.replies.last();
    QCOMPARE(payload.value(QStringLiteral("request")).toUInt(), 2u);
    response = payload.value(QStringLiteral("response")).toMap();
    QCOMPARE(response.value(QStringLiteral("contentType")).toString(), QStringLiteral("json"));
    const QJsonObject device = QJsonDocument::fromJson(response.value(QStringLiteral("body")).toByteArray()).object();
    QCOMPARE(device.value(QStringLiteral("ID")).toString(), id);
    QCOMPARE(device.value(QStringLiteral("name")).toString(), fake->options().name);
    QCOMPARE(manager.connectionDictForDevice(id).value(QStringLiteral("request")).toUInt(), 2u);
    QVERIFY(manager.hasConnection(id));
}

void tst_QVConnectionManager::closeTakesTheConnectionOutFirst()
{
    QVConnectionManager &manager = *m_manager;
    Posts &posts = *m_posts;
    FakeCompanion::Options options = optionsFor("close");
    options.closeAfterReply = true;
    auto fake = startListed(options);
    QVERIFY(fake);
    const QString id = options.identifier;
    QList<bool> connectedWhenTold;
    const int token = platform::NotificationCenter::defaultCenter().addObserver(
            QVServiceResponseDidGetNotification, &manager, nullptr,
            [&](const platform::Notification &) { connectedWhenTold << manager.hasConnection(id); });
    auto removeObserver = qScopeGuard([token] { platform::NotificationCenter::defaultCenter().removeObserver(token); });

    manager.sendData("1234", QVRequestWriter::PasscodeCheck, id);
    QTRY_COMPARE(posts.replies.size(), 1);
    manager.sendData("1234", QVRequestWriter::PasscodeCheck, id);
    QTRY_COMPARE(posts.replies.size(), 2);
    QCOMPARE(connectedWhenTold, (QList<bool>{false, false}));
    // Each request opened its own connection.
    QCOMPARE(fake->requestConnections, 2);
}

void tst_QVConnectionManager::faultsPostNothing_data()
{
    QTest::addColumn<FakeCompanion::Fault>("fault");
    QTest::addColumn<uint>("request");
    QTest::addColumn<bool>("connectionEnds");

    QTest::newRow("closes mid-reply") << FakeCompanion::Fault::CloseMidReply << 0u << true;
    QTest::newRow("garbage") << FakeCompanion::Fault::Garbage << 0u << true;
    QTest::newRow("endless line") << FakeCompanion::Fault::EndlessLine << 0u << true;
    QTest::newRow("huge body") << FakeCompanion::Fault::HugeBody << 2u << true;
    // These leave a connection that waits for a line end that never comes, as the protocol has
    // no time-out; nothing is posted and nothing else waits for it.
    QTest::newRow("bare line feeds") << FakeCompanion::Fault::BareLineFeeds << 0u << false;
    QTest::newRow("no reply") << FakeCompanion::Fault::NoReply << 0u << false;
}

void tst_QVConnectionManager::faultsPostNothing()
{
    QFETCH(FakeCompanion::Fault, fault);
    QFETCH(uint, request);
    QFETCH(bool, connectionEnds);

    QVConnectionManager &manager = *m_manager;
    Posts &posts = *m_posts;
    FakeCompanion::Options options = optionsFor("fault");
    options.fault = fault;
    auto fake = startListed(options);
    QVERIFY(fake);
    const QString id = options.identifier;

    manager.sendData(request == 0 ? QByteArray("4321") : QByteArray(" "), request, id);
    QTRY_COMPARE(fake->requests.size(), 1);
    if (connectionEnds)
        QTRY_VERIFY_WITH_TIMEOUT(!manager.hasConnection(id), 10000);
    else
        QTest::qWait(1000);
    QCOMPARE(manager.hasConnection(id), !connectionEnds);
    QVERIFY(posts.replies.isEmpty());

    // The device can be asked again (on a new connection where the old one ended).
    manager.sendData("4321", QVRequestWriter::PasscodeCheck, id);
    QTRY_COMPARE(fake->requests.size(), 2);
    QTest::qWait(300);
    QVERIFY(posts.replies.isEmpty());
}

void tst_QVConnectionManager::slowTrickleStillAnswers()
{
    QVConnectionManager &manager = *m_manager;
    Posts &posts = *m_posts;
    FakeCompanion::Options options = optionsFor("slow");
    options.fault = FakeCompanion::Fault::SlowTrickle;
    auto fake = startListed(options);
    QVERIFY(fake);

    QElapsedTimer clock;
    clock.start();
    manager.sendData("1234", QVRequestWriter::PasscodeCheck, options.identifier);
    // The event loop keeps turning meanwhile: the wait below runs on it.
    QTRY_COMPARE_WITH_TIMEOUT(posts.replies.size(), 1, 15000);
    QVERIFY(clock.elapsed() > 500);
    QCOMPARE(statusOf(posts.replies.first()), QStringLiteral("200"));
}

void tst_QVConnectionManager::requestWhileAReplyIsComingGoesOnANewConnection()
{
    QVConnectionManager &manager = *m_manager;
    Posts &posts = *m_posts;
    FakeCompanion::Options options = optionsFor("again");
    options.fault = FakeCompanion::Fault::UnaskedReply;
    auto fake = startListed(options);
    QVERIFY(fake);
    const QString id = options.identifier;

    // The device answers the wrong passcode, then says "200" unasked: the second is no reply to
    // anything, and ends the connection instead of answering the next request.
    manager.sendData("4321", QVRequestWriter::PasscodeCheck, id);
    QTRY_COMPARE(posts.replies.size(), 1);
    QCOMPARE(statusOf(posts.replies.first()), QStringLiteral("403"));
    QTRY_VERIFY(!manager.hasConnection(id));
    QTest::qWait(200);
    QCOMPARE(posts.replies.size(), 1);
    manager.sendData("4321", QVRequestWriter::PasscodeCheck, id);
    QTRY_COMPARE(posts.replies.size(), 2);
    QCOMPARE(statusOf(posts.replies.last()), QStringLiteral("403"));
    QCOMPARE(fake->requestConnections, 2);

    // A request written while the last reply is still coming goes on a connection of its own.
    FakeCompanion::Options silentOptions = optionsFor("silent");
    silentOptions.fault = FakeCompanion::Fault::NoReply;
    auto silent = startListed(silentOptions);
    QVERIFY(silent);
    manager.sendData("1111", QVRequestWriter::PasscodeCheck, silentOptions.identifier);
    QTRY_COMPARE(silent->requests.size(), 1);
    manager.sendData("2222", QVRequestWriter::PasscodeCheck, silentOptions.identifier);
    QTRY_COMPARE(silent->requests.size(), 2);
    QCOMPARE(silent->requestConnections, 2);
    QVERIFY(manager.hasConnection(silentOptions.identifier));
}

void tst_QVConnectionManager::probeNeverCutsARequest()
{
    QVConnectionManager &manager = *m_manager;
    Posts &posts = *m_posts;
    FakeCompanion::Options options = optionsFor("probe");
    options.fault = FakeCompanion::Fault::SlowTrickle;
    auto fake = startListed(options);
    QVERIFY(fake);

    // The device record trickles in over a few seconds; meanwhile a second service with the same
    // identifier appears, resolves and is probed.
    manager.sendData(" ", QVRequestWriter::GetDeviceInformation, options.identifier);
    QTRY_COMPARE(fake->requests.size(), 1);
    const int counts = posts.count(QStringLiteral("count"));
    fake->publishDuplicate(options.name + QStringLiteral(" (2)"));
    QTRY_COMPARE_WITH_TIMEOUT(servicesOf(manager, *fake), 2, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(posts.count(QStringLiteral("count")) > counts, 5000);
    QVERIFY(posts.replies.isEmpty());
    QVERIFY(manager.hasConnection(options.identifier));
    QTRY_COMPARE_WITH_TIMEOUT(posts.replies.size(), 1, 15000);
    QCOMPARE(posts.replies.first().value(QStringLiteral("request")).toUInt(), 2u);
}

void tst_QVConnectionManager::unknownDeviceWritesNothing()
{
    QVConnectionManager manager;
    manager.sendData("1234", QVRequestWriter::PasscodeCheck, QStringLiteral("NOBODY"));
    QVERIFY(!manager.hasConnection(QStringLiteral("NOBODY")));
    // The exchange is recorded all the same; a type that does not exist records nothing.
    QCOMPARE(manager.connectionDictForDevice(QStringLiteral("NOBODY")).value(QStringLiteral("request")).toUInt(), 0u);
    manager.sendData("x", 7, QStringLiteral("OTHER"));
    QVERIFY(manager.connectionDictForDevice(QStringLiteral("OTHER")).isEmpty());
    manager.sendData("1234", QVRequestWriter::PasscodeCheck, QString());
    QVERIFY(manager.connectionDictForDevice(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_QVConnectionManager)
#include "tst_QVConnectionManager.moc"
