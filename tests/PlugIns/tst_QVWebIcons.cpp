// The web renderer through its plug-in: the fifteen deliveries and the status, transparency
// kept, the web clip written at exactly its path, the web-clip and favicon exports (favicon.ico
// read back by Qt's ico reader and by icoutils), failed exports never announced, and the host
// program's web exports.

#include "BitmapRepresentationCategory.h"
#include "ColorConversion.h"
#include "QVWebIconsFactory.h"
#include "RendererTestSupport.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using Slot = QVWebIconsInterface::Slot;
using Method = QVWebIconsDelegate::Method;
using Export = QVWebIconsInterface::Export;
using renderertest::bitmap;
using renderertest::filesIn;
using renderertest::waitExport;

namespace {

// Loads the web renderer from its plug-in and checks what it delivers and writes.
// startedRenderer() sets a renderer up, starts it and runs the event loop until every slot has
// reported to a RecordingDelegate, whose list the tests compare with the slot table. The drop, web
// clip and export tests share one renderer started in initTestCase(). Qt Test runs them in the
// order they are declared, so a test that changes a slot has to put it back. Tests that need
// another source or scale start a renderer of their own.
QVWebIconsFactory *webFactory()
{
    // The result can be null; startedRenderer() checks for that and hands back an empty pointer,
    // which fails the test that asked.
    return renderertest::pluginFactory<QVWebIconsFactory>("QVWebRenderer");
}

// Transparent all around, a coloured body in the middle half, far enough from the corners that
// the filter's reach at 16 pixels stays transparent there.
QImage iconImage(int width, int height, QColor body = QColor(40, 120, 220))
{
    // With the 0.25 margin a 1024-pixel source has its body from about 256 to 768. Scaled to 16
    // pixels that is 4 to 12, which leaves pixel (0, 0) well outside it.
    return renderertest::sourceImage({width, height}, body, 0.25, false);
}

// Keeps each callback as a method and image pair in `calls`, in order of arrival. The list only
// grows, so a test that reuses a delegate has to count from the size it found, as
// dropRendersOneSlot() does.
class RecordingDelegate : public QVWebIconsDelegate, public renderertest::CallRecorder<Method> {
public:
    // Each override records its own enumerator, so a renderer that hands an image to the wrong
    // callback shows up as a wrong method. The enumerators have to be numbered like the slots,
    // because deliveries() compares them with the slot index as integers.
    void image_114GC(const platform::Image &i) override { record(Method::image_114GC, i); }
    void image_57GC(const platform::Image &i) override { record(Method::image_57GC, i); }
    void image_120GC(const platform::Image &i) override { record(Method::image_120GC, i); }
    void image_144GC(const platform::Image &i) override { record(Method::image_144GC, i); }
    void image_72GC(const platform::Image &i) override { record(Method::image_72GC, i); }
    void image_152GC(const platform::Image &i) override { record(Method::image_152GC, i); }
    void image_76GC(const platform::Image &i) override { record(Method::image_76GC, i); }
    void image_128GC(const platform::Image &i) override { record(Method::image_128GC, i); }
    void image_48GC(const platform::Image &i) override { record(Method::image_48GC, i); }
    void image_32GC(const platform::Image &i) override { record(Method::image_32GC, i); }
    void image_16GC(const platform::Image &i) override { record(Method::image_16GC, i); }
    void image_180GC(const platform::Image &i) override { record(Method::image_180GC, i); }
    void image_24GC(const platform::Image &i) override { record(Method::image_24GC, i); }
    void image_256GC(const platform::Image &i) override { record(Method::image_256GC, i); }
    void image_167GC(const platform::Image &i) override { record(Method::image_167GC, i); }
};

// Returns null when the plug-in has no factory or when fewer than SlotCount callbacks arrive
// within ten seconds, so callers must check the result before using it. The delegate is held by
// pointer and has to stay alive until it is detached or the renderer is gone.
std::unique_ptr<QVWebIconsInterface> startedRenderer(RecordingDelegate &delegate, const QImage &source,
                                                     double scale = 1.0)
{
    QVWebIconsFactory *factory = webFactory();
    if (!factory)
        return {};
    auto renderer = factory->create();
    // The scale is captured by value because the renderer may ask for it after this function has
    // returned.
    renderer->setScreenScaleProvider([scale] { return scale; });
    // Delegate, source and scale are all in place before prepareWebIcons() starts the work, so no
    // delivery can be missed.
    renderer->setDelegate(&delegate);
    renderer->setMainImage(platform::Image(source));
    renderer->setDetectThreadIsRun(true);
    renderer->prepareWebIcons();
    // Waiting this way keeps the event loop running, which callbacks on the main thread need. The
    // test is "at least", so a surplus delivery ends the wait too; deliveries() checks the exact
    // number.
    if (!QTest::qWaitFor([&] { return delegate.calls.size() >= QVWebIconsInterface::SlotCount; }, 10000))
        return {};
    return renderer;
}

// File names of the web-clip export with the side each picture must have. The 180 picture is
// written twice, under its sized name and as the plain apple-touch-icon.png; 24 and 256 have no
// file here and are found only in favicon.ico.
const QList<std::pair<QString, int>> kWebClipFiles{
    {"apple-touch-icon-57x57.png", 57},   {"apple-touch-icon-72x72.png", 72},
    {"apple-touch-icon-76x76.png", 76},   {"apple-touch-icon-114x114.png", 114},
    {"apple-touch-icon-120x120.png", 120}, {"apple-touch-icon-144x144.png", 144},
    {"apple-touch-icon-152x152.png", 152}, {"apple-touch-icon-167x167.png", 167},
    {"apple-touch-icon-180x180.png", 180}, {"apple-touch-icon.png", 180},
    {"icon-16x16.png", 16}, {"icon-32x32.png", 32}, {"icon-48x48.png", 48}, {"icon-128x128.png", 128}};

} // namespace

