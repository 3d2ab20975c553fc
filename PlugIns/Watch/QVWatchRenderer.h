#pragma once
// QVWatchRenderer: the plug-in's root object, standing for the bundle's principal class. The
// application loads the module by absolute path, casts the root object to QVWatchIconFactory
// and makes one renderer per panel with create().

#include "QVWatchIconFactory.h"

#include <QObject>

class QVWatchRenderer : public QObject, public QVWatchIconFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QVWatchIconFactory_iid)
    Q_INTERFACES(QVWatchIconFactory)

public:
    std::unique_ptr<QVWatchIconInterface> create() override;
};
