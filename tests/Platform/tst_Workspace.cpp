// Revealing files in the file manager, against a fake org.freedesktop.FileManager1: the URIs
// it gets (names that need percent-encoding), what is refused, and the folder fallback when the
// file manager is missing, fails or does not answer.

#include "FakeFileManager.h"
#include "Workspace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using platform::Workspace;

namespace {

// Run as a child with this argument and an unreachable bus address (see withoutBus()).
const char kWithoutBusArgument[] = "--reveal-without-bus";

// Stands in for the desktop's URL handler (QDesktopServices::setUrlHandler).
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Every URL handed to the handler, in order. An empty list means nothing was opened.
    QList<QUrl> urls;

public Q_SLOTS:
    void openUrl(const QUrl &url) { urls.append(url); }
};

// Makes the file (and its folders) below `dir`; returns its absolute path.
QString makeFile(const QTemporaryDir &dir, const QString &relative)
{
    const QString path = dir.filePath(relative);
    // Opening a file for writing does not create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("icon");
    return path;
}

// Whether `uri` is what a file manager's URI parser takes as it is: ASCII, every character
// outside RFC 3986 percent-encoded, and decoding back to `path`.
bool isEncodedFileUri(const QString &uri, const QString &path, QString *why)
{
    // The percent sign is not in the list because it starts every escape. Whether it is used
    // correctly is left to the decoding check at the end.
    const QString notAllowed = QStringLiteral(" #?\"<>\\^`{|}[]");
    for (const QChar c : uri) {
        // Accepts printable ASCII only; the lower bound also rules out the space, 0x20.
        if (c.unicode() >= 0x80 || c.unicode() < 0x21 || notAllowed.contains(c)) {
            *why = QStringLiteral("raw '%1' in %2").arg(c, uri);
            return false;
        }
    }
    const QUrl parsed(uri, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("file")) {
        *why = QStringLiteral("not a valid file URI: %1").arg(uri);
        return false;
    }
    // Catches names encoded too little or too often. A file called "icon%20done%.png" has to be
    // sent as "icon%2520done%25.png"; sent with its "%20" untouched, it would decode to a name
    // with a space.
    if (parsed.toLocalFile() != path) {
        *why = QStringLiteral("%1 decodes to %2, not %3").arg(uri, parsed.toLocalFile(), path);
        return false;
    }
    return true;
}

} // namespace

// The tests share one temporary folder, one fake file manager and one recorder for opened URLs. A
// reveal should end in exactly one of three ways: a call to the file manager, a folder passed to
// the recorder, or a refusal that touches neither.
class tst_Workspace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void revealsWithEncodedUri_data();
    void revealsWithEncodedUri();
    void revealsSeveralFilesInOneCall();
    void refusesWhatIsNotALocalFile_data();
    void refusesWhatIsNotALocalFile();
    void fallsBackToTheFolder_data();
    void fallsBackToTheFolder();
    void fallbackWithoutADesktopReturns();
    void withoutBus();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeFileManager> m_fileManager;
    // Qt keeps only a pointer to this handler, so cleanup() unregisters it after every test, well
    // before it is destroyed.
    UrlRecorder m_opened;
};

void tst_Workspace::initTestCase()
{
    const QString unavailable = FakeBusService::whyUnavailable(FakeFileManager::kService);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QVERIFY(m_dir.isValid());
    m_fileManager = std::make_unique<FakeFileManager>();
}

void tst_Workspace::init()
{
    QString error;
    QVERIFY2(m_fileManager->start(&error), qPrintable(error));
    // Undoes the error and silent modes that fallsBackToTheFolder() leaves behind; the start()
    // above brings back a server that a test has stopped.
    m_fileManager->setReplyMode(FakeFileManager::ReplyMode::Reply);
    m_fileManager->clearCalls();
    m_opened.urls.clear();
    // Stands in for the desktop whenever a folder would be opened; a test that wants
    // Qt's own handling unsets it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "openUrl");
    // Web addresses are caught too, so a refused https URL that was opened anyway would show up in
    // the recorder and not in a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_opened, "openUrl");
}

