#include "QVCompositionRoot.h"

QVShellServices QVCompositionRoot::services()
{
    QVShellServices services;
    // No later subsystem stands yet: every hook stays empty, so the shell keeps their commands
    // disabled and calls nothing. Each one sets its hooks here as it is built, for example
    //   services.makeAboutWC = [] { return std::make_unique<QVAboutWC>(); };
    return services;
}

void QVCompositionRoot::install()
{
    QVShellServices::install(services());
}
