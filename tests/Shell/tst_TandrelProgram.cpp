// The real `tandrel` program: the launch sequence across three launches in one temporary home,
// files given on the command line (also ones that are no image), a broken settings file, and
// one instance per session: a second start hands its file to the running instance over the
// session bus and ends.
//
// The launches run with TANDREL_QUIT_AFTER_LAUNCH, which makes the program print the state the
// launch left and quit through its normal quit path.

#include "QVAppSettings.h"
#include "QVApplicationAdaptor.h"
#include "QVApplicationService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QBuffer>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>

namespace {

const QString kProgram = QStringLiteral(TANDREL_BUILD_DIR "/bin/tandrel");

struct Launch {
    int exitCode = -1;
    QMap<QString, QStringList> state;  // key -> values, in the order printed
    QString errors;
};

} // namespace

class tst_TandrelProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void threeLaunches();
    void pairingsLastOneRun();
    void commandLineFiles_data();
    void commandLineFiles();
    void brokenSettingsFile();
    void secondStartHandsOver_data();
    void secondStartHandsOver();
    void openTakesOnlyFileURIs();
    void runningProgramAnswers();
    void killedProgramTakesItsDecodersAlong();

private:
    QProcessEnvironment environment(const QString &home, bool quitAfterLaunch = true) const;
    Launch launch(const QString &home, const QStringList &arguments,
                  const QString &workingDirectory = QString()) const;
    QString settingsFile(const QString &home) const;
    bool needsPrivateBus();

    QTemporaryDir m_dir;
    QString m_busProblem;
};

void tst_TandrelProgram::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(kProgram), qPrintable(kProgram));
    // The bus tests own the application id: only on the sandbox's private bus, never on the
    // bus of a desktop where the application may be running for real.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (qEnvironmentVariable("TANDREL_SANDBOX") != QLatin1String("1"))
        m_busProblem = QStringLiteral("needs the sandbox's private session bus: run through scripts/test");
    else if (!bus.isConnected())
        m_busProblem = QStringLiteral("no session bus");
    else if (bus.interface()->isServiceRegistered(QLatin1String(kQVApplicationID)))
        m_busProblem = QStringLiteral("the application id is already owned on this bus");
}

bool tst_TandrelProgram::needsPrivateBus()
{
    return m_busProblem.isEmpty();
}

QProcessEnvironment tst_TandrelProgram::environment(const QString &home, bool quitAfterLaunch) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QLatin1String("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QLatin1String("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QLatin1String("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Outside the sandbox the program gets no bus at all, so it never meets a real instance.
    if (qEnvironmentVariable("TANDREL_SANDBOX") != QLatin1String("1"))
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home + QLatin1String("/no-bus"));
    if (quitAfterLaunch)
        env.insert(QStringLiteral("TANDREL_QUIT_AFTER_LAUNCH"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("TANDREL_QUIT_AFTER_LAUNCH"));
    return env;
}

QString tst_TandrelProgram::settingsFile(const QString &home) const
{
    return home + QLatin1String("/.config/Tandrel/Tandrel.conf");
}

Launch tst_TandrelProgram::launch(const QString &home, const QStringList &arguments,
                                  const QString &workingDirectory) const
{
    QProcess process;
    process.setProcessEnvironment(environment(home));
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(kProgram, arguments);
    Launch result;
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        result.errors = QStringLiteral("did not end");
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            result.state[line.left(equals)].append(line.mid(equals + 1));
    }
    return result;
}

