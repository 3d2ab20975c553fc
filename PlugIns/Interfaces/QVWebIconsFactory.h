#pragma once
// QVWebIconsFactory: the root object of the QVWebRenderer plug-in, standing for its principal
// class: each create() makes a new, independent web renderer.

#include "QVWebIconsInterface.h"

#include <QtPlugin>

#include <memory>

class QVWebIconsFactory {
public:
    virtual ~QVWebIconsFactory() = default;
    virtual std::unique_ptr<QVWebIconsInterface> create() = 0;
};

#define QVWebIconsFactory_iid "org.tandrel.renderer.QVWebIconsFactory/1.0"
Q_DECLARE_INTERFACE(QVWebIconsFactory, QVWebIconsFactory_iid)
