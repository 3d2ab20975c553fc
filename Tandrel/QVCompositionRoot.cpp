#include "QVCompositionRoot.h"

#include "QVConnectionManager.h"
#include "QVTouchDeviceManager.h"
#include "QVTouchWC.h"

QVShellServices QVCompositionRoot::services()
{
    QVShellServices services;
    // Hooks a subsystem has not set stay empty, so the shell keeps their commands disabled and
    // calls nothing. Each one sets its hooks here as it is built, for example
    //   services.makeAboutWC = [] { return std::make_unique<QVAboutWC>(); };

    // The device link.
    services.clearAllPairings = [] { QVTouchDeviceManager::sharedManager().clearAll(); };
    services.searchServices = [] { QVConnectionManager::sharedConnectionManager()->searchServices(); };
    services.makeTouchWC = [] { return std::make_unique<QVTouchWC>(); };
    return services;
}

void QVCompositionRoot::install()
{
    QVShellServices::install(services());
}
