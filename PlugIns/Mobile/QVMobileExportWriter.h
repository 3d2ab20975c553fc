#pragma once
// QVMobileExportWriter: what the iOS exports write. The plans (iPhoneFiles, iPadFiles) turn the
// accessory's check boxes, the export type and the effect status into the list of files of each
// family's table, each with the slot it takes its image from and, where it has one, its role in
// an asset catalogue. The writers put the files down as PNG without alpha at exactly their
// row's pixel size, and write the catalogue's Contents.json.
//
// Threading: no state; any thread. The plans are pure; the writers touch only the images
// given and the file system.

#include "Image.h"
#include "QVImageFileWriter.h"
#include "QVMobileIconInterface.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <array>

class QVMobileExportWriter {
public:
    using Slot = QVMobileIconInterface::Slot;

    // What the tables depend on.
    struct Settings {
        quint32 exportType = 7;       // the check boxes' bits (1 app, 2 store, 4 additional)
        quint32 mobileExportType = 0; // widens the export
        int effectStatus = 1;
    };

    // One file of a plan.
    struct File {
        QString name;
        Slot slot;
        int pixels;
        // From the slot's masked export twin rather than its export image. The renderer never
        // makes twins, so such a file is left out (never written empty) while there is none.
        bool maskedTwin = false;
        // The asset-catalogue entry ("iphone", "60x60", "2x"); no idiom: not catalogued.
        QString idiom;
        QString size;
        QString scale;

        bool sameSource(const File &other) const
        {
            return slot == other.slot && pixels == other.pixels && maskedTwin == other.maskedTwin;
        }
    };

    // The slots' images as they are when the export runs.
    struct Images {
        std::array<platform::Image, QVMobileIconInterface::SlotCount> tool; // export images
        platform::Image tool1024Twin; // the 1024 slot's masked export twin
    };

    static QList<File> iPhoneFiles(const Settings &settings);
    static QList<File> iPadFiles(const Settings &settings);
    // Both families into one folder: files of one name from both tables are written once. False
    // (logged) when two files of one name would differ.
    static bool universalFiles(const Settings &settings, QList<File> *files);

    // The plan as it can be written with `images`: a masked-twin file without a twin is dropped,
    // and every name appears once.
    static QList<File> writableFiles(const QList<File> &plan, const Images &images);
    static platform::Image imageFor(const File &file, const Images &images);
    // Whether every file has an image; the first that has none is logged (as under `folder`).
    static bool allImagesPresent(const QList<File> &files, const Images &images, const QString &folder);

    // One PNG without alpha of exactly `pixels`, white where the image is transparent. False
    // (reported) for a null image or a failed write; a null image never reaches the file writer.
    static bool writePNG(const QString &path, const platform::Image &image, const QSize &pixels,
                         QVImageFileWriter::Write mode = QVImageFileWriter::Write::Durable);
    // The files of `plan` into `folder` (created when missing), side by side.
    static bool writeFiles(const QList<File> &plan, const Images &images, const QString &folder,
                           QVImageFileWriter::Write mode = QVImageFileWriter::Write::Durable);

    // The files of `plan` into the existing or new `folder`, all or nothing: each is written
    // beside its place under a temporary name, and only when every one was written are they
    // renamed into place (replacing files of the same names; other files stay).
    static bool writeIntoFolder(const QList<File> &plan, const Images &images, const QString &folder);

    // The asset catalogue's Contents.json for the files of `plan` (each role once).
    static QByteArray appIconsetContents(const QList<File> &plan);
    // The files of `plan` and the Contents.json into `folder` (the "AppIcon.appiconset" folder
    // itself, created when missing).
    static bool writeAppIconset(const QList<File> &plan, const Images &images, const QString &folder,
                                QVImageFileWriter::Write mode = QVImageFileWriter::Write::Durable);
};
