#pragma once
// QVInterface: the framework's descriptive object. It has no state; frameworkDescription() tells
// in a sentence what the framework holds and its version. The version symbols themselves are in
// QVInterface3Version.h. Any thread.

#include "QVInterface3Export.h"

#include <QString>

class QVINTERFACE3_EXPORT QVInterface {
public:
    QVInterface() = default;

    static QString frameworkDescription();
};
