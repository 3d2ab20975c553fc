/*
 * Plans which icon files an iOS export consists of and writes them as PNGs without alpha, either
 * loose in a folder or as an icon set with its catalogue. The family functions turn the settings
 * into a plan, a list of entries naming file, source slot, pixel size and catalogue role. The
 * writers pass that plan through writableFiles, look up each picture with imageFor and flatten it
 * with opaqueBitmap. A plan may hold one name twice, so names are made unique only for writing,
 * while the catalogue is built from the full plan. Nothing is kept between calls.
 */
#include "QVMobileExportWriter.h"

#include "BitmapRepresentationCategory.h"
#include "QVExportFailure.h"
#include "QVStagedDestination.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMobileExport, "tandrel.renderer.mobile.export")

using platform::Image;
using Slot = QVMobileIconInterface::Slot;
using File = QVMobileExportWriter::File;
using Write = QVImageFileWriter::Write;

namespace {

constexpr quint32 kApp = QVMobileIconInterface::ExportAppIcons;
constexpr quint32 kStore = QVMobileIconInterface::ExportStoreIcon;
constexpr quint32 kMore = QVMobileIconInterface::ExportAdditionalIcons;

// Builds an entry for a plain, unmasked image. The size is in points and the scale multiplies it,
// so pixels must equal their product: 83.5x83.5 at 2x is 167.
File file(const char *name, Slot slot, int pixels, const char *idiom, const char *size, const char *scale)
{
    return {QString::fromLatin1(name), slot, pixels, false, QString::fromLatin1(idiom),
            QString::fromLatin1(size), QString::fromLatin1(scale)};
}

File storeIcon(const char *name)
{
    return file(name, QVMobileIconInterface::Slot1024, 1024, "ios-marketing", "1024x1024", "1x");
}

} // namespace

// The order of entries matters, since the first one wins wherever a name or a role repeats later.
// With exportType 7, mobileExportType 0 and an effectStatus other than 1 the plan has eight
// entries: LargeIcon.png, two app icons, the rounded store icon and four small ones.
QList<File> QVMobileExportWriter::iPhoneFiles(const Settings &s)
{
    const bool store = s.exportType & kStore;
    const bool app = s.exportType & kApp;
    const bool more = s.exportType & kMore;
    const quint32 type = s.mobileExportType;
    QList<File> files;
    if (store && type == 0)
        files << storeIcon(s.effectStatus == 1 ? "AppStoreIcon.png" : "LargeIcon.png");
    if (app || type == 1) {
        files << file("Icon@2x.png", QVMobileIconInterface::Slot120iOS7, 120, "iphone", "60x60", "2x")
              << file("Icon@3x.png", QVMobileIconInterface::Slot180iOS8, 180, "iphone", "60x60", "3x");
    }
    // A nonzero mobileExportType brings in the additional files even when their bit is off, just
    // as it keeps the store icon out even when that bit is on.
    if (!(more || type != 0))
        return files;
    if (s.effectStatus != 1) {
        // The rounded store icon has no place in a catalogue.
        File round{QStringLiteral("LargeIconWithRound.png"), QVMobileIconInterface::Slot1024, 1024, true, {}, {}, {}};
        files << round;
    }
    // Equal pixel sizes do not mean equal sources: 40 points at 3x and 60 points at 2x both give
    // 120 pixels, yet they come from Slot120iOS8 and Slot120iOS7.
    files << file("IconSmall@2x.png", QVMobileIconInterface::Slot58iOS7, 58, "iphone", "29x29", "2x")
          << file("IconSmall-40@2x.png", QVMobileIconInterface::Slot80iOS7, 80, "iphone", "40x40", "2x")
          << file("IconSmall@3x.png", QVMobileIconInterface::Slot87iOS8, 87, "iphone", "29x29", "3x")
          << file("IconSmall-40@3x.png", QVMobileIconInterface::Slot120iOS8, 120, "iphone", "40x40", "3x");
    return files;
}

