#include "QVMobileRenderer.h"

#include "QVMobileIcon.h"

std::unique_ptr<QVMobileIconInterface> QVMobileRenderer::create(const QString &deviceType)
{
    return std::make_unique<QVMobileIcon>(deviceType);
}
