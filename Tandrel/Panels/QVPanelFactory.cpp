/*
 * Builds panels from a table of maker functions, so a lookup by target index replaces any switch
 * over panel classes.
 */
#include "QVPanelFactory.h"

#include "QVMacVC.h"
#include "QVMobileVC.h"
#include "QVWatchVC.h"
#include "QVWebVC.h"

#include <array>

namespace {

template <class Panel>
QVPanelVC *makePanel()
{
    return new Panel();
}

// By QVTargets::Index.
constexpr std::array<QVPanelVC *(*)(), QVTargets::Count> kMakers{
    &makePanel<QVMacVC>, &makePanel<QVMobileVC>, &makePanel<QVWatchVC>, &makePanel<QVWebVC>};

} // namespace

QVPanelVC *QVPanelFactory::make(int index)
{
    if (index < 0 || index >= QVTargets::Count)
        return nullptr;
    QVPanelVC *panel = kMakers[size_t(index)]();
    // A table entry out of order would build another target's panel.
    Q_ASSERT(panel->target() == index);
    return panel;
}
