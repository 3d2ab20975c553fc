// The iOS exports through the plug-in: the exact file sets of the iPhone and iPad tables for the
// check boxes and the export type, PNG files without alpha at their rows' sizes and white where
// the source was transparent, the app icon set's Contents.json, the universal set without
// conflicting duplicates, the failure rules (nothing half-written, nothing announced) and the
// host program.

#include "MobileRendererFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>
#include <unistd.h>

using Export = QVMobileIconInterface::Export;
using Slot = QVMobileIconInterface::Slot;
using renderertest::contentsOf;
using renderertest::isOpaqueWhite;
using renderertest::pngColourType;
using renderertest::waitExport;

namespace {

const QMap<QString, int> kPixels{
    {"AppStoreIcon.png", 1024},     {"LargeIcon.png", 1024},        {"Icon@2x.png", 120},
    {"Icon@3x.png", 180},           {"IconSmall@2x.png", 58},       {"IconSmall-40@2x.png", 80},
    {"IconSmall@3x.png", 87},       {"IconSmall-40@3x.png", 120},   {"Icon-76.png", 76},
    {"Icon-76@2x.png", 152},        {"Icon-83.5@2x.png", 167},      {"IconSmall.png", 29},
    {"IconSmall-40.png", 40},       {"IconSmall-iPad@2x.png", 58},  {"IconSmall-40-iPad@2x.png", 80}};

// The store icon must stay first: mid(1) takes it off for the renamed LargeIcon.png row.
const QStringList kIPhoneAll{"AppStoreIcon.png",    "Icon@2x.png",     "Icon@3x.png",        "IconSmall@2x.png",
                             "IconSmall-40@2x.png", "IconSmall@3x.png", "IconSmall-40@3x.png"};
// The last four names of kIPhoneAll, which are what export type 2 writes with no box checked.
const QStringList kIPhoneMore{"IconSmall@2x.png", "IconSmall-40@2x.png", "IconSmall@3x.png", "IconSmall-40@3x.png"};
// The order counts: index 0 is the store icon, 1 to 3 the app icons, 4 to 7 the additional ones,
// and the tests cut it with mid(1) and mid(4). Three names also stand in kIPhoneAll, so the two
// families together make 7 + 8 - 3 = 12 files.
const QStringList kIPadAll{"AppStoreIcon.png", "Icon-76.png",      "Icon-76@2x.png",   "Icon-83.5@2x.png",
                           "IconSmall.png",    "IconSmall-40.png", "IconSmall@2x.png", "IconSmall-40@2x.png"};
const QStringList kIPadApp{"Icon-76.png", "Icon-76@2x.png", "Icon-83.5@2x.png"};

// Works on its own copy, so the order of the caller's list stays. As duplicates go too, comparing
// two sorted lists compares sets of names, and the joined iPhone and iPad lists shrink to their
// union.
QStringList sorted(QStringList names)
{
    names.sort();
    names.removeDuplicates();
    return names;
}

// Folders are listed too, so that one an export should not leave shows.
QStringList filesIn(const QString &folder)
{
    return renderertest::filesIn(folder, QDir::Files | QDir::Dirs);
}

} // namespace

// One renderer, started once from a 1024 pixel source, serves nearly all the tests. init() puts
// its settings back before each of them, each export gets a path of its own, and tests that export
// successfully end by emptying the notification inbox, so that a later test can count from zero.
class tst_QVMobileExports : public QObject {
    Q_OBJECT

    mobile::RecordingDelegate m_delegate;
    // Declared after the delegate it is started with, so it is destroyed before it.
    std::unique_ptr<QVMobileIconInterface> m_renderer;
    renderertest::NotificationInbox m_notifications;
    QTemporaryDir m_dir;
    // Never reset, so no two tests or data rows share a folder.
    int m_serial = 0;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Only names a folder and does not make it. A test can therefore check that a refused export
    // left no folder behind, and one that needs an existing folder calls mkpath itself.
    QString freshPath() { return path(QStringLiteral("export-%1").arg(++m_serial)); }

