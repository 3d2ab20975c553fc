// render-host: drives one renderer plug-in without the application, for tests and benchmarks.
//
//   render-host --plugin QVDesktopRenderer --image IN
//               --export iconset|icns|appiconset|jpeg|png|tiff [--mask CODE] --out DIR
//               [--scale FACTOR] [--timing]
//
// Loads the plug-in by absolute path from the build tree's plug-ins folder, runs the start
// operation on the image, waits for every slot's delivery (and, with --mask, for the mask pass),
// then runs the export through its inner function into DIR. Prints one line per delivered slot
// ("<slot> <width>x<height>") and finally "exported <path>", only once every file of it is in
// place. --timing also prints the time from the start operation to the last slot's delivery.
// The other renderers are driven the same way (QVMobileRenderer with
// iphone|ipad|universal[-iconset], QVWatchRenderer with watch|watch-iconset, QVWebRenderer with
// webclip|favicon).
//
// This file is the program itself, the module render-host-main.so; the render-host executable
// is its starter (main.cpp), which decodes the usual source while it loads this module.
//
// Exits 0 on success; 1 with a message (the export's reason among it) on any failure; 2 on bad
// usage. Every exit leaves without running destructors (std::_Exit): a renderer's work on the
// worker pool (the web renderer's colour-transform warm-up, the image decode) may still be
// running, and must not find the process's caches torn down under it.

#include "Image.h"
#include "ImageSource.h"
#include "QVMacIconsFactory.h"
#include "QVMobileIconFactory.h"
#include "QVPlugInLoader.h"
#include "QVWatchIconFactory.h"
#include "QVWebIconsFactory.h"
#include "RenderHostStart.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QBuffer>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 120'000;

// Phase times for --timing, from the start of main.
QElapsedTimer g_sinceStart;
bool g_timing = false;

void phase(const char *what)
{
    if (g_timing)
        std::fprintf(stderr, "render-host: %-24s at %lld ms\n", what, static_cast<long long>(g_sinceStart.elapsed()));
}

