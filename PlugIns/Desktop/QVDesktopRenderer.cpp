#include "QVDesktopRenderer.h"

#include "QVMacIcons.h"

std::unique_ptr<QVMacIconsInterface> QVDesktopRenderer::create()
{
    return std::make_unique<QVMacIcons>();
}