QList<File> QVMobileExportWriter::iPadFiles(const Settings &s)
{
    const bool store = s.exportType & kStore;
    const bool app = s.exportType & kApp;
    const bool more = s.exportType & kMore;
    const quint32 type = s.mobileExportType;
    QList<File> files;
    if (store && type == 0)
        files << storeIcon("AppStoreIcon.png");
    if (app || type == 1) {
        files << file("Icon-76.png", QVMobileIconInterface::Slot76iOS7, 76, "ipad", "76x76", "1x")
              << file("Icon-76@2x.png", QVMobileIconInterface::Slot152iOS7, 152, "ipad", "76x76", "2x")
              << file("Icon-83.5@2x.png", QVMobileIconInterface::Slot167iOS9, 167, "ipad", "83.5x83.5", "2x");
    }
    if (!(more || type != 0))
        return files;
    const bool iPadNames = type == 2;
    files << file("IconSmall.png", QVMobileIconInterface::Slot29iOS7, 29, "ipad", "29x29", "1x")
          << file("IconSmall-40.png", QVMobileIconInterface::Slot40iOS7, 40, "ipad", "40x40", "1x")
          << file(iPadNames ? "IconSmall-iPad@2x.png" : "IconSmall@2x.png", QVMobileIconInterface::Slot58iOS7, 58,
                  "ipad", "29x29", "2x")
          << file(iPadNames ? "IconSmall-40-iPad@2x.png" : "IconSmall-40@2x.png", QVMobileIconInterface::Slot80iOS7,
                  80, "ipad", "40x40", "2x");
    return files;
}

// Joins both plans, iPhone entries first, and compares each entry with those before it. On a clash
// it returns false and leaves the caller's list untouched.
bool QVMobileExportWriter::universalFiles(const Settings &settings, QList<File> *files)
{
    QList<File> all = iPhoneFiles(settings) + iPadFiles(settings);
    for (qsizetype i = 0; i < all.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (all[i].name == all[j].name && !all[i].sameSource(all[j])) {
                qCWarning(lcMobileExport, "%s would be written twice with different images",
                          qPrintable(all[i].name));
                return false;
            }
        }
    }
    // Both entries stay: a file both families use has a catalogue role in each.
    *files = all;
    return true;
}

// Only the 1024 slot has a masked twin here. A twin of another slot, or a slot number out of
// range, yields a null image, which callers treat as missing.
Image QVMobileExportWriter::imageFor(const File &file, const Images &images)
{
    if (file.maskedTwin)
        return file.slot == QVMobileIconInterface::Slot1024 ? images.tool1024Twin : Image();
    return file.slot >= 0 && file.slot < QVMobileIconInterface::SlotCount ? images.tool[size_t(file.slot)] : Image();
}

// Reduces a plan to one entry per file name, the first, in plan order. A masked twin without an
// image is optional and dropped, but a plain file without one stays in, so that the caller reports
// it as a failure.
QList<File> QVMobileExportWriter::writableFiles(const QList<File> &plan, const Images &images)
{
    QList<File> out;
    QSet<QString> names;
    for (const File &f : plan) {
        if (f.maskedTwin && imageFor(f, images).isNull()) {
            qCDebug(lcMobileExport, "no masked twin for %s: not written", qPrintable(f.name));
            continue;
        }
        if (names.contains(f.name))
            continue;
        names.insert(f.name);
        out << f;
    }
    return out;
}

namespace {

// `image` without alpha at `pixels`; null, reported, when there is none to write as `path`.
QImage opaqueBitmap(const QString &path, const Image &image, const QSize &pixels)
{
    Image copy = image;
    const QImage opaque =
        image.isNull() ? QImage() : BitmapRepresentationCategory::CGImageNoAlphaWithSize(copy, QSizeF(pixels));
    if (opaque.isNull())
        QVExportFailure::report(QStringLiteral("no image to write as %1").arg(path));
    return opaque;
}

} // namespace

bool QVMobileExportWriter::writePNG(const QString &path, const Image &image, const QSize &pixels, Write mode)
{
    const QImage opaque = opaqueBitmap(path, image, pixels);
    return !opaque.isNull() && QVImageFileWriter::write(opaque, path, QVImageFileWriter::Format::PNG, mode);
}

