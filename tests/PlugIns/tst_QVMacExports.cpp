// The macOS exports through the plug-in: the file names, sizes and formats each writer fixes,
// the icns file read back by Qt's reader and by libicns, the app icon set, folder icons, the
// failure rules (nothing half-written, nothing announced), the export notification, and the
// host program.

#include "CGImageFunctions.h"
#include "DesktopRendererFixture.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

using Slot = QVMacIconsInterface::Slot;
using Format = QVMacIconsInterface::ImageSetFormat;
using renderertest::filesIn;
using renderertest::waitExport;

namespace {

// Paired by index with kIconsetPixels: each point size comes first plain, then as "@2x" with twice
// the pixels. An entry added, dropped or moved here needs the same change there, because
// iconsetFiles walks both lists with one index.
const QStringList kIconsetNames{
    "icon_16x16.png", "icon_16x16@2x.png", "icon_32x32.png", "icon_32x32@2x.png",
    "icon_128x128.png", "icon_128x128@2x.png", "icon_256x256.png", "icon_256x256@2x.png",
    "icon_512x512.png", "icon_512x512@2x.png"};
const QList<int> kIconsetPixels{16, 32, 32, 64, 128, 256, 256, 512, 512, 1024};

// Takes its list by value, so the constants and the index-paired lists of the callers keep their
// own order. It is used where a list is compared with what filesIn() finds in a folder.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// What a JPEG file's frame and application segments say: each component's sampling factors
// (0x11 is full resolution), the JFIF density in dots per inch, and the ICC profile's bytes
// (empty when there is none).
struct JpegFacts {
    // One value per component in frame order, horizontal factor in the high four bits and vertical
    // in the low four. Halved chroma (4:2:0) would typically read 0x22, 0x11, 0x11.
    QList<int> sampling;
    // Stays 0 without a JFIF segment, or when its density is not given per inch.
    int dotsPerInch = 0;
    QByteArray icc;
};
// Walks the segments from the start of the file up to the frame header. A file that can't be
// opened gives the default facts, whose empty sampling list then fails the caller's comparison.
JpegFacts jpegFacts(const QString &path)
{
    QFile file(path);
    JpegFacts facts;
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray data = file.readAll();
    // Reads past the end give 0, so a truncated file ends the walk instead of indexing outside the
    // data.
    const auto byte = [&](qsizetype at) { return at < data.size() ? int(uchar(data[at])) : 0; };
    // Starts at 2, behind the two-byte start-of-image marker. A segment opens with 0xFF, its
    // marker and a two-byte length, so four bytes must be there; the walk stops at the first place
    // without 0xFF.
    for (qsizetype at = 2; at + 4 <= data.size() && byte(at) == 0xFF;) {
        const int marker = byte(at + 1);
        // Big-endian, and it counts its own two bytes but not the marker's. A length of 00 10 is
        // 16, so the next segment begins 18 bytes after this one.
        const int length = byte(at + 2) << 8 | byte(at + 3);
        const qsizetype body = at + 4;
        // The identifier is five bytes because its terminating zero belongs to it. Two version
        // bytes follow, then the unit at 7, where 1 means dots per inch, and the horizontal
        // density at 8: 00 48 gives 72.
        if (marker == 0xE0 && data.mid(body, 5) == QByteArray("JFIF", 5) && byte(body + 7) == 1)
            facts.dotsPerInch = byte(body + 8) << 8 | byte(body + 9);
        // A profile can be split over several segments, so the pieces are appended in file order.
        // Each has 14 bytes before its data: the 12-byte identifier with its zero, a sequence
        // number and a count. The 2 taken off the length are the length field itself.
        if (marker == 0xE2 && data.mid(body, 12) == QByteArray("ICC_PROFILE", 12))
            facts.icc += data.mid(body + 14, length - 2 - 14);
        // The baseline, extended and progressive frame headers. Precision, height and width fill
        // the first five bytes of the body, the component count is at 5, and three bytes per
        // component follow: id, sampling, quantisation table. Component 1 therefore has its
        // sampling at 6 + 3 + 1 = 10.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            for (int c = 0; c < byte(body + 5); ++c)
                facts.sampling << byte(body + 6 + 3 * c + 1);
            // Application segments are only picked up when they come before the frame header.
            // Going on would lead into the compressed scan data, which isn't made of segments with
            // lengths.
            break;
        }
        at += 2 + length;
    }
    return facts;
}

