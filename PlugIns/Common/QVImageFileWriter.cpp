#include "QVImageFileWriter.h"

#include "QVExportFailure.h"
#include "QVJpegEncoder.h"
#include "QVPngEncoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 72 dots per inch, as dots per metre.
constexpr int kDotsPerInch = 72;
// 72 dots per inch, as dots per metre.
constexpr int kDotsPerMeter72 = 2835;

QByteArray tiff(const QImage &image)
{
    QImage out = image;
    out.setDotsPerMeterX(kDotsPerMeter72);
    out.setDotsPerMeterY(kDotsPerMeter72);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(1); // LZW
    return writer.write(out) ? bytes : QByteArray();
}

// All of `bytes` to `fd`, however the kernel splits it; 0 or the errno that stopped it.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC; // a write that makes no progress: nothing more fits
        data += n;
        left -= n;
    }
    return 0;
}

enum class Flush {
    None,      // left to the kernel
    Start,     // its disk write started, not waited for
    Synced,    // on the disk before the file is closed
};

// `bytes` into the new file at `path`, flushed as asked, and closed: 0 or the errno of the step
// that failed (the file is then removed). `exclusive` refuses an existing file.
int writeFile(const QByteArray &native, const QByteArray &bytes, Flush flush, bool exclusive, const char **step)
{
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    *step = "create";
    const int fd = ::open(native.constData(), flags, 0666);
    if (fd < 0)
        return errno;
    *step = "write";
    int error = writeAll(fd, bytes);
    // Only a hint: a sync later reports what the disk write meets.
    if (error == 0 && flush == Flush::Start)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (error == 0 && flush == Flush::Synced && ::fsync(fd) != 0) {
        *step = "sync";
        error = errno;
    }
    // A close can report what the writes could not (a network file system's delayed error).
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        *step = "close";
        error = errno;
    }
    if (error != 0)
        ::unlink(native.constData());
    return error;
}

} // namespace

QString QVImageFileWriter::extension(Format format)
{
    switch (format) {
    case Format::PNG:
        return QStringLiteral("png");
    case Format::JPEG:
        return QStringLiteral("jpg");
    case Format::TIFF:
        return QStringLiteral("tiff");
    }
    return {};
}

QByteArray QVImageFileWriter::encode(const QImage &image, Format format)
{
    if (image.isNull())
        return {};
    switch (format) {
    case Format::PNG:
        return QVPngEncoder::encode(image, kDotsPerMeter72);
    case Format::JPEG:
        return QVJpegEncoder::encode(image, kDotsPerInch);
    case Format::TIFF:
        return tiff(image);
    }
    return {};
}

namespace {

// `image` encoded for the file at `path`; empty, with the reason reported, when it cannot be.
QByteArray encodedFor(const QImage &image, const QString &path, QVImageFileWriter::Format format)
{
    if (image.isNull()) {
        QVExportFailure::report(QStringLiteral("no image for %1").arg(path));
        return {};
    }
    const QByteArray bytes = QVImageFileWriter::encode(image, format);
    if (bytes.isEmpty())
        QVExportFailure::report(QStringLiteral("cannot encode the %1 x %2 image for %3")
                                    .arg(image.width())
                                    .arg(image.height())
                                    .arg(path));
    return bytes;
}

} // namespace

bool QVImageFileWriter::write(const QImage &image, const QString &path, Format format, Write mode)
{
    const QByteArray bytes = encodedFor(image, path, format);
    return !bytes.isEmpty() && writeBytes(bytes, path, mode);
}

bool QVImageFileWriter::writeAll(const QList<File> &files, Format format, Write mode)
{
    // One group per picture, in the order of its first file. Grouped here rather than left to
    // the encoder's memory of recent encodes: a second file of a picture would wait there, its
    // thread idle, for the encode of the first.
    QList<QList<qsizetype>> groups;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QImage &image = files[i].image;
        auto same = std::find_if(groups.begin(), groups.end(), [&](const QList<qsizetype> &group) {
            const QImage &other = files[group.first()].image;
            return !image.isNull() && image == other && image.colorSpace() == other.colorSpace();
        });
        if (same == groups.end())
            groups.append(QList<qsizetype>{i});
        else
            same->append(i);
    }
    return QVExportFailure::concurrentAll(groups.size(), [&](qsizetype g) {
        const QList<qsizetype> &group = groups[g];
        const File &first = files[group.first()];
        const QByteArray bytes = encodedFor(first.image, first.path, format);
        if (bytes.isEmpty())
            return false;
        bool written = true;
        for (const qsizetype i : group)
            written = writeBytes(bytes, files[i].path, mode) && written;
        return written;
    });
}

bool QVImageFileWriter::writeBytes(const QByteArray &bytes, const QString &path, Write mode)
{
    const QByteArray target = QFile::encodeName(path);
    const char *step = "write";
    if (mode != Write::Durable) {
        const int error = writeFile(target, bytes, mode == Write::Scratch ? Flush::Start : Flush::None, false, &step);
        if (error == 0)
            return true;
        QVExportFailure::report(error, error == EACCES || error == EROFS ? QFileInfo(path).absolutePath() : path, step);
        return false;
    }
    // A temporary name beside the file, so the rename stays on one file system.
    const QFileInfo info(path);
    int error = EEXIST;
    QByteArray temporary;
    for (int attempt = 0; attempt < 8 && error == EEXIST; ++attempt) {
        temporary = QFile::encodeName(info.absoluteDir().filePath(
            QStringLiteral(".%1.%2.tmp").arg(info.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'))));
        error = writeFile(temporary, bytes, Flush::Synced, true, &step);
    }
    if (error == 0 && std::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
        step = "rename";
        ::unlink(temporary.constData());
    }
    if (error == 0)
        return true;
    QVExportFailure::report(error, error == EACCES || error == EROFS ? info.absolutePath() : path, step);
    return false;
}

bool QVImageFileWriter::makeFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Down from the nearest folder that exists, so the error names the one that failed.
    QStringList missing;
    QString at = clean;
    struct stat status {};
    while (::stat(QFile::encodeName(at).constData(), &status) != 0) {
        if (errno != ENOENT) {
            QVExportFailure::report(errno, at, "reach");
            return false;
        }
        const QFileInfo up(at);
        if (up.fileName().isEmpty())
            break;
        missing.prepend(up.fileName());
        at = up.absolutePath();
    }
    if (missing.isEmpty() && !S_ISDIR(status.st_mode)) {
        QVExportFailure::report(ENOTDIR, at, "create folder");
        return false;
    }
    for (const QString &name : std::as_const(missing)) {
        const QString parent = at;
        at = QDir(at).filePath(name);
        if (::mkdir(QFile::encodeName(at).constData(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            QVExportFailure::report(error, error == ENOSPC || error == EDQUOT ? at : parent, "create folder in");
            return false;
        }
    }
    return true;
}

QByteArray QVImageFileWriter::appIconsetContents(const QJsonArray &images)
{
    const QJsonObject contents{
        {QStringLiteral("images"), images},
        {QStringLiteral("info"),
         QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("author"), QStringLiteral("tandrel")}}}};
    return QJsonDocument(contents).toJson(QJsonDocument::Indented);
}

bool QVImageFileWriter::writeAppIconsetContents(const QByteArray &contents, const QString &folder, Write mode)
{
    return writeBytes(contents, QDir(folder).filePath(QStringLiteral("Contents.json")), mode);
}
