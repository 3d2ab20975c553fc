#pragma once
// QVWatchRenderer: the plug-in's root object, standing for the bundle's principal class. The
// application loads the module by absolute path, casts the root object to QVWatchIconFactory and
// makes one renderer per panel with create(). The icon-information window reads the table of what
// its exports write (QVExportFileTable) from the same root.

#include "QVExportFileTable.h"
#include "QVWatchIconFactory.h"

#include <QObject>

class QVWatchRenderer : public QObject, public QVWatchIconFactory, public QVExportFileTable {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QVWatchIconFactory_iid)
    Q_INTERFACES(QVWatchIconFactory QVExportFileTable)

public:
    std::unique_ptr<QVWatchIconInterface> create() override;
    // The files of the exports, from the rows the export writers write.
    QList<QVExportFileSet> exportFileSets() const override;
};
