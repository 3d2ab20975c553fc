#pragma once
// QVExportFileTable: what a renderer module's exports write, file by file, for the application to
// show as reference (the icon-information window). A module's root object offers it beside its
// factory interface (qobject_cast the root to QVExportFileTable); a module without it offers no
// table. Each module builds its sets from the same rows its export writers write from, so the
// table and the files never disagree.
//
// Threading: the answer is a value; call on the main thread, as every call to a root object.

#include <QList>
#include <QString>
#include <QtPlugin>

struct QVExportFile {
    QString name;          // as written
    QList<int> pixels;     // the side of its square image; an icon file lists every image it holds
    QString pointSize;     // as an asset catalogue names it ("16x16"); empty when it has none
    QString scale;         // "1x", "2x", "3x"; empty when it has none
    QString role;          // its place on the device ("notificationCenter"); empty when it has none
    QString subtype;       // the device size the role is for ("38mm"); empty when it has none
};

struct QVExportFileSet {
    // One export: "iconset" (macOS), "iphone", "ipad" (iOS, every check box on), "watch",
    // "webclip", "favicon".
    QString identifier;
    QList<QVExportFile> files; // in writing order, each name once
};

class QVExportFileTable {
public:
    virtual ~QVExportFileTable() = default;
    virtual QList<QVExportFileSet> exportFileSets() const = 0;
};

#define QVExportFileTable_iid "org.tandrel.renderer.QVExportFileTable/1.0"
Q_DECLARE_INTERFACE(QVExportFileTable, QVExportFileTable_iid)