[[noreturn]] void leave(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

[[noreturn]] void fail(int status, const QString &message)
{
    std::fprintf(stderr, "render-host: %s\n", qPrintable(message));
    leave(status);
}

void printDelivery(const char *slot, const platform::Image &image)
{
    const QSize pixels = image.representations().isEmpty() ? QSize()
                                                            : image.representations().first().bitmap.size();
    std::printf("%s %dx%d\n", slot, pixels.width(), pixels.height());
}

// Counts deliveries and reports the moment the expected number has arrived.
class Progress {
public:
    int expected = 0;
    int delivered = 0;
    bool maskDone = false;
    QElapsedTimer clock;
    qint64 lastDeliveryMs = -1;

    void delivery(const char *slot, const platform::Image &image)
    {
        printDelivery(slot, image);
        if (++delivered == expected)
            lastDeliveryMs = clock.elapsed();
    }
};

// Runs the event loop until `done` holds or the time runs out. Deliveries and completions are
// posted events, so each one wakes the loop.
void waitFor(const std::function<bool()> &done, const char *what)
{
    bool timedOut = false;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&] { timedOut = true; });
    timeout.start(kTimeoutMs);
    while (!done()) {
        if (timedOut)
            fail(1, QStringLiteral("timed out waiting for %1").arg(QLatin1String(what)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

class MacDelegate final : public QVMacIconsDelegate {
public:
    explicit MacDelegate(Progress &progress) : m(progress) {}
    void image_1024GC(const platform::Image &i) override { m.delivery("1024", i); }
    void image_256RetinaGC(const platform::Image &i) override { m.delivery("256Retina", i); }
    void image_128RetinaGC(const platform::Image &i) override { m.delivery("128Retina", i); }
    void image_32RetinaGC(const platform::Image &i) override { m.delivery("32Retina", i); }
    void image_16RetinaGC(const platform::Image &i) override { m.delivery("16Retina", i); }
    void image_512GC(const platform::Image &i) override { m.delivery("512", i); }
    void image_256GC(const platform::Image &i) override { m.delivery("256", i); }
    void image_128GC(const platform::Image &i) override { m.delivery("128", i); }
    void image_32GC(const platform::Image &i) override { m.delivery("32", i); }
    void image_16GC(const platform::Image &i) override { m.delivery("16", i); }
    void maskGenerateDidComplete() override { m.maskDone = true; }

private:
    Progress &m;
};

class MobileDelegate final : public QVMobileUniversalIconDelegate {
public:
    explicit MobileDelegate(Progress &progress) : m(progress) {}
    bool respondsTo(Method method) const override { return method != Method::isExportAdditionalIcon; }
    void image_1024GC(const platform::Image &i) override { m.delivery("1024", i); }
    void image_120iOS7GC(const platform::Image &i) override { m.delivery("120iOS7", i); }
    void image_58iOS7GC(const platform::Image &i) override { m.delivery("58iOS7", i); }
    void image_80iOS7GC(const platform::Image &i) override { m.delivery("80iOS7", i); }
    void image_152iOS7GC(const platform::Image &i) override { m.delivery("152iOS7", i); }
    void image_76iOS7GC(const platform::Image &i) override { m.delivery("76iOS7", i); }
    void image_40iOS7GC(const platform::Image &i) override { m.delivery("40iOS7", i); }
    void image_29iOS7GC(const platform::Image &i) override { m.delivery("29iOS7", i); }
    void image_180iOS8GC(const platform::Image &i) override { m.delivery("180iOS8", i); }
    void image_120iOS8GC(const platform::Image &i) override { m.delivery("120iOS8", i); }
    void image_87iOS8GC(const platform::Image &i) override { m.delivery("87iOS8", i); }
    void image_167iOS9GC(const platform::Image &i) override { m.delivery("167iOS9", i); }

private:
    Progress &m;
};

class WatchDelegate final : public QVWatchIconDelegate {
public:
    explicit WatchDelegate(Progress &progress) : m(progress) {}
    void image_48_Notification_38GC(const platform::Image &i) override { m.delivery("48_Notification_38", i); }
    void image_80_GC(const platform::Image &i) override { m.delivery("80", i); }
    void image_172_ShortLook_38GC(const platform::Image &i) override { m.delivery("172_ShortLook_38", i); }
    void image_56_Notification_42GC(const platform::Image &i) override { m.delivery("56_Notification_42", i); }
    void image_88_LongLook_42GC(const platform::Image &i) override { m.delivery("88_LongLook_42", i); }
    void image_196_ShortLook_42GC(const platform::Image &i) override { m.delivery("196_ShortLook_42", i); }
    void image_480_AdvancedGC(const platform::Image &i) override { m.delivery("480_Advanced", i); }
    void image_58_CompanionSettingsGC(const platform::Image &i) override { m.delivery("58_CompanionSettings", i); }
    void image_87_CompanionSettingsGC(const platform::Image &i) override { m.delivery("87_CompanionSettings", i); }

private:
    Progress &m;
};

class WebDelegate final : public QVWebIconsDelegate {
public:
    explicit WebDelegate(Progress &progress) : m(progress) {}
    void image_114GC(const platform::Image &i) override { m.delivery("114", i); }
    void image_57GC(const platform::Image &i) override { m.delivery("57", i); }
    void image_120GC(const platform::Image &i) override { m.delivery("120", i); }
    void image_144GC(const platform::Image &i) override { m.delivery("144", i); }
    void image_72GC(const platform::Image &i) override { m.delivery("72", i); }
    void image_152GC(const platform::Image &i) override { m.delivery("152", i); }
    void image_76GC(const platform::Image &i) override { m.delivery("76", i); }
    void image_128GC(const platform::Image &i) override { m.delivery("128", i); }
    void image_48GC(const platform::Image &i) override { m.delivery("48", i); }
    void image_32GC(const platform::Image &i) override { m.delivery("32", i); }
    void image_16GC(const platform::Image &i) override { m.delivery("16", i); }
    void image_180GC(const platform::Image &i) override { m.delivery("180", i); }
    void image_24GC(const platform::Image &i) override { m.delivery("24", i); }
    void image_256GC(const platform::Image &i) override { m.delivery("256", i); }
    void image_167GC(const platform::Image &i) override { m.delivery("167", i); }

private:
    Progress &m;
};

static_assert(renderhost::kMaxSmallPngSide == platform::kMaxUsedSide);
static_assert(renderhost::kMaxFileBytes == platform::kMaxImageFileBytes);

// Pixels of the small-PNG reader as the canvas image they are (the image frees them).
QImage canvasOf(const renderhost::Pixels &pixels)
{
    QImage bitmap(pixels.data, pixels.width, pixels.height, qsizetype(pixels.width) * 4, platform::kCanvasFormat,
                  [](void *data) { std::free(data); }, pixels.data);
    if (bitmap.isNull())
        std::free(pixels.data);
    return bitmap;
}

// A JPEG through Qt's reader, which starts in a fraction of the time the image engine takes to
// load: one larger than the renderers use is decoded at the smallest DCT scale (1/2, 1/4, 1/8)
// that still covers what they use, and they shrink the rest. Null for anything Qt refuses.
QImage readJpeg(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.width() > platform::kMaxImageSide || stored.height() > platform::kMaxImageSide)
        return {};
    const QSize wanted = platform::fittedPixelSize(stored, platform::kMaxUsedSide);
    int shrink = 1;
    for (int s : {2, 4, 8}) {
        if ((stored.width() + s - 1) / s >= wanted.width() && (stored.height() + s - 1) / s >= wanted.height())
            shrink = s;
    }
    if (shrink > 1)
        reader.setScaledSize(QSize((stored.width() + shrink - 1) / shrink, (stored.height() + shrink - 1) / shrink));
    return reader.read();
}

// The source, as the starter decoded it while this program loaded (a small sRGB PNG, the usual
// source), or opened here as the application opens source files (a regular file within the cap,
// never a FIFO or device), then decoded: small sRGB PNGs and JPEGs, the usual sources, with
// libpng or Qt's reader; everything else, and any source larger than the renderers use, by the
// image layer's bounded decode, which streams a large file and shrinks it while decoding. Safe
// on any thread; the caller reports a failure.
platform::ImageLoadResult loadImage(const QString &path, RenderHostStart *start)
{
    QImage bitmap;
    if (start && start->wait && start->imagePath && QFile::decodeName(start->imagePath) == path && start->wait(start))
        bitmap = canvasOf(start->decoded);
    if (bitmap.isNull()) {
        const platform::ImageFile file = platform::ImageFile::open(path);
        if (!file.isOpen())
            return file.failure();
        QByteArray head(32, '\0');
        head.truncate(std::max<ssize_t>(0, ::pread(file.descriptor(), head.data(), size_t(head.size()), 0)));
        const bool smallPng = renderhost::isSmallPng(reinterpret_cast<const uchar *>(head.constData()), size_t(head.size()));
        const bool jpeg = head.startsWith("\xff\xd8\xff");
        if (!smallPng && !jpeg)
            return platform::ImageSource::decodeFile(file, platform::DecodeBounds{});
        QByteArray bytes;
        platform::ImageLoadResult failed;
        if (!file.readAll(&bytes, &failed))
            return failed;
        if (renderhost::Pixels pixels;
            smallPng && renderhost::readSmallSRGBPng(reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()), &pixels))
            bitmap = canvasOf(pixels);
        else if (jpeg)
            bitmap = readJpeg(bytes);
        if (bitmap.isNull())
            return platform::ImageSource::decodeFile(file, platform::DecodeBounds{});
        // In place: premultiplying keeps the depth, so the pixels need no second buffer.
        bitmap.convertTo(platform::kCanvasFormat);
    }
    if (!bitmap.colorSpace().isValid())
        bitmap.setColorSpace(QColorSpace(QColorSpace::SRgb));
    platform::ImageLoadResult result;
    result.image = platform::Image(bitmap);
    return result;
}

struct Options {
    QString image;
    QString exportKind;
    QString out;
    std::optional<int> mask;
    std::optional<double> scale;
    bool timing = false;
};

// Runs the export and waits for its completion; fails, with the renderer's reason, on "nothing
// exported".
void runExport(const QVRendererInterface &renderer, const QString &path,
               const std::function<void(QVRendererInterface::ExportCompletion)> &start)
{
    std::optional<bool> nothingExported;
    QString reason;
    start([&](bool nothing) {
        nothingExported = nothing;
        reason = renderer.lastExportOutcome().failureReason;
    });
    waitFor([&] { return nothingExported.has_value(); }, "the export");
    phase("export done");
    if (*nothingExported)
        fail(1, QStringLiteral("the export to %1 failed: %2").arg(path, reason));
    std::printf("exported %s\n", qPrintable(path));
}

template <typename Renderer>
void prepare(Renderer &renderer, const Options &options)
{
    if (options.scale) {
        const double scale = *options.scale;
        renderer.setScreenScaleProvider([scale] { return scale; });
    }
    renderer.setDetectThreadIsRun(true);
}

// The renderer is left to the end of the process, which follows the export at once: freeing
// the pictures it rendered and stopping its queue would only add to the time.
template <typename Renderer>
void keepUntilExit(std::unique_ptr<Renderer> renderer)
{
    static_cast<void>(renderer.release());
}

void finishTiming(const Progress &progress, const Options &options)
{
    phase("slots delivered");
    if (options.timing)
        std::fprintf(stderr, "render-host: start to delivery %d of %d: %lld ms\n", progress.delivered,
                     progress.expected, static_cast<long long>(progress.lastDeliveryMs));
}

void driveMac(QVMacIconsFactory &factory, const platform::Image &image, const Options &options)
{
    const QString base = QFileInfo(options.image).completeBaseName();
    const QDir out(options.out);
    using Format = QVMacIconsInterface::ImageSetFormat;
    std::function<void(QVMacIconsInterface &, QString *)> exporter;
    QString path;
    const QString kind = options.exportKind;
    if (kind == QLatin1String("iconset"))
        path = out.filePath(base + QStringLiteral(".iconset"));
    else if (kind == QLatin1String("icns"))
        path = out.filePath(base + QStringLiteral(".icns"));
    else if (kind == QLatin1String("appiconset"))
        path = out.filePath(QStringLiteral("AppIcon.appiconset"));
    else if (kind == QLatin1String("jpeg") || kind == QLatin1String("png") || kind == QLatin1String("tiff"))
        path = out.filePath(base + QLatin1Char('-') + kind);
    else
        fail(2, QStringLiteral("QVDesktopRenderer exports iconset, icns, appiconset, jpeg, png or tiff"));

    Progress progress;
    progress.expected = QVMacIconsInterface::SlotCount;
    MacDelegate delegate(progress);
    auto renderer = factory.create();
    prepare(*renderer, options);
    renderer->setDelegate(&delegate);
    renderer->setMainImage(image);
    progress.clock.start();
    renderer->prepareMacIcons();
    waitFor([&] { return progress.delivered >= progress.expected; }, "the deliveries");
    finishTiming(progress, options);
    if (options.mask) {
        renderer->prepareIconWithRadius(*options.mask);
        waitFor([&] { return progress.maskDone; }, "the mask pass");
    }
    runExport(*renderer, path, [&](QVRendererInterface::ExportCompletion done) {
        if (kind == QLatin1String("iconset"))
            renderer->makeIconsetAt(path, done);
        else if (kind == QLatin1String("icns"))
            renderer->makeICNSAt(path, done);
        else if (kind == QLatin1String("appiconset"))
            renderer->makeAppIconsetIn(options.out, done);
        else
            renderer->makeImageFromIconAt(path,
                                          kind == QLatin1String("jpeg")  ? Format::JPEG
                                          : kind == QLatin1String("tiff") ? Format::TIFF
                                                                          : Format::PNG,
                                          done);
    });
    renderer->setDetectThreadIsRun(false);
    renderer->setDelegate(nullptr);
    keepUntilExit(std::move(renderer));
}

void driveMobile(QVMobileIconFactory &factory, const platform::Image &image, const Options &options)
{
    using Export = QVMobileIconInterface::Export;
    const QList<std::pair<QString, Export>> kinds{
        {QStringLiteral("iphone"), Export::iPhoneIcons},     {QStringLiteral("iphone-iconset"), Export::iPhoneIconset},
        {QStringLiteral("ipad"), Export::iPadIcons},         {QStringLiteral("ipad-iconset"), Export::iPadIconset},
        {QStringLiteral("universal"), Export::UniversalIcons}, {QStringLiteral("universal-iconset"), Export::UniversalIconset}};
    std::optional<Export> kind;
    for (const auto &[name, value] : kinds)
        if (name == options.exportKind)
            kind = value;
    if (!kind)
        fail(2, QStringLiteral("QVMobileRenderer exports iphone, ipad or universal (each also -iconset)"));
    const QString path = QDir(options.out).filePath(QFileInfo(options.image).completeBaseName()
                                                    + QLatin1Char('-') + options.exportKind);
    Progress progress;
    progress.expected = QVMobileIconInterface::SlotCount;
    MobileDelegate delegate(progress);
    auto renderer = factory.create(QStringLiteral("Universal"));
    prepare(*renderer, options);
    renderer->setUniversalDelegate(&delegate);
    renderer->setMainImage(image);
    progress.clock.start();
    renderer->prepareIcons();
    waitFor([&] { return progress.delivered >= progress.expected; }, "the deliveries");
    finishTiming(progress, options);
    // The iconset kinds put "AppIcon.appiconset" inside the folder.
    runExport(*renderer, QVMobileIconInterface::exportedPath(*kind, path),
              [&](QVRendererInterface::ExportCompletion done) { renderer->exportAt(*kind, path, done); });
    renderer->setUniversalDelegate(nullptr);
    keepUntilExit(std::move(renderer));
}

void driveWatch(QVWatchIconFactory &factory, const platform::Image &image, const Options &options)
{
    using Export = QVWatchIconInterface::Export;
    std::optional<Export> kind;
    if (options.exportKind == QLatin1String("watch"))
        kind = Export::WatchIcons;
    else if (options.exportKind == QLatin1String("watch-iconset"))
        kind = Export::WatchIconset;
    else
        fail(2, QStringLiteral("QVWatchRenderer exports watch or watch-iconset"));
    // The app icon set is the folder an asset catalogue takes in, named as one; the loose files
    // go into a folder named after the source.
    const QString path = *kind == Export::WatchIconset
                             ? QDir(options.out).filePath(QStringLiteral("AppIcon.appiconset"))
                             : QDir(options.out).filePath(QFileInfo(options.image).completeBaseName()
                                                          + QLatin1Char('-') + options.exportKind);
    Progress progress;
    progress.expected = QVWatchIconInterface::OperationCount;
    WatchDelegate delegate(progress);
    auto renderer = factory.create();
    prepare(*renderer, options);
    renderer->setWatchIconDelegate(&delegate);
    renderer->setMainWatchImage(image);
    renderer->setPreviewModeState(true);
    progress.clock.start();
    renderer->prepareWatchIcons();
    waitFor([&] { return progress.delivered >= progress.expected; }, "the deliveries");
    finishTiming(progress, options);
    runExport(*renderer, path, [&](QVRendererInterface::ExportCompletion done) { renderer->exportAt(*kind, path, done); });
    renderer->setWatchIconDelegate(nullptr);
    keepUntilExit(std::move(renderer));
}

void driveWeb(QVWebIconsFactory &factory, const platform::Image &image, const Options &options)
{
    using Export = QVWebIconsInterface::Export;
    std::optional<Export> kind;
    if (options.exportKind == QLatin1String("webclip"))
        kind = Export::WebClips;
    else if (options.exportKind == QLatin1String("favicon"))
        kind = Export::Favicon;
    else
        fail(2, QStringLiteral("QVWebRenderer exports webclip or favicon"));
    const QString path = QDir(options.out).filePath(QFileInfo(options.image).completeBaseName()
                                                    + QLatin1Char('-') + options.exportKind);
    Progress progress;
    progress.expected = QVWebIconsInterface::SlotCount;
    WebDelegate delegate(progress);
    auto renderer = factory.create();
    prepare(*renderer, options);
    renderer->setDelegate(&delegate);
    renderer->setMainImage(image);
    progress.clock.start();
    renderer->prepareWebIcons();
    waitFor([&] { return progress.delivered >= progress.expected; }, "the deliveries");
    finishTiming(progress, options);
    runExport(*renderer, path, [&](QVRendererInterface::ExportCompletion done) { renderer->exportAt(*kind, path, done); });
    renderer->setDelegate(nullptr);
    keepUntilExit(std::move(renderer));
}

} // namespace

