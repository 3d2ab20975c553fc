/*
 * Answers every lookup about a target from one constant table: the index lookups check their range
 * and read a row directly, while the identifier and tag lookups scan the rows and return the
 * match's tabTag.
 */
#include "QVTargets.h"

#include <algorithm>

const std::array<QVTarget, QVTargets::Count> &QVTargets::all()
{
    // Rows must stay in Index order with tabTag equal to the row's position, because the tabTag a
    // scan returns is used as a subscript by the index lookups.
    static const std::array<QVTarget, Count> targets{{
        {kMac, MacMask, 0, 101, QStringLiteral("QVDesktopRenderer"), 1024},
        {kiOS, iOSMask, 1, 102, QStringLiteral("QVMobileRenderer"), 1024},
        {kWatch, WatchMask, 2, 103, QStringLiteral("QVWatchRenderer"), 480},
        {kWeb, WebMask, 3, 104, QStringLiteral("QVWebRenderer"), 256},
    }};
    return targets;
}

QString QVTargets::identifierForIndex(int index)
{
    return index >= 0 && index < Count ? all()[size_t(index)].identifier : QString();
}

int QVTargets::indexOfIdentifier(const QString &identifier)
{
    for (const QVTarget &target : all()) {
        if (target.identifier == identifier)
            return target.tabTag;
    }
    return -1;
}

unsigned QVTargets::maskForIndex(int index)
{
    return index >= 0 && index < Count ? all()[size_t(index)].mask : 0u;
}

int QVTargets::indexOfAddTag(int tag)
{
    for (const QVTarget &target : all()) {
        if (target.addTag == tag)
            return target.tabTag;
    }
    return -1;
}

int QVTargets::requiredSideFor(unsigned mask)
{
    int side = 0;
    for (const QVTarget &target : all()) {
        if (mask & target.mask)
            side = std::max(side, target.minimumSide);
    }
    // Mask 12 (Watch and Web) gives max(480, 256) = 480; a mask with no known bit, such as 16,
    // leaves side at 0 and gets 1024.
    return side == 0 ? 1024 : side;
}
