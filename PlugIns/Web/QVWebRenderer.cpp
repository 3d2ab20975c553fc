#include "QVWebRenderer.h"

#include "QVWebIcons.h"

QVWebRenderer::QVWebRenderer()
{
    QVWebIcons::prepareColorTransforms();
}

std::unique_ptr<QVWebIconsInterface> QVWebRenderer::create()
{
    return std::make_unique<QVWebIcons>();
}
