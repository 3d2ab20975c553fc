#pragma once
// QVWatchExportWriter: the watchOS renderer's file writers, working on the export image of every
// slot (always the plain one: the round mask is for previews only). Each returns whether every
// file was written; what failed is logged. None of them ever hands a null image to a file
// writer.
//
// Threading: no state; any thread.

#include "Image.h"
#include "QVImageFileWriter.h"
#include "QVWatchIconInterface.h"

#include <QByteArray>
#include <QString>

#include <array>

class QVWatchExportWriter {
public:
    using Slot = QVWatchIconInterface::Slot;
    // The export image of every slot, indexed by Slot.
    using ImageSet = std::array<platform::Image, QVWatchIconInterface::SlotCount>;

    struct WatchFile {
        const char *name;
        Slot slot;
        int pixels;
        // Its entry in an app icon set; a null role: not part of the set.
        const char *pointSize;
        const char *scale;
        const char *role;
        const char *subtype; // null: the entry has none
    };
    // The watch icon files, in writing order.
    static constexpr std::array<WatchFile, QVWatchIconInterface::SlotCount> kWatchFiles{{
        {"watch_icon_24@2x.png", QVWatchIconInterface::Slot48_Notification_38, 48, "24x24", "2x",
         "notificationCenter", "38mm"},
        {"watch_icon_40@2x.png", QVWatchIconInterface::Slot80, 80, "40x40", "2x", "appLauncher", "38mm"},
        {"watch_icon_86@2x.png", QVWatchIconInterface::Slot172_ShortLook_38, 172, "86x86", "2x", "quickLook",
         "38mm"},
        {"watch_icon_27_5@2x.png", QVWatchIconInterface::Slot56_Notification_42, 55, "27.5x27.5", "2x",
         "notificationCenter", "42mm"},
        {"watch_icon_44@2x.png", QVWatchIconInterface::Slot88_LongLook_42, 88, "44x44", "2x", "longLook", "42mm"},
        {"watch_icon_98@2x.png", QVWatchIconInterface::Slot196_ShortLook_42, 196, "98x98", "2x", "quickLook",
         "42mm"},
        {"watch_icon_480.png", QVWatchIconInterface::Slot480_Advanced, 480, nullptr, nullptr, nullptr, nullptr},
        {"watch_icon_29@2x.png", QVWatchIconInterface::Slot58_CompanionSettings, 58, "29x29", "2x",
         "companionSettings", nullptr},
        {"watch_icon_29@3x.png", QVWatchIconInterface::Slot87_CompanionSettings, 87, "29x29", "3x",
         "companionSettings", nullptr},
    }};

    using Write = QVImageFileWriter::Write;

    // folder/name as a PNG of the image's own pixels. The folder must exist.
    static bool writePNG(const QString &folder, const QString &name, const platform::Image &image,
                         Write mode = Write::Durable);

    // The nine watch icon files into `folder`, created when missing.
    static bool writeWatchIcons(const ImageSet &images, const QString &folder, Write mode = Write::Durable);

    // The eight files of the app icon set (all but the 480 one) and a Contents.json describing
    // them, into `folder` (the ".appiconset" folder itself, created when missing).
    static bool writeAppIconset(const ImageSet &images, const QString &folder, Write mode = Write::Durable);
    // The eight files alone, without Contents.json.
    static bool writeAppIconsetFiles(const ImageSet &images, const QString &folder, Write mode = Write::Durable);
    static QByteArray appIconsetContents();
};
