// The rating controller: counting and registering, when the prompt comes (once), the prompt
// chain answered here (both branches, the 0.2 s delays, "Rate It Now" opening only a web page,
// "Sure" opening the feedback window in rate mode), the exception for an unregistered event,
// and the counters across launches that share one home.
#include "FeedbackTestSupport.h"

#include "QVFeedbackController.h"
#include "QVRateController.h"
#include "QVTransition.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>

namespace {

const QString kNeed = QStringLiteral("QVNEED_FEEDBACK");

int current(const QString &event)
{
    return platform::Defaults::standard().dictionaryForKey(QVRateController::eventFullName(event)).value(QStringLiteral("current")).toInt();
}

} // namespace

// Receives the URLs handed to the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class tst_QVRateController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void counting();
    void countZeroPromptsAtOnce();
    void twoEvents();
    void otherKeysInTheTest();
    void unregistered();
    void rateBranch_data();
    void rateBranch();
    void improveBranch_data();
    void improveBranch();
    void acrossLaunches();

private:
    QTemporaryDir m_dir;
    int m_settings = 0;
    UrlCatcher m_catcher;
};

void tst_QVRateController::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVTransition::setDurationScale(0.01);
    QCoreApplication::setApplicationName(QStringLiteral("Tandrel"));
    for (const char *scheme : {"http", "https", "file", "javascript", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "open");
}