// The TIFF compression tag (259) of the first image directory; 0 when absent or unreadable.
int tiffCompression(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // At most the first MiB is looked at; a directory that lies further in counts as absent and
    // gives 0.
    const QByteArray data = file.read(1 << 20);
    // The header is eight bytes: byte order, the number 42 and the offset of the first directory.
    // This check is what allows u32(4) below.
    if (data.size() < 8)
        return 0;
    // "II" marks little-endian numbers; anything else is read as big-endian.
    const bool little = data.startsWith("II");
    // Neither this nor u32 checks bounds, so each use needs a size check before it.
    const auto u16 = [&](qsizetype at) -> quint32 {
        const auto b = reinterpret_cast<const uchar *>(data.constData() + at);
        return little ? quint32(b[0] | b[1] << 8) : quint32(b[0] << 8 | b[1]);
    };
    const auto u32 = [&](qsizetype at) -> quint32 { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    const quint32 ifd = u32(4);
    // The directory's two-byte entry count has to lie inside the data before it is read.
    if (ifd + 2 > quint32(data.size()))
        return 0;
    const quint32 entries = u16(ifd);
    // Entries are 12 bytes each, and the condition wants the whole entry inside the data, so a
    // count larger than the file can hold ends the loop early.
    for (quint32 i = 0; i < entries && ifd + 2 + 12 * (i + 1) <= quint32(data.size()); ++i) {
        const qsizetype entry = ifd + 2 + 12 * i;
        // An entry holds tag (2 bytes), type (2), count (4) and value (4). A 16-bit value sits at
        // the front of the value field in both byte orders, so reading two bytes at offset 8 is
        // right for either.
        if (u16(entry) == 259)
            return int(u16(entry + 8));
    }
    return 0;
}

} // namespace

// All tests share one started renderer, one temporary folder and one notification inbox. Each test
// therefore uses file names of its own, and a test that exports empties the inbox, so that its
// announcements aren't counted by a later one.
class tst_QVMacExports : public QObject {
    Q_OBJECT

    fixture::RecordingDelegate m_delegate;
    // Declared after m_delegate, so it is destroyed before the delegate it reports to.
    std::unique_ptr<QVMacIconsInterface> m_renderer;
    renderertest::NotificationInbox m_notifications;
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;

    // Only builds the name; nothing is created on disk.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Sets the mask code and waits for its pass to complete.
    bool setMask(int code)
    {
        // Cleared first, because the wait below looks for exactly one completion: one left over
        // from an earlier pass would end it too soon or push the count past 1.
        m_delegate.calls.clear();
        m_renderer->prepareIconWithRadius(code);
        // Spins the event loop for at most ten seconds; a pass that doesn't complete gives false,
        // which the callers' QVERIFY turns into a failure.
        const bool done = QTest::qWaitFor(
            [&] { return m_delegate.count(QVMacIconsDelegate::Method::maskGenerateDidComplete) == 1; }, 10000);
        m_delegate.calls.clear();
        return done;
    }

private Q_SLOTS:
    // Every test starts from the plain images.
    void init() { QVERIFY(setMask(0)); }

    // Qt Test runs this before the first init(), whatever the order of declaration, so setMask()
    // finds a renderer. A failure here keeps the tests from running at all.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_renderer = fixture::startedRenderer(m_delegate, fixture::iconImage(1024));
        QVERIFY(m_renderer);
        // Masks and exports work on the slots' images, so no test begins before the status covers
        // every slot.
        QTRY_COMPARE(m_renderer->iconsPrepareStatus(), QVMacIconsInterface::kAllSlotsStatus);

