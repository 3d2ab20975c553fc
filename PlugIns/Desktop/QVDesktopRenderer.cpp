#include "QVDesktopRenderer.h"

#include "ColorConversion.h"
#include "QVMacIcons.h"
#include "RendererImageFunctions.h"

std::unique_ptr<QVMacIconsInterface> QVDesktopRenderer::create()
{
    return std::make_unique<QVMacIcons>();
}

// The macOS renderer delivers and writes sRGB.
QColorSpace rendererColorSpace()
{
    return platform::sRGBColorSpace();
}
