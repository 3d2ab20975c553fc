#pragma once
// QVWebExportDialog: the destination dialog of the web export entry points, the only code in
// the renderer that uses widgets; everything it leads to takes the chosen path as an argument.
//
// Threading: main thread, with a QApplication; without one it answers "cancelled".

#include "QVWebIconsInterface.h"

#include <QString>

class QVWebExportDialog {
public:
    // The folder to create for the export (an absolute path), or an empty string when the user
    // cancelled.
    static QString saveFolderPath(QVWebIconsInterface::Export kind);
};
