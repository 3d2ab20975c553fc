#include "QVCompositionRoot.h"

#include "QVAboutWC.h"
#include "QVHelpWC.h"
#include "QVIconInfoWC.h"
#include "QVPreferencesWC.h"

QVShellServices QVCompositionRoot::services()
{
    QVShellServices services;
    // The shell's own auxiliary windows.
    services.makeAboutWC = [] { return std::make_unique<QVAboutWC>(); };
    services.makePreferencesWC = [] { return std::make_unique<QVPreferencesWC>(); };
    services.makeIconInfoWC = [] { return std::make_unique<QVIconInfoWC>(); };
    services.makeHelpWC = [] { return std::make_unique<QVHelpWC>(); };
    // The subsystems built later set their hooks here as they are built.
    return services;
}

void QVCompositionRoot::install()
{
    QVShellServices::install(services());
}
