// The paired-device registry and its file: where it lives, the empty registry made on first use,
// additions (a second record of one device replaces the first), records it refuses, files it
// cannot read, clearAll, and a failed write.

#include "QVTouchDeviceManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The record goes to addDeviceToList as it stands. "ID" is the key the registry files it under,
// and "extra" is a number rather than text, so a later check can see that a field of another type
// survives the trip through the file.
QVariantMap device(const QString &identifier, const QString &name)
{
    return {{QStringLiteral("ID"), identifier}, {QStringLiteral("name"), name},
            {QStringLiteral("model"), QStringLiteral("iPhone")}, {QStringLiteral("version"), QStringLiteral("17.4")},
            {QStringLiteral("appVersion"), QStringLiteral("2.1")}, {QStringLiteral("extra"), 7}};
}

// A file that cannot be opened and text that is not JSON both give a null document, whose array()
// is empty. A caller's comparison then fails instead of crashing.
QJsonDocument readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

} // namespace

class tst_QVTouchDeviceManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void livesInTheApplicationsDataFolder();
    void firstUseMakesTheEmptyRegistry();
    void additionsAreWrittenWholeAndPretty();
    void recordsWithoutAnIdentifierAreRefused_data();
    void recordsWithoutAnIdentifierAreRefused();
    void unreadableFilesCountAsEmpty_data();
    void unreadableFilesCountAsEmpty();
    void clearAllDeletesTheFileOnly();
    void failedWriteKeepsTheListInMemory();

private:
    // Shared by every test and removed with the test object. Each test, and each data row that
    // writes, takes a path of its own in it, so no test finds the file of another.
    QTemporaryDir m_dir;
};

