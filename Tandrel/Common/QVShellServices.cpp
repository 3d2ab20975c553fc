/*
 * Holds the process's one set of hooks in a function-local static; installed() returns a copy, so
 * a later install() leaves copies already taken unchanged.
 */
#include "QVShellServices.h"

#include "QVWindowController.h"

namespace {

QVShellServices &installedServices()
{
    static QVShellServices services;
    return services;
}

} // namespace

QVShellServices QVShellServices::installed()
{
    return installedServices();
}

void QVShellServices::install(QVShellServices services)
{
    installedServices() = std::move(services);
}
