/*
 * Copies a list back to front, reserving the full size first so that appending needs no regrowth.
 */
#include "NSArrayReverse.h"

#include <algorithm>

namespace NSArrayReverse {

QVariantList reversedArray(const QVariantList &array)
{
    QVariantList reversed;
    reversed.reserve(array.size());
    std::reverse_copy(array.cbegin(), array.cend(), std::back_inserter(reversed));
    return reversed;
}

} // namespace NSArrayReverse
