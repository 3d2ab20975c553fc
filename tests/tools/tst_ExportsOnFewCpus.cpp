// Every export of every renderer, run through render-host with the process confined to one, two
// and four CPUs, as on the small laptops most users have: each must finish (and write its files)
// well within the time-out. The pool sizes itself from the CPUs it may use, so a writer that
// waits on its own pool would hang here.

#include "RenderHostExports.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>

namespace {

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
        m_source = renderhost::writeSource(m_dir.path());
    }

    void everyExportFinishes_data()
    {
        QTest::addColumn<int>("cpus");
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("exportName");
        for (int cpus : {1, 2, 4})
            for (const auto &[plugin, names] : renderhost::kExports)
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
        renderhost::startExport(host, plugin, exportName, m_source, out);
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