void renderHostMain(int argc, char **argv, RenderHostStart *start)
{
    g_sinceStart.start();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("render-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drives one renderer plug-in without the application."));
    parser.addHelpOption();
    const QCommandLineOption pluginOption(QStringLiteral("plugin"), QStringLiteral("Plug-in name."), QStringLiteral("NAME"));
    const QCommandLineOption imageOption(QStringLiteral("image"), QStringLiteral("Source image."), QStringLiteral("IN"));
    const QCommandLineOption exportOption(QStringLiteral("export"), QStringLiteral("What to export."), QStringLiteral("KIND"));
    const QCommandLineOption maskOption(QStringLiteral("mask"), QStringLiteral("macOS mask code."), QStringLiteral("CODE"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Output folder."), QStringLiteral("DIR"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("Screen scale factor."), QStringLiteral("FACTOR"));
    const QCommandLineOption timingOption(QStringLiteral("timing"), QStringLiteral("Print the render time."));
    parser.addOptions({pluginOption, imageOption, exportOption, maskOption, outOption, scaleOption, timingOption});
    if (!parser.parse(QCoreApplication::arguments()))
        fail(2, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        leave(0);
    }
    for (const auto &required : {pluginOption, imageOption, exportOption, outOption})
        if (!parser.isSet(required))
            fail(2, QStringLiteral("--%1 is required").arg(required.names().first()));

    Options options;
    options.image = parser.value(imageOption);
    options.exportKind = parser.value(exportOption);
    options.out = QFileInfo(parser.value(outOption)).absoluteFilePath();
    options.timing = parser.isSet(timingOption);
    g_timing = options.timing;
    if (parser.isSet(maskOption)) {
        bool ok = false;
        const int code = parser.value(maskOption).toInt(&ok);
        if (!ok || code < 0)
            fail(2, QStringLiteral("--mask takes a mask code (0 or more)"));
        options.mask = code;
    }
    if (parser.isSet(scaleOption)) {
        bool ok = false;
        const double scale = parser.value(scaleOption).toDouble(&ok);
        if (!ok || scale <= 0)
            fail(2, QStringLiteral("--scale takes a positive number"));
        options.scale = scale;
    }

    // The name only picks a file in the plug-ins folder: letters and digits, nothing else.
    const QString name = parser.value(pluginOption);
    if (!QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,63}$")).match(name).hasMatch())
        fail(2, QStringLiteral("--plugin takes a plug-in name such as QVDesktopRenderer"));
    // This program lives in libexec/tandrel, two levels below the installation's top.
    QVPlugInLoader loader(QCoreApplication::applicationDirPath() + QStringLiteral("/../../lib/tandrel/PlugIns"));
    const QString pluginPath = loader.modulePath(name);
    // The image is decoded while the plug-in loads.
    auto decoding = std::async(std::launch::async, [path = options.image, start] { return loadImage(path, start); });
    QObject *root = loader.root(name);
    if (!root)
        fail(1, QStringLiteral("cannot load %1: %2").arg(pluginPath, loader.errorString()));

    phase("plug-in loaded");
    const platform::ImageLoadResult loaded = decoding.get();
    if (!loaded.ok())
        fail(1, QStringLiteral("cannot open %1: %2").arg(options.image, loaded.error));
    const platform::Image &image = loaded.image;
    if (!QDir().mkpath(options.out))
        fail(1, QStringLiteral("cannot create %1").arg(options.out));
    phase("image decoded");

    if (auto *mac = qobject_cast<QVMacIconsFactory *>(root))
        driveMac(*mac, image, options);
    else if (auto *mobile = qobject_cast<QVMobileIconFactory *>(root))
        driveMobile(*mobile, image, options);
    else if (auto *watch = qobject_cast<QVWatchIconFactory *>(root))
        driveWatch(*watch, image, options);
    else if (auto *web = qobject_cast<QVWebIconsFactory *>(root))
        driveWeb(*web, image, options);
    else
        fail(1, QStringLiteral("%1 is not a renderer plug-in").arg(pluginPath));
    phase("finished");
    // Everything is written and synced; tearing down a hundred libraries' worth of global
    // state would only add to the time the benchmarks measure.
    leave(0);
}
