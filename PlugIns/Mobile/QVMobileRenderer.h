#pragma once
// QVMobileRenderer: the plug-in's root object, standing for the bundle's principal class. The
// application loads the module by absolute path, casts the root object to QVMobileIconFactory
// and makes one renderer per panel with create("Universal").

#include "QVMobileIconFactory.h"

#include <QObject>

class QVMobileRenderer : public QObject, public QVMobileIconFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QVMobileIconFactory_iid)
    Q_INTERFACES(QVMobileIconFactory)

public:
    std::unique_ptr<QVMobileIconInterface> create(const QString &deviceType) override;
};
