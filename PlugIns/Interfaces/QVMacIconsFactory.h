#pragma once
// QVMacIconsFactory: the root object of the QVDesktopRenderer plug-in, standing for its
// principal class: each create() makes a new, independent macOS renderer.

#include "QVMacIconsInterface.h"

#include <QtPlugin>

#include <memory>

class QVMacIconsFactory {
public:
    virtual ~QVMacIconsFactory() = default;
    virtual std::unique_ptr<QVMacIconsInterface> create() = 0;
};

#define QVMacIconsFactory_iid "org.tandrel.renderer.QVMacIconsFactory/1.0"
Q_DECLARE_INTERFACE(QVMacIconsFactory, QVMacIconsFactory_iid)