void tst_TandrelProgram::threeLaunches()
{
    const QString home = m_dir.filePath(QStringLiteral("three-launches"));
    QVERIFY(QDir().mkpath(home));
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));

    // The very first launch: the identity it stored went with the first-run clean-up, so it
    // reads "-1" for the whole run; the first run is handled.
    const Launch first = launch(home, {});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.state.value(QStringLiteral("kQVAppUUID")), QStringList{QStringLiteral("-1")});
    QCOMPARE(first.state.value(QStringLiteral("kQVIsFirstRun")), QStringList{QStringLiteral("false")});
    QCOMPARE(first.state.value(QStringLiteral("documentWindows")), QStringList{QStringLiteral("1")});
    {
        QSettings stored(settingsFile(home), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("kQVIsFirstRun")).toString(), QStringLiteral("false"));
        QVERIFY(!stored.contains(QStringLiteral("kQVAppUUID")));
        // The document window's frame was kept as the program ended.
        QVERIFY(stored.contains(QStringLiteral("TandrelDocument")));
    }

    // The second launch stores the identity that is kept from then on.
    const Launch second = launch(home, {});
    QCOMPARE(second.exitCode, 0);
    const QString identity = second.state.value(QStringLiteral("kQVAppUUID")).value(0);
    QVERIFY2(uuid.match(identity).hasMatch(), qPrintable(identity));
    QCOMPARE(second.state.value(QStringLiteral("kQVIsFirstRun")), QStringList{QStringLiteral("false")});

    const Launch third = launch(home, {});
    QCOMPARE(third.exitCode, 0);
    QCOMPARE(third.state.value(QStringLiteral("kQVAppUUID")), QStringList{identity});
    QSettings stored(settingsFile(home), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("kQVAppUUID")).toString(), identity);
}

void tst_TandrelProgram::pairingsLastOneRun()
{
    // The paired-device registry of a run before is gone once the program has started; a file
    // of the user's own of the same name in their documents is never touched.
    const QString home = m_dir.filePath(QStringLiteral("pairings"));
    const QString registry = home + QLatin1String("/.local/share/Tandrel/Devices");
    const QString documents = home + QLatin1String("/Documents/Devices");
    for (const QString &path : {registry, documents}) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[{\"OLD\": {\"ID\": \"OLD\"}}]");
    }
    const Launch run = launch(home, {});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFile::exists(registry));
    QFile mine(documents);
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("[{\"OLD\": {\"ID\": \"OLD\"}}]"));
}

void tst_TandrelProgram::commandLineFiles_data()
{
    QTest::addColumn<QString>("argument");  // relative to the working directory
    QTest::addColumn<QByteArray>("contents");  // null: do not create it

    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QTest::newRow("an image") << QStringLiteral("icon.png") << png;
    QTest::newRow("a name with spaces and non-ASCII") << QStringLiteral("My Icön #1.png") << png;
    QTest::newRow("no such file") << QStringLiteral("missing.png") << QByteArray();
    QTest::newRow("a folder") << QStringLiteral(".") << QByteArray();
    QTest::newRow("not an image") << QStringLiteral("notes.png") << QByteArray("just some text\n");
    QTest::newRow("an empty file") << QStringLiteral("empty.tiff") << QByteArray("");
}

void tst_TandrelProgram::commandLineFiles()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, contents);
    const QString home = m_dir.filePath(QStringLiteral("files-") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(home));
    const QString work = home + QLatin1String("/work");
    QVERIFY(QDir().mkpath(work));
    if (!contents.isNull()) {
        QFile file(work + QLatin1Char('/') + argument);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Whatever the file is, the window opens once and the source-image view names it: as the
    // image it shows, or as the file it could not use.
    const Launch result = launch(home, {argument}, work);
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QCOMPARE(result.state.value(QStringLiteral("documentWindows")), QStringList{QStringLiteral("1")});
    const QString info = result.state.value(QStringLiteral("imageInfo")).join(QLatin1Char('\n'));
    const QString name = QFileInfo(QFileInfo(work + QLatin1Char('/') + argument).absoluteFilePath()).fileName();
    QVERIFY2(info.contains(name), qPrintable(info));
    QCOMPARE(info.contains(QStringLiteral("could not be used")), contents.isNull() || !contents.startsWith("\x89PNG"));
}

