#include "QVWatchRenderer.h"

#include "ColorConversion.h"
#include "QVWatchIcon.h"
#include "RendererImageFunctions.h"

std::unique_ptr<QVWatchIconInterface> QVWatchRenderer::create()
{
    return std::make_unique<QVWatchIcon>();
}

// The watchOS renderer works in generic RGB, like the source it normalises to.
QColorSpace rendererColorSpace()
{
    return platform::genericRGBColorSpace();
}
