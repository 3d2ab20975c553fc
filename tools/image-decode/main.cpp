// image-decode: the application's decoding helper, and a command to try decodes by hand.
//
//   image-decode FILE
//       Opens FILE the way the application's image layer opens a source image, at its own size,
//       and prints its size as WxH (pixels for a bitmap, points for a PDF or EPS document).
//       Exits 1 with the error when the file cannot be opened. Used by tests and bench/decode.
//   image-decode FILE MAXSIDE
//       The bounded decode (what the application gets): prints WxH of the bitmap and of the
//       source.
//   image-decode --helper FILE [--wall MS] [--cpu SECONDS] [--memory MIB]
//       The application's way: the file decoded by a helper under these limits (ImageDecoder);
//       prints WxH of the bitmap and of the source, or the error, and the time it took.
//       Used by bench/intake to measure the limits.
//   image-decode --serve --parent PID --address-space BYTES --cpu SECONDS --pixel-budget BYTES
//       The helper (ImageDecoder starts it): limits itself, reads one request on its standard
//       input, decodes, writes one reply on its standard output (DecodeProtocol), and ends. Its
//       working directory and TMPDIR are the private folder its parent made for it.
//
// No QCoreApplication is made: decoding needs none, and the benchmarks time the whole process.

#include "DecodeProtocol.h"
#include "ImageDecoder.h"
#include "Ghostscript.h"
#include "ImageSource.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#  define TANDREL_SANITIZED 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define TANDREL_SANITIZED 1
#  endif
#endif

Q_LOGGING_CATEGORY(lcHelper, "tandrel.platform.decode.helper", QtWarningMsg)

namespace {

using namespace platform;

int cli(int argc, char **argv)
{
    const QString path = QFile::decodeName(argv[1]);
    if (argc == 3) {
        const ImageLoadResult result = ImageSource::decodeFile(path, DecodeBounds{std::atoi(argv[2])});
        if (!result.ok()) {
            std::fprintf(stderr, "image-decode: %s\n", result.error.toLocal8Bit().constData());
            return 1;
        }
        const ImageRep &rep = result.image.representations().constFirst();
        const QSize source = rep.sourcePixels.isValid() ? rep.sourcePixels : rep.bitmap.size();
        std::printf("%dx%d of %dx%d\n", rep.bitmap.width(), rep.bitmap.height(), source.width(),
                    source.height());
        return 0;
    }
    const ImageLoadResult result = ImageSource::loadFile(path);
    if (!result.ok()) {
        std::fprintf(stderr, "image-decode: %s\n", result.error.toLocal8Bit().constData());
        return 1;
    }
    const ImageRep &rep = result.image.representations().constFirst();
    if (rep.isBitmap()) {
        std::printf("%dx%d\n", rep.bitmap.width(), rep.bitmap.height());
    } else {
        const QSizeF size = result.image.size();
        std::printf("%dx%d\n", int(std::ceil(size.width())), int(std::ceil(size.height())));
    }
    return 0;
}

void writeAll(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        done += n;
    }
}

void replyAndEnd(const ImageLoadResult &result)
{
    writeAll(decodeprotocol::encodeReply(result));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    qCInfo(lcHelper, "peak memory %ld KiB", usage.ru_maxrss);
    // Nothing to tear down that matters; the parent removes the folder.
    ::_exit(0);
}

void outOfMemory()
{
    static const QByteArray reply = decodeprotocol::encodeReply(ImageLoadResult::failure(ImageError::OutOfMemory));
    writeAll(reply);
    ::_exit(0);
}

qint64 option(int argc, char **argv, const char *name)
{
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::atoll(argv[i + 1]);
    }
    return -1;
}

int throughHelper(int argc, char **argv)
{
    ImageDecoder::Limits limits;
    if (const qint64 wall = option(argc, argv, "--wall"); wall > 0)
        limits.wallMilliseconds = int(wall);
    if (const qint64 cpu = option(argc, argv, "--cpu"); cpu > 0)
        limits.cpuSeconds = int(cpu);
    if (const qint64 memory = option(argc, argv, "--memory"); memory > 0)
        limits.addressSpaceBytes = memory * 1024 * 1024;
    ImageDecoder::setLimits(limits);
    QElapsedTimer clock;
    clock.start();
    const ImageLoadResult result = ImageDecoder::decodeFile(QFile::decodeName(argv[2]));
    const qint64 elapsed = clock.elapsed();
    if (!result.ok()) {
        std::printf("refused after %lld ms: %s\n", static_cast<long long>(elapsed), result.error.toUtf8().constData());
        return 1;
    }
    const ImageRep &rep = result.image.representations().constFirst();
    const QSize source = rep.sourcePixels.isValid() ? rep.sourcePixels : rep.bitmap.size();
    std::printf("%dx%d of %dx%d after %lld ms\n", rep.bitmap.width(), rep.bitmap.height(), source.width(),
                source.height(), static_cast<long long>(elapsed));
    return 0;
}