void tst_Workspace::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void tst_Workspace::revealsWithEncodedUri_data()
{
    QTest::addColumn<QString>("relative");

    QTest::newRow("plain") << "AppIcon.png";
    QTest::newRow("spaces") << "My Icons/App Icon 1024.png";
    QTest::newRow("hash") << "Set #2/icon#1.png";
    // The percent signs are literal parts of the names, so "%20" here is three characters and not
    // a space.
    QTest::newRow("percent") << "100%/icon%20done%.png";
    QTest::newRow("question mark") << "why?/icon?.png";
    QTest::newRow("non-ASCII") << "Café/icône é 日本.png";
    QTest::newRow("all at once") << "a #b %c ?d é/x y#%?é.appiconset";
}

void tst_Workspace::revealsWithEncodedUri()
{
    QFETCH(QString, relative);
    const QString path = makeFile(m_dir, relative);
    QVERIFY(!path.isEmpty());

    QVERIFY(Workspace::activateFileViewerSelectingURLs({QUrl::fromLocalFile(path)}));

    const QList<FakeFileManager::Call> calls = m_fileManager->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().method, QStringLiteral("ShowItems"));
    QCOMPARE(calls.first().startupId, QString());
    QCOMPARE(calls.first().uris.size(), 1);
    QString why;
    QVERIFY2(isEncodedFileUri(calls.first().uris.first(), path, &why), qPrintable(why));
    // Once the file manager has accepted the call, the folder must not be opened as well.
    QVERIFY(m_opened.urls.isEmpty());
}

void tst_Workspace::revealsSeveralFilesInOneCall()
{
    const QString first = makeFile(m_dir, QStringLiteral("several/icon_16x16.png"));
    const QString second = makeFile(m_dir, QStringLiteral("several/icon 32x32@2x.png"));
    // A URL the caller spelt with its own encoding names the same file.
    const QUrl spelt(QUrl::fromLocalFile(second).toString(QUrl::FullyEncoded));

    QVERIFY(Workspace::activateFileViewerSelectingURLs({QUrl::fromLocalFile(first), spelt}));

    const QList<FakeFileManager::Call> calls = m_fileManager->calls();
    QCOMPARE(calls.size(), 1);
    // Both files go into one call, in the order given, so the file manager can select them
    // together.
    QCOMPARE(calls.first().uris.size(), 2);
    QString why;
    QVERIFY2(isEncodedFileUri(calls.first().uris.at(0), first, &why), qPrintable(why));
    QVERIFY2(isEncodedFileUri(calls.first().uris.at(1), second, &why), qPrintable(why));
}

void tst_Workspace::refusesWhatIsNotALocalFile_data()
{
    QTest::addColumn<QList<QUrl>>("urls");

    const QUrl local = QUrl::fromLocalFile(QStringLiteral("/tmp/icon.png"));
    QTest::newRow("no URL") << QList<QUrl>();
    QTest::newRow("web page") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/icon.png"))};
    // The host part makes this a file on another machine, although the scheme is "file".
    QTest::newRow("file on another host")
        << QList<QUrl>{QUrl(QStringLiteral("file://fileserver/share/icon.png"))};
    QTest::newRow("relative path") << QList<QUrl>{QUrl(QStringLiteral("file:icon.png"))};
    QTest::newRow("empty URL") << QList<QUrl>{QUrl()};
    // A single unsuitable URL refuses the whole list; the local file is not revealed on its own.
    QTest::newRow("one local, one web")
        << QList<QUrl>{local, QUrl(QStringLiteral("https://example.org/icon.png"))};
}

void tst_Workspace::refusesWhatIsNotALocalFile()
{
    QFETCH(QList<QUrl>, urls);
    QVERIFY(!Workspace::activateFileViewerSelectingURLs(urls));
    // Nothing reached the file manager and no folder was opened, so a refusal has no partial
    // effect.
    QVERIFY(m_fileManager->calls().isEmpty());
    QVERIFY(m_opened.urls.isEmpty());
}

void tst_Workspace::fallsBackToTheFolder_data()
{
    QTest::addColumn<QString>("fileManager");
    QTest::addColumn<int>("maxMs");  // how long the caller may wait

    QTest::newRow("no file manager") << "absent" << 1000;
    QTest::newRow("file manager fails") << "error" << 1000;
    // This row gets a longer limit because the missing reply is noticed only by waiting for it.
    // The limit still demands that the wait ends well before the usual D-Bus timeout of 25
    // seconds.
    QTest::newRow("file manager does not answer") << "silent" << 4000;
}

