/*
 * Turns the renderer's slot images into iconsets, image sets, app icon sets, icns files and folder
 * icons. The set writers gather the bitmaps first and pass them to QVImageFileWriter as one batch;
 * a missing picture is reported and makes the result false, but the others are still written. An
 * icns is made by running iconutil on an iconset already on disk, so the iconset has to come
 * first. A folder icon is a picture plus a .directory file naming it, with a gio attribute on top
 * where gio is installed.
 */
#include "QVMacExportWriter.h"

#include "BitmapRepresentationCategory.h"
#include "QVExportFailure.h"
#include "QVStagedDestination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcMacExport, "tandrel.renderer.desktop.export")

using platform::Image;
using Format = QVImageFileWriter::Format;

namespace {

// A process still running after its limit is killed and the step counts as failed.
constexpr int kIconutilTimeoutMs = 60'000;
constexpr int kGioTimeoutMs = 5'000;
// Limit for an existing .directory file: a larger one fails the write, because merging only its
// first 65536 bytes would drop the rest.
constexpr qint64 kMaxDirectoryFileBytes = 64 * 1024;
constexpr const char *kGioProgram = "/usr/bin/gio";

// Image-set order: the slot table's.
constexpr std::array<QVMacIconsInterface::Slot, QVMacIconsInterface::SlotCount> kImageSetOrder{
    QVMacIconsInterface::Slot1024,     QVMacIconsInterface::Slot256Retina,
    QVMacIconsInterface::Slot128Retina, QVMacIconsInterface::Slot32Retina,
    QVMacIconsInterface::Slot16Retina, QVMacIconsInterface::Slot512,
    QVMacIconsInterface::Slot256,      QVMacIconsInterface::Slot128,
    QVMacIconsInterface::Slot32,       QVMacIconsInterface::Slot16};

QImage bitmapOf(const Image &image)
{
    Image copy = image;
    return BitmapRepresentationCategory::copyCGImage(copy);
}

// The folder's .directory text with its [Desktop Entry] Icon key set to `icon`, other lines
// kept as they are.
QByteArray directoryEntryWithIcon(const QByteArray &existing, const QString &icon)
{
    const QByteArray iconLine = "Icon=" + icon.toUtf8();
    QList<QByteArray> lines = existing.split('\n');
    // Text ending in a newline splits into a last empty element; dropping it lets the final join
    // add exactly one newline back. Empty input also splits into one empty element, so it ends up
    // with no lines and the result is just "[Desktop Entry]" and the Icon line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int group = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == "[Desktop Entry]") {
            group = i;
            break;
        }
    }
    // Without the group, it is added at the end, set off by a blank line if there is other text.
    if (group < 0) {
        if (!lines.isEmpty())
            lines.append(QByteArray());
        lines.append("[Desktop Entry]");
        lines.append(iconLine);
    } else {
        int i = group + 1;
        bool replaced = false;
        // The search ends at the next group header, so an Icon key in a later group stays
        // untouched. Localized keys such as "Icon[de]=" do not match the prefix and are kept too.
        for (; i < lines.size() && !lines[i].trimmed().startsWith('['); ++i) {
            if (lines[i].trimmed().startsWith("Icon=")) {
                lines[i] = iconLine;
                replaced = true;
                break;
            }
        }
        // Right below the header is certain to be inside the group: "[Desktop Entry]", "Name=A"
        // becomes "[Desktop Entry]", "Icon=...", "Name=A".
        if (!replaced)
            lines.insert(group + 1, iconLine);
    }
    return lines.join('\n') + '\n';
}

} // namespace

// Slot1024 is not in the list, so an image set names its file by the full pixel size, without
// "@2x".
bool QVMacExportWriter::isRetinaSlot(Slot slot)
{
    return slot == QVMacIconsInterface::Slot256Retina || slot == QVMacIconsInterface::Slot128Retina
           || slot == QVMacIconsInterface::Slot32Retina || slot == QVMacIconsInterface::Slot16Retina;
}

bool QVMacExportWriter::writePNG(const QString &folder, const QString &name, const Image &image, Write mode)
{
    const QString path = QDir(folder).filePath(name);
    const QImage bitmap = bitmapOf(image);
    if (bitmap.isNull()) {
        QVExportFailure::report(QStringLiteral("no image to write as %1").arg(path));
        return false;
    }
    return QVImageFileWriter::write(bitmap, path, Format::PNG, mode);
}

