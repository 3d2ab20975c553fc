#pragma once
// QVMacExportDialog: the destination dialogs of the macOS export entry points. The entry points
// are the only code in the renderer that uses widgets; everything they lead to takes the
// chosen destination as an argument.
//
// Threading: main thread, with a QApplication; without one every dialog answers "cancelled".
// Each returns an absolute path, or an empty string when the user cancelled.

#include "QVMacIconsInterface.h"

#include <QString>

class QVMacExportDialog {
public:
    enum class Kind { Iconset, ICNS, AppIconset, FolderWithIcon, IconForFolder };

    // A path to create (Iconset, ICNS, FolderWithIcon); the right extension is added if missing.
    static QString saveFilePath(Kind kind);
    // An existing folder (AppIconset: where "AppIcon.appiconset" goes; IconForFolder).
    static QString existingFolder(Kind kind);
    // The image-set folder to create and the chosen format.
    static QString saveImageSetPath(QVMacIconsInterface::ImageSetFormat *format);
};