void tst_TandrelProgram::brokenSettingsFile()
{
    const QString home = m_dir.filePath(QStringLiteral("broken-settings"));
    QVERIFY(QDir().mkpath(home + QLatin1String("/.config/Tandrel")));
    QFile file(settingsFile(home));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nkQVIsFirstRun=sometimes\nkQVAppUUID\n\x01\x02\xff\xfe=\nkQVSoundSettings=@Variant(\x7f)\n");
    file.close();

    // An unreadable first-run flag reads as registered (YES): the launch handles a first run.
    const Launch result = launch(home, {});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QCOMPARE(result.state.value(QStringLiteral("kQVAppUUID")), QStringList{QStringLiteral("-1")});
    QCOMPARE(result.state.value(QStringLiteral("kQVIsFirstRun")), QStringList{QStringLiteral("false")});
    QCOMPARE(result.state.value(QStringLiteral("documentWindows")), QStringList{QStringLiteral("1")});
}

void tst_TandrelProgram::secondStartHandsOver_data()
{
    QTest::addColumn<QString>("argument");  // empty: no file
    QTest::addColumn<QString>("received");  // the path the running instance gets; empty: Activate

    QTest::newRow("absolute path") << m_dir.filePath(QStringLiteral("a.png")) << m_dir.filePath(QStringLiteral("a.png"));
    QTest::newRow("relative path") << QStringLiteral("sub/b.png") << m_dir.filePath(QStringLiteral("sub/b.png"));
    QTest::newRow("spaces, #, %, non-ASCII") << QStringLiteral("My Icön #1 100%.png")
                                             << m_dir.filePath(QStringLiteral("My Icön #1 100%.png"));
    QTest::newRow("no file") << QString() << QString();
}

void tst_TandrelProgram::secondStartHandsOver()
{
    if (!needsPrivateBus())
        QSKIP(qPrintable(m_busProblem));
    QFETCH(QString, argument);
    QFETCH(QString, received);

    // This process is the running instance.
    QVApplicationService running;
    QSignalSpy opened(&running, &QVApplicationService::openRequested);
    QSignalSpy activated(&running, &QVApplicationService::activateRequested);
    QCOMPARE(running.claim({}), QVApplicationService::Claim::Primary);

    const QString home = m_dir.filePath(QStringLiteral("second-start"));
    QVERIFY(QDir().mkpath(home));
    QProcess second;
    second.setProcessEnvironment(environment(home, false));
    second.setWorkingDirectory(m_dir.path());
    second.start(kProgram, argument.isEmpty() ? QStringList() : QStringList{argument});
    QSignalSpy finished(&second, &QProcess::finished);
    // The second start waits for this process's answer: the event loop must run meanwhile.
    if (!finished.wait(15000)) {
        second.kill();
        second.waitForFinished();
        QFAIL("the second start did not end: it did not hand over");
    }
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    if (received.isEmpty()) {
        QCOMPARE(activated.count(), 1);
        QCOMPARE(opened.count(), 0);
    } else {
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toString(), received);
        QCOMPARE(activated.count(), 0);
    }
    // The second start opened nothing of its own: its settings were never written.
    QVERIFY(!QFile::exists(settingsFile(home)));
}

void tst_TandrelProgram::openTakesOnlyFileURIs()
{
    if (!needsPrivateBus())
        QSKIP(qPrintable(m_busProblem));
    QVApplicationService running;
    QSignalSpy opened(&running, &QVApplicationService::openRequested);
    QSignalSpy activated(&running, &QVApplicationService::activateRequested);
    QCOMPARE(running.claim({}), QVApplicationService::Claim::Primary);

    QDBusConnection peer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("peer"));
    QVERIFY(peer.isConnected());
    const auto open = [&](const QStringList &uris) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(kQVApplicationID), QLatin1String(kQVApplicationObjectPath),
            QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
        call << uris << QVariantMap();
        QDBusPendingReply<> reply = peer.asyncCall(call);
        QTRY_VERIFY(reply.isFinished());
        QVERIFY2(!reply.isError(), qPrintable(reply.error().message()));
    };

    // Other schemes, hosts and junk are dropped; the file URIs go through in order.
    open({QStringLiteral("https://example.org/icon.png"), QStringLiteral("file://localhost/tmp/ok%20one.png"),
          QStringLiteral("not a uri at all"), QStringLiteral("file://otherhost/tmp/remote.png"),
          QStringLiteral("file:///tmp/two.png")});
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.at(0).first().toString(), QStringLiteral("/tmp/ok one.png"));
    QCOMPARE(opened.at(1).first().toString(), QStringLiteral("/tmp/two.png"));
    QCOMPARE(activated.count(), 0);

    // Nothing usable at all: the window is only brought forward.
    opened.clear();
    open({QStringLiteral("javascript:alert(1)")});
    QCOMPARE(opened.count(), 0);
    QCOMPARE(activated.count(), 1);

    // A flood is cut at the bound.
    opened.clear();
    QStringList flood;
    for (int i = 0; i < 1000; ++i)
        flood << QStringLiteral("file:///tmp/%1.png").arg(i);
    open(flood);
    QCOMPARE(opened.count(), int(QVApplicationAdaptor::kMaximumURIs));
    QDBusConnection::disconnectFromBus(QStringLiteral("peer"));
}

