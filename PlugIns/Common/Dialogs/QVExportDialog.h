#pragma once
// QVExportDialog: the destination dialog of every renderer's export entry points, one dialog
// for the kinds of QVRendererInterface::ExportRequest:
//   - NewPath, NewImageSet: a save dialog. A file output that exists is replaced only after the
//     dialog's own question; a folder output (an icon set, an image set, a folder of icons) can
//     be chosen by name although it is a folder (the dialog does not walk into it), and is
//     replaced only after the user agrees in answer to "Replace it?".
//   - ExistingFolder: a folder chooser, with the request's accessory view (the iOS check boxes)
//     below it. Where the export makes a folder inside (`createdInside`, "AppIcon.appiconset"),
//     an existing one is replaced only after the user agrees, and choosing that folder itself
//     stands for the folder it is in.
// The request's extension is added when the name lacks it.
//
// Threading: main thread, with a QApplication; without one the dialog answers "cancelled".
// Ownership: the accessory is borrowed for the dialog's life and handed back unparented.

#include "QVRendererInterface.h"

class QVExportDialog {
public:
    using Request = QVRendererInterface::ExportRequest;
    using Destination = QVRendererInterface::ExportDestination;

    // Asks the user; an empty path when the user cancelled.
    static Destination ask(const Request &request);
};
