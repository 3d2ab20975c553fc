// The watchOS renderer through its plug-in: the round preview mask on the deliveries (at the
// start, switched off and on, switched while renders run), the shared 80 slot, the white
// canvas, the two exports (files, sizes, Contents.json, never masked), the failure rules and
// the host program.

#include "QVWatchIconFactory.h"
#include "RendererTestSupport.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using Method = QVWatchIconDelegate::Method;
using Slot = QVWatchIconInterface::Slot;
using Export = QVWatchIconInterface::Export;
using renderertest::bitmap;
using renderertest::filesIn;
using renderertest::isOpaqueWhite;
using renderertest::waitExport;

namespace {

// Can return null, which startedRenderer() passes on as an empty pointer. initTestCase checks it
// once, so later tests use the factory directly.
QVWatchIconFactory *watchFactory()
{
    return renderertest::pluginFactory<QVWatchIconFactory>("QVWatchRenderer");
}

// Transparent corners around a coloured body: flattening and masks both show at the corners.
QImage iconImage(QSize size, QColor body = QColor(40, 120, 220))
{
    return renderertest::sourceImage(size, body, 0.05, false);
}

// Each override hands its own Method value and the image to the recorder. The tests then read the
// calls list for number, order and pixels, and use the Method value as an index into
// kPreviewSides.
class RecordingDelegate : public QVWatchIconDelegate, public renderertest::CallRecorder<Method> {
public:
    void image_48_Notification_38GC(const platform::Image &i) override { record(Method::image_48_Notification_38GC, i); }
    // Three of the eleven operations share this slot. A full run therefore calls it three times
    // and the other eight callbacks once each, while a mask switch calls it once.
    void image_80_GC(const platform::Image &i) override { record(Method::image_80_GC, i); }
    void image_172_ShortLook_38GC(const platform::Image &i) override { record(Method::image_172_ShortLook_38GC, i); }
    // The picture delivered here is 55 pixels wide, or 110 at 2x, despite the 56 in the name;
    // kPreviewSides holds the real sides.
    void image_56_Notification_42GC(const platform::Image &i) override { record(Method::image_56_Notification_42GC, i); }
    void image_88_LongLook_42GC(const platform::Image &i) override { record(Method::image_88_LongLook_42GC, i); }
    void image_196_ShortLook_42GC(const platform::Image &i) override { record(Method::image_196_ShortLook_42GC, i); }
    void image_480_AdvancedGC(const platform::Image &i) override { record(Method::image_480_AdvancedGC, i); }
    void image_58_CompanionSettingsGC(const platform::Image &i) override { record(Method::image_58_CompanionSettingsGC, i); }
    void image_87_CompanionSettingsGC(const platform::Image &i) override { record(Method::image_87_CompanionSettingsGC, i); }
};

// The pixel sides a delivery of each callback carries (1x, 2x), by Method.
const QList<std::pair<int, int>> kPreviewSides{{48, 96},   {80, 160},  {172, 344}, {55, 110}, {88, 176},
                                               {196, 392}, {480, 960}, {58, 116},  {87, 174}};

// A started renderer with the delegate attached; waits for the eleven deliveries.
std::unique_ptr<QVWatchIconInterface> startedRenderer(RecordingDelegate &delegate, const QImage &source,
                                                      bool previewMode, double scale = 1.0)
{
    // Scale, delegate, source and preview mode are all set before prepareWatchIcons(), so they are
    // in place for the first delivery. The delegate is passed by address and has to stay alive for
    // as long as it is attached.
    QVWatchIconFactory *factory = watchFactory();
    if (!factory)
        return {};
    auto renderer = factory->create();
    // The scale is captured by value because the renderer keeps the provider after this function
    // has returned.
    renderer->setScreenScaleProvider([scale] { return scale; });
    renderer->setWatchIconDelegate(&delegate);
    renderer->setMainWatchImage(platform::Image(source));
    renderer->setDetectThreadIsRun(true);
    renderer->setPreviewModeState(previewMode);
    renderer->prepareWatchIcons();
    // Waiting runs the event loop, which lets deliveries arrive from the running renders. After
    // ten seconds without all eleven the result is an empty pointer, so callers verify it before
    // use.
    if (!QTest::qWaitFor([&] { return delegate.calls.size() >= QVWatchIconInterface::OperationCount; }, 10000))
        return {};
    return renderer;
}

// Every call's image is the 1x (or 2x) preview of its slot, round-masked or plain.
void checkDeliveries(const QList<RecordingDelegate::Call> &calls, bool masked, bool hires)
{
    // An empty list checks nothing, so callers settle the number of calls first. A failed
    // comparison returns from this helper only; the calling test is marked as failed but carries
    // on with its next line.
    for (const auto &call : calls) {
        // This relies on kPreviewSides having the same order as the Method values. A new callback
        // needs its entry at the matching position.
        const auto sides = kPreviewSides[int(call.method)];
        const int side = hires ? sides.second : sides.first;
        QCOMPARE(call.image.size(), QSize(side, side));
        const QColor corner = call.image.pixelColor(0, 0);
        if (masked)
            QCOMPARE(corner.alpha(), 0);
        else
            QVERIFY2(isOpaqueWhite(corner), qPrintable(corner.name(QColor::HexArgb)));
        QCOMPARE(call.image.pixelColor(side / 2, side / 2).alpha(), 255);
        QCOMPARE(call.image.pixelColor(side / 2, 1).alpha(), 255); // the disc reaches the edge
    }
}

// The pixel side is the number in the name times the scale suffix: 27_5 at 2x is 27.5 * 2 = 55,
// and 29 at 3x is 87. The 480 file has no suffix and is written at 480.
const QList<std::pair<QString, int>> kWatchFiles{
    {"watch_icon_24@2x.png", 48},   {"watch_icon_40@2x.png", 80}, {"watch_icon_86@2x.png", 172},
    {"watch_icon_27_5@2x.png", 55}, {"watch_icon_44@2x.png", 88}, {"watch_icon_98@2x.png", 196},
    {"watch_icon_480.png", 480},    {"watch_icon_29@2x.png", 58}, {"watch_icon_29@3x.png", 87}};

} // namespace