bool QVMobileExportWriter::writeFiles(const QList<File> &plan, const Images &images, const QString &folder,
                                      Write mode)
{
    if (!QVImageFileWriter::makeFolder(folder))
        return false;
    const QList<File> files = writableFiles(plan, images);
    // The pictures made side by side, then written, each one encoded once (two names of a plan
    // may hold one size).
    QList<QVImageFileWriter::File> pictures(files.size());
    const bool made = QVExportFailure::concurrentAll(files.size(), [&](qsizetype i) {
        const File &f = files[i];
        const QString path = QDir(folder).filePath(f.name);
        pictures[i] = {opaqueBitmap(path, imageFor(f, images), QSize(f.pixels, f.pixels)), path};
        return !pictures[i].image.isNull();
    });
    // Pictures that could not be made are taken out so that the others can still be written.
    pictures.removeIf([](const QVImageFileWriter::File &picture) { return picture.image.isNull(); });
    // writeAll stands before made on purpose: the other way round, one failed picture would
    // short-circuit the expression and nothing would be written.
    return QVImageFileWriter::writeAll(pictures, QVImageFileWriter::Format::PNG, mode) && made;
}

bool QVMobileExportWriter::allImagesPresent(const QList<File> &files, const Images &images, const QString &folder)
{
    for (const File &f : files) {
        if (imageFor(f, images).isNull()) {
            QVExportFailure::report(QStringLiteral("no image to write as %1").arg(QDir(folder).filePath(f.name)));
            return false;
        }
    }
    return true;
}

// Missing images are found before staging starts. The callback's index refers to both names and
// files, so the two lists must keep the same order.
bool QVMobileExportWriter::writeIntoFolder(const QList<File> &plan, const Images &images, const QString &folder)
{
    const QList<File> files = writableFiles(plan, images);
    if (!allImagesPresent(files, images, folder))
        return false;
    QStringList names;
    for (const File &f : files)
        names << f.name;
    return QVStagedDestination::writeStagedFiles(folder, names, [&](qsizetype i, const QString &path) {
        const File &f = files[i];
        return writePNG(path, imageFor(f, images), QSize(f.pixels, f.pixels), Write::Scratch);
    });
}

// Entries without an idiom, such as the rounded store icon, get no catalogue entry. When
// LargeIcon.png and AppStoreIcon.png both claim the 1024x1024 marketing role, the earlier one is
// listed.
QByteArray QVMobileExportWriter::appIconsetContents(const QList<File> &plan)
{
    QJsonArray entries;
    QSet<QString> roles;
    for (const File &f : plan) {
        if (f.idiom.isEmpty())
            continue;
        // One file per role: a catalogue with two files for one role is ambiguous.
        const QString role = f.idiom + QLatin1Char(' ') + f.size + QLatin1Char(' ') + f.scale;
        if (roles.contains(role))
            continue;
        roles.insert(role);
        entries.append(QJsonObject{{QStringLiteral("idiom"), f.idiom},
                                   {QStringLiteral("size"), f.size},
                                   {QStringLiteral("scale"), f.scale},
                                   {QStringLiteral("filename"), f.name}});
    }
    return QVImageFileWriter::appIconsetContents(entries);
}

// The catalogue is written last, and only after every picture was written, so it never names a
// file that failed.
bool QVMobileExportWriter::writeAppIconset(const QList<File> &plan, const Images &images, const QString &folder,
                                           Write mode)
{
    const QList<File> files = writableFiles(plan, images);
    if (!allImagesPresent(files, images, folder) || !writeFiles(files, images, folder, mode))
        return false;
    // Only what was written is catalogued (a file left out has no entry).
    QList<File> catalogued;
    QSet<QString> names;
    for (const File &f : files)
        names.insert(f.name);
    for (const File &f : plan)
        if (names.contains(f.name) && !imageFor(f, images).isNull())
            catalogued << f;
    return QVImageFileWriter::writeAppIconsetContents(appIconsetContents(catalogued), folder, mode);
}
