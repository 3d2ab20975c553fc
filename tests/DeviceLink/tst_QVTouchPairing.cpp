// Pairing from end to end: the pairing window on the real connection manager, the fake
// companion on the sandbox's avahi-daemon answering over TCP. The right passcode pairs (the
// three requests, the computer's information, the record in the registry's file); a wrong one
// does not; a device that says it is ready is asked only after it took the passcode; and no
// fault of a device pairs it, crashes or stops the window.

#include "DeviceLinkTestSupport.h"

#include "QVPasscodeCellView.h"
#include "QVTouchDeviceManager.h"
#include "QVTouchListModel.h"
#include "QVTouchWC.h"

#include "QVTransition.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace DeviceLinkTest;

namespace {

// Looks through every widget of the application, not just one window, and takes the first with
// that object name. The result is null if there is none or if it is of another class.
QVPasscodeCellView *cell(const char *name)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String(name))
            return qobject_cast<QVPasscodeCellView *>(widget);
    }
    return nullptr;
}

// Puts one character in each cell, so "1234" gives "1" to firstCharLabel and "4" to
// fourchCharLabel; characters past the fourth are dropped. The window must be open already, since
// the cells are used without a null check. The names have to match the object names letter by
// letter.
void typePasscode(const QString &passcode)
{
    const char *names[] = {"firstCharLabel", "secondCharLabel", "thirdCharLabel", "fourchCharLabel"};
    for (int i = 0; i < passcode.size() && i < 4; ++i)
        cell(names[i])->insertText(passcode.mid(i, 1));
}

// Reduces each request to the text before its first CRLF, such as "GET /PASS TDP/1.0", so tests
// can compare the whole exchange, order included, without headers and bodies.
QStringList requestLines(const FakeCompanion &fake)
{
    QStringList lines;
    for (const QByteArray &request : fake.requests)
        lines << QString::fromUtf8(request.left(request.indexOf("\r\n")));
    return lines;
}

// Matches by identifier, not by name, so any service of the same device counts, also one published
// later under another name.
bool listedPending(const QVTouchWC &controller, const FakeCompanion &fake)
{
    for (const QVariantMap &item : controller.childrenOf(QVTouchListModel::kPending)) {
        if (item.value(QStringLiteral("TDTID")).toString() == fake.options().identifier)
            return true;
    }
    return false;
}

} // namespace

// QTest keeps data columns in QVariant, which needs the enum known as a metatype. The macro has to
// stand outside any namespace and before the first addColumn with this type.
Q_DECLARE_METATYPE(FakeCompanion::Fault)

class tst_QVTouchPairing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rightPasscodePairs();
    void wrongPasscodeDoesNot();
    void readyDeviceWaitsForItsPasscode();
    void faultsNeverPair_data();
    void faultsNeverPair();
    void slowDeviceStillPairs();
    void twoServicesOfOneDevice();

private:
    // A window on its own manager, the fake listed and selected.
    bool openWindowOn(const FakeCompanion &fake);

    QTemporaryDir m_dir;
    // The window gets plain pointers to the registry and the manager. Declared in this order, the
    // members are destroyed in reverse, the window first.
    std::unique_ptr<QVTouchDeviceManager> m_registry;
    std::unique_ptr<QVConnectionManager> m_manager;
    std::unique_ptr<QVTouchWC> m_controller;
    // Numbers the folder of each run; init() raises it before use, so the first is "run-1".
    int m_runs = 0;
};

void tst_QVTouchPairing::initTestCase()
{
    if (!needsAvahi())
        return;
    installTexts();
    // This version comes back in the "AppInfo" text the device receives, "Tandrel (Version
    // 1.0.0)".
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QVTransition::setDurationScale(0.05);
}

void tst_QVTouchPairing::init()
{
    // init() runs before every test and every data row. A new folder each time means no pairing of
    // an earlier run is on file.
    m_registry = std::make_unique<QVTouchDeviceManager>(m_dir.filePath(QStringLiteral("run-%1/Devices").arg(++m_runs)));
    m_manager = std::make_unique<QVConnectionManager>();
    m_manager->searchServices();
    // The window lists this test's devices only.
    QVERIFY(waitForNoServices(*m_manager));
}

void tst_QVTouchPairing::cleanup()
{
    // The window goes first because it holds pointers to the other two.
    m_controller.reset();
    m_manager.reset();
    m_registry.reset();
}

