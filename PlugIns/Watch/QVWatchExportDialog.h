#pragma once
// QVWatchExportDialog: the destination dialogs of the watchOS export entry points, the only
// code in the renderer that uses widgets; everything they lead to takes the chosen destination
// as an argument.
//
// Threading: main thread, with a QApplication; without one every dialog answers "cancelled".
// Each returns an absolute path, or an empty string when the user cancelled.

#include <QString>

class QVWatchExportDialog {
public:
    // The folder to create for the watch icon files.
    static QString iconsFolderPath();
    // The existing folder in which the app icon set folder goes.
    static QString iconsetParentFolder();
};
