// iconutil: turns an icon-set folder (NAME.iconset, up to ten PNG files under fixed names) into
// an icns file. The desktop renderer runs it once per icns export, so it links only QtCore and
// reads just the PNG header instead of decoding the images; the PNG bytes go into the icns file
// exactly as the renderer wrote them.
//
// icns layout: "icns", total file length (big-endian uint32), then one chunk per image:
// OSType (4 bytes), chunk length including its 8-byte header (big-endian uint32), PNG data.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// Far above any real icon (a 1024 px RGBA PNG is at most ~4 MiB uncompressed); keeps a stray
// huge file from being pulled into memory.
constexpr qint64 kMaxPngBytes = 16 * 1024 * 1024;

struct IconSlot {
    const char *fileName;
    int pixels;
    const char *osType;
};

// The order chunks are written in; fixed so the same folder always gives the same bytes.
constexpr std::array<IconSlot, 10> kSlots{{
    {"icon_16x16.png", 16, "icp4"},
    {"icon_32x32.png", 32, "icp5"},
    {"icon_128x128.png", 128, "ic07"},
    {"icon_256x256.png", 256, "ic08"},
    {"icon_512x512.png", 512, "ic09"},
    {"icon_512x512@2x.png", 1024, "ic10"},
    {"icon_16x16@2x.png", 32, "ic11"},
    {"icon_32x32@2x.png", 64, "ic12"},
    {"icon_128x128@2x.png", 256, "ic13"},
    {"icon_256x256@2x.png", 512, "ic14"},
}};

constexpr char kUsage[] = "usage: iconutil -c icns [-o OUTPUT] NAME.iconset\n";

void printError(const QString &message)
{
    std::fputs(qPrintable(QStringLiteral("iconutil: ") + message + QLatin1Char('\n')), stderr);
}

int usageError(const QString &message)
{
    printError(message);
    std::fputs(kUsage, stderr);
    return ExitUsage;
}

quint32 readBigEndian32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void appendBigEndian32(QByteArray &out, quint32 value)
{
    out.append(char(value >> 24));
    out.append(char(value >> 16));
    out.append(char(value >> 8));
    out.append(char(value));
}

quint32 pngCrc32(const uchar *data, size_t length)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xffffffffu;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// Checks what a consumer of the icns file relies on without decoding: the PNG signature, a
// well-formed IHDR (first chunk, CRC intact) with the slot's exact size, and an IEND chunk at the
// very end (a file cut short by a crashed writer fails here). Returns the reason it is not
// acceptable, or an empty string.
QString checkPng(const QByteArray &bytes, int pixels)
{
    static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const uchar iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();

    if (n < 8 || std::memcmp(p, signature, 8) != 0)
        return QStringLiteral("not a PNG file");
    // Signature, IHDR (length, type, 13 data bytes, CRC), IEND.
    if (n < 8 + 25 + 12 || readBigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return QStringLiteral("damaged PNG file (no image header)");
    if (pngCrc32(p + 12, 17) != readBigEndian32(p + 29))
        return QStringLiteral("damaged PNG file (image header checksum)");
    if (std::memcmp(p + n - 12, iend, 12) != 0)
        return QStringLiteral("damaged or truncated PNG file (no end chunk)");
    const quint32 width = readBigEndian32(p + 16);
    const quint32 height = readBigEndian32(p + 20);
    if (width != quint32(pixels) || height != quint32(pixels))
        return QStringLiteral("image is %1x%2 pixels, expected %3x%3")
            .arg(width)
            .arg(height)
            .arg(pixels);
    return {};
}

enum class ReadStatus { Read, Absent, Failed };

// Opens one name inside the folder. Symbolic links are refused rather than followed, so the
// tool never reads anything outside the folder; O_NONBLOCK keeps a FIFO under an icon's name
// from hanging the open. The size is bounded both before and while reading.
ReadStatus readSlotFile(const QString &path, QByteArray &bytes, QString &error)
{
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return ReadStatus::Absent;
        error = err == ELOOP ? QStringLiteral("is a symbolic link (not followed)")
                             : QString::fromLocal8Bit(std::strerror(err));
        return ReadStatus::Failed;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = QStringLiteral("not a regular file");
        return ReadStatus::Failed;
    }
    if (st.st_size > kMaxPngBytes) {
        error = QStringLiteral("larger than %1 MiB").arg(kMaxPngBytes / (1024 * 1024));
        return ReadStatus::Failed;
    }

    bytes.resize(qsizetype(st.st_size) + 1); // one spare byte detects a file that grew
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = QString::fromLocal8Bit(std::strerror(errno));
            return ReadStatus::Failed;
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > st.st_size) {
        error = QStringLiteral("changed while being read");
        return ReadStatus::Failed;
    }
    bytes.truncate(filled);
    return ReadStatus::Read;
}

struct Options {
    QString iconset;
    QString output;
};

