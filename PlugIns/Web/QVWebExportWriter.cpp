/*
 * Turns one image per slot into PNG and ICO files, following the tables in the header. Each image
 * first becomes a bitmap, and for the file sets that bitmap is checked against the pixel size in
 * its table row. Web clips collect their good bitmaps and pass them on in a single writeAll call;
 * the favicon set runs one job per file, and the ICO job fans out again over its entries. The jobs
 * borrow the images and the folder by reference, which holds because runAll returns only with
 * their combined result.
 */
#include "QVWebExportWriter.h"

#include "BitmapRepresentationCategory.h"
#include "ColorConversion.h"
#include "QVExportFailure.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <vector>

using platform::Image;
using Format = QVImageFileWriter::Format;

namespace {

QImage bitmapOf(const Image &image)
{
    Image copy = image;
    return BitmapRepresentationCategory::copyCGImage(copy);
}

// The image's bitmap when it is `pixels` square; null (logged) otherwise.
QImage sizedBitmap(const Image &image, int pixels, const char *what)
{
    const QImage bitmap = bitmapOf(image);
    if (bitmap.isNull()) {
        QVExportFailure::report(QStringLiteral("no image to write as %1").arg(QLatin1String(what)));
        return {};
    }
    // Nothing is scaled to fit: a 58 x 58 bitmap for the 57-pixel row is refused.
    if (bitmap.size() != QSize(pixels, pixels)) {
        QVExportFailure::report(QStringLiteral("the image for %1 is %2 x %3, not %4 x %4")
                                    .arg(QLatin1String(what))
                                    .arg(bitmap.width())
                                    .arg(bitmap.height())
                                    .arg(pixels));
        return {};
    }
    return bitmap;
}

// Runs the jobs side by side: encoding is the export's whole cost, and the files are independent.
// True when every job succeeded (all of them run either way, so every failure is logged).
bool runAll(const std::vector<std::function<bool()>> &jobs)
{
    return QVExportFailure::concurrentAll(qsizetype(jobs.size()), [&](qsizetype i) { return jobs[size_t(i)](); });
}

} // namespace

bool QVWebExportWriter::writePNG(const Image &image, const QString &path, Write mode)
{
    const QImage bitmap = bitmapOf(image);
    if (bitmap.isNull()) {
        QVExportFailure::report(QStringLiteral("no image to write as %1").arg(path));
        return false;
    }
    return QVImageFileWriter::write(bitmap, path, Format::PNG, mode);
}

bool QVWebExportWriter::writeWebClips(const ImageSet &images, const QString &folder, Write mode)
{
    if (!QVImageFileWriter::makeFolder(folder))
        return false;
    // Two names may hold one picture: each is encoded once.
    QList<QVImageFileWriter::File> pictures;
    // A bad image costs only the files that use it. If slot 180 is null, two rows drop out, the
    // other twelve are still written, and the result is false.
    bool complete = true;
    for (const File &file : kWebClipFiles) {
        const QImage bitmap = sizedBitmap(images[file.slot], file.pixels, file.name);
        if (bitmap.isNull())
            complete = false;
        else
            pictures.append({bitmap, QDir(folder).filePath(QLatin1String(file.name))});
    }
    // writeAll stands first, so a false complete cannot short-circuit the writing.
    return QVImageFileWriter::writeAll(pictures, Format::PNG, mode) && complete;
}

QByteArray QVWebExportWriter::faviconIco(const ImageSet &images)
{
    // Each entry converted on its own, side by side.
    QList<QVIcoWriter::Entry> entries(qsizetype(kFaviconEntries.size()));
    // The list already has its full length and is shared with no other, so entries[i] does not
    // reallocate, and each job writes only its own element. The directory order follows the table,
    // whichever job ends first.
    const bool converted = QVExportFailure::concurrentAll(entries.size(), [&](qsizetype i) {
        const IcoEntry &entry = kFaviconEntries[size_t(i)];
        const QImage bitmap = sizedBitmap(images[entry.slot], entry.pixels, kFaviconName);
        if (bitmap.isNull())
            return false;
        const QImage srgb = platform::convertToColorSpace(bitmap, platform::sRGBColorSpace());
        if (srgb.isNull()) {
            QVExportFailure::report(QStringLiteral("cannot convert the %1-pixel favicon entry to sRGB").arg(entry.pixels));
            return false;
        }
        entries[i] = {srgb, entry.encoding};
        return true;
    });
    // All or nothing: one failed entry out of six gives empty bytes, which writeFavicon takes as a
    // failure and writes no ICO.
    return converted ? QVIcoWriter::encode(entries) : QByteArray();
}

bool QVWebExportWriter::writeFavicon(const ImageSet &images, const QString &folder, Write mode)
{
    if (!QVImageFileWriter::makeFolder(folder))
        return false;
    std::vector<std::function<bool()>> jobs;
    jobs.push_back([&images, &folder, mode] {
        const QByteArray ico = faviconIco(images);
        return !ico.isEmpty() && QVImageFileWriter::writeBytes(ico, QDir(folder).filePath(QLatin1String(kFaviconName)), mode);
    });
    for (const File &file : kFaviconPngFiles) {
        // The row is copied into the job, since the job runs after its turn of the loop is over.
        jobs.push_back([&images, &folder, file, mode] {
            const QImage bitmap = sizedBitmap(images[file.slot], file.pixels, file.name);
            return !bitmap.isNull()
                   && QVImageFileWriter::write(bitmap, QDir(folder).filePath(QLatin1String(file.name)), Format::PNG, mode);
        });
    }
    return runAll(jobs);
}