// Waits up to 15 seconds until a service carries the fake's identifier and only then builds the
// window, so the device is there when the list loads. It returns false on timeout, and also when
// another device ended up selected, because the passcode would then go to the wrong one.
bool tst_QVTouchPairing::openWindowOn(const FakeCompanion &fake)
{
    // qWaitFor runs the event loop between checks, which lets the search go on while the test
    // waits.
    const bool resolved = QTest::qWaitFor([&] {
        for (const QVTouchService &service : m_manager->touchServices()) {
            if (service.deviceIdentifier == fake.options().identifier)
                return true;
        }
        return false;
    }, 15000);
    if (!resolved)
        return false;
    m_controller = std::make_unique<QVTouchWC>(m_manager.get(), m_registry.get());
    m_controller->showWindow(nullptr);
    // The first device listed is selected on load.
    return m_controller->selectedItem().value(QStringLiteral("TDTID")).toString() == fake.options().identifier;
}

void tst_QVTouchPairing::rightPasscodePairs()
{
    auto fake = startFake(fakeOptions("right"));
    QVERIFY(fake);
    QVERIFY(openWindowOn(*fake));
    QCOMPARE(m_controller->contentView(), QVTouchWC::ContentView::Pending);

    // Nothing is clicked afterwards: filling the fourth cell is enough to start the exchange.
    typePasscode(QStringLiteral("1234"));
    QTRY_VERIFY_WITH_TIMEOUT(m_registry->isPaired(fake->options().identifier), 20000);
    // The order matters: the passcode first, then POST /INFO handing over the computer's
    // information, then GET /INFO fetching the device's record. The two /INFO requests differ only
    // in their method.
    QCOMPARE(requestLines(*fake), (QStringList{QStringLiteral("GET /PASS TDP/1.0"), QStringLiteral("POST /INFO TDP/1.0"),
                                               QStringLiteral("GET /INFO TDP/1.0")}));

    // The computer's information, as the device received it.
    const QJsonObject information = QJsonDocument::fromJson(fake->macInformation).object();
    QVERIFY(!information.value(QStringLiteral("DeviceName")).toString().isEmpty());
    QVERIFY(!information.value(QStringLiteral("OSVersion")).toString().isEmpty());
    QCOMPARE(information.value(QStringLiteral("AppInfo")).toString(), QStringLiteral("Tandrel (Version 1.0.0)"));
    const QByteArray png = QByteArray::fromBase64(information.value(QStringLiteral("DeviceImage")).toString().toLatin1());
    // The eight bytes every PNG starts with.
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    // After the 8-byte signature come 4 bytes of chunk length, so the type of the first chunk
    // stands at 12.
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    // IHDR data starts at 16: width and height take 8 bytes, then depth, colour type, compression
    // and filter one each, which puts the interlace byte at 28.
    QCOMPARE(int(png.at(28)), 1);  // Adam7 interlacing
    QImage picture;
    QVERIFY(picture.loadFromData(png, "PNG"));
    QCOMPARE(picture.size(), QSize(256, 256));
    // The body must not contain CRLF, the pair that ends the request line.
    QVERIFY(!fake->macInformation.contains("\r\n"));

    // The registry's file holds the device's record as it came.
    QFile file(m_registry->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray registry = QJsonDocument::fromJson(file.readAll()).array();
    // The path through the file: the only element of the array, then the identifier as key, then
    // the record.
    const QJsonObject device = registry.first().toObject().value(fake->options().identifier).toObject();
    QCOMPARE(device.value(QStringLiteral("ID")).toString(), fake->options().identifier);
    QCOMPARE(device.value(QStringLiteral("name")).toString(), fake->options().name);
    QCOMPARE(device.value(QStringLiteral("version")).toString(), fake->options().version);

    // The window lists it under "Pair", and from the next change on not under "Pending".
    QTRY_COMPARE(m_controller->childrenOf(QVTouchListModel::kPair).size(), 1);
    QCOMPARE(m_controller->contentView(), QVTouchWC::ContentView::Choose);
    // A second service with the same identifier changes the service list. The window then has to
    // drop the paired device from "Pending" and must not list the newcomer there either.
    fake->publishDuplicate(fake->options().name + QStringLiteral(" again"));
    QTRY_VERIFY_WITH_TIMEOUT(!listedPending(*m_controller, *fake), 15000);
}

void tst_QVTouchPairing::wrongPasscodeDoesNot()
{
    auto fake = startFake(fakeOptions("wrong"));
    QVERIFY(fake);
    QVERIFY(openWindowOn(*fake));
    typePasscode(QStringLiteral("4321"));
    QLabel *status = m_controller->window()->findChild<QLabel *>(QStringLiteral("statusMessageLabel"));
    // The label may not have been found, so the pointer is checked before each look at it.
    QTRY_VERIFY_WITH_TIMEOUT(status && status->isVisible(), 10000);
    // The refusal is already on screen here; the extra half second gives a wrongly sent POST /INFO
    // time to show up in the next comparison.
    QTest::qWait(500);
    QCOMPARE(requestLines(*fake), QStringList{QStringLiteral("GET /PASS TDP/1.0")});
    QVERIFY(fake->macInformation.isNull());
    QVERIFY(!m_registry->isPaired(fake->options().identifier));

    // A second try with the right one pairs.
    typePasscode(QStringLiteral("1234"));
    QTRY_VERIFY_WITH_TIMEOUT(m_registry->isPaired(fake->options().identifier), 20000);
    QVERIFY(status->isHidden());
}

void tst_QVTouchPairing::readyDeviceWaitsForItsPasscode()
{
    // A device whose service says "working" from the start.
    FakeCompanion::Options options = fakeOptions("ready");
    // The mode is set before the service is published, so the window never sees this device in
    // another state.
    options.mode = QStringLiteral("working");
    auto fake = startFake(options);
    QVERIFY(fake);
    QVERIFY(openWindowOn(*fake));
    // Service-list changes (another device comes) do not ask it.
    auto other = startFake(fakeOptions("other"));
    QVERIFY(other);
    // Seeing the other device listed proves that the window has handled the change. Without this
    // wait, the check for no requests could pass simply because nothing had happened yet.
    QTRY_VERIFY_WITH_TIMEOUT(listedPending(*m_controller, *other), 15000);
    QVERIFY(listedPending(*m_controller, *fake));
    QVERIFY(fake->requests.isEmpty());

    typePasscode(QStringLiteral("1234"));
    QTRY_VERIFY_WITH_TIMEOUT(m_registry->isPaired(options.identifier), 20000);
    // Even for a device that reports itself ready, the passcode has to come before anything else.
    QCOMPARE(requestLines(*fake).first(), QStringLiteral("GET /PASS TDP/1.0"));
    QVERIFY(!m_registry->isPaired(other->options().identifier));
}

void tst_QVTouchPairing::faultsNeverPair_data()
{
    // "faultOn" names the request the fault strikes at, and "expectedRequests" is the complete
    // exchange. A fault on the passcode must end it after one request, while one on GET /INFO
    // comes after all three have gone out.
    QTest::addColumn<FakeCompanion::Fault>("fault");
    QTest::addColumn<QString>("faultOn");
    QTest::addColumn<QString>("passcode");
    QTest::addColumn<QStringList>("expectedRequests");

    const QString pass = QStringLiteral("GET /PASS TDP/1.0");
    const QString post = QStringLiteral("POST /INFO TDP/1.0");
    const QString get = QStringLiteral("GET /INFO TDP/1.0");
    // A "200" nobody asked for after the refusal of a wrong passcode.
    QTest::newRow("reply nobody asked for") << FakeCompanion::Fault::UnaskedReply << QString() << QStringLiteral("0000")
                                            << QStringList{pass};
    // The passcode is right and the exchange complete, but the record carries the identifier of
    // another device. The test checks that neither of the two gets paired.
    QTest::newRow("another device's record") << FakeCompanion::Fault::ForeignRecord << FakeCompanion::kGetInfo
                                             << QStringLiteral("1234") << QStringList{pass, post, get};
    QTest::newRow("closes mid-reply") << FakeCompanion::Fault::CloseMidReply << FakeCompanion::kPass
                                      << QStringLiteral("1234") << QStringList{pass};
    QTest::newRow("garbage") << FakeCompanion::Fault::Garbage << FakeCompanion::kPass << QStringLiteral("1234")
                             << QStringList{pass};
    QTest::newRow("endless line") << FakeCompanion::Fault::EndlessLine << FakeCompanion::kPass
                                  << QStringLiteral("1234") << QStringList{pass};
    QTest::newRow("bare line feeds") << FakeCompanion::Fault::BareLineFeeds << FakeCompanion::kPass
                                     << QStringLiteral("1234") << QStringList{pass};
    QTest::newRow("no reply") << FakeCompanion::Fault::NoReply << FakeCompanion::kPass << QStringLiteral("1234")
                              << QStringList{pass};
    QTest::newRow("huge record") << FakeCompanion::Fault::HugeBody << FakeCompanion::kGetInfo
                                 << QStringLiteral("1234") << QStringList{pass, post, get};
    // The same fault as "closes mid-reply", but at the last step, when the device has already
    // accepted the passcode: half a record must not be stored.
    QTest::newRow("record cut off") << FakeCompanion::Fault::CloseMidReply << FakeCompanion::kGetInfo
                                    << QStringLiteral("1234") << QStringList{pass, post, get};
}

void tst_QVTouchPairing::faultsNeverPair()
{
    QFETCH(FakeCompanion::Fault, fault);
    QFETCH(QString, faultOn);
    QFETCH(QString, passcode);
    QFETCH(QStringList, expectedRequests);

    FakeCompanion::Options options = fakeOptions("fault");
    options.fault = fault;
    // An empty "faultOn" leaves the option at its default.
    if (!faultOn.isEmpty())
        options.faultOn = {faultOn};
    auto fake = startFake(options);
    QVERIFY(fake);
    QVERIFY(openWindowOn(*fake));
    typePasscode(passcode);
    QTRY_COMPARE_WITH_TIMEOUT(requestLines(*fake), expectedRequests, 20000);
    // Time for whatever the device does next; the window keeps answering meanwhile.
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1500);
    // The wait alone takes 1.5 seconds. Far more would mean that something held up the main
    // thread, and with it the window; the limit leaves 3.5 seconds for a slow machine.
    QVERIFY(clock.elapsed() < 5000);
    // Compared a second time after the wait, to catch a repeated or further request that the first
    // match was too early to see.
    QCOMPARE(requestLines(*fake), expectedRequests);
    QVERIFY(!m_registry->isPaired(options.identifier));
    QVERIFY(!m_registry->isPaired(options.foreignIdentifier));
    // With no device paired, the "Pair" group itself is missing from the list, not merely empty.
    QVERIFY(!m_controller->topLevelItems().contains(QVTouchListModel::kPair));
    QVERIFY(m_controller->window()->isVisible());
}

