#include "QVMobileRenderer.h"

#include "ColorConversion.h"
#include "QVMobileIcon.h"
#include "RendererImageFunctions.h"

std::unique_ptr<QVMobileIconInterface> QVMobileRenderer::create(const QString &deviceType)
{
    return std::make_unique<QVMobileIcon>(deviceType);
}

// The iOS renderer delivers and writes generic RGB.
QColorSpace rendererColorSpace()
{
    return platform::genericRGBColorSpace();
}
