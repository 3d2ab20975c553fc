#pragma once
// QVMobileIconFactory: the root object of the QVMobileRenderer plug-in, standing for its
// principal class: each create() makes a new, independent iOS renderer.

#include "QVMobileIconInterface.h"

#include <QString>
#include <QtPlugin>

#include <memory>

class QVMobileIconFactory {
public:
    virtual ~QVMobileIconFactory() = default;
    // `deviceType`: "Universal" from the panel; kept, not consulted.
    virtual std::unique_ptr<QVMobileIconInterface> create(const QString &deviceType) = 0;
};

#define QVMobileIconFactory_iid "org.tandrel.renderer.QVMobileIconFactory/1.0"
Q_DECLARE_INTERFACE(QVMobileIconFactory, QVMobileIconFactory_iid)