void tst_TandrelProgram::runningProgramAnswers()
{
    if (!needsPrivateBus())
        QSKIP(qPrintable(m_busProblem));
    // The real program as the running instance: it owns the id and answers a second start.
    const QString home = m_dir.filePath(QStringLiteral("running-program"));
    QVERIFY(QDir().mkpath(home));
    QProcess first;
    first.setProcessEnvironment(environment(home, false));
    first.start(kProgram, {});
    QVERIFY(first.waitForStarted());
    QDBusConnectionInterface *daemon = QDBusConnection::sessionBus().interface();
    QTRY_VERIFY_WITH_TIMEOUT(daemon->isServiceRegistered(QLatin1String(kQVApplicationID)), 10000);

    QProcess second;
    second.setProcessEnvironment(environment(home, false));
    second.start(kProgram, {m_dir.filePath(QStringLiteral("handed over.png"))});
    const bool ended = second.waitForFinished(15000);
    if (!ended)
        second.kill();
    QVERIFY2(ended, "the second start did not end");
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
    QTRY_VERIFY(!daemon->isServiceRegistered(QLatin1String(kQVApplicationID)));
}

namespace {

// The children of `pid` whose command line mentions `text`.
QList<qint64> childrenOf(qint64 pid, const QByteArray &text)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!number || !status.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray info = status.readAll();
        const qsizetype at = info.indexOf("PPid:");
        if (at >= 0 && info.mid(at + 5, info.indexOf('\n', at) - at - 5).trimmed().toLongLong() == pid
            && cmdline.readAll().contains(text))
            found.append(child);
    }
    return found;
}

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool ended(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return !status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ");
}

} // namespace

// A program killed while it decodes a document that never ends leaves nothing running: its
// decoding helpers and the helper's Ghostscript die with it.
void tst_TandrelProgram::killedProgramTakesItsDecodersAlong()
{
    const QString home = m_dir.filePath(QStringLiteral("killed"));
    QVERIFY(QDir().mkpath(home));
    const QString eps = home + QLatin1String("/endless.eps");
    QFile file(eps);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{ } loop\n");
    file.close();

    QProcess program;
    program.setProcessEnvironment(environment(home, false));
    program.start(kProgram, {eps});
    QVERIFY(program.waitForStarted());
    QList<qint64> helpers;
    QList<qint64> ghostscript;
    const bool drawing = QTest::qWaitFor([&] {
        helpers = childrenOf(program.processId(), "--serve");
        ghostscript.clear();
        for (qint64 helper : helpers)
            ghostscript += childrenOf(helper, "document.ps");
        return !ghostscript.isEmpty();
    }, 10000);
    QVERIFY(drawing);
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished());
    for (qint64 pid : helpers + ghostscript)
        QTRY_VERIFY2(ended(pid), qPrintable(QString::number(pid)));
}

QTEST_GUILESS_MAIN(tst_TandrelProgram)
#include "tst_TandrelProgram.moc"