void tst_QVTouchDeviceManager::livesInTheApplicationsDataFolder()
{
    // Never the user's Documents: a file of theirs named "Devices" is no business of ours.
    QVTouchDeviceManager registry;
    QCOMPARE(registry.filePath(),
             QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Devices")));
    // The slash keeps a sibling folder whose name merely starts with the same letters from
    // counting as inside Documents.
    QVERIFY(!registry.filePath().startsWith(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                            + QLatin1Char('/')));
    QCOMPARE(QVTouchDeviceManager::sharedManager().filePath(), registry.filePath());
}

void tst_QVTouchDeviceManager::firstUseMakesTheEmptyRegistry()
{
    // The folder "first" does not exist yet, so the registry has to make it along with the file.
    const QString path = m_dir.filePath(QStringLiteral("first/Devices"));
    QVTouchDeviceManager registry(path);
    // Constructing the registry must leave the disk alone; the file appears only with the first
    // deviceList().
    QVERIFY(!QFile::exists(path));
    // The empty registry is a list holding one empty map, not an empty list. The file mirrors it
    // as an array with one empty object.
    QCOMPARE(registry.deviceList(), QVariantList{QVariantMap()});
    QVERIFY(QFile::exists(path));
    QCOMPARE(readJson(path).array(), QJsonArray{QJsonObject()});
    QVERIFY(!registry.isPaired(QStringLiteral("any")));
    // An empty identifier must count as not paired, even though the lookup runs on an empty map.
    QVERIFY(!registry.isPaired(QString()));
}

void tst_QVTouchDeviceManager::additionsAreWrittenWholeAndPretty()
{
    const QString path = m_dir.filePath(QStringLiteral("add/Devices"));
    QVTouchDeviceManager registry(path);
    QVERIFY(registry.addDeviceToList(device(QStringLiteral("A"), QStringLiteral("Phone A"))));
    QVERIFY(registry.addDeviceToList(device(QStringLiteral("B"), QStringLiteral("Phone B"))));
    // Same identifier as the first record but another name. Three additions therefore leave two
    // devices, and "Phone A again" is the name that has to be found in the file.
    QVERIFY(registry.addDeviceToList(device(QStringLiteral("A"), QStringLiteral("Phone A again"))));
    QVERIFY(registry.isPaired(QStringLiteral("A")));
    QVERIFY(registry.isPaired(QStringLiteral("B")));
    QCOMPARE(registry.pairedDevices().size(), 2);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Four spaces after a line feed are the indented form of QJsonDocument; the compact form has
    // no line breaks at all.
    QVERIFY2(text.contains("\n    "), "not pretty-printed");
    const QJsonArray array = QJsonDocument::fromJson(text).array();
    // Still one element after three additions: all devices share the one object in the array,
    // keyed by identifier, rather than getting an element each.
    QCOMPARE(array.size(), 1);
    const QJsonObject map = array.first().toObject();
    // QJsonObject returns its keys sorted, so this comparison does not depend on the order of the
    // additions.
    QCOMPARE(map.keys(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(map.value(QStringLiteral("A")).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Phone A again"));
    // Stored as it came, keys of its own included.
    QCOMPARE(map.value(QStringLiteral("B")).toObject().value(QStringLiteral("extra")).toInt(), 7);
    // Nothing is left of the temporary file the write went through.
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("add"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Devices")});

    // Another registry on the same file reads what was written.
    QVTouchDeviceManager again(path);
    QVERIFY(again.isPaired(QStringLiteral("A")));
    QCOMPARE(again.pairedDevices().size(), 2);
}

void tst_QVTouchDeviceManager::recordsWithoutAnIdentifierAreRefused_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::newRow("no ID") << QVariantMap{{QStringLiteral("name"), QStringLiteral("x")}};
    QTest::newRow("empty ID") << QVariantMap{{QStringLiteral("ID"), QString()}};
    // QVariant would turn 12 into the text "12", so the refusal has to look at the type of the
    // value and not only at its converted text.
    QTest::newRow("ID not a text") << QVariantMap{{QStringLiteral("ID"), 12}};
}

void tst_QVTouchDeviceManager::recordsWithoutAnIdentifierAreRefused()
{
    QFETCH(QVariantMap, record);
    QVTouchDeviceManager registry(m_dir.filePath(QStringLiteral("refused/%1").arg(QTest::currentDataTag())));
    QVERIFY(!registry.addDeviceToList(record));
    // A refused record must leave no trace: the list is the same single empty map a new registry
    // gives.
    QCOMPARE(registry.deviceList(), QVariantList{QVariantMap()});
}

void tst_QVTouchDeviceManager::unreadableFilesCountAsEmpty_data()
{
    // The rows fail at different depths: text that does not parse, JSON that is no array, an array
    // with no element, and an array whose first element is no object.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{{{");
    QTest::newRow("a number") << QByteArray("5");
    // Valid JSON that even names "A", but without the array around it. The test asks for "A"
    // afterwards, so reading the bare object would show.
    QTest::newRow("an object") << QByteArray("{\"A\": {}}");
    QTest::newRow("an empty array") << QByteArray("[]");
    QTest::newRow("an array of a text") << QByteArray("[\"A\"]");
    QTest::newRow("empty file") << QByteArray();
}

void tst_QVTouchDeviceManager::unreadableFilesCountAsEmpty()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(QStringLiteral("bad-%1").arg(QLatin1String(QTest::currentDataTag())));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the bytes to disk before the registry opens the same path.
    file.close();
    QVTouchDeviceManager registry(path);
    QCOMPARE(registry.deviceList(), QVariantList{QVariantMap()});
    QVERIFY(!registry.isPaired(QStringLiteral("A")));
    // An addition starts from an empty map.
    QVERIFY(registry.addDeviceToList(device(QStringLiteral("C"), QStringLiteral("Phone C"))));
    // The addition replaces the bad content as a whole. In the row "an object", for instance, "A"
    // is gone and only "C" remains.
    QCOMPARE(readJson(path).array().first().toObject().keys(), QStringList{QStringLiteral("C")});
}

void tst_QVTouchDeviceManager::clearAllDeletesTheFileOnly()
{
    const QString path = m_dir.filePath(QStringLiteral("clear/Devices"));
    QVTouchDeviceManager registry(path);
    registry.clearAll();  // no file: nothing to report
    QVERIFY(registry.addDeviceToList(device(QStringLiteral("A"), QStringLiteral("Phone A"))));
    registry.clearAll();
    QVERIFY(!QFile::exists(path));
    // The list in memory stays until the process ends.
    QVERIFY(registry.isPaired(QStringLiteral("A")));
    // A new run starts empty.
    QVTouchDeviceManager nextRun(path);
    QVERIFY(!nextRun.isPaired(QStringLiteral("A")));
}

void tst_QVTouchDeviceManager::failedWriteKeepsTheListInMemory()
{
    const QString folder = m_dir.filePath(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    QVTouchDeviceManager registry(folder + QStringLiteral("/Devices"));
    // Loads the list into memory and makes the file while the folder is still usable, so what
    // follows tests the write alone.
    QCOMPARE(registry.deviceList(), QVariantList{QVariantMap()});
    // A file in place of the folder makes every write fail, for root too.
    QVERIFY(QFile::remove(folder + QStringLiteral("/Devices")));
    QVERIFY(QDir(folder).removeRecursively());
    // With a plain file named "readonly", the path "readonly/Devices" has no folder to be created
    // in.
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!registry.addDeviceToList(device(QStringLiteral("A"), QStringLiteral("Phone A"))));
    // The failed addition returned false, yet the record was taken into the list before the write,
    // so the device counts as paired for the rest of the process.
    QVERIFY(registry.isPaired(QStringLiteral("A")));
    QVERIFY(!registry.save());
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_QVTouchDeviceManager)
#include "tst_QVTouchDeviceManager.moc"
