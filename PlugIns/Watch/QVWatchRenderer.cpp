#include "QVWatchRenderer.h"

#include "QVWatchIcon.h"

std::unique_ptr<QVWatchIconInterface> QVWatchRenderer::create()
{
    return std::make_unique<QVWatchIcon>();
}
