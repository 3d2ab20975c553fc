#pragma once
// QVMacExportWriter: the macOS renderer's file writers, working on the images to be written
// (one per slot, already chosen between plain and masked). Each returns whether every file was
// written; what failed is reported (QVExportFailure). None of them ever hands a null image to a
// file writer.
//
// Threading: no state; any thread. convertIconsetToICNS blocks its thread until iconutil ends.

#include "Image.h"
#include "QVImageFileWriter.h"
#include "QVMacIconsInterface.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>

class QVMacExportWriter {
public:
    using Slot = QVMacIconsInterface::Slot;
    // The written image of every slot, indexed by Slot.
    using ImageSet = std::array<platform::Image, QVMacIconsInterface::SlotCount>;

    struct IconsetFile {
        const char *name;
        Slot slot;
        int pixels;
        const char *pointSize; // as the asset catalogue names it
        const char *scale;
    };
    // The icon-set files, in writing order.
    static constexpr std::array<IconsetFile, QVMacIconsInterface::SlotCount> kIconsetFiles{{
        {"icon_16x16.png", QVMacIconsInterface::Slot16, 16, "16x16", "1x"},
        {"icon_16x16@2x.png", QVMacIconsInterface::Slot16Retina, 32, "16x16", "2x"},
        {"icon_32x32.png", QVMacIconsInterface::Slot32, 32, "32x32", "1x"},
        {"icon_32x32@2x.png", QVMacIconsInterface::Slot32Retina, 64, "32x32", "2x"},
        {"icon_128x128.png", QVMacIconsInterface::Slot128, 128, "128x128", "1x"},
        {"icon_128x128@2x.png", QVMacIconsInterface::Slot128Retina, 256, "128x128", "2x"},
        {"icon_256x256.png", QVMacIconsInterface::Slot256, 256, "256x256", "1x"},
        {"icon_256x256@2x.png", QVMacIconsInterface::Slot256Retina, 512, "256x256", "2x"},
        {"icon_512x512.png", QVMacIconsInterface::Slot512, 512, "512x512", "1x"},
        {"icon_512x512@2x.png", QVMacIconsInterface::Slot1024, 1024, "512x512", "2x"},
    }};

    // The four slots whose image-set files are named at half their pixel size with "@2x".
    static bool isRetinaSlot(Slot slot);

    using Write = QVImageFileWriter::Write;

    // folder/name as a PNG of the image's own pixels. The folder must exist.
    static bool writePNG(const QString &folder, const QString &name, const platform::Image &image,
                         Write mode = Write::Durable);

    // The ten icon-set files into `folder`, created when missing.
    static bool writeIconset(const ImageSet &images, const QString &folder, Write mode = Write::Durable);

    // "icon_<w>X<h>.<ext>", or for a Retina slot "icon_<w/2>X<h/2>@2x.<ext>".
    static QString imageSetFileName(const QSize &pixels, bool isRetina, QVImageFileWriter::Format format);
    // One image-set file into `folder`, created when missing.
    static bool writeImageSetFile(const platform::Image &image, const QString &folder, bool isRetina,
                                  QVImageFileWriter::Format format, Write mode = Write::Durable);
    // The ten image-set files, in slot order.
    static bool writeImageSet(const ImageSet &images, const QString &folder, QVImageFileWriter::Format format,
                              Write mode = Write::Durable);

    // Runs iconutil on `iconsetPath` (a "Name.iconset" folder) and puts the icns file at
    // targetPath (replacing what is there). A non-zero exit is logged as "error <status>".
    static bool convertIconsetToICNS(const QString &iconsetPath, const QString &targetPath);
    // iconutil itself: the icns file written at outputPath, which must not exist yet.
    static bool runIconutil(const QString &iconsetPath, const QString &outputPath);

    // The ten icon-set PNGs and a Contents.json describing them, into `folder` (the
    // "AppIcon.appiconset" folder itself, created when missing).
    static bool writeAppIconset(const ImageSet &images, const QString &folder, Write mode = Write::Durable);
    static QByteArray appIconsetContents();

    // The folder icon's files: the icon, and the .directory entry that points file managers at
    // it (an existing one in the folder keeps its other keys).
    static constexpr std::array<const char *, 2> kFolderIconFiles{".folder-icon.png", ".directory"};
    static QStringList folderIconFileNames();
    // File `index` of kFolderIconFiles written at `path`, for `finalFolder`, the folder that
    // bears the icon once the export is complete.
    static bool writeFolderIconFile(qsizetype index, const platform::Image &image, const QString &path,
                                    const QString &finalFolder);
    // Best effort: the GIO custom-icon attribute on `folder` (file managers of the GNOME
    // family read it). False, logged, where GIO is missing or refuses.
    static bool setFolderIconAttribute(const QString &folder);

    // libexec/tandrel/iconutil beside this plug-in's lib/tandrel/PlugIns folder.
    static QString iconutilPath();
};