void tst_Workspace::fallsBackToTheFolder()
{
    QFETCH(QString, fileManager);
    QFETCH(int, maxMs);
    const QString path = makeFile(m_dir, QStringLiteral("Exports #1/AppIcon é.icns"));
    if (fileManager == QLatin1String("absent"))
        m_fileManager->stop();
    else if (fileManager == QLatin1String("error"))
        m_fileManager->setReplyMode(FakeFileManager::ReplyMode::ErrorReply);
    else
        m_fileManager->setReplyMode(FakeFileManager::ReplyMode::NoReply);

    QElapsedTimer timer;
    timer.start();
    // Falling back still counts as success, since the folder was opened.
    QVERIFY(Workspace::activateFileViewerSelectingURLs({QUrl::fromLocalFile(path)}));
    QVERIFY2(timer.elapsed() < maxMs, qPrintable(QString::number(timer.elapsed())));

    // The folder is opened once, and its URL must keep the "#" of "Exports #1" as part of the path
    // and not as the start of a fragment.
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(path).absolutePath())});
    // A stopped file manager gets no call. One that fails or stays silent gets exactly one, so the
    // reveal is not retried.
    QCOMPARE(m_fileManager->calls().size(), fileManager == QLatin1String("absent") ? 0 : 1);
}

void tst_Workspace::fallbackWithoutADesktopReturns()
{
    // On a real desktop the unset handler below would let Qt open an actual window.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("would open a real folder window: needs QT_QPA_PLATFORM=offscreen");
    m_fileManager->stop();
    // Takes away the recorder that init() installed, so that Qt's own way of opening the folder is
    // tried.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QString path = makeFile(m_dir, QStringLiteral("no desktop/icon.png"));

    QElapsedTimer timer;
    timer.start();
    // Offscreen Qt has no way to open a folder: the answer is no, and it comes at once.
    QVERIFY(!Workspace::activateFileViewerSelectingURLs({QUrl::fromLocalFile(path)}));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

void tst_Workspace::withoutBus()
{
    // The session bus is connected once per process, so a process without one is a child.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing listens at this path in the new, empty folder, so the child finds no session bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same program again; main() recognises the argument and takes the folder from the
    // one after it.
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kWithoutBusArgument), m_dir.path()});
    QVERIFY(child.waitForFinished(10000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}

namespace {

// The child of withoutBus(): reveals a file in `folder` without a bus. Exit status 0 when it
// went straight to opening the folder.
int revealWithoutBus(int argc, char **argv, const QString &folder)
{
    QGuiApplication app(argc, argv);
    UrlRecorder opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "openUrl");
    // This file is not created. The check needs only the URL of its folder, which goes to the
    // recorder.
    const QString path = folder + QStringLiteral("/no bus/icon.png");

    QElapsedTimer timer;
    timer.start();
    const bool revealed = Workspace::activateFileViewerSelectingURLs({QUrl::fromLocalFile(path)});
    const qint64 elapsed = timer.elapsed();
    // The recorder is local to this function, so Qt must drop its pointer before it goes away.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    const QList<QUrl> expected{QUrl::fromLocalFile(folder + QStringLiteral("/no bus"))};
    // Printed before the verdict, so the parent can show what happened when the exit status is 1.
    std::fprintf(stderr, "revealed %d in %lld ms, opened %s\n", int(revealed),
                 static_cast<long long>(elapsed),
                 qPrintable(opened.urls.isEmpty() ? QStringLiteral("nothing")
                                                  : opened.urls.first().toString()));
    // Status 0 needs all three: a reported success, in under a second, with the parent folder as
    // the only URL opened.
    return revealed && elapsed < 1000 && opened.urls == expected ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before the application object below, because the child branch creates its own. The
    // folder arrives in the local 8-bit encoding of command-line arguments.
    if (argc == 3 && qstrcmp(argv[1], kWithoutBusArgument) == 0)
        return revealWithoutBus(argc, argv, QString::fromLocal8Bit(argv[2]));
    QGuiApplication app(argc, argv);
    tst_Workspace test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Workspace.moc"
