#pragma once
// QVWebRenderer: the plug-in's root object, standing for the bundle's principal class. The
// application loads the module by absolute path, casts the root object to QVWebIconsFactory and
// makes one renderer per panel with create(). The icon-information window reads the table of what
// its exports write (QVExportFileTable) from the same root.

#include "QVExportFileTable.h"
#include "QVWebIconsFactory.h"

#include <QObject>

class QVWebRenderer : public QObject, public QVWebIconsFactory, public QVExportFileTable {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QVWebIconsFactory_iid)
    Q_INTERFACES(QVWebIconsFactory QVExportFileTable)

public:
    QVWebRenderer();
    std::unique_ptr<QVWebIconsInterface> create() override;
    // The files of the exports, from the rows the export writers write.
    QList<QVExportFileSet> exportFileSets() const override;
};
