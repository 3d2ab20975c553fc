#pragma once
// QVDesktopRenderer: the plug-in's root object, standing for the bundle's principal class. The
// application loads the module by absolute path, casts the root object to QVMacIconsFactory and
// makes one renderer per panel with create(). The icon-information window reads the table of what
// its exports write (QVExportFileTable) from the same root.

#include "QVExportFileTable.h"
#include "QVMacIconsFactory.h"

#include <QObject>

class QVDesktopRenderer : public QObject, public QVMacIconsFactory, public QVExportFileTable {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QVMacIconsFactory_iid)
    Q_INTERFACES(QVMacIconsFactory QVExportFileTable)

public:
    std::unique_ptr<QVMacIconsInterface> create() override;
    // The files of the exports, from the rows the export writers write.
    QList<QVExportFileSet> exportFileSets() const override;
};
