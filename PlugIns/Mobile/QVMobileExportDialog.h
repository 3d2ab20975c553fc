#pragma once
// QVMobileExportDialog: the destination dialog of the iOS export entry points, a folder chooser
// with the renderer's accessory view (the check boxes) shown in it. The entry points are the
// only code in the renderer that uses widgets; everything they lead to takes the chosen folder
// as an argument.
//
// Threading: main thread, with a QApplication; without one the dialog answers "cancelled".

#include <QString>

class QWidget;

class QVMobileExportDialog {
public:
    enum class Kind { Icons, Iconset };

    // An existing folder: where the icon files, or the "AppIcon.appiconset" folder, go. Empty
    // when the user cancelled. `accessory` (may be null) is shown below the chooser for the
    // dialog's life and handed back unparented, so its owner keeps it.
    static QString chooseFolder(Kind kind, const QString &family, QWidget *accessory);
};
