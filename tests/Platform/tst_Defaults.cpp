/*
 * Checks a settings store in which values from a file lie over defaults registered in memory:
 * lookup order, type conversion, change signals, damaged files and use from several threads. Most
 * cases build their own Defaults on a fresh path inside one temporary folder. The first case works
 * on the shared standard() object instead and depends on initTestCase() having redirected the
 * configuration folder before anything asks for that object.
 */
#include "Defaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

using platform::Defaults;

class tst_Defaults : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One counter serves all file names, as in case1, file2, copy3. No path is used twice, so no
    // case sees values left by another.
    int m_files = 0;

    // A fresh store per case, in a folder that does not exist yet.
    QString newPath() { return m_dir.filePath(QStringLiteral("case%1/Tandrel.conf").arg(++m_files)); }

    // Returns the path of a new file with exactly these bytes. It stops with qFatal() because
    // QVERIFY needs a function that returns void. The file is closed on return, before a Defaults
    // opens it.
    QString writeFile(const QByteArray &contents)
    {
        const QString path = m_dir.filePath(QStringLiteral("file%1.conf").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            qFatal("cannot write fixture");
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Has to come before the first standard() call; it also keeps the test away from the
        // settings of the user who runs it.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("xdg")).toUtf8());
    }

    // standard() first reached from several workers at once: one object, on the main thread,
    // over the user's file under XDG_CONFIG_HOME.
    void standardIsOneObjectOnTheMainThread()
    {
        // Each thread writes only its own element, and the main thread reads them after join(), so
        // the vector needs no lock.
        std::vector<Defaults *> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = &Defaults::standard(); });
        for (auto &t : threads)
            t.join();
        for (Defaults *d : seen)
            QCOMPARE(d, &Defaults::standard());
        // The object belongs to the main thread even if a worker was the first to ask for it.
        QCOMPARE(Defaults::standard().thread(), QCoreApplication::instance()->thread());
        QCOMPARE(Defaults::standard().storePath(),
                 m_dir.filePath(QStringLiteral("xdg/Tandrel/Tandrel.conf")));

        // Registered before the store path changes: the defaults must survive the switch to
        // another file.
        Defaults::standard().registerDefaults({{QStringLiteral("shared"), 3}});
        Defaults::setStorePathForTesting(newPath());
        QCOMPARE(Defaults::standard().integerForKey(QStringLiteral("shared")), 3);
        // Written on the next turns of the event loop, without asking.
        Defaults::standard().setBool(true, QStringLiteral("flag"));
        QTRY_VERIFY(QFile::exists(Defaults::standard().storePath()));
    }

    // Values written by one run, read by the next (a copy of the file, so Qt's in-process cache
    // of the parsed file cannot help): same value, same type.
    void roundTripThroughTheFile_data()
    {
        QTest::addColumn<QVariant>("value");
        // A column of its own, because some types change on the way: an int comes back as qint64
        // and a QStringList as QVariantList.
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bool") << QVariant(true) << QVariant(true);
        QTest::newRow("int") << QVariant(-7) << QVariant(qint64(-7));
        QTest::newRow("int64 max") << QVariant(std::numeric_limits<qint64>::max())
                                   << QVariant(std::numeric_limits<qint64>::max());
        // Must not come back as the integer 2, so the file has to keep the difference between 2
        // and 2.0.
        QTest::newRow("double whole") << QVariant(2.0) << QVariant(2.0);
        QTest::newRow("double") << QVariant(0.1) << QVariant(0.1);
        QTest::newRow("string") << QVariant(QStringLiteral("a, b = c")) << QVariant(QStringLiteral("a, b = c"));
        // QSettings marks encoded values with a leading @, so ordinary text that begins this way
        // must be kept apart from them.
        QTest::newRow("string @") << QVariant(QStringLiteral("@Variant(x)")) << QVariant(QStringLiteral("@Variant(x)"));
        // Read as a number this would turn into 42 and lose its zeros.
        QTest::newRow("string not canonical") << QVariant(QStringLiteral("0042")) << QVariant(QStringLiteral("0042"));
        QTest::newRow("empty list") << QVariant(QVariantList()) << QVariant(QVariantList());
        // A list of one must stay a list and not shrink to its only string.
        QTest::newRow("one-string list") << QVariant(QStringList{QStringLiteral("x")})
                                         << QVariant(QVariantList{QStringLiteral("x")});
        QTest::newRow("mixed list") << QVariant(QVariantList{1, QStringLiteral("two"), 3.0, false})
                                    << QVariant(QVariantList{qint64(1), QStringLiteral("two"), 3.0, false});
        const QVariantMap map{{QStringLiteral("n"), 1}, {QStringLiteral("l"), QVariantList{true}}};
        // The type check covers the map as a whole. Numbers inside it may come back as qint64,
        // since QVariant compares 1 as int and as qint64 as equal.
        QTest::newRow("map") << QVariant(map) << QVariant(map);
    }
    void roundTripThroughTheFile()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QString written = newPath();
        // A temporary, destroyed at the end of this statement. The value must be in the file by
        // then, because the file is copied next.
        Defaults(written).setObject(value, QStringLiteral("key"));
        const QString copy = m_dir.filePath(QStringLiteral("copy%1.conf").arg(++m_files));
        QVERIFY(QFile::copy(written, copy));

        const QVariant read = Defaults(copy).objectForKey(QStringLiteral("key"));
        // Compared separately because QVariant treats numbers of different types as equal: int -7
        // equals qint64 -7.
        QCOMPARE(read.typeId(), expected.typeId());
        QCOMPARE(read, expected);
    }

    // What a previous run or a hand edit left in the file, against what is registered.
    void fileContentsAgainstRegistration_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QVariant>("registered");
        // The last four columns are the results of the four getters for the same key, which do not
        // always agree on a value that fits badly.
        QTest::addColumn<QVariant>("object");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<QString>("string");

        const QVariant none;
        QTest::newRow("integer") << QByteArray("k=42") << none << QVariant(qint64(42)) << qint64(42) << true << "42";
        QTest::newRow("bool") << QByteArray("k=false") << none << QVariant(false) << qint64(0) << false << "false";
        // integerForKey() cuts 2.5 down to 2, and any number other than zero counts as true.
        QTest::newRow("double") << QByteArray("k=2.5") << none << QVariant(2.5) << qint64(2) << true << "2.5";
        QTest::newRow("text") << QByteArray("k=abc") << none << QVariant(QStringLiteral("abc")) << qint64(0) << false << "abc";
        // Text that is no number gives way to the registered 7, which also makes the boolean true.
        // Only stringForKey() still returns the stored text.
        QTest::newRow("text, int registered") << QByteArray("k=abc") << QVariant(7) << QVariant(7) << qint64(7) << true << "abc";
        QTest::newRow("text, bool registered") << QByteArray("k=maybe") << QVariant(true) << QVariant(true) << qint64(1) << true << "maybe";
        // The registered type decides what objectForKey() returns, here the string 5, while
        // integerForKey() still reads it as a number.
        QTest::newRow("number, string registered") << QByteArray("k=5") << QVariant(QStringLiteral("x"))
                                                   << QVariant(QStringLiteral("5")) << qint64(5) << true << "5";
        // With a bool registered, "yes" is understood as true. It is not a number, though, so
        // integerForKey() gives 0.
        QTest::newRow("yes, bool registered") << QByteArray("k=yes") << QVariant(false) << QVariant(true) << qint64(0) << true << "yes";
        // Here even stringForKey() falls back to the registered value, unlike in the rows with
        // plain text.
        QTest::newRow("garbage variant, int registered") << QByteArray("k=@Variant(\\0\\x1)") << QVariant(9)
                                                          << QVariant(9) << qint64(9) << true << "9";
        QTest::newRow("list, int registered") << QByteArray("k=1, 2") << QVariant(4) << QVariant(4) << qint64(4) << true << "4";
    }
    void fileContentsAgainstRegistration()
    {
        QFETCH(QByteArray, line);
        QFETCH(QVariant, registered);
        QFETCH(QVariant, object);
        QFETCH(qint64, integer);
        QFETCH(bool, boolean);
        QFETCH(QString, string);

        // In an INI file, QSettings treats the keys under [General] as keys without a group.
        Defaults defaults(writeFile("[General]\n" + line + "\n"));
        // An invalid QVariant in the table means that nothing is registered for the key.
        if (registered.isValid())
            defaults.registerDefaults({{QStringLiteral("k"), registered}});
        const QString k = QStringLiteral("k");
        QCOMPARE(defaults.objectForKey(k), object);
        QCOMPARE(defaults.integerForKey(k), integer);
        QCOMPARE(defaults.boolForKey(k), boolean);
        QCOMPARE(defaults.stringForKey(k), string);
    }

    void lookupOrderAndChangeSignals()
    {
        const QString path = newPath();
        Defaults defaults(path);
        QSignalSpy changed(&defaults, &Defaults::valueChanged);
        defaults.registerDefaults({{QStringLiteral("size"), 16}, {QStringLiteral("name"), QStringLiteral("icon")}});
        // Only size is replaced; name keeps its value from the first call.
        defaults.registerDefaults({{QStringLiteral("size"), 32}}); // merges, later wins
        QCOMPARE(defaults.objectForKey(QStringLiteral("size")), QVariant(32));
        QCOMPARE(defaults.stringForKey(QStringLiteral("name")), QStringLiteral("icon"));
        QVERIFY(!defaults.objectForKey(QStringLiteral("unknown")).isValid());
        QCOMPARE(defaults.integerForKey(QStringLiteral("unknown")), 0);
        QCOMPARE(defaults.dictionaryForKey(QStringLiteral("unknown")), QVariantMap());
        // Registering defaults and reading values announce nothing.
        QCOMPARE(changed.count(), 0);

        defaults.setInteger(64, QStringLiteral("size"));
        defaults.setString(QStringLiteral("mine"), QStringLiteral("name"));
        defaults.setDouble(0.5, QStringLiteral("scale"));
        QCOMPARE(defaults.integerForKey(QStringLiteral("size")), 64);
        QCOMPARE(defaults.doubleForKey(QStringLiteral("scale")), 0.5);
        QVERIFY(defaults.synchronize());
        // Reads the file directly, not through Defaults. If it cannot be opened the result is
        // empty, and the check for name=mine then fails.
        const auto onDisk = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Only values that were set belong in the file. "icon" is a registered default and must
        // not appear there.
        QVERIFY2(onDisk().contains("name=mine") && !onDisk().contains("icon"), onDisk().constData());
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("size"));

        // Removing the stored 64 uncovers the registered 32, not the earlier 16. This is the
        // fourth signal, after three from the setters.
        defaults.removeObjectForKey(QStringLiteral("size"));
        QCOMPARE(defaults.integerForKey(QStringLiteral("size")), 32);
        defaults.removeObjectForKey(QStringLiteral("size")); // not stored: no change to announce
        QCOMPARE(changed.count(), 4);

        defaults.setObject(QVariant(), QStringLiteral("scale")); // invalid removes
        QCOMPARE(defaults.doubleForKey(QStringLiteral("scale")), 0.0);
        QCOMPARE(changed.count(), 5);

        defaults.setBool(true, QStringLiteral("flag"));
        // Starts the count afresh, so only the removals are counted. size and scale are already
        // gone, which leaves name and flag.
        changed.clear();
        defaults.removePersistentDomain();
        QCOMPARE(changed.count(), 2); // name, flag
        QVERIFY(!defaults.objectForKey(QStringLiteral("flag")).isValid());
        // Only stored values are cleared; the registered default shows through again.
        QCOMPARE(defaults.stringForKey(QStringLiteral("name")), QStringLiteral("icon"));
        QVERIFY(defaults.synchronize());
        QVERIFY2(!onDisk().contains("name") && !onDisk().contains("flag"), onDisk().constData());
    }

    // The values in memory stay usable, and synchronize() reports the trouble.
    void unreadableStore_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<bool>("synchronized");
        QTest::newRow("empty") << QByteArray() << false << true;
        // The length is given explicitly because the first byte is zero, which would otherwise end
        // the string at once.
        QTest::newRow("binary") << QByteArray("\x00\xff\x01[\n=\n\x7f", 9) << false << false;
        QTest::newRow("folder") << QByteArray() << true << false;
    }
    void unreadableStore()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, isFolder);
        QFETCH(bool, synchronized);
        QString path = writeFile(contents);
        if (isFolder) {
            // A folder stands where the file should be, so the store can be neither read nor
            // written.
            path += QStringLiteral(".d");
            QVERIFY(QDir().mkpath(path));
        }
        Defaults defaults(path);
        defaults.registerDefaults({{QStringLiteral("size"), 16}, {QStringLiteral("on"), true}});
        // Registered defaults have to work whatever state the file is in.
        QCOMPARE(defaults.integerForKey(QStringLiteral("size")), 16);
        QCOMPARE(defaults.boolForKey(QStringLiteral("on")), true);
        defaults.setInteger(3, QStringLiteral("other"));
        // Either message will do, since a damaged file and a folder may fail at different steps.
        if (!synchronized)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write|could not be read")));
        QCOMPARE(defaults.synchronize(), synchronized);
        // A failed write must not drop the value from memory.
        QCOMPARE(defaults.integerForKey(QStringLiteral("other")), 3);
    }

    // Writers and readers on many threads: no torn values, every write lands.
    void concurrentAccess()
    {
        Defaults defaults(newPath());
        // No thread writes -1, so a reader that gets it has missed its own earlier write.
        defaults.registerDefaults({{QStringLiteral("shared"), -1}});
        constexpr int kThreads = 8;
        constexpr int kWrites = 40;
        // The workers only raise this flag; the QTest checks run on the main thread after join().
        std::atomic_bool bad = false;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Only one thread writes this key, so each read must return exactly the value just
                // written.
                const QString own = QStringLiteral("thread%1").arg(t);
                for (int i = 0; i < kWrites; ++i) {
                    defaults.setInteger(i, own);
                    defaults.setInteger(t, QStringLiteral("shared"));
                    if (defaults.integerForKey(own) != i)
                        bad = true;
                    // Any of the threads may have written last, so every value from 0 to 7 is
                    // acceptable.
                    const qint64 shared = defaults.integerForKey(QStringLiteral("shared"));
                    if (shared < 0 || shared >= kThreads)
                        bad = true;
                }
            });
        }
        for (auto &t : threads)
            t.join();
        QVERIFY(!bad);
        // Each thread's last write was 39. Another value would mean that a write was lost or came
        // out of order.
        for (int t = 0; t < kThreads; ++t)
            QCOMPARE(defaults.integerForKey(QStringLiteral("thread%1").arg(t)), kWrites - 1);
    }
};

QTEST_GUILESS_MAIN(tst_Defaults)
#include "tst_Defaults.moc"