    // The value is the export's failure flag: false means it succeeded, true that it failed. An
    // empty optional equals neither, so comparing with optional(false) or optional(true) also
    // proves that a result came. Without a renderer argument the shared one exports.
    std::optional<bool> exportAt(Export kind, const QString &destination, QVMobileIconInterface *renderer = nullptr)
    {
        renderer = renderer ? renderer : m_renderer.get();
        return waitExport([&](auto done) { renderer->exportAt(kind, destination, done); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_renderer = mobile::startedRenderer(m_delegate, mobile::iconImage(1024));
        QVERIFY(m_renderer);
        // Opening may not succeed, which is why intoAnExistingFolder() asks isOpen() before it
        // insists on a notification.
        m_notifications.open();
    }

    // Qt Test runs this before every test function and every data row, so a setting changed by
    // one, such as the store box exportDialog() turns off, does not reach the next.
    void init()
    {
        // The check boxes as bits: 1 for the app icons, 2 for the store icon, 4 for the additional
        // icons. 7 is all three.
        m_renderer->setExportType(7);
        m_renderer->setMobileExportType(0);
        m_renderer->setCurrentEffectStatus(1);
    }

    // Boxes and type work together: with type 0 the boxes alone choose the files, while types 1
    // and 2 give files even with no box checked. An empty list of files stands for an export that
    // must fail.
    void fileSets_data()
    {
        QTest::addColumn<bool>("iPad");
        QTest::addColumn<uint>("boxes");
        QTest::addColumn<uint>("type");
        QTest::addColumn<int>("effect");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("iPhone, all boxes") << false << 7u << 0u << 1 << kIPhoneAll;
        QTest::newRow("iPad, all boxes") << true << 7u << 0u << 1 << kIPadAll;
        QTest::newRow("iPhone, no box, type 2") << false << 0u << 2u << 1 << kIPhoneMore;
        // Only in this row do the two 2x files carry the iPad names; with the boxes checked they
        // have the names the iPhone uses.
        QTest::newRow("iPad, no box, type 2")
            << true << 0u << 2u << 1
            << QStringList{"IconSmall.png", "IconSmall-40.png", "IconSmall-iPad@2x.png", "IconSmall-40-iPad@2x.png"};
        QTest::newRow("iPhone, no box") << false << 0u << 0u << 1 << QStringList();
        QTest::newRow("iPad, no box") << true << 0u << 0u << 1 << QStringList();
        QTest::newRow("iPhone, store only") << false << 2u << 0u << 1 << QStringList{"AppStoreIcon.png"};
        QTest::newRow("iPad, app only") << true << 1u << 0u << 1 << kIPadApp;
        // Type 1 gives the app and the additional icons but no store icon: 2 + 4 = 6 files.
        QTest::newRow("iPhone, no box, type 1") << false << 0u << 1u << 1
                                                << QStringList{"Icon@2x.png", "Icon@3x.png"} + kIPhoneMore;
        // Even with the store box checked type 1 leaves the store icon out: 3 app icons and the 4
        // names from index 4 on make 7.
        QTest::newRow("iPad, all boxes, type 1") << true << 7u << 1u << 1 << kIPadApp + kIPadAll.mid(4);
        // Another effect status renames the iPhone store icon; its rounded twin was never made,
        // so it is left out rather than written empty.
        QTest::newRow("iPhone, all boxes, effect 2")
            << false << 7u << 0u << 2 << QStringList{"LargeIcon.png"} + kIPhoneAll.mid(1);
        // The iPad store icon keeps its name, and its file is still written, under the other
        // effect status.
        QTest::newRow("iPad, all boxes, effect 2") << true << 7u << 0u << 2 << kIPadAll;
    }
    // Exports the same settings twice, first as loose files and then as an app icon set, and holds
    // both against the one expected list.
    void fileSets()
    {
        QFETCH(bool, iPad);
        QFETCH(uint, boxes);
        QFETCH(uint, type);
        QFETCH(int, effect);
        QFETCH(QStringList, files);
        m_renderer->setExportType(boxes);
        m_renderer->setMobileExportType(type);
        m_renderer->setCurrentEffectStatus(effect);

        const QString icons = freshPath();
        const auto result = exportAt(iPad ? Export::iPadIcons : Export::iPhoneIcons, icons);
        // An empty expected list turns into true, failure; any other list into false, success.
        QCOMPARE(result, std::optional<bool>(files.isEmpty()));
        if (files.isEmpty()) {
            // A refused export must not even make the destination folder.
            QVERIFY(!QFileInfo::exists(icons));
            return;
        }
        // Compares the whole listing, so an extra file fails as surely as a missing one.
        QCOMPARE(filesIn(icons), sorted(files));
        for (const QString &name : files) {
            const QString file = QDir(icons).filePath(name);
            // Colour type 2 in a PNG header is RGB without an alpha channel. Reading the header
            // matters because a loaded image could be opaque and still come from a file with
            // alpha.
            QCOMPARE(pngColourType(file), 2);
            QImage image(file);
            QCOMPARE(image.size(), QSize(kPixels[name], kPixels[name]));
            // The corner lies in the margin. Smaller files, such as IconSmall.png at 29 pixels,
            // are held to their size and colour type only.
            if (image.width() >= 76) // the source's transparent margin, now white
                QVERIFY2(isOpaqueWhite(image.pixelColor(0, 0)), qPrintable(name));
        }

        // The same files in the app icon set, each catalogued.
        const QString folder = freshPath();
        // The set goes into a folder AppIcon.appiconset inside the destination, not into the
        // destination itself.
        QCOMPARE(exportAt(iPad ? Export::iPadIconset : Export::iPhoneIconset, folder), std::optional<bool>(false));
        const QString iconset = QDir(folder).filePath(QStringLiteral("AppIcon.appiconset"));
        QCOMPARE(filesIn(iconset), sorted(files + QStringList{"Contents.json"}));
        const QJsonArray images = QJsonDocument::fromJson(contentsOf(QDir(iconset).filePath("Contents.json")))
                                      .object()
                                      .value("images")
                                      .toArray();
        // An entry without a file name would add an empty string here and so fail the comparison
        // below.
        QStringList catalogued;
        for (const QJsonValue &entry : images)
            catalogued << entry.toObject().value("filename").toString();
        QCOMPARE(sorted(catalogued), sorted(files));
        // One file stands for the rest: both kinds of export must write the same bytes.
        QCOMPARE(contentsOf(QDir(iconset).filePath(files.first())), contentsOf(QDir(icons).filePath(files.first())));
        // Drops what the two successful exports announced.
        m_notifications.take();
    }

    // Turns each catalogue entry into one line of text, so that idiom, size, scale and file name
    // are compared together and a wrong pairing shows.
    void universalIconset()
    {
        const QString folder = freshPath();
        QCOMPARE(exportAt(Export::UniversalIconset, folder), std::optional<bool>(false));
        const QString iconset = QDir(folder).filePath(QStringLiteral("AppIcon.appiconset"));
        const QJsonObject contents = QJsonDocument::fromJson(contentsOf(QDir(iconset).filePath("Contents.json"))).object();
        // toInt() gives 0 for a missing value, so this also proves that the info object is there.
        QCOMPARE(contents.value("info").toObject().value("version").toInt(), 1);
        QStringList entries;
        for (const QJsonValue &value : contents.value("images").toArray()) {
            const QJsonObject entry = value.toObject();
            const QString size = entry.value("size").toString();
            const QString scale = entry.value("scale").toString();
            const QString name = entry.value("filename").toString();
            entries << QStringList{entry.value("idiom").toString(), size, scale, name}.join(' ');
            // Every entry's file has its points times its scale in pixels.
            const double points = size.section('x', 0, 0).toDouble();
            // "83.5x83.5" at "2x" gives 83.5 * 2 = 167. The points are read as a double because an
            // integer would lose the half.
            const int pixels = int(points * scale.chopped(1).toInt());
            // A file that is missing or unreadable loads as a null image of size 0x0 and fails
            // here.
            QCOMPARE(QImage(QDir(iconset).filePath(name)).size(), QSize(pixels, pixels));
        }
        const QStringList expected{
            "ios-marketing 1024x1024 1x AppStoreIcon.png", "iphone 60x60 2x Icon@2x.png",
            "iphone 60x60 3x Icon@3x.png",                 "iphone 29x29 2x IconSmall@2x.png",
            "iphone 40x40 2x IconSmall-40@2x.png",         "iphone 29x29 3x IconSmall@3x.png",
            "iphone 40x40 3x IconSmall-40@3x.png",         "ipad 76x76 1x Icon-76.png",
            "ipad 76x76 2x Icon-76@2x.png",                "ipad 83.5x83.5 2x Icon-83.5@2x.png",
            "ipad 29x29 1x IconSmall.png",                 "ipad 40x40 1x IconSmall-40.png",
            "ipad 29x29 2x IconSmall@2x.png",              "ipad 40x40 2x IconSmall-40@2x.png"};
        QCOMPARE(sorted(entries), sorted(expected));
        QCOMPARE(filesIn(iconset), sorted(kIPhoneAll + kIPadAll + QStringList{"Contents.json"}));
        m_notifications.take();
    }

    void universalHasNoConflictingDuplicates_data()
    {
        QTest::addColumn<uint>("type");
        QTest::newRow("type 0") << 0u;
        QTest::newRow("type 1") << 1u;
        QTest::newRow("type 2") << 2u;
    }
    // Exports each family alone and then both together under the same settings, with all boxes
    // checked by init(). A name both families use is compared with both copies, which ties the
    // iPhone and iPad versions to the same bytes.
    void universalHasNoConflictingDuplicates()
    {
        QFETCH(uint, type);
        m_renderer->setMobileExportType(type);
        const QString iPhone = freshPath(), iPad = freshPath(), universal = freshPath();
        QCOMPARE(exportAt(Export::iPhoneIcons, iPhone), std::optional<bool>(false));
        QCOMPARE(exportAt(Export::iPadIcons, iPad), std::optional<bool>(false));
        QCOMPARE(exportAt(Export::UniversalIcons, universal), std::optional<bool>(false));
        // The union of both families, each file the same as in its family's own export.
        QCOMPARE(filesIn(universal), sorted(filesIn(iPhone) + filesIn(iPad)));
        for (const QString &name : filesIn(universal)) {
            const QByteArray bytes = contentsOf(QDir(universal).filePath(name));
            for (const QString &family : {iPhone, iPad})
                if (QFileInfo::exists(QDir(family).filePath(name)))
                    QVERIFY2(contentsOf(QDir(family).filePath(name)) == bytes, qPrintable(name));
        }
        // The store icon is the 1024 slot's export image, pixel for pixel, without alpha.
        if (type == 0) {
            const QImage slot = mobile::bitmap(m_renderer->prototype(Slot::Slot1024)->toolImageSize());
            QImage file(QDir(universal).filePath(QStringLiteral("AppStoreIcon.png")));
            // QImage calls images of different formats unequal, so both sides are brought to RGB32
            // first.
            QCOMPARE(file.convertToFormat(QImage::Format_RGB32), slot.convertToFormat(QImage::Format_RGB32));
        }
        m_notifications.take();
    }

    // The failing export must come first, while the old store icon is still there to be lost; the
    // good one then replaces it.
    void intoAnExistingFolder()
    {
        const QString folder = freshPath();
        QVERIFY(QDir().mkpath(folder));
        QFile mine(QDir(folder).filePath(QStringLiteral("mine.txt")));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
        mine.close();
        QFile old(QDir(folder).filePath(QStringLiteral("AppStoreIcon.png")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        // A renderer that never ran has no images: nothing is written, nothing is replaced.
        const auto idle = mobile::factory()->create(QStringLiteral("Universal"));
        // Must stand before the export. Qt Test also fails the test if the announced warning never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no image to write")));
        QCOMPARE(exportAt(Export::iPhoneIcons, folder, idle.get()), std::optional<bool>(true));
        // The listing must be exact, so no partly written file or helper folder may remain either.
        QCOMPARE(filesIn(folder), sorted({"AppStoreIcon.png", "mine.txt"}));
        QCOMPARE(contentsOf(old.fileName()), QByteArray("old"));
        // Counts from zero because the earlier tests emptied the inbox.
        QCOMPARE(m_notifications.take().size(), 0);

        // A good export replaces files of its names and leaves the others.
        QCOMPARE(exportAt(Export::iPhoneIcons, folder), std::optional<bool>(false));
        // The seven iPhone files and mine.txt; the old AppStoreIcon.png is one of the seven and is
        // not listed twice.
        QCOMPARE(filesIn(folder), sorted(kIPhoneAll + QStringList{"mine.txt"}));
        QCOMPARE(contentsOf(mine.fileName()), QByteArray("mine"));
        // The three bytes "old" are no PNG, so a colour type of 2 proves the file was replaced.
        QCOMPARE(pngColourType(old.fileName()), 2);
        // With a closed inbox nothing can arrive, so the single notification is required only when
        // it is open.
        if (m_notifications.isOpen())
            QCOMPARE(m_notifications.take().size(), 1);
    }

    // Collects several kinds of failure and looks at the inbox once at the end, so the one count
    // covers them all.
    void failuresAreNotAnnounced()
    {
        // The destination's parent is a file: no folder can be made there.
        QFile blocker(path(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(exportAt(Export::iPadIcons, path(QStringLiteral("blocker/icons"))), std::optional<bool>(true));
        QCOMPARE(exportAt(Export::UniversalIconset, path(QStringLiteral("blocker/set"))), std::optional<bool>(true));

        // A folder nobody may write to (root may write anywhere, so only for others).
        if (::geteuid() != 0) {
            const QString locked = freshPath();
            QVERIFY(QDir().mkpath(locked));
            // Without write permission nothing can be made in the folder, but it can still be
            // entered and listed.
            QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QCOMPARE(exportAt(Export::iPhoneIcons, locked), std::optional<bool>(true));
            QCOMPARE(exportAt(Export::iPhoneIconset, locked), std::optional<bool>(true));
            // Write permission comes back before the check, because a failing QCOMPARE leaves the
            // method at once.
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QCOMPARE(filesIn(locked), QStringList());
        }

        // No file type chosen: nothing written, nothing announced.
        m_renderer->setExportType(0);
        const QString none = freshPath();
        QCOMPARE(exportAt(Export::UniversalIconset, none), std::optional<bool>(true));
        QVERIFY(!QFileInfo::exists(none));
        QCOMPARE(m_notifications.take().size(), 0);
    }

    // Calls the workers directly instead of through exportAt(). They return true for success, the
    // opposite of the flag an export hands to its callback.
    void workers()
    {
        // The workers write on the calling thread, without alpha, at the size asked for.
        const QString folder = freshPath();
        // The folder does not exist yet; this call has to make it.
        QVERIFY(m_renderer->performIconForiPad_7(folder));
        QCOMPARE(filesIn(folder), sorted(kIPadAll));
        QImage half(50, 50, platform::kCanvasFormat);
        // A new QImage holds undefined pixels until it is filled.
        half.fill(Qt::transparent);
        // The size is cut, not rounded: 33.9 becomes 33. The square source also has to fill a
        // target that is not square.
        QVERIFY(m_renderer->createImageWithImageDestination(folder, QStringLiteral("x.png"), platform::Image(half),
                                                            QSizeF(33.9, 20)));
        const QImage written(QDir(folder).filePath(QStringLiteral("x.png")));
        QCOMPARE(written.size(), QSize(33, 20));
        QCOMPARE(pngColourType(QDir(folder).filePath(QStringLiteral("x.png"))), 2);
        QVERIFY(isOpaqueWhite(written.pixelColor(16, 10)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no image to write")));
        QVERIFY(!m_renderer->createImageWithImageDestination(folder, QStringLiteral("y.png"), platform::Image(),
                                                             QSizeF(33, 33)));
        // A null image must leave no file, not even an empty one.
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("y.png"))));
    }

    void exportDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    // The file dialog is modal, so a timer set beforehand answers it from inside its event loop.
    void exportDialog()
    {
        QFETCH(bool, accept);
        const QString target = freshPath();
        QVERIFY(QDir().mkpath(target));
        // Noted here and checked after the export, because QVERIFY inside the lambda would leave
        // only the lambda.
        bool sawBoxes = false;
        // Needs a named std::function because it schedules itself again. It holds this method's
        // locals by reference.
        std::function<void()> answer = [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                // The dialog is not up yet, so look again in 20 ms.
                QTimer::singleShot(20, answer);
                return;
            }
            // The accessory's check boxes are in the dialog, and they are what the export reads.
            auto *store = dialog->findChild<QCheckBox *>(QStringLiteral("exportStoreIconCheckBox"));
            // isVisibleTo() asks whether the box would show along with the dialog, whatever the
            // state of the window itself.
            sawBoxes = store && store->isVisibleTo(dialog);
            if (store)
                store->setChecked(false);
            dialog->setDirectory(target);
            // accept() is protected in QFileDialog but public in QDialog. The call through the
            // base pointer still reaches the file dialog's own override.
            QDialog *asked = dialog;
            accept ? asked->accept() : asked->reject();
        };
        QTimer::singleShot(0, answer);
        const auto result = waitExport([&](auto done) { m_renderer->makeiPadIconset(done); });
        QVERIFY(sawBoxes);
        // Cancelling counts as failure: accept false gives true.
        QCOMPARE(result, std::optional<bool>(!accept));
        const QString iconset = QDir(target).filePath(QStringLiteral("AppIcon.appiconset"));
        // The store box was turned off in the dialog, so the store icon is missing: seven icons
        // and Contents.json.
        if (accept)
            QCOMPARE(filesIn(iconset), sorted(kIPadAll.mid(1) + QStringList{"Contents.json"}));
        else
            QVERIFY(!QFileInfo::exists(iconset));
        // The dialog has handed the view back.
        QVERIFY(m_renderer->accessoryVC());
        // A view still parented to the dialog would be deleted with it.
        QVERIFY(!m_renderer->accessoryVC()->parent());
        // 7 without the store icon's 2 is 5. A cancelled dialog keeps the change too.
        QCOMPARE(m_renderer->exportType(), 5u);
        m_notifications.take();
    }

    // The output is relative to the --out folder and starts with the source's base name. The
    // counts follow from the lists above: 7 iPhone files, 8 iPad files and Contents.json for 9,
    // and 12 for the union.
    void renderHost_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("files");
        QTest::newRow("iphone") << "iphone" << "source-iphone" << 7;
        QTest::newRow("ipad-iconset") << "ipad-iconset" << "source-ipad-iconset/AppIcon.appiconset" << 9;
        QTest::newRow("universal") << "universal" << "source-universal" << 12;
    }
    // Runs the export in a process of its own and judges it by its exit code, its printed lines
    // and the files it leaves.
    void renderHost()
    {
        QFETCH(QString, kind);
        QFETCH(QString, output);
        QFETCH(int, files);
        const QString source = path(QStringLiteral("source.png"));
        if (!QFileInfo::exists(source))
            QVERIFY(mobile::iconImage(1024).save(source));
        const QString out = path(QStringLiteral("host-") + kind);
        QProcess host;
        QElapsedTimer clock;
        clock.start();
        host.start(renderertest::renderHostPath(),
                   {"--plugin", "QVMobileRenderer", "--image", source, "--export", kind, "--out", out});
        // Also false when the program could not be started at all.
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitCode(), 0);
        // The time is only printed; no limit is set on it.
        qInfo("render-host --export %s: %lld ms", qPrintable(kind), static_cast<long long>(clock.elapsed()));
        const QStringList lines =
            renderertest::outputLines(host);
        QCOMPARE(lines.size(), 13); // twelve deliveries, then the export
        // The first delivery is the 1024 slot, whose preview is 512 pixels wide at 1x.
        QCOMPARE(lines[0], QStringLiteral("1024 512x512"));
        QCOMPARE(lines.last(), QStringLiteral("exported ") + QDir(out).filePath(output));
        QCOMPARE(filesIn(QDir(out).filePath(output)).size(), files);
        m_notifications.take();
    }

    // Takes the delegate off before the renderer goes, so nothing can be delivered while it is
    // being destroyed.
    void cleanupTestCase()
    {
        m_renderer->setUniversalDelegate(nullptr);
        m_renderer.reset();
        m_notifications.close();
    }
};

// The tests need widgets, and so a QApplication. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_QVMobileExports)
#include "tst_QVMobileExports.moc"