bool QVMacExportWriter::writeIconset(const ImageSet &images, const QString &folder, Write mode)
{
    if (!QVImageFileWriter::makeFolder(folder))
        return false;
    // Side by side, each picture encoded once: a retina file holds the picture of the size
    // twice as large.
    QList<QVImageFileWriter::File> files;
    // Remembers a missing picture while the loop goes on to collect the rest.
    bool complete = true;
    for (const IconsetFile &file : kIconsetFiles) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(file.name));
        const QImage bitmap = bitmapOf(images[file.slot]);
        if (bitmap.isNull()) {
            QVExportFailure::report(QStringLiteral("no image to write as %1").arg(path));
            complete = false;
            continue;
        }
        files.append({bitmap, path});
    }
    // writeAll stands on the left so that it runs even when a picture was missing; with the
    // operands swapped, && would skip the writing.
    return QVImageFileWriter::writeAll(files, Format::PNG, mode) && complete;
}

// Retina names carry the point size, half the pixels: 64 x 64 pixels give "icon_32X32@2x", and 64
// x 64 without retina gives "icon_64X64". The flag thus keeps two pictures of equal pixel size
// apart. An odd side rounds up, 33 pixels to 17.
QString QVMacExportWriter::imageSetFileName(const QSize &pixels, bool isRetina, Format format)
{
    const QString ext = QVImageFileWriter::extension(format);
    if (isRetina)
        return QStringLiteral("icon_%1X%2@2x.%3")
            .arg(std::lround(pixels.width() / 2.0))
            .arg(std::lround(pixels.height() / 2.0))
            .arg(ext);
    return QStringLiteral("icon_%1X%2.%3").arg(pixels.width()).arg(pixels.height()).arg(ext);
}

// The name follows from the bitmap's real pixel size, so the bitmap is made before the path.
bool QVMacExportWriter::writeImageSetFile(const Image &image, const QString &folder, bool isRetina,
                                          Format format, Write mode)
{
    if (!QVImageFileWriter::makeFolder(folder))
        return false;
    const QImage bitmap = bitmapOf(image);
    if (bitmap.isNull()) {
        QVExportFailure::report(QStringLiteral("no image to write into %1").arg(folder));
        return false;
    }
    return QVImageFileWriter::write(
        bitmap, QDir(folder).filePath(imageSetFileName(bitmap.size(), isRetina, format)), format, mode);
}

bool QVMacExportWriter::writeImageSet(const ImageSet &images, const QString &folder, Format format, Write mode)
{
    if (!QVImageFileWriter::makeFolder(folder))
        return false;
    QList<QVImageFileWriter::File> files;
    bool complete = true;
    for (const Slot slot : kImageSetOrder) {
        const QImage bitmap = bitmapOf(images[slot]);
        if (bitmap.isNull()) {
            QVExportFailure::report(QStringLiteral("no image to write into %1").arg(folder));
            complete = false;
            continue;
        }
        files.append({bitmap, QDir(folder).filePath(imageSetFileName(bitmap.size(), isRetinaSlot(slot), format))});
    }
    return QVImageFileWriter::writeAll(files, format, mode) && complete;
}

// dladdr finds the module that contains this function's own address. Three folders up from the
// plug-in's folder is the install root: a plug-in in /a/lib/x/y gives /a/libexec/tandrel/iconutil.
// Empty when the lookup fails, which runIconutil reports as not found; whether the program exists
// is checked there as well.
QString QVMacExportWriter::iconutilPath()
{
    // This plug-in's own file, whatever folder it was loaded from.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&QVMacExportWriter::iconutilPath), &info) == 0
        || !info.dli_fname)
        return {};
    const QDir plugins = QFileInfo(QFile::decodeName(info.dli_fname)).absoluteDir();
    return QDir::cleanPath(plugins.filePath(QStringLiteral("../../../libexec/tandrel/iconutil")));
}

// Blocks until iconutil ends or its limit passes. True only when it started, exited normally with
// status 0 and left a file at outputPath.
bool QVMacExportWriter::runIconutil(const QString &iconsetPath, const QString &outputPath)
{
    const QString program = iconutilPath();
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        QVExportFailure::report(QStringLiteral("iconutil not found at %1").arg(program));
        return false;
    }
    QProcess iconutil;
    iconutil.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    iconutil.setStandardOutputFile(QProcess::nullDevice());
    iconutil.start(program, {QStringLiteral("-c"), QStringLiteral("icns"), QStringLiteral("-o"), outputPath,
                             iconsetPath});
    if (!iconutil.waitForStarted()) {
        QVExportFailure::report(QStringLiteral("cannot start %1: %2").arg(program, iconutil.errorString()));
        return false;
    }
    if (!iconutil.waitForFinished(kIconutilTimeoutMs)) {
        QVExportFailure::report(QStringLiteral("iconutil did not finish within %1 s").arg(kIconutilTimeoutMs / 1000));
        iconutil.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        iconutil.waitForFinished();
        return false;
    }
    // After a crash the exit code means nothing, so -1 stands in and the check below fails.
    const int status = iconutil.exitStatus() == QProcess::NormalExit ? iconutil.exitCode() : -1;
    if (status != 0) {
        qCWarning(lcMacExport, "error %d", status);
        // What iconutil said is in the log above (its errors go to ours).
        QVExportFailure::report(QStringLiteral("iconutil could not make the icns file (status %1)").arg(status));
        return false;
    }
    // Status 0 alone is not enough: without this check a missing file would count as success.
    if (!QFileInfo(outputPath).isFile()) {
        QVExportFailure::report(QStringLiteral("iconutil wrote no %1").arg(outputPath));
        return false;
    }
    return true;
}