// Parses the command line; returns an exit code when the run ends here (help or bad usage).
std::optional<int> parseArguments(const QStringList &arguments, Options &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes an icns file from an icon-set folder."));
    const QCommandLineOption convertOption(QStringList{QStringLiteral("c")},
                                           QStringLiteral("Output format (only icns)."),
                                           QStringLiteral("format"));
    const QCommandLineOption outputOption(
        QStringList{QStringLiteral("o")},
        QStringLiteral("Output file (default: the folder's path with .icns for .iconset)."),
        QStringLiteral("output"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Shows this help."));
    parser.addOption(convertOption);
    parser.addOption(outputOption);
    parser.addOption(helpOption);
    parser.addPositionalArgument(QStringLiteral("NAME.iconset"),
                                 QStringLiteral("Folder holding icon_16x16.png ... "
                                                "icon_512x512@2x.png."));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return ExitSuccess;
    }

    const QStringList formats = parser.values(convertOption);
    if (formats.isEmpty())
        return usageError(QStringLiteral("missing -c icns"));
    if (formats.size() > 1 || formats.first() != QLatin1String("icns"))
        return usageError(QStringLiteral("only one -c, and only -c icns, is supported"));

    const QStringList outputs = parser.values(outputOption);
    if (outputs.size() > 1 || (outputs.size() == 1 && outputs.first().isEmpty()))
        return usageError(QStringLiteral("-o takes one non-empty output path"));

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("no icon-set folder given"));
    if (positional.size() > 1)
        return usageError(QStringLiteral("more than one argument after the options"));

    // A trailing slash (from shell completion) names the same folder.
    const QString iconset = QDir::cleanPath(positional.first());
    const QString suffix = QStringLiteral(".iconset");
    const QString folderName = QFileInfo(iconset).fileName();
    if (!folderName.endsWith(suffix) || folderName.size() == suffix.size())
        return usageError(QStringLiteral("%1: the folder must be named NAME.iconset")
                              .arg(positional.first()));

    options.iconset = iconset;
    options.output = outputs.isEmpty() ? iconset.chopped(suffix.size()) + QStringLiteral(".icns")
                                       : outputs.first();
    return std::nullopt;
}

// `bytes` as the file at `path`: written to a temporary file beside it, synced, and renamed into
// place, every step checked (a full disk shows in a write or the sync, never as a short file),
// so a failed run never leaves a partial file and an existing one is replaced only by a
// complete one. 0, or the errno of the step that failed.
int writeReplacing(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    // The permissions a new file gets (mkostemp's are the owner's only).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && std::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

int run(const Options &options)
{
    const QFileInfo folder(options.iconset);
    if (!folder.isDir()) {
        printError(QStringLiteral("%1: %2").arg(options.iconset,
                                                folder.exists() ? QStringLiteral("not a folder")
                                                                : QStringLiteral("no such folder")));
        return ExitFailure;
    }

    // Every file is checked before anything is written, and every problem is reported.
    std::array<QByteArray, kSlots.size()> images;
    bool failed = false;
    bool any = false;
    for (size_t i = 0; i < kSlots.size(); ++i) {
        const QString path = options.iconset + QLatin1Char('/') + QLatin1String(kSlots[i].fileName);
        QString error;
        switch (readSlotFile(path, images[i], error)) {
        case ReadStatus::Absent:
            continue;
        case ReadStatus::Failed:
            break;
        case ReadStatus::Read:
            error = checkPng(images[i], kSlots[i].pixels);
            break;
        }
        if (!error.isEmpty()) {
            printError(QStringLiteral("%1: %2").arg(path, error));
            failed = true;
        }
        any = true;
    }
    if (failed)
        return ExitFailure;
    if (!any) {
        printError(QStringLiteral("%1: no icon images (icon_16x16.png ... icon_512x512@2x.png)")
                       .arg(options.iconset));
        return ExitFailure;
    }

    // At most ten chunks of at most 16 MiB each: the total fits the 32-bit length fields.
    qsizetype total = 8;
    for (const QByteArray &image : images)
        total += image.isNull() ? 0 : 8 + image.size();
    QByteArray icns;
    icns.reserve(total);
    icns.append("icns", 4);
    appendBigEndian32(icns, quint32(total));
    for (size_t i = 0; i < kSlots.size(); ++i) {
        if (images[i].isNull())
            continue;
        icns.append(kSlots[i].osType, 4);
        appendBigEndian32(icns, quint32(8 + images[i].size()));
        icns.append(images[i]);
    }

    if (const int error = writeReplacing(options.output, icns); error != 0) {
        printError(QStringLiteral("%1: cannot write: %2").arg(options.output, QString::fromLocal8Bit(std::strerror(error))));
        return ExitFailure;
    }
    return ExitSuccess;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options options;
    if (const std::optional<int> done = parseArguments(QCoreApplication::arguments(), options))
        return *done;
    return run(options);
}
