/*
 * Keeps the identifier order in one switch, which the reverse lookup walks too, so the two
 * directions can't disagree.
 */
#include "QVTargets.h"

QString QVTargets::identifierForIndex(int index)
{
    switch (index) {
    case 0: return kMac;
    case 1: return kiOS;
    case 2: return kWatch;
    case 3: return kWeb;
    default: return QString();
    }
}

int QVTargets::indexOfIdentifier(const QString &identifier)
{
    for (int index = 0; index < 4; ++index) {
        if (identifierForIndex(index) == identifier)
            return index;
    }
    return -1;
}

unsigned QVTargets::maskForIndex(int index)
{
    // Index 2 gives 1u << 2 = 4, WatchMask; the range test keeps a negative shift, which is
    // undefined, from happening.
    return index >= 0 && index < 4 ? 1u << index : 0u;
}