int serve(int argc, char **argv)
{
    // Dies with the thread of the parent that started it; if that has ended already, at once.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != pid_t(option(argc, argv, "--parent")))
        return 1;
    // Whatever the parent had open stays with the parent.
    ::close_range(3, ~0U, 0);

    const qint64 addressSpace = option(argc, argv, "--address-space");
    const qint64 cpu = option(argc, argv, "--cpu");
    const qint64 budget = option(argc, argv, "--pixel-budget");
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    if (cpu > 0) {
        // SIGXCPU at the soft limit, which the parent tells from other deaths; SIGKILL a second on.
        const rlimit limit{rlim_t(cpu), rlim_t(cpu + 1)};
        ::setrlimit(RLIMIT_CPU, &limit);
    }
    if (addressSpace > 0) {
#ifndef TANDREL_SANITIZED
        // (The sanitizers map terabytes of shadow memory; their builds are watched by the parent.)
        const rlimit limit{rlim_t(addressSpace), rlim_t(addressSpace)};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        Ghostscript::setAddressSpaceLimit(addressSpace);
    }
    // No file larger than a page of the largest drawing can need.
    const rlimit files{rlim_t(kDefaultPixelBudget * 2), rlim_t(kDefaultPixelBudget * 2)};
    ::setrlimit(RLIMIT_FSIZE, &files);
    std::set_new_handler(outOfMemory);

    // The image engine starts while the request is read, on a thread of its own: a one-pixel
    // TIFF, decoded (a PNG would not need the engine). A request that needs it waits for it.
    std::thread([] {
        static const unsigned char kPixel[] = {
            0x49, 0x49, 0x2a, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x01, 0x03, 0x00,
            0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x01, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,
            0x08, 0x00, 0x00, 0x00, 0x03, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
            0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
            0x11, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x6e, 0x00, 0x00, 0x00, 0x16, 0x01,
            0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x17, 0x01, 0x04, 0x00,
            0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80};
        (void)ImageSource::decodeData(QByteArray::fromRawData(reinterpret_cast<const char *>(kPixel), sizeof kPixel),
                                      DecodeBounds{});
    }).detach();

    // One request: a few fields, and a document of at most the file cap.
    QByteArray request;
    constexpr qint64 kMostRequest = kMaxImageFileBytes + 70000;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (request.size() + n > kMostRequest)
            return 1;
        request.append(chunk, n);
    }
    decodeprotocol::Request parsed;
    if (!decodeprotocol::parseRequest(request, &parsed))
        return 1;
    request = QByteArray();

    const DecodeBounds bounds{parsed.maxSide, budget > 0 ? budget : kDefaultPixelBudget};
    switch (parsed.operation) {
    case decodeprotocol::Operation::DecodeFile:
        replyAndEnd(ImageSource::decodeFile(parsed.path, bounds));
        break;
    case decodeprotocol::Operation::DecodeData:
        replyAndEnd(ImageSource::decodeData(parsed.data, bounds));
        break;
    case decodeprotocol::Operation::Rasterize: {
        ImageRep rep;
        rep.kind = parsed.kind;
        rep.document = parsed.data;
        rep.page = parsed.page;
        rep.bounds = parsed.bounds;
        const QImage drawn = rasterizeVectorHere(rep, parsed.pixels);
        if (drawn.isNull())
            replyAndEnd(ImageLoadResult::failure(rep.kind == ImageRep::Kind::Eps ? ImageError::EpsNotDrawn
                                                                                  : ImageError::PdfDamaged));
        ImageLoadResult result;
        result.image = Image(drawn, rep.bounds);
        replyAndEnd(result);
        break;
    }
    }
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0)
        return serve(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--helper") == 0)
        return throughHelper(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: image-decode FILE [MAXSIDE]\n");
        return 2;
    }
    return cli(argc, argv);
}
