#pragma once
// One attachment of a feedback: a file the user chose, as the attachments popover lists it and
// the upload sends it. A value; the list keeps them in the order they were added.

#include <QString>
#include <QUrl>

struct QVAttachmentEntry {
    QString fileName;    // the last component of the file's path
    QUrl fileURL;        // the chosen file
    QString fileSize;    // the size as shown (binary units: 1 KB = 1,024 bytes)
    qint64 fileSizeRAW = 0; // the size in bytes when it was added
};
