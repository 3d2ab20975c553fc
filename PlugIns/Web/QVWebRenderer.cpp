#include "QVWebRenderer.h"

#include "ColorConversion.h"
#include "QVWebIcons.h"
#include "RendererImageFunctions.h"

QVWebRenderer::QVWebRenderer()
{
    QVWebIcons::prepareColorTransforms();
}

std::unique_ptr<QVWebIconsInterface> QVWebRenderer::create()
{
    return std::make_unique<QVWebIcons>();
}

// The web renderer delivers and writes generic RGB, the colour space its source is normalised
// to; the PNG files carry the profile, and the favicon's entries are converted to sRGB, which
// is what an ICO's readers assume.
QColorSpace rendererColorSpace()
{
    return platform::genericRGBColorSpace();
}
