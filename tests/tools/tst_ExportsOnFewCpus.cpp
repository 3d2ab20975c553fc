// Every export of every renderer, run through render-host with the process confined to one, two
// and four CPUs, as on the small laptops most users have: each must finish (and write its files)
// well within the time-out. The pool sizes itself from the CPUs it may use, so a writer that
// waits on its own pool would hang here.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>

namespace {

const QString kRenderHost = QStringLiteral(TANDREL_BUILD_DIR "/libexec/tandrel/render-host");

// Busy enough that a file deflates in many blocks side by side.
QString writeSource(const QString &dir)
{
    QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1024, 1024);
    gradient.setColorAt(0, QColor(30, 120, 220));
    gradient.setColorAt(1, QColor(240, 90, 40));
    painter.setBrush(gradient);
    painter.setPen(QPen(Qt::white, 9));
    painter.drawRoundedRect(QRectF(40, 40, 944, 944), 180, 180);
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse(QPointF(100 + 20 * i, 512 + 300 * std::sin(i / 3.0)), 30, 30);
    painter.end();
    const QString path = QDir(dir).filePath(QStringLiteral("source.png"));
    image.save(path);
    return path;
}

int filesUnder(const QString &dir)
{
    int n = 0;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

class tst_ExportsOnFewCpus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_source = writeSource(m_dir.path());
    }

    void everyExportFinishes_data()
    {
        QTest::addColumn<int>("cpus");
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("exportName");
        const QList<std::pair<const char *, QStringList>> exports{
            {"QVDesktopRenderer", {"iconset", "icns", "appiconset", "jpeg", "png", "tiff"}},
            {"QVMobileRenderer",
             {"iphone", "iphone-iconset", "ipad", "ipad-iconset", "universal", "universal-iconset"}},
            {"QVWatchRenderer", {"watch", "watch-iconset"}},
            {"QVWebRenderer", {"webclip", "favicon"}},
        };
        for (int cpus : {1, 2, 4})
            for (const auto &[plugin, names] : exports)
                for (const QString &name : names)
                    QTest::addRow("%d cpu %s", cpus, qPrintable(name)) << cpus << QString::fromLatin1(plugin) << name;
    }
    void everyExportFinishes()
    {
        QFETCH(int, cpus);
        QFETCH(QString, plugin);
        QFETCH(QString, exportName);
        if (cpus > QThread::idealThreadCount())
            QSKIP("fewer CPUs on this machine");

        const QString out = m_dir.filePath(QStringLiteral("%1-%2").arg(exportName).arg(cpus));
        QProcess host;
        host.setChildProcessModifier([cpus] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int c = 0; c < cpus; ++c)
                CPU_SET(c, &set);
            sched_setaffinity(0, sizeof set, &set);
        });
        // Its announcements would reach the fake notification server of another test running
        // beside this one on the sandbox's session bus: this test keeps off the bus.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(kRenderHost, {"--plugin", plugin, "--image", m_source, "--export", exportName, "--out", out});
        QVERIFY2(host.waitForFinished(30000), qPrintable(QStringLiteral("%1 did not finish on %2 CPU(s)")
                                                             .arg(exportName).arg(cpus)));
        QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0, host.readAll().constData());
        QVERIFY(filesUnder(out) > 0);
    }

private:
    QTemporaryDir m_dir;
    QString m_source;
};

QTEST_GUILESS_MAIN(tst_ExportsOnFewCpus)
#include "tst_ExportsOnFewCpus.moc"
