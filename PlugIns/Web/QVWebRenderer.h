#pragma once
// QVWebRenderer: the plug-in's root object, standing for the bundle's principal class. The
// application loads the module by absolute path, casts the root object to QVWebIconsFactory and
// makes one renderer per panel with create().

#include "QVWebIconsFactory.h"

#include <QObject>

class QVWebRenderer : public QObject, public QVWebIconsFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QVWebIconsFactory_iid)
    Q_INTERFACES(QVWebIconsFactory)

public:
    QVWebRenderer();
    std::unique_ptr<QVWebIconsInterface> create() override;
};
