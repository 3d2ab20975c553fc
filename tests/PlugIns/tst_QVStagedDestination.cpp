// The staging of every export: nothing under a final name until the commit (missing folders on
// the way included), the leftovers of a killed export removed by the next export into that
// folder while a live one's stay, two exports into one destination both succeeding with the
// last one standing, and the failures' reasons in the user's words, on a real full disk and a
// read-only one too.

#include "QVExportFailure.h"
#include "QVImageFileWriter.h"
#include "QVStagedDestination.h"

#include "TinyDisk.h"

#include <QColorSpace>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of `folder`, hidden ones too.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder of one file standing for an export's set.
bool writeSet(const QString &folder, const QByteArray &content)
{
    return QVImageFileWriter::makeFolder(folder)
           && QVImageFileWriter::writeBytes(content, QDir(folder).filePath(QStringLiteral("icon.png")),
                                            QVImageFileWriter::Write::Scratch);
}

} // namespace

class tst_QVStagedDestination : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void nothingUnderAFinalNameUntilTheCommit()
    {
        // Two folders on the way are missing: they are staged too and appear with the commit.
        const QString destination = m_dir.filePath(QStringLiteral("new/deeper/Icon.iconset"));
        {
            QVStagedDestination staged(destination);
            QVERIFY(staged.isValid());
            QVERIFY(writeSet(staged.stagingPath(), "one"));
            QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("new"))));
            QVERIFY(staged.commit());
        }
        QCOMPARE(readFile(QDir(destination).filePath(QStringLiteral("icon.png"))), QByteArray("one"));
        QCOMPARE(entriesOf(m_dir.path()), QStringList{"new"});

        // A failed writer leaves nothing, not even the folders on the way.
        const QString failed = m_dir.filePath(QStringLiteral("other/Icon.iconset"));
        QVERIFY(!QVStagedDestination::writeStaged(failed, [](const QString &) { return false; }));
        QCOMPARE(entriesOf(m_dir.path()), QStringList{"new"});
    }

    void killedExportsLeftoversGoWithTheNext()
    {
        const QString folder = m_dir.filePath(QStringLiteral("sweep"));
        QVERIFY(QDir().mkpath(folder));
        // An export killed half-way: its staging folder, held by a process that is then killed.
        const QString killed = QDir(folder).filePath(QStringLiteral(".tandrel-export-K1lled"));
        QVERIFY(QDir().mkpath(killed + QStringLiteral("/Icon.iconset")));
        QProcess holder;
        // Without a fork: the process that runs is the one holding the lock.
        holder.start(QStringLiteral("flock"), {QStringLiteral("--no-fork"), killed, QStringLiteral("sleep"), QStringLiteral("60")});
        QVERIFY(holder.waitForStarted());
        // A live one, held by this process, and a folder of the user's that only looks alike.
        const QString live = QDir(folder).filePath(QStringLiteral(".tandrel-export-L1ving"));
        QVERIFY(QDir().mkpath(live));
        const int fd = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QVERIFY(::flock(fd, LOCK_EX) == 0);
        const QString usersOwn = QDir(folder).filePath(QStringLiteral(".tandrel-export-notes-of-mine"));
        QVERIFY(QDir().mkpath(usersOwn));
        // flock holds its lock once it runs: wait for that, then kill it.
        QTRY_VERIFY([&] {
            const int probe = ::open(QFile::encodeName(killed).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const bool held = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
            ::close(probe);
            return held;
        }());
        holder.kill();
        QVERIFY(holder.waitForFinished());

        QVERIFY(QVStagedDestination::writeStaged(QDir(folder).filePath(QStringLiteral("Icon.iconset")),
                                                 [](const QString &path) { return writeSet(path, "new"); }));
        QCOMPARE(entriesOf(folder), (QStringList{".tandrel-export-L1ving", ".tandrel-export-notes-of-mine", "Icon.iconset"}));
        ::close(fd);
    }

    void exportsIntoOneDestinationBothSucceed()
    {
        // Side by side, again and again: whichever commits last stands, and neither fails.
        const QString destination = m_dir.filePath(QStringLiteral("race/Icon.iconset"));
        for (int round = 0; round < 100; ++round) {
            std::atomic<int> ready{0};
            std::atomic<int> failures{0};
            const auto exportOnce = [&](const QByteArray &content) {
                QVExportFailure::Scope scope;
                QVStagedDestination staged(destination);
                if (!staged.isValid() || !writeSet(staged.stagingPath(), content)) {
                    ++failures;
                    return;
                }
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                if (!staged.commit())
                    ++failures;
            };
            std::thread first(exportOnce, QByteArray("first"));
            std::thread second(exportOnce, QByteArray("second"));
            first.join();
            second.join();
            QCOMPARE(failures.load(), 0);
            const QByteArray stands = readFile(QDir(destination).filePath(QStringLiteral("icon.png")));
            QVERIFY2(stands == "first" || stands == "second", stands.constData());
            QCOMPARE(entriesOf(destination), QStringList{"icon.png"});
            QCOMPARE(entriesOf(m_dir.filePath(QStringLiteral("race"))), QStringList{"Icon.iconset"});
        }
    }

    void filesIntoAFolderAllOrNothing()
    {
        const QString folder = m_dir.filePath(QStringLiteral("files"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("a.png")), "old a"));
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("mine.txt")), "mine"));
        const QStringList names{"a.png", "b.png"};
        // The second file fails: the first keeps its old content.
        QVERIFY(!QVStagedDestination::writeStagedFiles(folder, names, [](qsizetype i, const QString &path) {
            return i == 0 && writeFile(path, "new a");
        }));
        QCOMPARE(entriesOf(folder), (QStringList{"a.png", "mine.txt"}));
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("a.png"))), QByteArray("old a"));
        // Both written: both in place, the user's file kept.
        QVERIFY(QVStagedDestination::writeStagedFiles(folder, names, [](qsizetype i, const QString &path) {
            return writeFile(path, i == 0 ? "new a" : "new b");
        }));
        QCOMPARE(entriesOf(folder), (QStringList{"a.png", "b.png", "mine.txt"}));
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("a.png"))), QByteArray("new a"));
        // Into a folder that is not there yet: it appears whole, or not at all.
        const QString fresh = m_dir.filePath(QStringLiteral("fresh/files"));
        QVERIFY(!QVStagedDestination::writeStagedFiles(fresh, names, [](qsizetype i, const QString &path) {
            return i == 0 && writeFile(path, "a");
        }));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("fresh"))));
    }

    void reasonsInTheUsersWords_data()
    {
        QTest::addColumn<QString>("disk"); // "full", "read-only", or "" for a file in the way
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << "full" << "the disk is full";
        QTest::newRow("read-only disk") << "read-only" << "“%1” is on a read-only disk";
        QTest::newRow("a file in the way") << "" << "“%1” is not a folder";
    }
    void reasonsInTheUsersWords()
    {
        QFETCH(QString, disk);
        QFETCH(QString, reason);
        TinyDisk tiny(1024 * 1024);
        QString parent;
        if (disk.isEmpty()) {
            parent = m_dir.filePath(QStringLiteral("blocker"));
            QVERIFY(writeFile(parent, "a file"));
        } else {
            if (!tiny.isMounted())
                QSKIP(qPrintable(tiny.whyNot()));
            parent = tiny.path();
            QVERIFY(disk == QLatin1String("full") ? tiny.leaveFree(0) : tiny.makeReadOnly());
        }
        QVExportFailure::Scope scope;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot .*")));
        QVERIFY(!QVStagedDestination::writeStaged(QDir(parent).filePath(QStringLiteral("Icon.iconset")),
                                                  [](const QString &path) { return writeSet(path, QByteArray(64 * 1024, 'x')); }));
        QCOMPARE(scope.reason(), reason.contains(QLatin1String("%1")) ? reason.arg(parent) : reason);
        if (tiny.isMounted())
            QCOMPARE(tiny.contents(), QStringList());
    }

    void aSetWritesEachPictureOnceUnderEveryName()
    {
        // Two names for one picture (one of them a copy), the same pixels in another colour
        // space, a missing picture and a file whose folder is missing.
        QImage picture(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 4, y * 4, 128));
        picture.setColorSpace(QColorSpace::SRgb);
        QImage elsewhere = picture.copy();
        elsewhere.setColorSpace(QColorSpace::DisplayP3);
        const QString folder = m_dir.filePath(QStringLiteral("set"));
        QVERIFY(QVImageFileWriter::makeFolder(folder));
        const auto at = [&](const char *name) { return QDir(folder).filePath(QLatin1String(name)); };
        const QList<QVImageFileWriter::File> files{{picture, at("icon_16x16@2x.png")},
                                                   {picture.copy(), at("icon_32x32.png")},
                                                   {elsewhere, at("p3.png")},
                                                   {QImage(), at("none.png")},
                                                   {picture, at("missing/icon.png")}};
        QVExportFailure::Scope scope;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no image for .*none.png")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot .*missing")));
        QVERIFY(!QVImageFileWriter::writeAll(files, QVImageFileWriter::Format::PNG, QVImageFileWriter::Write::Scratch));
        QCOMPARE(entriesOf(folder), QStringList({"icon_16x16@2x.png", "icon_32x32.png", "p3.png"}));
        const QByteArray png = readFile(at("icon_32x32.png"));
        QCOMPARE(readFile(at("icon_16x16@2x.png")), png);
        QCOMPARE(QImage::fromData(png).convertToFormat(QImage::Format_ARGB32), picture);
        QCOMPARE(QImage::fromData(readFile(at("p3.png"))).colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    }

    void intendedPathLeavesTheStagingOut()
    {
        QCOMPARE(QVStagedDestination::intendedPath(QStringLiteral("/home/ann/.tandrel-export-a1B2c3/Icon.iconset/icon_16x16.png")),
                 QStringLiteral("/home/ann/Icon.iconset/icon_16x16.png"));
        QCOMPARE(QVStagedDestination::intendedPath(QStringLiteral("/home/ann/Icons")), QStringLiteral("/home/ann/Icons"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(tst_QVStagedDestination)
#include "tst_QVStagedDestination.moc"