void tst_QVRateController::cleanupTestCase()
{
    for (const char *scheme : {"http", "https", "file", "javascript", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

// A fresh settings file, with the host's registered default for the prompt.
void tst_QVRateController::init()
{
    platform::Defaults::setStorePathForTesting(m_dir.filePath(QStringLiteral("settings%1.conf").arg(++m_settings)));
    platform::Defaults::standard().registerDefaults({{kNeed, true}});
    m_catcher.opened.clear();
}

// Registered with 3: two reports only count, the third prompts, a fourth stays at 3.
// Registering again with 5 keeps what was counted.
void tst_QVRateController::counting()
{
    platform::Defaults::standard().setBool(false, kNeed);
    QVRateController::waitForEvent(QStringLiteral("CreateIcon"), 3);
    QCOMPARE(current(QStringLiteral("CreateIcon")), 0);
    QVRateController::eventFired(QStringLiteral("CreateIcon"));
    QVRateController::eventFired(QStringLiteral("CreateIcon"));
    QCOMPARE(current(QStringLiteral("CreateIcon")), 2);
    QVRateController::waitForEvent(QStringLiteral("CreateIcon"), 5);
    QCOMPARE(current(QStringLiteral("CreateIcon")), 2);
    QVERIFY(!QVRateController::isEventDone(QVRateController::eventFullName(QStringLiteral("CreateIcon"))));
    for (int i = 0; i < 5; ++i)
        QVRateController::eventFired(QStringLiteral("CreateIcon"));
    QCOMPARE(current(QStringLiteral("CreateIcon")), 5);
    QVERIFY(QVRateController::allEventsAreDone());
    QVERIFY(!QVRateController::shouldAskForFeedbackNow());

    // With the prompt still due: the report that completes the count prompts, once.
    platform::Defaults::standard().setBool(true, kNeed);
    QVRateController::waitForEvent(QStringLiteral("Other"), 2);
    QVRateController::eventFired(QStringLiteral("Other"));
    QVERIFY(!visibleAlertWindow());
    bool prompted = false;
    whenAlertUp([&](QDialog *window) {
        prompted = true;
        QVERIFY(!platform::Defaults::standard().boolForKey(kNeed)); // cleared before it shows
        clickAlertButton(window, 2);
        whenAlertUp([](QDialog *next) { clickAlertButton(next, 2); });
    });
    QVRateController::eventFired(QStringLiteral("Other"));
    QVERIFY(prompted);
    QTRY_VERIFY(!visibleAlertWindow());
    QTest::qWait(400);
    // Never again.
    QVRateController::eventFired(QStringLiteral("Other"));
    QVRateController::eventFired(QStringLiteral("CreateIcon"));
    QTest::qWait(50);
    QVERIFY(!visibleAlertWindow());
    QCOMPARE(current(QStringLiteral("Other")), 2);
}

// Count 0: the first report does not count and prompts at once.
void tst_QVRateController::countZeroPromptsAtOnce()
{
    QVRateController::waitForEvent(QStringLiteral("Now"), 0);
    bool prompted = false;
    whenAlertUp([&](QDialog *window) {
        prompted = true;
        clickAlertButton(window, 3); // no such tag: nothing follows
    });
    QVRateController::eventFired(QStringLiteral("Now"));
    QVERIFY(prompted);
    QCOMPARE(current(QStringLiteral("Now")), 0);
    QTest::qWait(400);
    QVERIFY(!visibleAlertWindow());
}

// Reaching the count of one event does not prompt while another is not done.
void tst_QVRateController::twoEvents()
{
    QVRateController::waitForEvent(QStringLiteral("A"), 1);
    QVRateController::waitForEvent(QStringLiteral("B"), 2);
    QVRateController::eventFired(QStringLiteral("A"));
    QVRateController::eventFired(QStringLiteral("B"));
    QVERIFY(!visibleAlertWindow());
    QVERIFY(platform::Defaults::standard().boolForKey(kNeed));
    bool prompted = false;
    whenAlertUp([&](QDialog *window) {
        prompted = true;
        window->done(-1);
    });
    QVRateController::eventFired(QStringLiteral("B"));
    QVERIFY(prompted);
}

// A key that merely contains the prefix takes part; one that holds no such map cannot hold the
// prompt back; registered values count too.
void tst_QVRateController::otherKeysInTheTest()
{
    platform::Defaults::standard().registerDefaults(
        {{QStringLiteral("xQVFEEDBACK_pending"), QVariantMap{{QStringLiteral("total"), 1}, {QStringLiteral("current"), 0}}}});
    QVERIFY(QVRateController::getAllKeys().contains(QStringLiteral("xQVFEEDBACK_pending")));
    QVRateController::waitForEvent(QStringLiteral("E"), 1);
    QVRateController::eventFired(QStringLiteral("E"));
    QVERIFY(!visibleAlertWindow());
    QVERIFY(!QVRateController::allEventsAreDone());
    platform::Defaults::standard().registerDefaults({{QStringLiteral("xQVFEEDBACK_pending"), QVariant()}});
    platform::Defaults::standard().setString(QStringLiteral("junk"), QStringLiteral("prefix.QVFEEDBACK_junk"));
    QVERIFY(QVRateController::getAllKeys().contains(QStringLiteral("prefix.QVFEEDBACK_junk")));
    QVERIFY(QVRateController::allEventsAreDone());
}

void tst_QVRateController::unregistered()
{
    const QStringList before = platform::Defaults::standard().allKeys();
    try {
        QVRateController::eventFired(QStringLiteral("Never"));
        QFAIL("no exception");
    } catch (const EventNotRegisteredException &exception) {
        QCOMPARE(QByteArray(EventNotRegisteredException::name()), QByteArray("EventNotRegisteredException"));
        QCOMPARE(exception.reason(),
                 QStringLiteral("You need to register the event Never using the code:\n [Murmurbox waitForEvent:@\"Never\" times:@1];"));
    }
    QCOMPARE(platform::Defaults::standard().allKeys(), before);
    QVERIFY(!visibleAlertWindow());
}

void tst_QVRateController::rateBranch_data()
{
    QTest::addColumn<QString>("storePage");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("opened");
    QTest::newRow("Rate It Now") << "https://tandrel.app/store" << 1 << "https://tandrel.app/store";
    QTest::newRow("Rate It Now, plain http") << "http://tandrel.app/store" << 1 << "http://tandrel.app/store";
    QTest::newRow("No, Thanks") << "https://tandrel.app/store" << 2 << "";
    QTest::newRow("a file address is not opened") << "file:///etc/passwd" << 1 << "";
    QTest::newRow("a script is not opened") << "javascript:alert(1)" << 1 << "";
    QTest::newRow("no address") << "" << 1 << "";
}

// "Yes, I am happy": 0.2 s later the rate prompt; "Rate It Now" opens only a web page.
void tst_QVRateController::rateBranch()
{
    QFETCH(QString, storePage);
    QFETCH(int, answer);
    QFETCH(QString, opened);
    platform::Defaults::standard().setString(storePage, QVRateController::ratePathKey());
    QVRateController::waitForEvent(QStringLiteral("CreateIcon"), 1);
    QElapsedTimer clock;
    qint64 delay = -1;
    QString title;
    whenAlertUp([&](QDialog *window) {
        whenAlertUp([&](QDialog *next) {
            delay = clock.elapsed();
            title = alertTitle(next);
            QCOMPARE(alertText(next), QStringLiteral("If you enjoy using Tandrel, would you mind taking a moment to rate it? "
                                                     "It won\u2019t take more than a minute. Thanks for your support!"));
            clickAlertButton(next, answer);
        });
        clock.start();
        clickAlertButton(window, 1);
    });
    if (opened.isEmpty() && answer == 1 && !storePage.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no http or https")));
    if (storePage.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no http or https")));
    QVRateController::eventFired(QStringLiteral("CreateIcon"));
    QTRY_VERIFY(delay >= 0);
    QVERIFY2(delay >= 190 && delay < 2000, QByteArray::number(delay).constData());
    QCOMPARE(title, QStringLiteral("Rate Tandrel"));
    QTRY_VERIFY(!visibleAlertWindow());
    if (opened.isEmpty())
        QVERIFY(m_catcher.opened.isEmpty());
    else
        QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(opened)});
}

void tst_QVRateController::improveBranch_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Sure") << 1;
    QTest::newRow("No") << 2;
}

// "No, I am confused": 0.2 s later the improve prompt; "Sure" opens the feedback window in rate
// mode, with the type "OTHER".
void tst_QVRateController::improveBranch()
{
    QFETCH(int, answer);
    QVRateController::waitForEvent(QStringLiteral("CreateIcon"), 1);
    QElapsedTimer clock;
    qint64 delay = -1;
    QString title;
    whenAlertUp([&](QDialog *window) {
        whenAlertUp([&](QDialog *next) {
            delay = clock.elapsed();
            title = alertTitle(next);
            clickAlertButton(next, answer);
        });
        clock.start();
        clickAlertButton(window, 2);
    });
    QVRateController::eventFired(QStringLiteral("CreateIcon"));
    QTRY_VERIFY(delay >= 0);
    QVERIFY2(delay >= 190 && delay < 2000, QByteArray::number(delay).constData());
    QCOMPARE(title, QStringLiteral("How can we improve Tandrel?"));
    QTRY_VERIFY(!visibleAlertWindow());
    QVFeedbackWC *wc = QVFeedbackController::sharedFeedback()->feedbackWC();
    if (answer == 1) {
        QVERIFY(wc && wc->window()->isVisible());
        QVERIFY(wc->isRateMode());
        QCOMPARE(widget<QComboBox>(*wc, "feedbackTypePopUp")->currentText(), QStringLiteral("Other"));
        wc->doneFeedback(nullptr);
    } else {
        QVERIFY(!wc || !wc->window()->isVisible());
    }
}

// Three launches in one home: the counts go on across them, the prompt comes once.
void tst_QVRateController::acrossLaunches()
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    const auto launch = [&](int reports) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--launch"), QString::number(reports)});
        if (!process.waitForFinished(30000))
            return QStringLiteral("did not finish");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    QCOMPARE(launch(2), QStringLiteral("current=2 prompts=0"));
    QCOMPARE(launch(2), QStringLiteral("current=3 prompts=1"));
    QCOMPARE(launch(1), QStringLiteral("current=3 prompts=0"));
}

// One launch of a host for acrossLaunches: registers "CreateIcon" (3) as the application does,
// reports it `reports` times, answers a prompt with "No, I am confused" then "No", and prints
// what it counted.
static int launchMain(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tandrel"));
    platform::Defaults::standard().registerDefaults({{kNeed, true}});
    QVRateController::waitForEvent(QStringLiteral("CreateIcon"), 3);
    int prompts = 0;
    bool busy = false;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        QDialog *window = visibleAlertWindow();
        if (!window || busy)
            return;
        busy = true;
        prompts += alertTitle(window) == QLatin1String("Quick Feedback");
        clickAlertButton(window, 2);
        busy = false;
    });
    answering.start(5);
    const int reports = QString::fromLocal8Bit(argv[2]).toInt();
    for (int i = 0; i < reports; ++i) {
        QVRateController::eventFired(QStringLiteral("CreateIcon"));
        QTest::qWait(400);
    }
    QTextStream(stdout) << "current=" << current(QStringLiteral("CreateIcon")) << " prompts=" << prompts << '\n';
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--launch") == 0)
        return launchMain(argc, argv);
    QApplication application(argc, argv);
    tst_QVRateController test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QVRateController.moc"
