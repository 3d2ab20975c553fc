// Quitting with panels open: the application's windows, and with them the panels, go after
// the event loop has ended, and a renderer handed to a later turn then must not be left among
// the application's pending events. Those are destroyed under the event queue's own lock, and
// the iOS renderer's accessory view (a widget) removes its pending events as it goes: the
// process would wait on that lock for ever instead of ending. Each case runs this program again
// as the application (with the real iOS renderer) and expects it to end.

#include "MobileWatchTestSupport.h"

#include "QVMobileVC.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr char kChildOption[] = "--quit-with-ios-panel";

bool hasModule(const char *name)
{
    return QFileInfo::exists(QVPlugInLoader::shared().modulePath(QLatin1String(name)));
}

// The application's side: an iOS panel rendering, its export accessory made, then Quit. With
// "closed-first" the panel goes just before the loop ends (a tab closed, then Quit at once);
// otherwise it goes after the loop, as the document window's panels do.
int runAsApplication(int argc, char **argv, const QByteArray &when)
{
    QApplication application(argc, argv);
    auto panel = std::make_unique<QVMobileVC>();
    panel->setMainMobileImage(paneltest::picture(Qt::red, 256));
    panel->loadView();
    if (!panel->mobileIcons())
        return 3;
    panel->mobileIcons()->accessoryVC();
    panel->startIconsGeneration();
    QTimer::singleShot(300, &application, [&] {
        if (when == "closed-first")
            panel.reset();
        QCoreApplication::quit();
    });
    const int status = application.exec();
    panel.reset();
    return status;
}

} // namespace

class tst_PanelTeardown : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quitEndsTheProcess_data()
    {
        QTest::addColumn<QByteArray>("when");
        QTest::newRow("panel closed after the loop") << QByteArray("after-loop");
        QTest::newRow("panel closed just before quitting") << QByteArray("closed-first");
    }
    void quitEndsTheProcess()
    {
        QFETCH(QByteArray, when);
        if (!hasModule("QVMobileRenderer"))
            QSKIP("this build has no iOS renderer");
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildOption), QString::fromLatin1(when)});
        QVERIFY(app.waitForStarted());
        const bool ended = app.waitForFinished(20000);
        if (!ended)
            app.kill();
        QVERIFY2(ended, "the application did not end after Quit");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], kChildOption) == 0)
        return runAsApplication(argc, argv, argv[2]);
    QApplication application(argc, argv);
    tst_PanelTeardown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PanelTeardown.moc"
