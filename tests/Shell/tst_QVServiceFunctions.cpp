// The completion-sound name by the stored setting and the device link's installation identity:
// made once, kept, and made again when what is stored could not stand in a protocol line.

#include "QVAppDelegate.h"
#include "QVServiceFunctions.h"
#include "QVUserDefaultsKeys.h"

#include "Defaults.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Checks two QVServiceFunctions calls against real settings files in a temporary directory.
// initTestCase() runs the application's initialize() once, then init() moves the settings to a new
// file before each test function and each data row, so nothing one case writes reaches the next.
// The sound cases write a number and compare the name returned; the UUID cases look at both the
// returned string and what the settings hold afterwards.
class tst_QVServiceFunctions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void defaultExportSound_data();
    void defaultExportSound();
    void uuidIsMadeOnceAndKept();
    void uuidReplacesWhatIsNoUUID_data();
    void uuidReplacesWhatIsNoUUID();

private:
    QTemporaryDir m_dir;
    int m_run = 0;
};

void tst_QVServiceFunctions::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVAppDelegate::initialize();
}

// QTest calls this once per data row too, so the counter gives run1.conf, run2.conf and so on, and
// no path repeats.
void tst_QVServiceFunctions::init()
{
    // A fresh installation for every test: an empty file with the registered values.
    platform::Defaults::setStorePathForTesting(m_dir.filePath(QStringLiteral("run%1.conf").arg(++m_run)));
}

void tst_QVServiceFunctions::defaultExportSound_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<QString>("name");
    // The invalid QVariant means that nothing is written, which leaves the registered value in
    // force; QVariant(0) is valid and does get written.
    QTest::newRow("registered") << QVariant() << QStringLiteral("Complete");
    QTest::newRow("0") << QVariant(0) << QString();
    QTest::newRow("1") << QVariant(1) << QStringLiteral("Complete");
    QTest::newRow("2") << QVariant(2) << QStringLiteral("Basso");
    QTest::newRow("9") << QVariant(9) << QStringLiteral("Morse");
    QTest::newRow("15") << QVariant(15) << QStringLiteral("Tink");
    // Names exist for 1 to 15; the numbers just outside, 16 and -1, must give a null string, as 0
    // does.
    QTest::newRow("16") << QVariant(16) << QString();
    QTest::newRow("-1") << QVariant(-1) << QString();
}

void tst_QVServiceFunctions::defaultExportSound()
{
    QFETCH(QVariant, setting);
    QFETCH(QString, name);
    if (setting.isValid())
        platform::Defaults::standard().setInteger(setting.toInt(), kQVSoundSettings);
    const QString sound = QVServiceFunctions::defaultExportSound();
    QCOMPARE(sound, name);
    // QString compares null and empty as equal, so the check above would let an empty string pass
    // for a null one.
    QCOMPARE(sound.isNull(), name.isNull());
}

void tst_QVServiceFunctions::uuidIsMadeOnceAndKept()
{
    platform::Defaults &defaults = platform::Defaults::standard();
    QCOMPARE(defaults.stringForKey(kQVTandrelUUID), QStringLiteral("0"));

    // The spy has to exist before the first call, so that its count covers the write that stores
    // the new identity.
    QSignalSpy writes(&defaults, &platform::Defaults::valueChanged);
    const QString first = QVServiceFunctions::UUID();
    // \z matches only at the very end, whereas $ would also accept a trailing newline.
    QVERIFY2(QRegularExpression(QStringLiteral("\\A[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\z"))
                 .match(first).hasMatch(), qPrintable(first));
    QCOMPARE(defaults.stringForKey(kQVTandrelUUID), first);
    QCOMPARE(writes.count(), 1);

    QCOMPARE(QVServiceFunctions::UUID(), first);
    QCOMPARE(writes.count(), 1);

    // Kept across launches: what the file holds is what comes back.
    QVERIFY(defaults.synchronize());
    // A second object on the same path has to read the file, so it cannot answer from the first
    // one's memory.
    platform::Defaults reread(defaults.storePath());
    QCOMPARE(reread.stringForKey(kQVTandrelUUID), first);
}

void tst_QVServiceFunctions::uuidReplacesWhatIsNoUUID_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("kept");
    QTest::newRow("made here") << QStringLiteral("0B6C6A4E-1F0D-4C54-9F5B-8D2A3E7C1A90") << true;
    // Kept exactly as stored: the comparison is case-sensitive, so converting to upper case would
    // fail.
    QTest::newRow("lower case") << QStringLiteral("0b6c6a4e-1f0d-4c54-9f5b-8d2a3e7c1a90") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("word") << QStringLiteral("hello") << false;
    QTest::newRow("braces") << QStringLiteral("{0B6C6A4E-1F0D-4C54-9F5B-8D2A3E7C1A90}") << false;
    QTest::newRow("line break") << QStringLiteral("0B6C6A4E-1F0D-4C54-9F5B-8D2A3E7C1A90\r\nBYE") << false;
    QTest::newRow("trailing newline") << QStringLiteral("0B6C6A4E-1F0D-4C54-9F5B-8D2A3E7C1A90\n") << false;
    // The last group has 11 digits instead of 12, making 35 characters.
    QTest::newRow("short group") << QStringLiteral("0B6C6A4E-1F0D-4C54-9F5B-8D2A3E7C1A9") << false;
}

void tst_QVServiceFunctions::uuidReplacesWhatIsNoUUID()
{
    QFETCH(QString, stored);
    QFETCH(bool, kept);
    platform::Defaults &defaults = platform::Defaults::standard();
    defaults.setString(stored, kQVTandrelUUID);

    const QString uuid = QVServiceFunctions::UUID();
    if (kept) {
        QCOMPARE(uuid, stored);
    } else {
        QVERIFY(uuid != stored);
        // 32 hex digits and 4 hyphens.
        QCOMPARE(uuid.size(), 36);
        QVERIFY(!uuid.contains(u'\n') && !uuid.contains(u'\r'));
        QCOMPARE(defaults.stringForKey(kQVTandrelUUID), uuid);
        // The replacement must itself pass as valid, or each call would make another.
        QCOMPARE(QVServiceFunctions::UUID(), uuid);
    }
}

QTEST_GUILESS_MAIN(tst_QVServiceFunctions)
#include "tst_QVServiceFunctions.moc"