// Members are destroyed in reverse order, so the shared renderer goes before the delegate it
// calls. The exports rely on the images the shared renderer made in initTestCase().
class tst_QVWebIcons : public QObject {
    Q_OBJECT

    RecordingDelegate m_delegate;
    std::unique_ptr<QVWebIconsInterface> m_renderer;
    // Collects desktop notifications. It may fail to open, so tests ask isOpen() before they
    // expect one.
    renderertest::NotificationInbox m_notifications;
    // Root of everything the tests write; the directory is removed with the fixture.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // When a check fails here Qt Test runs none of the test functions, so they can use m_renderer
    // without testing it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_renderer = startedRenderer(m_delegate, iconImage(1024, 1024));
        QVERIFY(m_renderer);
        m_notifications.open();
    }

    void deliveries_data()
    {
        // The 3x row shows that only a scale of exactly 2 selects the retina sizes: at 3.0 the
        // plain sizes are expected, as at 1.0.
        QTest::addColumn<double>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
        QTest::newRow("3x") << 3.0;
    }
    void deliveries()
    {
        QFETCH(double, scale);
        RecordingDelegate delegate;
        const auto renderer = startedRenderer(delegate, iconImage(1024, 1024), scale);
        QVERIFY(renderer);
        // startedRenderer() returns as soon as the last expected callback is in. This short wait
        // gives an unwanted extra one time to arrive before the count is compared.
        QTest::qWait(20);
        QCOMPARE(delegate.calls.size(), int(QVWebIconsInterface::SlotCount));
        for (int i = 0; i < QVWebIconsInterface::SlotCount; ++i) {
            const QVIconSlot &row = QVWebIconsInterface::kSlots[size_t(i)];
            QCOMPARE(int(delegate.calls[i].method), i); // start order, callbacks in slot order
            // The delegate must be called on the main thread, whichever thread drew the image.
            QVERIFY(delegate.calls[i].onMainThread);
            const int side = scale == 2.0 ? row.retinaSize : row.size;
            QCOMPARE(delegate.calls[i].image.size(), QSize(side, side));
        }
        // Thirteen bits: the 24 and 256 slots deliver but set none.
        QCOMPARE(renderer->iconsPrepareStatus(), quint32(0x1FFF));
        // The constant is compared as well as the literal, so changing the set of status bits
        // fails here even if renderer and constant change together.
        QCOMPARE(renderer->iconsPrepareStatus(), QVWebIconsInterface::kAllSlotsStatus);
        // The recorder is local to this test, so it is detached before it goes out of scope.
        renderer->setDelegate(nullptr);
    }

    void sourceInGenericRGB()
    {
        // The start operation's conversion (done in bands) gives the kit's rgbaImage exactly,
        // for a height that leaves a short last band too.
        QImage source = iconImage(700, 1000);
        // Puts one odd, half-transparent pixel in every row, moving along a diagonal that starts
        // again at column 0 in row 700. Alpha runs from 90 to 249 and blue follows the row number,
        // so a band that is shifted, repeated or left out changes the result.
        for (int y = 0; y < source.height(); ++y)
            source.setPixelColor(y % source.width(), y, QColor(250, 10, y % 256, 90 + y % 160));
        RecordingDelegate delegate;
        const auto renderer = startedRenderer(delegate, source);
        QVERIFY(renderer);
        platform::Image expected(source);
        const QImage kit = bitmap(BitmapRepresentationCategory::rgbaImage(expected));
        const QImage ours = bitmap(renderer->mainImage());
        QCOMPARE(ours.colorSpace(), platform::genericRGBColorSpace());
        QCOMPARE(ours.size(), kit.size());
        // Comparing two QImages takes their format into account, so both are brought to one format
        // first and only the pixels can differ.
        QCOMPARE(ours.convertToFormat(platform::kCanvasFormat), kit.convertToFormat(platform::kCanvasFormat));
        renderer->setDelegate(nullptr);
    }

    void transparencyKept_data()
    {
        // The rows cover both ways to a slot image: direct scaling of a large square, and drawing
        // on a canvas for a source that is small or not square.
        QTest::addColumn<QSize>("source");
        QTest::newRow("square, scaled directly") << QSize(1024, 1024);
        QTest::newRow("small, on the canvas") << QSize(100, 100);
        QTest::newRow("wide, on the canvas") << QSize(1000, 600);
    }
    void transparencyKept()
    {
        QFETCH(QSize, source);
        RecordingDelegate delegate;
        const auto renderer = startedRenderer(delegate, iconImage(source.width(), source.height()));
        QVERIFY(renderer);
        // Takes the smallest and the largest slot and one between them. Their images are read from
        // the prototypes, not from the delegate, since the exports are given prototypes as well.
        for (Slot slot : {Slot::Slot180, Slot::Slot16, Slot::Slot256}) {
            const int side = QVWebIconsInterface::kSlots[slot].size;
            const QImage tool = bitmap(renderer->prototype(slot)->toolImageSize());
            QCOMPARE(tool.size(), QSize(side, side));
            QVERIFY(tool.hasAlphaChannel());
            QCOMPARE(tool.pixelColor(0, 0).alpha(), 0);          // corner: transparent, not white
            QVERIFY(tool.pixelColor(side / 2, side / 2).alpha() > 240); // body: opaque (the 16 filter reaches past it)
            // The body's red is 40 in the source and shifts a little in the conversion to generic
            // RGB. Below 100 still tells it from white, where red would be 255.
            QCOMPARE(tool.pixelColor(side / 2, side / 2).red() < 100, true);
        }
        renderer->setDelegate(nullptr);
    }

    void dropRendersOneSlot()
    {
        // Counts from the current size because the shared delegate already holds the deliveries of
        // the first run.
        const int before = m_delegate.calls.size();
        QImage dropped = iconImage(512, 512, Qt::red);
        m_renderer->prepareWebIcon_57(platform::Image(dropped));
        QTRY_COMPARE(m_delegate.calls.size(), before + 1);
        // Time for a second delivery, which would mean that the drop had rendered more than its
        // own slot.
        QTest::qWait(20);
        QCOMPARE(m_delegate.calls.size(), before + 1);
        QCOMPARE(m_delegate.calls.last().method, Method::image_57GC);
        // (28, 28) is the middle of the 57-pixel image. The bound is 240 and not 255 because the
        // colour conversion moves pure red slightly.
        QVERIFY(m_delegate.calls.last().image.pixelColor(28, 28).red() > 240); // red, in generic RGB
        // The neighbouring slot has to keep the blue body. Had the red drop reached it, blue would
        // be near 0 at its centre.
        QVERIFY(bitmap(m_renderer->prototype(Slot::Slot72)->toolImageSize()).pixelColor(36, 36).blue() > 150);
        // Back to the source, for the exports below.
        m_renderer->prepareWebIcon_57(platform::Image(iconImage(1024, 1024)));
        // Waits for the delivery so that the 57 slot holds the blue picture again before the
        // export tests write it.
        QTRY_COMPARE(m_delegate.calls.size(), before + 2);
    }

    void webClipAtExactPath()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("clip"))));
        // The name has a space and no suffix, so a writer that picks its format or completes the
        // name from the suffix would be found out.
        const QString file = path(QStringLiteral("clip/my clip")); // no extension added
        QVERIFY(m_renderer->prepareWebClipFrom(*m_renderer->prototype(Slot::Slot180), file));
        // Comparing the whole folder also shows that no temporary file was left beside the clip.
        QCOMPARE(filesIn(path(QStringLiteral("clip"))), QStringList{QStringLiteral("my clip")});
        QImageReader reader(file);
        // Without a suffix to go by, the reader tells the format from the file's content.
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(180, 180));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(90, 90).alpha(), 255);
        // No image, no file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no image to write")));
        // A default-made prototype holds no image. The call must return false, and the warning
        // announced above has to appear, because Qt Test fails a test whose expected message never
        // comes.
        QVERIFY(!m_renderer->prepareWebClipFrom(QVIconPrototype(), path(QStringLiteral("clip/empty.png"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("clip/empty.png"))));
    }

    void webClipExport()
    {
        const QString folder = path(QStringLiteral("Web Clips"));
        // The flag passed to `done` is true when nothing was exported, so false means success
        // here. The folder does not exist yet; the export has to make it.
        QCOMPARE(waitExport([&](auto done) { m_renderer->exportAt(Export::WebClips, folder, done); }),
                 std::optional<bool>(false));
        QStringList expected;
        for (const auto &[name, side] : kWebClipFiles)
            expected << name;
        // List comparison depends on order, and the table is grouped by use, not by name.
        expected.sort();
        QCOMPARE(filesIn(folder), expected);
        // Every file is opened and measured, so two pictures written under each other's names are
        // noticed.
        for (const auto &[name, side] : kWebClipFiles) {
            const QImage image(QDir(folder).filePath(name));
            QCOMPARE(image.size(), QSize(side, side));
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        }
        // Taken even when the inbox is closed, which leaves nothing behind for the next test.
        const auto notes = m_notifications.take();
        if (m_notifications.isOpen()) {
            QCOMPARE(notes.size(), 1);
            QCOMPARE(notes[0].summary, QStringLiteral("Export Successful"));
        }
    }

    void faviconExport()
    {
        const QString folder = path(QStringLiteral("Favicon"));
        QCOMPARE(waitExport([&](auto done) { m_renderer->exportAt(Export::Favicon, folder, done); }),
                 std::optional<bool>(false));
        QCOMPARE(filesIn(folder), (QStringList{"favicon-16x16.png", "favicon-32x32.png", "favicon.ico"}));
        QCOMPARE(QImage(QDir(folder).filePath(QStringLiteral("favicon-16x16.png"))).size(), QSize(16, 16));
        QCOMPARE(QImage(QDir(folder).filePath(QStringLiteral("favicon-32x32.png"))).size(), QSize(32, 32));

        const QString ico = QDir(folder).filePath(QStringLiteral("favicon.ico"));
        // Naming the format makes Qt's ico plug-in read the file whatever its suffix suggests.
        QImageReader reader(ico, "ico");
        QCOMPARE(reader.imageCount(), 6);
        QList<int> sides;
        for (int i = 0; i < reader.imageCount(); ++i) {
            // Each picture in the file has to be selected before read() decodes it.
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QVERIFY(!image.isNull());
            QCOMPARE(image.width(), image.height());
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            QCOMPARE(image.pixelColor(image.width() / 2, image.width() / 2).alpha(), 255);
            sides << image.width();
        }
        // The order counts too: from small to large, including the 24 and 256 slots that set no
        // status bit.
        QCOMPARE(sides, (QList<int>{16, 24, 32, 48, 128, 256}));
        QCOMPARE(m_notifications.take().size(), m_notifications.isOpen() ? 1 : 0);

        // A second, independent reader checks the same file. If it is not installed the test is
        // reported as skipped, but only after all the Qt checks have run.
        const QString icotool = QStandardPaths::findExecutable(QStringLiteral("icotool"));
        if (icotool.isEmpty())
            QSKIP("icotool (icoutils) is not installed");
        QProcess list;
        list.start(icotool, {QStringLiteral("-l"), ico});
        QVERIFY(list.waitForFinished(10000));
        QCOMPARE(list.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        const QList<int> expected{16, 24, 32, 48, 128, 256};
        for (int i = 0; i < 6; ++i) {
            // arg() fills both places marked %1 with the same side. The first pass looks for
            // "--index=1 " and "--width=16 --height=16 --bit-depth=32", since icotool counts from
            // 1.
            const QString size = QStringLiteral("--width=%1 --height=%1 --bit-depth=32").arg(expected[i]);
            QVERIFY2(lines[i].contains(QStringLiteral("--index=%1 ").arg(i + 1)) && lines[i].contains(size), qPrintable(lines[i]));
        }
    }

    void failedExportsAreNotAnnounced()
    {
        m_notifications.take(); // what earlier exports announced late is not this test's
        // The destination's parent is a file: nothing can be made there.
        QFile blocker(path(QStringLiteral("blocker")));
        // Opening for writing is enough to create the empty file that stands in the way.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Both exports must still call `done`, this time with true, so that a caller is not left
        // waiting.
        for (Export kind : {Export::WebClips, Export::Favicon})
            QCOMPARE(waitExport([&](auto done) { m_renderer->exportAt(kind, path(QStringLiteral("blocker/out")), done); }),
                     std::optional<bool>(true));

        // A renderer that never ran has no images: nothing is written, an existing export stays.
        const QString kept = path(QStringLiteral("Kept"));
        QVERIFY(QDir().mkpath(kept));
        QFile old(QDir(kept).filePath(QStringLiteral("favicon.ico")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // prepareWebIcons() is not called on this renderer, so its prototypes stay empty.
        auto idle = webFactory()->create();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no image to write")));
        QCOMPARE(waitExport([&](auto done) { idle->exportAt(Export::Favicon, kept, done); }), std::optional<bool>(true));
        // Neither a PNG nor a temporary file may appear, and the contents read back below show
        // that the old icon was not emptied before the failure was known.
        QCOMPARE(filesIn(kept), QStringList{QStringLiteral("favicon.ico")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));

        // Without a dialog to choose a destination the entry points export nothing.
        std::optional<bool> cancelled;
        // The answer has to come before makeFavicon() returns, since it is compared at once with
        // no event loop in between. `cancelled` starts empty, so a callback that is never called
        // fails as well.
        m_renderer->makeFavicon([&](bool nothing) { cancelled = nothing; });
        QCOMPARE(cancelled, std::optional<bool>(true));

        // One look at the end covers all the failures above.
        QCOMPARE(m_notifications.take().size(), 0);
    }

    void renderHost_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("webclip") << "webclip" << 0 << QStringList{"apple-touch-icon.png", "icon-128x128.png"};
        QTest::newRow("favicon") << "favicon" << 0 << QStringList{"favicon.ico", "favicon-32x32.png"};
        // An export kind the host does not know must end it with status 2.
        QTest::newRow("unknown") << "iconset" << 2 << QStringList{};
    }
    void renderHost()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QStringList, files);
        const QString source = path(QStringLiteral("source.png"));
        // The picture is saved by the first row and used again by the others.
        if (!QFileInfo::exists(source))
            QVERIFY(iconImage(1024, 1024).save(source));
        // Each kind gets a folder of its own, so files from one row cannot satisfy another.
        const QString out = path(QStringLiteral("host-") + kind);
        QProcess host;
        host.start(renderertest::renderHostPath(),
                   {QStringLiteral("--plugin"), QStringLiteral("QVWebRenderer"), QStringLiteral("--image"), source,
                    QStringLiteral("--export"), kind, QStringLiteral("--out"), out});
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitCode(), status);
        // A refused kind is judged by its exit status alone; there is no export to look at.
        if (status != 0)
            return;
        const QStringList lines = renderertest::outputLines(host);
        // Fifteen deliveries in slot order, then one line naming the export.
        QCOMPARE(lines.size(), 16);
        QCOMPARE(lines[0], QStringLiteral("114 114x114"));
        QCOMPARE(lines[14], QStringLiteral("167 167x167"));
        // The export folder is named after the source file and the kind: source.png with "favicon"
        // gives host-favicon/source-favicon.
        const QString exported = QDir(out).filePath(QStringLiteral("source-") + kind);
        QCOMPARE(lines.last(), QStringLiteral("exported ") + exported);
        // Only a sample is looked for; the full sets are checked by the export tests above.
        for (const QString &file : files)
            QVERIFY2(QFileInfo::exists(QDir(exported).filePath(file)), qPrintable(file));
        m_notifications.take();
    }

    void cleanupTestCase()
    {
        // The renderer is null if it could not be started in initTestCase().
        if (m_renderer)
            m_renderer->setDelegate(nullptr);
        m_notifications.close();
    }
};

// Runs on a QCoreApplication, so no display is needed, while the event loop still brings the
// deliveries.
QTEST_GUILESS_MAIN(tst_QVWebIcons)
#include "tst_QVWebIcons.moc"
