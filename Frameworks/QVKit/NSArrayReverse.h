#pragma once
#include "QVKitExport.h"

#include <QVariantList>

namespace NSArrayReverse {

// A new list with the elements in reverse order.
QVKIT_EXPORT QVariantList reversedArray(const QVariantList &array);

} // namespace NSArrayReverse
