#pragma once
// QVMobileRenderer: the plug-in's root object, standing for the bundle's principal class. The
// application loads the module by absolute path, casts the root object to QVMobileIconFactory and
// makes one renderer per panel with create("Universal"). The icon-information window reads the
// table of what its exports write (QVExportFileTable) from the same root.

#include "QVExportFileTable.h"
#include "QVMobileIconFactory.h"

#include <QObject>

class QVMobileRenderer : public QObject, public QVMobileIconFactory, public QVExportFileTable {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QVMobileIconFactory_iid)
    Q_INTERFACES(QVMobileIconFactory QVExportFileTable)

public:
    std::unique_ptr<QVMobileIconInterface> create(const QString &deviceType) override;
    // The files of the exports, from the rows the export writers write.
    QList<QVExportFileSet> exportFileSets() const override;
};