// Qt Test runs the slots in the order they are declared, and several of them use the one renderer
// started in initTestCase. A test that changes its preview mode has to switch it back on, since
// exports() checks for that. Tests that drop pictures or need another source start a renderer of
// their own.
class tst_QVWatchIcon : public QObject {
    Q_OBJECT

    RecordingDelegate m_delegate;
    std::unique_ptr<QVWatchIconInterface> m_renderer; // preview mode on, 1024 source
    renderertest::NotificationInbox m_notifications;
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(watchFactory());
        // The delegate is a member declared before the renderer, so it is destroyed after it and
        // the address handed over here stays valid throughout.
        m_renderer = startedRenderer(m_delegate, iconImage({1024, 1024}), true);
        QVERIFY(m_renderer);
        m_notifications.open();
    }

    void previewModeAtStart_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
        QTest::newRow("3x") << 3.0; // only exactly 2.0 picks the 2x previews
    }
    void previewModeAtStart()
    {
        QFETCH(double, scale);
        RecordingDelegate delegate;
        const auto renderer = startedRenderer(delegate, iconImage({1024, 1024}), true, scale);
        QVERIFY(renderer);
        // The status is polled, so the check does not depend on the last status bit being set at
        // the moment the last delivery is recorded.
        QTRY_COMPARE(renderer->iconsPrepareStatus(), QVWatchIconInterface::kAllSlotsStatus);
        QCOMPARE(delegate.calls.size(), QVWatchIconInterface::OperationCount);
        QCOMPARE(delegate.count(Method::image_80_GC), 3);
        // At 3.0 the expected sides are the 1x ones, for example 48 and not 96.
        checkDeliveries(delegate.calls, true, scale == 2.0);
        // The delegate is a local of this test, so the renderer lets go of its address before the
        // function ends.
        renderer->setWatchIconDelegate(nullptr);
    }

    void switchingPreviewMode()
    {
        m_delegate.calls.clear();
        m_renderer->prepareIconWithEffect(false); // re-delivers before it returns
        // One call per slot, so nine and not eleven: the shared 80 slot is delivered once here,
        // and the order follows the slots from 48 to 87.
        QCOMPARE(m_delegate.calls.size(), int(QVWatchIconInterface::SlotCount));
        QCOMPARE(m_delegate.count(Method::image_80_GC), 1);
        QCOMPARE(m_delegate.calls.first().method, Method::image_48_Notification_38GC);
        QCOMPARE(m_delegate.calls.last().method, Method::image_87_CompanionSettingsGC);
        checkDeliveries(m_delegate.calls, false, false);
        QVERIFY(!m_renderer->previewModeState());

        m_delegate.calls.clear();
        // Switching back on also restores the state that later tests expect of the shared
        // renderer.
        m_renderer->prepareIconWithEffect(true);
        QCOMPARE(m_delegate.calls.size(), int(QVWatchIconInterface::SlotCount));
        checkDeliveries(m_delegate.calls, true, false);
        // No status bits from re-deliveries, and nothing more arrives later.
        QCOMPARE(m_renderer->iconsPrepareStatus(), QVWatchIconInterface::kAllSlotsStatus);
        // The wait runs the event loop, so a delivery still queued would be recorded and raise the
        // count.
        QTest::qWait(50);
        QCOMPARE(m_delegate.calls.size(), int(QVWatchIconInterface::SlotCount));
    }

    void masksForEverySize()
    {
        for (const auto &entry : QVWatchIconInterface::kOperations) {
            // Both sides of each slot need a mask of their own, for instance 55 and 110.
            // Operations that share a slot simply ask for the same pair again.
            for (const int side : {entry.slot.size, entry.slot.retinaSize}) {
                const QImage mask = bitmap(m_renderer->loadMaskForSize(QSizeF(side, side)));
                QCOMPARE(mask.size(), QSize(side, side));
                // The mask works by brightness: white marks what is removed and black what stays,
                // the reverse of an alpha channel.
                QCOMPARE(qGray(mask.pixel(0, 0)), 255);          // cut
                QCOMPARE(qGray(mask.pixel(side / 2, side / 2)), 0); // kept
            }
        }
        // 100 is neither a 1x nor a 2x side of any slot. The result is null; no neighbouring mask
        // is scaled to fit.
        QVERIFY(m_renderer->loadMaskForSize(QSizeF(100, 100)).isNull());
    }

    // A drop and a mask switch while the renders are still running: the twins always match the
    // plain images beside them, whichever came last.
    void maskSwitchDuringRenders()
    {
        RecordingDelegate delegate;
        const auto renderer = startedRenderer(delegate, iconImage({512, 512}), false);
        QVERIFY(renderer);
        const QColor colours[] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(230, 200, 20)};
        for (const QColor &colour : colours) {
            // Clearing at the start of each round lets the count below cover this round only,
            // since all deliveries of the previous round have been waited for.
            delegate.calls.clear();
            // Returns to plain previews first, so that the switch further down is a real change in
            // every round.
            renderer->prepareIconWithEffect(false);
            const platform::Image dropped(iconImage({600, 600}, colour));
            for (int op = 0; op < QVWatchIconInterface::OperationCount; ++op)
                renderer->prepareWatchIcon(QVWatchIconInterface::Operation(op), dropped);
            renderer->prepareIconWithEffect(true); // while the drops render
            // One round makes 9 calls for the switch off, 11 for the drops and 9 for the switch
            // on, 29 in all. Checking earlier could catch a slot whose render has not finished.
            QVERIFY(QTest::qWaitFor(
                [&] { return delegate.calls.size() >= 2 * QVWatchIconInterface::SlotCount
                                                            + QVWatchIconInterface::OperationCount; },
                10000));
            for (int slot = 0; slot < QVWatchIconInterface::SlotCount; ++slot) {
                const auto prototype = renderer->prototype(Slot(slot));
                const QImage plain = bitmap(prototype->interfaceImageSize());
                const QImage twin = bitmap(prototype->interfaceMacImageSizeWithRound());
                const QImage tool = bitmap(prototype->toolMacImageSizeWithRound());
                const QImage hires = bitmap(prototype->hiresInterfaceMacImageSizeWithRound());
                // The three masked images differ in size, so only the centres are compared. There
                // the body is one flat colour, and any difference means that a twin was made from
                // an older picture.
                for (const QImage &masked : {twin, tool, hires}) {
                    const QPoint centre(masked.width() / 2, masked.height() / 2);
                    QCOMPARE(masked.pixelColor(0, 0).alpha(), 0);
                    QCOMPARE(masked.pixelColor(centre).rgb(), plain.pixelColor(plain.width() / 2, plain.height() / 2).rgb());
                }
                // The dropped colour, not the one before (previews are in the renderer's colour space).
                const QColor shown = plain.convertedToColorSpace(QColorSpace(QColorSpace::SRgb))
                                         .pixelColor(plain.width() / 2, plain.height() / 2);
                // Three steps per channel allow for rounding in the conversion to sRGB and back.
                // The three test colours lie much further apart, so the previous round's picture
                // cannot pass.
                QVERIFY2(qAbs(shown.red() - colour.red()) <= 3 && qAbs(shown.green() - colour.green()) <= 3
                             && qAbs(shown.blue() - colour.blue()) <= 3,
                         qPrintable(shown.name()));
            }
            // The last deliveries are the dropped picture, masked.
            checkDeliveries(delegate.calls.mid(delegate.calls.size() - QVWatchIconInterface::OperationCount), true,
                            false);
        }
        renderer->setWatchIconDelegate(nullptr);
    }

    void dropOnSharedSlot()
    {
        RecordingDelegate delegate;
        const auto renderer = startedRenderer(delegate, iconImage({480, 480}), true);
        QVERIFY(renderer);
        // Taken before the drop and compared again afterwards, this shows that a drop changes its
        // own slot only.
        const QImage before172 = bitmap(renderer->prototype(Slot::Slot172_ShortLook_38)->toolImageSize());
        delegate.calls.clear();
        // This is one of the three operations on the shared slot. A single drop gives a single
        // delivery, not one for each operation that uses the slot.
        renderer->prepareWatchIcon_80_LongLook_38(platform::Image(iconImage({480, 480}, Qt::red)));
        QTRY_COMPARE(delegate.calls.size(), 1);
        QCOMPARE(delegate.calls[0].method, Method::image_80_GC);
        const QColor centre = delegate.calls[0].image.pixelColor(40, 40);
        // The bounds are loose because the preview is in the renderer's colour space, where pure
        // sRGB red need not read as 255, 0, 0.
        QVERIFY(centre.red() > 200 && centre.blue() < 50);
        QCOMPARE(bitmap(renderer->prototype(Slot::Slot172_ShortLook_38)->toolImageSize()), before172);
        renderer->setWatchIconDelegate(nullptr);
    }

    // A non-square source sits on the opaque white canvas: bands and transparent parts are white.
    void whiteCanvas()
    {
        RecordingDelegate delegate;
        const auto renderer = startedRenderer(delegate, iconImage({480, 240}), false);
        QVERIFY(renderer);
        // The 480 slot shows the canvas at its own size. The source is 240 high, which leaves (480
        // - 240) / 2 = 120 rows above and below, so y = 60 and y = 420 lie well inside the bands.
        const QImage tool = bitmap(renderer->prototype(Slot::Slot480_Advanced)->toolImageSize());
        QCOMPARE(tool.size(), QSize(480, 480));
        QVERIFY(isOpaqueWhite(tool.pixelColor(240, 60)));  // band above the source
        QVERIFY(isOpaqueWhite(tool.pixelColor(240, 420))); // band below
        QVERIFY(isOpaqueWhite(tool.pixelColor(2, 240)));   // the source's transparent margin
        QVERIFY(!isOpaqueWhite(tool.pixelColor(240, 240)));
        renderer->setWatchIconDelegate(nullptr);
    }

    void exports_data()
    {
        QTest::addColumn<bool>("iconset");
        QTest::addColumn<bool>("entryPoint"); // exportAt, staged and announced; else the worker
        QTest::newRow("icons worker") << false << false;
        QTest::newRow("iconset worker") << true << false;
        QTest::newRow("icons export") << false << true;
        QTest::newRow("iconset export") << true << true;
    }
    void exports()
    {
        QFETCH(bool, iconset);
        QFETCH(bool, entryPoint);
        QVERIFY(m_renderer->previewModeState()); // files are never masked all the same
        // The row's tag is part of the path, so each row writes into a parent folder of its own
        // and finds no files from another row.
        const QString folder = path(QStringLiteral("%1/%2").arg(QTest::currentDataTag(), iconset ? "AppIcon.appiconset" : "Watch"));
        if (entryPoint) {
            // The flag passed to done reports an error: false means the export succeeded. The
            // optional tells that apart from done never being called.
            QCOMPARE(waitExport([&](auto done) {
                         m_renderer->exportAt(iconset ? Export::WatchIconset : Export::WatchIcons, folder, done);
                     }),
                     std::optional<bool>(false));
            const auto notes = m_notifications.take();
            // The announcement is checked only if the inbox could be opened, so the export itself
            // is still tested where notifications are not available.
            if (m_notifications.isOpen()) {
                QCOMPARE(notes.size(), 1);
                QCOMPARE(notes[0].summary, QStringLiteral("Export Successful"));
            }
            // Hidden entries are listed too, so a staging folder whose name starts with a dot
            // would also be found.
            QCOMPARE(QDir(QFileInfo(folder).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QFileInfo(folder).fileName()}); // no staging left beside it
        } else {
            // The workers write straight into the given folder and return true on success, the
            // opposite sense of the flag in exportAt. They announce nothing and write no
            // Contents.json.
            QVERIFY(iconset ? m_renderer->performAppIconForWatch(folder) : m_renderer->performIconForWatch(folder));
        }
        QStringList expected;
        // The iconset has no 480 picture, which leaves eight PNG files; the plain export has all
        // nine.
        for (const auto &[name, pixels] : kWatchFiles)
            if (!(iconset && name == QLatin1String("watch_icon_480.png")))
                expected << name;
        if (iconset && entryPoint)
            expected << QStringLiteral("Contents.json");
        expected.sort();
        QCOMPARE(filesIn(folder), expected);
        for (const auto &[name, pixels] : kWatchFiles) {
            if (!expected.contains(name))
                continue;
            const QImage file(QDir(folder).filePath(name));
            QCOMPARE(file.size(), QSize(pixels, pixels));
            // The source is transparent in its corners, so opaque white there proves two things:
            // the picture was flattened, and the round mask was not applied although the preview
            // mode is on.
            QVERIFY2(isOpaqueWhite(file.pixelColor(0, 0)), qPrintable(name));
            QVERIFY2(isOpaqueWhite(file.pixelColor(pixels - 1, pixels - 1)), qPrintable(name));
            QCOMPARE(file.pixelColor(pixels / 2, pixels / 2).alpha(), 255);
        }
        if (!(iconset && entryPoint))
            return;
        QFile contents(QDir(folder).filePath(QStringLiteral("Contents.json")));
        QVERIFY(contents.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(contents.readAll()).object();
        QCOMPARE(json[QStringLiteral("info")].toObject()[QStringLiteral("version")].toInt(), 1);
        const QJsonArray images = json[QStringLiteral("images")].toArray();
        QCOMPARE(images.size(), 8);
        QStringList named, roles;
        for (const QJsonValue &value : images) {
            const QJsonObject entry = value.toObject();
            QCOMPARE(entry[QStringLiteral("idiom")].toString(), QStringLiteral("watch"));
            const QString name = entry[QStringLiteral("filename")].toString();
            named << name;
            // Companion entries have no subtype. The empty string leaves two spaces in a row,
            // which the expected list below repeats.
            roles << entry[QStringLiteral("role")].toString() + QLatin1Char(' ')
                         + entry[QStringLiteral("subtype")].toString() + QLatin1Char(' ')
                         + entry[QStringLiteral("scale")].toString();
            // The size is text such as 27.5x27.5. The part before the x times the scale digit has
            // to give the file's real width, here 27.5 * 2 = 55.
            const double points = entry[QStringLiteral("size")].toString().section(QLatin1Char('x'), 0, 0).toDouble();
            const int scale = entry[QStringLiteral("scale")].toString().left(1).toInt();
            QCOMPARE(QImage(QDir(folder).filePath(name)).width(), qRound(points * scale));
        }
        named.sort();
        expected.removeAll(QStringLiteral("Contents.json"));
        // Equal sorted lists mean that each exported picture is named exactly once and that no
        // entry points to a file that does not exist.
        QCOMPARE(named, expected);
        roles.sort();
        QCOMPARE(roles, (QStringList{"appLauncher 38mm 2x", "companionSettings  2x", "companionSettings  3x",
                                     "longLook 42mm 2x", "notificationCenter 38mm 2x", "notificationCenter 42mm 2x",
                                     "quickLook 38mm 2x", "quickLook 42mm 2x"}));
    }

    void failedExportsAreNotAnnounced()
    {
        m_notifications.take(); // what earlier exports announced late is not this test's
        m_notifications.take();
        // A renderer that never ran has no images: nothing is written, an existing folder stays.
        const QString keep = path(QStringLiteral("Keep"));
        QVERIFY(QDir().mkpath(keep));
        QFile mine(QDir(keep).filePath(QStringLiteral("mine.txt")));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.close();
        // This renderer is created but never given a source or started, so the export has nothing
        // to write.
        auto idle = watchFactory()->create();
        // Must be registered before the export runs. Qt Test also fails the test if the warning
        // never comes, so this line checks for the message as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no image to write")));
        QCOMPARE(waitExport([&](auto done) { idle->exportAt(Export::WatchIcons, keep, done); }), std::optional<bool>(true));
        // The folder already held a file of the user's, and a failed export must neither replace
        // nor empty it.
        QCOMPARE(filesIn(keep), QStringList{QStringLiteral("mine.txt")});

        // The destination's parent is a file.
        QFile blocker(path(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A folder cannot be created below a regular file, so this export fails at its destination
        // although the renderer has all its images.
        QCOMPARE(waitExport([&](auto done) {
                     m_renderer->exportAt(Export::WatchIconset, path(QStringLiteral("blocker/AppIcon.appiconset")), done);
                 }),
                 std::optional<bool>(true));
        QCOMPARE(m_notifications.take().size(), 0);
    }

    void renderHost_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("files");
        QTest::newRow("watch") << "watch" << 9;
        QTest::newRow("watch-iconset") << "watch-iconset" << 9; // eight and Contents.json
    }
    void renderHost()
    {
        QFETCH(QString, kind);
        QFETCH(int, files);
        const QString source = path(QStringLiteral("source.png"));
        // The first row writes the source picture and the second one reuses it, while each kind
        // gets its own output folder.
        if (!QFileInfo::exists(source))
            QVERIFY(iconImage({1024, 1024}).save(source));
        const QString out = path(QStringLiteral("host-") + kind);
        QProcess host;
        // The host runs as a separate process and loads the plug-in by name, so only its exit
        // code, its printed lines and its files can be checked.
        host.start(renderertest::renderHostPath(),
                   {"--plugin", "QVWatchRenderer", "--image", source, "--out", out, "--export", kind});
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitCode(), 0);
        const QStringList lines = renderertest::outputLines(host);
        // One line per delivery and a last one for the export: 11 + 1 = 12, with the shared 80
        // slot printed three times.
        QCOMPARE(lines.size(), QVWatchIconInterface::OperationCount + 1);
        QCOMPARE(lines[0], QStringLiteral("48_Notification_38 48x48"));
        QCOMPARE(lines.count(QStringLiteral("80 80x80")), 3);
        // The plain export takes its folder name from the source file, source.png giving
        // source-watch; the iconset's name is fixed.
        const QString exported =
            QDir(out).filePath(kind == QLatin1String("watch") ? QStringLiteral("source-watch")
                                                              : QStringLiteral("AppIcon.appiconset"));
        QCOMPARE(lines.last(), QStringLiteral("exported ") + exported);
        QCOMPARE(filesIn(exported).size(), files);
        // Empties the inbox of anything the host's export announced, so that it is not left for
        // later.
        m_notifications.take();
    }

    void cleanupTestCase()
    {
        // Detached here because the shared renderer lives on until the test object itself is
        // destroyed.
        m_renderer->setWatchIconDelegate(nullptr);
        m_notifications.close();
    }
};

// Runs on a QCoreApplication, with no window system needed. That is enough for QImage work and the
// event loop, but not for pixmaps or widgets.
QTEST_GUILESS_MAIN(tst_QVWatchIcon)
#include "tst_QVWatchIcon.moc"
