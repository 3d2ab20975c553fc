// render-host refusing its input (a file that is not there, one that is no image) with every
// renderer loaded: status 1 with the reason, and a clean exit although the renderer's work on
// the worker pool (the web renderer's colour-transform warm-up) may still be running; in the
// sanitizer build a cache torn down under that work shows here.

#include "RenderHostExports.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_RenderHostRefusals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusedInputExitsCleanly_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("exportName");
        QTest::addColumn<QString>("input"); // "missing" or "text"
        const QList<std::pair<const char *, const char *>> plugins{
            {"QVDesktopRenderer", "iconset"}, {"QVMobileRenderer", "iphone"},
            {"QVWatchRenderer", "watch"},     {"QVWebRenderer", "favicon"}};
        for (const auto &[plugin, name] : plugins)
            for (const char *input : {"missing", "text"})
                QTest::addRow("%s %s", plugin, input) << QString::fromLatin1(plugin) << QString::fromLatin1(name)
                                                     << QString::fromLatin1(input);
    }
    void refusedInputExitsCleanly()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, exportName);
        QFETCH(QString, input);
        QTemporaryDir dir;
        QString image = dir.filePath(QStringLiteral("source.png"));
        if (input == QLatin1String("text")) {
            QFile text(image);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not an image\n");
        }
        // Several times: the pool's work and the exit race each other differently each time.
        for (int run = 0; run < 5; ++run) {
            QProcess host;
            renderhost::startExport(host, plugin, exportName, image, dir.filePath(QStringLiteral("out")));
            QVERIFY(host.waitForFinished(30000));
            const QByteArray output = host.readAll();
            QCOMPARE(host.exitStatus(), QProcess::NormalExit);
            QVERIFY2(host.exitCode() == 1, output.constData());
            const QByteArray named = "cannot open " + QFile::encodeName(image);
            QVERIFY2(output.contains(named), output.constData());
            QVERIFY2(!output.contains("Sanitizer") && !output.contains("runtime error"), output.constData());
            QVERIFY2(!output.contains("exported"), output.constData());
        }
    }
};

QTEST_GUILESS_MAIN(tst_RenderHostRefusals)
#include "tst_RenderHostRefusals.moc"
