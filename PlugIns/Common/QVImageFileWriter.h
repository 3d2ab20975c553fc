#pragma once
// QVImageFileWriter: writes one export image file. A file is encoded in memory first and then
// written with checks on every step (each write, the sync, the close, the rename), so a full
// disk or a refused folder is a failure reported with its cause (QVExportFailure), never a
// short or empty file taken for a written one.
//
// PNG keeps alpha (QVPngEncoder); JPEG is quality 100 with every colour sample kept
// (QVJpegEncoder), drawn over white where the image is transparent; TIFF is LZW-compressed.
// Every file says 72 dpi.
//
// Threading: no state; any thread.

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QString>

class QVImageFileWriter {
public:
    enum class Format { PNG, JPEG, TIFF };

    // Durable: written under a temporary name beside the file, synced and renamed into place (a
    // crash or a failure leaves the old file or the new one). Scratch: written straight, for
    // files inside a staged folder, which QVStagedDestination syncs as a whole before it moves
    // it into place, or that is thrown away (a failed file is removed); the disk write of each
    // starts as soon as the file is written, so that the sync finds it under way. Temporary:
    // written straight and never sent to the disk on purpose, for a file that is read back and
    // removed (the icon set iconutil reads).
    enum class Write { Durable, Scratch, Temporary };

    // False, with the reason reported, when the image is null or the file could not be written.
    static bool write(const QImage &image, const QString &path, Format format, Write mode = Write::Durable);

    // Several files side by side. Pictures with the same pixels and colour space (a set often
    // holds one size under two names) are encoded once, by one thread, and those bytes written
    // to each of their paths. False when any failed, each failure reported (every file is tried).
    struct File {
        QImage image;
        QString path;
    };
    static bool writeAll(const QList<File> &files, Format format, Write mode = Write::Durable);

    // `bytes` as the file at `path`, durably or as scratch as above; false, reported, on failure.
    static bool writeBytes(const QByteArray &bytes, const QString &path, Write mode = Write::Durable);

    // The folder and any missing parents; false, reported with its cause, when one cannot be made.
    static bool makeFolder(const QString &folder);

    // The Contents.json of an asset catalogue's app icon set, listing `images` (its "images"
    // entries: idiom, size, scale, filename, ...), indented as Xcode writes it.
    static QByteArray appIconsetContents(const QJsonArray &images);
    // `contents` as folder/Contents.json.
    static bool writeAppIconsetContents(const QByteArray &contents, const QString &folder, Write mode = Write::Durable);

    // The encoded file's bytes; empty on failure.
    static QByteArray encode(const QImage &image, Format format);

    static QString extension(Format format);
};
