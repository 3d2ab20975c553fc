#pragma once
// QVWatchIconFactory: the root object of the QVWatchRenderer plug-in, standing for its
// principal class: each create() makes a new, independent watchOS renderer.

#include "QVWatchIconInterface.h"

#include <QtPlugin>

#include <memory>

class QVWatchIconFactory {
public:
    virtual ~QVWatchIconFactory() = default;
    virtual std::unique_ptr<QVWatchIconInterface> create() = 0;
};

#define QVWatchIconFactory_iid "org.tandrel.renderer.QVWatchIconFactory/1.0"
Q_DECLARE_INTERFACE(QVWatchIconFactory, QVWatchIconFactory_iid)
