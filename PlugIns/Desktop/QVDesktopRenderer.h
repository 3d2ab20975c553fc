#pragma once
// QVDesktopRenderer: the plug-in's root object, standing for the bundle's principal class. The
// application loads the module by absolute path, casts the root object to QVMacIconsFactory and
// makes one renderer per panel with create().

#include "QVMacIconsFactory.h"

#include <QObject>

class QVDesktopRenderer : public QObject, public QVMacIconsFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QVMacIconsFactory_iid)
    Q_INTERFACES(QVMacIconsFactory)

public:
    std::unique_ptr<QVMacIconsInterface> create() override;
};
