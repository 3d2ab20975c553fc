// Every export of every renderer, through render-host, onto a disk that is full, or that fills
// up half-way through the export: the export fails as a whole (nothing under a final name, no
// empty file, no staging folder left), render-host says why with the system's words ("No space
// left on device"), never prints "exported", and exits with status 1.

#include "RenderHostExports.h"
#include "TinyDisk.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the files under `dir` take on a disk of 4 KiB pages.
qint64 pagesUnder(const QString &dir)
{
    qint64 bytes = 0;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        bytes += (QFileInfo(it.next()).size() + 4095) / 4096 * 4096;
    return bytes;
}

struct Run {
    int status = -1;
    QString output;
};

Run renderHost(const QString &plugin, const QString &exportName, const QString &source, const QString &out)
{
    QProcess host;
    renderhost::startExport(host, plugin, exportName, source, out);
    Run run;
    if (!host.waitForFinished(60000)) {
        host.kill();
        host.waitForFinished();
        return run;
    }
    run.status = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.output = QString::fromLocal8Bit(host.readAll());
    return run;
}

} // namespace

class tst_ExportsOnFullDisk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_source = renderhost::writeSource(m_dir.path());
    }

    void failsWholeAndSaysWhy_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("exportName");
        for (const auto &[plugin, names] : renderhost::kExports)
            for (const QString &name : names)
                QTest::addRow("%s", qPrintable(name)) << QString::fromLatin1(plugin) << name;
    }
    void failsWholeAndSaysWhy()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, exportName);
        // What the export takes when it has room.
        const QString roomy = m_dir.filePath(exportName);
        const Run fine = renderHost(plugin, exportName, m_source, roomy);
        QCOMPARE(fine.status, 0);
        const qint64 needs = pagesUnder(roomy);
        QVERIFY(needs > 0);

        // No room at all, and room for about half of it: the disk fills up while the files of
        // the set are written.
        for (const qint64 room : {qint64(0), needs / 2}) {
            TinyDisk disk(needs + 4 * 1024 * 1024);
            if (!disk.isMounted())
                QSKIP(qPrintable(disk.whyNot()));
            QVERIFY(disk.leaveFree(room));
            const Run full = renderHost(plugin, exportName, m_source, disk.path());
            const QByteArray context = QStringLiteral("%1 KiB free:\n%2").arg(room / 1024).arg(full.output).toLocal8Bit();
            QVERIFY2(full.status == 1, context.constData());
            QVERIFY2(!full.output.contains(QLatin1String("exported ")), context.constData());
            QVERIFY2(full.output.contains(QLatin1String("No space left on device")), context.constData());
            QVERIFY2(full.output.contains(QLatin1String("failed: the disk is full")), context.constData());
            QCOMPARE(disk.contents(), QStringList());
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_source;
};

QTEST_GUILESS_MAIN(tst_ExportsOnFullDisk)
#include "tst_ExportsOnFullDisk.moc"