// iconutil writes to the staging path, so an existing icns stays in place until the new one is
// complete.
bool QVMacExportWriter::convertIconsetToICNS(const QString &iconsetPath, const QString &targetPath)
{
    return QVStagedDestination::writeStaged(
        targetPath, [&](const QString &staging) { return runIconutil(iconsetPath, staging); });
}

// Uses the same rows as writeIconset, so each "filename" entry matches a file that function
// writes.
QByteArray QVMacExportWriter::appIconsetContents()
{
    QJsonArray entries;
    for (const IconsetFile &file : kIconsetFiles) {
        entries.append(QJsonObject{{QStringLiteral("idiom"), QStringLiteral("mac")},
                                   {QStringLiteral("size"), QString::fromLatin1(file.pointSize)},
                                   {QStringLiteral("scale"), QString::fromLatin1(file.scale)},
                                   {QStringLiteral("filename"), QString::fromLatin1(file.name)}});
    }
    return QVImageFileWriter::appIconsetContents(entries);
}

// The contents file comes last and only after every picture was written, so it is not added to a
// set with pictures missing.
bool QVMacExportWriter::writeAppIconset(const ImageSet &images, const QString &folder, Write mode)
{
    if (!writeIconset(images, folder, mode))
        return false;
    return QVImageFileWriter::writeAppIconsetContents(appIconsetContents(), folder, mode);
}

// Writes one file of the pair, with index counting in the order of folderIconFileNames(): 0 is the
// picture, anything else the .directory file. `path` may be a temporary place, so the Icon key and
// the existing .directory text are taken from finalFolder; an entry built from `path` would point
// to a file that is gone after the move.
bool QVMacExportWriter::writeFolderIconFile(qsizetype index, const Image &image, const QString &path,
                                            const QString &finalFolder)
{
    if (index == 0)
        return writePNG(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), image, Write::Scratch);

    // The .directory file that KDE's file managers read; an existing one keeps its other keys.
    const QString iconPath = QDir(finalFolder).filePath(QString::fromLatin1(kFolderIconFiles[0]));
    const QString existingPath = QDir(finalFolder).filePath(QString::fromLatin1(kFolderIconFiles[1]));
    QByteArray existing;
    QFile old(existingPath);
    if (old.exists()) {
        // Failing here keeps the user's file: going on with empty text would replace it with one
        // holding nothing but the icon. A file that does not exist is fine and starts from empty
        // text.
        if (old.size() > kMaxDirectoryFileBytes || !old.open(QIODevice::ReadOnly)) {
            QVExportFailure::report(QStringLiteral("cannot update %1").arg(existingPath));
            return false;
        }
        existing = old.read(kMaxDirectoryFileBytes);
        old.close();
    }
    return QVImageFileWriter::writeBytes(directoryEntryWithIcon(existing, iconPath), path, Write::Scratch);
}

// The order is fixed, since writeFolderIconFile chooses what to write by position.
QStringList QVMacExportWriter::folderIconFileNames()
{
    return {QString::fromLatin1(kFolderIconFiles[0]), QString::fromLatin1(kFolderIconFiles[1])};
}

// An extra on top of the .directory file: failures are only logged as information, not reported as
// an export failure. The folder and its icon should be at their final paths, since the attribute
// stores the full location.
bool QVMacExportWriter::setFolderIconAttribute(const QString &folder)
{
    const QString gio = QString::fromLatin1(kGioProgram);
    if (!QFileInfo(gio).isExecutable()) {
        qCInfo(lcMacExport, "no %s: folder icon left to the .directory file", kGioProgram);
        return false;
    }
    const QString icon = QDir(folder).filePath(QString::fromLatin1(kFolderIconFiles[0]));
    QProcess process;
    // Merged so that gio's error text can be read back for the log message below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gio, {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), folder,
                        QStringLiteral("metadata::custom-icon"),
                        QUrl::fromLocalFile(icon).toString(QUrl::FullyEncoded)});
    if (!process.waitForFinished(kGioTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        qCInfo(lcMacExport, "gio did not set the folder icon attribute in time");
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Logs at most 512 bytes of output; the temporary array lives until the statement ends, so
        // the pointer stays valid for the call.
        qCInfo(lcMacExport, "gio could not set the folder icon attribute: %s",
               process.readAll().left(512).trimmed().constData());
        return false;
    }
    return true;
}