void tst_QVTouchPairing::slowDeviceStillPairs()
{
    FakeCompanion::Options options = fakeOptions("slow");
    // The fault here is slowness alone, so this device has to pair in the end; the limit is 30
    // seconds where the other tests allow 20.
    options.fault = FakeCompanion::Fault::SlowTrickle;
    auto fake = startFake(options);
    QVERIFY(fake);
    QVERIFY(openWindowOn(*fake));
    typePasscode(QStringLiteral("1234"));
    QTRY_VERIFY_WITH_TIMEOUT(m_registry->isPaired(options.identifier), 30000);
}

void tst_QVTouchPairing::twoServicesOfOneDevice()
{
    // Two services with one identifier (the Part's "listed twice"): either pairs the device, and
    // the probes of the second never cut the exchange of the first.
    FakeCompanion::Options options = fakeOptions("twice");
    options.duplicateName = options.name + QStringLiteral(" (2)");
    auto fake = startFake(options);
    QVERIFY(fake);
    // Both services must be there and the second must have its identifier before the window opens,
    // or only one would be listed as this device. The size is tested first, so at(1) is reached
    // only when it exists.
    QVERIFY(QTest::qWaitFor([&] { return m_manager->touchServices().size() == 2
                                         && !m_manager->touchServices().at(1).deviceIdentifier.isEmpty(); }, 15000));
    QVERIFY(openWindowOn(*fake));
    // Before pairing, each service has its own row, although both belong to one device.
    QCOMPARE(m_controller->childrenOf(QVTouchListModel::kPending).size(), 2);
    typePasscode(QStringLiteral("1234"));
    QTRY_VERIFY_WITH_TIMEOUT(m_registry->isPaired(options.identifier), 20000);
    // Two pending rows become one paired row, since the registry keeps one record per identifier.
    QTRY_COMPARE(m_controller->childrenOf(QVTouchListModel::kPair).size(), 1);
}

// Unlike the registry's test, this one opens real widgets and so needs the full application object
// that QTEST_MAIN creates.
QTEST_MAIN(tst_QVTouchPairing)
#include "tst_QVTouchPairing.moc"