        // Tests ask isOpen() before they count announcements, so the file checks still run where
        // the inbox could not be opened.
        m_notifications.open();
    }

    void iconsetFiles_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("plain") << 0;
        QTest::newRow("mask 25") << 25;
    }
    void iconsetFiles()
    {
        QFETCH(int, mask);
        // init() has already set mask 0, so the plain row asks for the same code twice: a repeated
        // code must still report its completion.
        QVERIFY(setMask(mask));
        // Named after the mask, so the second row doesn't find the first row's files.
        const QString folder = path(QStringLiteral("iconset-%1").arg(mask));
        QVERIFY(m_renderer->performIconset(folder)); // the folder is made
        // Compares the whole listing, so an extra file fails as well as a missing one.
        QCOMPARE(filesIn(folder), sorted(kIconsetNames));
        for (int i = 0; i < kIconsetNames.size(); ++i) {
            const QImage file(QDir(folder).filePath(kIconsetNames[i]));
            QCOMPARE(file.size(), QSize(kIconsetPixels[i], kIconsetPixels[i]));
        }
        // The largest file is the 1024 slot's export image (or its masked twin), pixel for pixel.
        const auto p1024 = m_renderer->prototype(Slot::Slot1024);
        // With a mask set, the export has to take the rounded image instead of the plain one.
        const QImage written = fixture::bitmap(mask ? p1024->toolMacImageSizeWithRound() : p1024->toolImageSize());
        QImage file = QImage(QDir(folder).filePath(QStringLiteral("icon_512x512@2x.png")))
                          .convertToFormat(platform::kCanvasFormat);
        file.setDevicePixelRatio(1); // Qt's reader takes "@2x" for a ratio
        // Both sides are brought to one format first, since images of different formats don't
        // compare equal even when they look the same.
        QCOMPARE(file, written.convertToFormat(platform::kCanvasFormat));
        QCOMPARE(file.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(file.pixelColor(100, 512).alpha(), mask ? 255 : 255);
        if (mask) {
            // A masked corner: the body colour is cut away there.
            const QImage plain = fixture::bitmap(p1024->toolImageSize());
            // Shows that the picture itself is opaque at (60, 60), so the transparency found in
            // the file can only come from the mask.
            QCOMPARE(plain.pixelColor(60, 60).alpha(), 255);
            QCOMPARE(file.pixelColor(60, 60).alpha(), 0);
        }
    }

    void imageSets_data()
    {
        QTest::addColumn<int>("format");
        // Names the folder and the files; the JPEG set uses "jpg", not "jpeg".
        QTest::addColumn<QString>("ext");
        QTest::newRow("jpeg") << int(Format::JPEG) << "jpg";
        QTest::newRow("png") << int(Format::PNG) << "png";
        QTest::newRow("tiff") << int(Format::TIFF) << "tiff";
    }
    void imageSets()
    {
        QFETCH(int, format);
        QFETCH(QString, ext);
        // Missing parents are made.
        const QString folder = path(QStringLiteral("sets/%1/deeper").arg(ext));
        // Each format has its own method, and all three return true on success.
        const bool ok = format == int(Format::JPEG)  ? m_renderer->prepareJPG(folder)
                        : format == int(Format::PNG) ? m_renderer->preparePNG(folder)
                                                     : m_renderer->prepareTIFF(folder);
        QVERIFY(ok);
        QStringList expected;
        // These names have a capital X, unlike the iconset's, and the largest is called 1024X1024
        // rather than 512X512@2x. The order matches the pixel list below, so the comparison sorts
        // a copy.
        for (const char *stem : {"icon_1024X1024", "icon_256X256@2x", "icon_128X128@2x", "icon_32X32@2x",
                                    "icon_16X16@2x", "icon_512X512", "icon_256X256", "icon_128X128", "icon_32X32",
                                    "icon_16X16"})
            expected << QLatin1String(stem) + QLatin1Char('.') + ext;
        QCOMPARE(filesIn(folder), sorted(expected));
        // By index with the names above: entry 3 is icon_32X32@2x, so 64, and entry 5 is the plain
        // icon_512X512, so 512.
        const QList<int> pixels{1024, 512, 256, 64, 32, 512, 256, 128, 32, 16};
        for (int i = 0; i < expected.size(); ++i) {
            const QImage image(QDir(folder).filePath(expected[i]));
            QCOMPARE(image.size(), QSize(pixels[i], pixels[i]));
            // Qt gives the density in whole dots per metre. 72 dpi is stored as about 2835, and
            // 2835 * 0.0254 = 72.009, hence the rounding. The "@2x" files are held to 72 as well.
            QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 72);
        }
        const QImage large(QDir(folder).filePath(expected[0]));
        if (format == int(Format::JPEG)) {
            const QColor corner = large.pixelColor(0, 0); // transparent in the icon: white here
            // JPEG is lossy, so near white is accepted instead of exactly 255.
            QVERIFY(corner.red() > 250 && corner.green() > 250 && corner.blue() > 250);
        } else {
            QCOMPARE(large.pixelColor(0, 0).alpha(), 0);
        }
        if (format == int(Format::TIFF)) {
            for (const QString &name : expected)
                QCOMPARE(tiffCompression(QDir(folder).filePath(name)), 5); // LZW
        }
        if (format == int(Format::JPEG)) {
            // Every colour sample kept (4:4:4), 72 dpi, and the images' own profile.
            for (const QString &name : expected) {
                // Read from the file's own bytes, because a decoded QImage no longer tells how the
                // colour was sampled.
                const JpegFacts facts = jpegFacts(QDir(folder).filePath(name));
                QCOMPARE(facts.sampling, (QList<int>{0x11, 0x11, 0x11}));
                QCOMPARE(facts.dotsPerInch, 72);
                // A file without a profile leaves the bytes empty, which doesn't parse as a valid
                // colour space.
                QVERIFY(QColorSpace::fromIccProfile(facts.icc).isValid());
            }
            QCOMPARE(large.colorSpace(), QColorSpace(QColorSpace::SRgb));
        }
    }

    void icnsReadBack()
    {
        const QString icns = path(QStringLiteral("Icon.icns"));
        // The completion's flag means failure, so false is success. An optional without a value
        // would compare unequal too.
        QCOMPARE(waitExport([&](auto done) { m_renderer->makeICNSAt(icns, done); }), std::optional<bool>(false));
        QVERIFY(QFileInfo(icns).isFile());
        // Nothing left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".tandrel-export-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());

        QImageReader reader(icns, "icns");
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
        // Ten images but seven different sides, as 32, 256 and 512 each come twice; that is why
        // the sides are gathered in a set.
        QCOMPARE(reader.imageCount(), 10);
        QSet<int> sides;
        for (int i = 0; i < reader.imageCount(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QVERIFY(!image.isNull());
            QCOMPARE(image.width(), image.height());
            sides << image.width();
        }
        QCOMPARE(sides, (QSet<int>{16, 32, 64, 128, 256, 512, 1024}));

        const QString icns2png = QStandardPaths::findExecutable(QStringLiteral("icns2png"));
        if (icns2png.isEmpty())
            QSKIP("icns2png (icnsutils) is not installed");
        QProcess list;
        list.start(icns2png, {QStringLiteral("-l"), icns});
        QVERIFY(list.waitForFinished(10000));
        const QString out = QString::fromUtf8(list.readAllStandardOutput());
        QVERIFY2(out.contains(QLatin1String("10 elements total")), qPrintable(out));
        // Every chunk type once; libicns names the sizes of the types it knows.
        for (const char *type : {"icp4", "icp5", "ic07", "ic08", "ic09", "ic10", "ic11", "ic12", "ic13", "ic14"})
            QVERIFY2(out.count(QStringLiteral("'%1'").arg(QLatin1String(type))) == 1, type);
        QVERIFY(out.contains(QLatin1String("'ic08' 256x256")));
        QVERIFY(out.contains(QLatin1String("'ic09' 512x512")));
        QVERIFY(out.contains(QLatin1String("'ic10' 1024x1024")));

        // Taken before isOpen() is asked, so the inbox is emptied in either case. One export makes
        // one announcement.
        const auto notes = m_notifications.take();
        if (m_notifications.isOpen()) {
            QCOMPARE(notes.size(), 1);
            QCOMPARE(notes[0].summary, QStringLiteral("Export Successful"));
            QCOMPARE(notes[0].body, QStringLiteral("Exporting was successful"));
            QVERIFY(notes[0].actions.contains(QStringLiteral("Show")));
        }
    }

    void iconsetAndAppIconset()
    {
        const QString iconset = path(QStringLiteral("Export.iconset"));
        QCOMPARE(waitExport([&](auto done) { m_renderer->makeIconsetAt(iconset, done); }), std::optional<bool>(false));
        QCOMPARE(filesIn(iconset), sorted(kIconsetNames));

        const QString parent = path(QStringLiteral("xcode"));
        // The caller names only the parent, which doesn't exist yet; the set's own folder name is
        // fixed by the writer.
        QCOMPARE(waitExport([&](auto done) { m_renderer->makeAppIconsetIn(parent, done); }), std::optional<bool>(false));
        const QString set = QDir(parent).filePath(QStringLiteral("AppIcon.appiconset"));
        QCOMPARE(filesIn(set), sorted(kIconsetNames + QStringList{QStringLiteral("Contents.json")}));
        QFile contents(QDir(set).filePath(QStringLiteral("Contents.json")));
        QVERIFY(contents.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(contents.readAll()).object();
        QCOMPARE(json[QStringLiteral("info")].toObject()[QStringLiteral("version")].toInt(), 1);
        const QJsonArray images = json[QStringLiteral("images")].toArray();
        QCOMPARE(images.size(), 10);
        for (const QJsonValue &value : images) {
            const QJsonObject entry = value.toObject();
            QCOMPARE(entry[QStringLiteral("idiom")].toString(), QStringLiteral("mac"));
            // The size is text such as "32x32" and the scale such as "2x": 32 points times 2 must
            // be the 64 pixels of the file the entry names.
            const int points = entry[QStringLiteral("size")].toString().section(QLatin1Char('x'), 0, 0).toInt();
            const int scale = entry[QStringLiteral("scale")].toString().left(1).toInt();
            const QImage file(QDir(set).filePath(entry[QStringLiteral("filename")].toString()));
            QCOMPARE(file.width(), points * scale);
        }
        // Two exports ran in this test, the iconset and the app icon set, so two announcements are
        // expected.
        const auto notes = m_notifications.take();
        if (m_notifications.isOpen())
            QCOMPARE(notes.size(), 2);
    }

    void existingTargetIsReplaced()
    {
        const QString iconset = path(QStringLiteral("Replace.iconset"));
        QVERIFY(QDir().mkpath(iconset));
        // A file the export doesn't write itself: it would survive if the new files were merely
        // written into the old folder, and the exact listing below would then fail.
        QFile stale(QDir(iconset).filePath(QStringLiteral("stale.txt")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QCOMPARE(waitExport([&](auto done) { m_renderer->makeIconsetAt(iconset, done); }), std::optional<bool>(false));
        QCOMPARE(filesIn(iconset), sorted(kIconsetNames));
        m_notifications.take();
    }

    void failedExportsAreNotAnnounced()
    {
        m_notifications.take(); // what earlier exports announced late is not this test's
        // The destination's parent is a file: no folder can be made there.
        QFile blocker(path(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The completion still arrives when the export fails, with true as its flag.
        QCOMPARE(waitExport([&](auto done) { m_renderer->makeIconsetAt(path(QStringLiteral("blocker/X.iconset")), done); }),
                 std::optional<bool>(true));

        // A renderer that never ran has no images: nothing is written, an existing target stays.
        const QString icns = path(QStringLiteral("Keep.icns"));
        QFile keep(icns);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("old");
        keep.close();
        // Created but not started, so it has no images to export.
        auto idle = fixture::desktopFactory()->create();
        // Set up before the call that logs. Qt Test also fails the test when an expected message
        // doesn't come, so this checks the warning as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no image to write")));
        QCOMPARE(waitExport([&](auto done) { idle->makeICNSAt(icns, done); }), std::optional<bool>(true));
        QVERIFY(keep.open(QIODevice::ReadOnly));
        // The old bytes are still there, so the failed export neither emptied nor removed its
        // target.
        QCOMPARE(keep.readAll(), QByteArray("old"));

        // A mask that does not exist leaves the twins empty: the export refuses to write them.
        fixture::RecordingDelegate delegate;
        // A renderer and delegate of its own, so the shared renderer keeps its valid mask.
        const auto fresh = fixture::startedRenderer(delegate, fixture::iconImage(256));
        QVERIFY(fresh);
        fresh->prepareIconWithRadius(999);
        // An unknown mask code still completes its pass; the failure only shows in the export that
        // follows.
        QTRY_COMPARE(delegate.count(QVMacIconsDelegate::Method::maskGenerateDidComplete), 1);
        const QString set = path(QStringLiteral("Masked.iconset"));
        QCOMPARE(waitExport([&](auto done) { fresh->makeIconsetAt(set, done); }), std::optional<bool>(true));
        QVERIFY(!QFileInfo::exists(set));
        // Detached while both are alive, so the renderer no longer reports to the local delegate
        // as the test ends.
        fresh->setDelegate(nullptr);

        // Covers all three failed exports above: the blocked folder, the renderer without images
        // and the unknown mask.
        QCOMPARE(m_notifications.take().size(), 0);
    }

    void iconutilFailure()
    {
        // A file of the wrong size: iconutil refuses with status 1, which is logged; no icns.
        const QString iconset = path(QStringLiteral("Broken.iconset"));
        QVERIFY(m_renderer->performIconset(iconset));
        // The set is complete and valid until this overwrites one file with a 20 pixel image under
        // the 16 pixel name.
        QVERIFY(fixture::iconImage(20).save(QDir(iconset).filePath(QStringLiteral("icon_16x16.png"))));
        const QString target = path(QStringLiteral("Broken.icns"));
        QTest::ignoreMessage(QtWarningMsg, "error 1");
        // Called directly, so the result is a plain bool where true means success, the reverse of
        // the completion's flag.
        QVERIFY(!m_renderer->convertIconsetToICNSFromPath(iconset, target));
        QVERIFY(!QFileInfo::exists(target));
    }

    void folderIcons()
    {
        // The space in the name ends up in the Icon line below, which must hold the path
        // unescaped.
        const QString made = path(QStringLiteral("With Icon"));
        QCOMPARE(waitExport([&](auto done) { m_renderer->makeFolderWithIconAt(made, done); }), std::optional<bool>(false));
        QCOMPARE(QImage(QDir(made).filePath(QStringLiteral(".folder-icon.png"))).size(), QSize(512, 512));
        QFile entry(QDir(made).filePath(QStringLiteral(".directory")));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QCOMPARE(entry.readAll(), "[Desktop Entry]\nIcon=" + QDir(made).filePath(QStringLiteral(".folder-icon.png")).toUtf8() + '\n');
        entry.close();
        // Over an existing folder (the user has agreed to replace it): a new one in its place.
        QFile mine(QDir(made).filePath(QStringLiteral("mine.txt")));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.close();
        QCOMPARE(waitExport([&](auto done) { m_renderer->makeFolderWithIconAt(made, done); }), std::optional<bool>(false));
        // The listing needs QDir::Hidden because both names begin with a dot. That mine.txt is
        // missing shows the folder was replaced, not added to.
        QCOMPARE(QDir(made).entryList(QDir::Files | QDir::Hidden), (QStringList{".directory", ".folder-icon.png"}));

        // On an existing folder, a .directory of its own keeps its other keys.
        const QString existing = path(QStringLiteral("Existing"));
        QVERIFY(QDir().mkpath(existing));
        QFile own(QDir(existing).filePath(QStringLiteral(".directory")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        // Only the Icon value may change. The Name key, the blank line and the second group must
        // come back byte for byte.
        own.write("[Desktop Entry]\nIcon=folder-blue\nName=Mine\n\n[Dolphin]\nViewMode=1\n");
        own.close();
        QCOMPARE(waitExport([&](auto done) { m_renderer->makeIconForFolderAt(existing, done); }), std::optional<bool>(false));
        // Opened again by name, so it reads what is at that path now, even if the export put a new
        // file in place of the old one.
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), "[Desktop Entry]\nIcon=" + QDir(existing).filePath(QStringLiteral(".folder-icon.png")).toUtf8()
                                    + "\nName=Mine\n\n[Dolphin]\nViewMode=1\n");
        m_notifications.take();
    }

    void silentExportsDoNothing()
    {
        bool called = false;
        m_renderer->silentMakeIconsetToURL(QUrl::fromLocalFile(path(QStringLiteral("silent.iconset"))),
                                           [&](bool) { called = true; });
        // Runs the event loop for a moment, so that a completion queued for later would still be
        // noticed.
        QTest::qWait(50);
        QVERIFY(!called);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("silent.iconset"))));
    }

    void renderHost_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The host's exit code: 0 for a finished export, 2 for arguments it refuses, 1 for a
        // plug-in it can't load. A path given as plug-in name is refused as an argument, while a
        // well-formed but unknown name gets as far as loading.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output"); // in the output folder, for status 0
        QTest::newRow("icns") << QStringList{"--export", "icns"} << 0 << "source.icns";
        QTest::newRow("masked png set") << QStringList{"--export", "png", "--mask", "1001"} << 0 << "source-png";
        QTest::newRow("unknown export") << QStringList{"--export", "gif"} << 2 << QString();
        QTest::newRow("path as plug-in") << QStringList{"--export", "icns", "--plugin", "../x"} << 2 << QString();
        QTest::newRow("missing plug-in") << QStringList{"--export", "icns", "--plugin", "QVNoRenderer"} << 1 << QString();
    }
    void renderHost()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        // Saved by the first row that runs and used again by the others. Its base name returns in
        // the outputs: source.icns and source-png.
        const QString source = path(QStringLiteral("source.png"));
        if (!QFileInfo::exists(source))
            QVERIFY(fixture::iconImage(1024).save(source));
        // A folder for each row, with the tag's spaces replaced: "masked png set" gives
        // host-masked-png-set.
        const QString out = path(QStringLiteral("host-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QStringList args{QStringLiteral("--image"), source, QStringLiteral("--out"), out};
        // Rows that test the plug-in argument bring their own; the rest get the desktop renderer.
        if (!arguments.contains(QStringLiteral("--plugin")))
            args << QStringLiteral("--plugin") << QStringLiteral("QVDesktopRenderer");
        QProcess host;
        host.start(renderertest::renderHostPath(), args + arguments);
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitCode(), status);
        if (status != 0) {
            // A refusal must also say something on standard error, not just set the exit code.
            QVERIFY(!host.readAllStandardError().isEmpty());
            return;
        }
        const QStringList lines = renderertest::outputLines(host);
        // Ten deliveries (ten more after a mask pass), then the export.
        QCOMPARE(lines.size(), arguments.contains(QStringLiteral("--mask")) ? 21 : 11);
        // Deliveries start with the largest slot and end with the smallest, and the 1024 slot is
        // delivered at 512x512. In the masked row these first ten lines belong to the pass before
        // the mask.
        QCOMPARE(lines[0], QStringLiteral("1024 512x512"));
        QCOMPARE(lines[9], QStringLiteral("16 16x16"));
        QCOMPARE(lines.last(), QStringLiteral("exported ") + QDir(out).filePath(output));
        QVERIFY(QFileInfo::exists(QDir(out).filePath(output)));
        m_notifications.take();
    }

    void cleanupTestCase()
    {
        // The renderer must stop reporting before the members are torn down.
        m_renderer->setDelegate(nullptr);
        m_notifications.close();
    }
};

// Runs with a QCoreApplication, without a GUI platform, which is enough for QImage and the event
// loop these tests wait on.
QTEST_GUILESS_MAIN(tst_QVMacExports)
#include "tst_QVMacExports.moc"
