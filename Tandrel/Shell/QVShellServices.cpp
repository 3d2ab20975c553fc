#include "QVShellServices.h"

#include "QVWindowController.h"

QVShellServices QVShellServices::installed()
{
    // The device link, the rating and feedback controllers and the auxiliary windows plug in
    // here as they are built.
    return QVShellServices();
}
