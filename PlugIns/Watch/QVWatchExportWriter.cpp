/*
 * Writes the watch slots' images as PNG files, either the whole kWatchFiles table or only its rows
 * with a role, and describes the latter in a Contents.json. The public writers lead to one local
 * function that picks the rows and runs writePNG for them concurrently. The same role test picks
 * files and JSON entries, so the two agree.
 */
#include "QVWatchExportWriter.h"

#include "BitmapRepresentationCategory.h"
#include "QVExportFailure.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <vector>

using platform::Image;

namespace {

bool inAppIconset(const QVWatchExportWriter::WatchFile &file)
{
    return file.role != nullptr;
}

// The chosen files into `folder`, side by side: they are independent, and encoding is the
// export's whole cost.
bool writeFiles(const QVWatchExportWriter::ImageSet &images, const QString &folder, bool appIconsetOnly,
                QVWatchExportWriter::Write mode)
{
    if (!QVImageFileWriter::makeFolder(folder))
        return false;
    // The pointers lead into a static table, so they stay valid for the concurrent writes.
    std::vector<const QVWatchExportWriter::WatchFile *> files;
    for (const auto &file : QVWatchExportWriter::kWatchFiles)
        if (!appIconsetOnly || inAppIconset(file))
            files.push_back(&file);
    return QVExportFailure::concurrentAll(qsizetype(files.size()), [&](qsizetype i) {
        const auto *file = files[size_t(i)];
        return QVWatchExportWriter::writePNG(folder, QString::fromLatin1(file->name), images[file->slot], mode);
    });
}

} // namespace

bool QVWatchExportWriter::writePNG(const QString &folder, const QString &name, const Image &image, Write mode)
{
    const QString path = QDir(folder).filePath(name);
    Image copy = image;
    // A null image must not reach the conversion; the check below then covers both a null image
    // and a conversion that gave nothing.
    const QImage bitmap = copy.isNull() ? QImage() : BitmapRepresentationCategory::copyCGImage(copy);
    if (bitmap.isNull()) {
        QVExportFailure::report(QStringLiteral("no image to write as %1").arg(path));
        return false;
    }
    return QVImageFileWriter::write(bitmap, path, QVImageFileWriter::Format::PNG, mode);
}

bool QVWatchExportWriter::writeWatchIcons(const ImageSet &images, const QString &folder, Write mode)
{
    return writeFiles(images, folder, false, mode);
}

bool QVWatchExportWriter::writeAppIconsetFiles(const ImageSet &images, const QString &folder, Write mode)
{
    return writeFiles(images, folder, true, mode);
}

QByteArray QVWatchExportWriter::appIconsetContents()
{
    QJsonArray entries;
    for (const WatchFile &file : kWatchFiles) {
        if (!inAppIconset(file))
            continue;
        QJsonObject entry{{QStringLiteral("idiom"), QStringLiteral("watch")},
                          {QStringLiteral("size"), QString::fromLatin1(file.pointSize)},
                          {QStringLiteral("scale"), QString::fromLatin1(file.scale)},
                          {QStringLiteral("role"), QString::fromLatin1(file.role)},
                          {QStringLiteral("filename"), QString::fromLatin1(file.name)}};
        // The companion settings rows have no subtype, and their entries leave the key out instead
        // of carrying an empty value.
        if (file.subtype)
            entry.insert(QStringLiteral("subtype"), QString::fromLatin1(file.subtype));
        entries.append(entry);
    }
    return QVImageFileWriter::appIconsetContents(entries);
}

bool QVWatchExportWriter::writeAppIconset(const ImageSet &images, const QString &folder, Write mode)
{
    // Contents.json comes last, so a failed image leaves no new catalogue naming it.
    if (!writeAppIconsetFiles(images, folder, mode))
        return false;
    return QVImageFileWriter::writeAppIconsetContents(appIconsetContents(), folder, mode);
}
