#include "QVCompositionRoot.h"

#include "QVUserDefaultsKeys.h"

#include "Defaults.h"
#include "Image.h"
#include "ImageDecoder.h"

#include <algorithm>

QVShellServices QVCompositionRoot::services()
{
    QVShellServices services;
    // No later subsystem stands yet: every hook stays empty, so the shell keeps their commands
    // disabled and calls nothing. Each one sets its hooks here as it is built, for example
    //   services.makeAboutWC = [] { return std::make_unique<QVAboutWC>(); };
    return services;
}

void QVCompositionRoot::install()
{
    QVShellServices::install(services());
    installImageDecoding();
}

void QVCompositionRoot::installImageDecoding()
{
    // Source images are decoded by the helper process, never here: the vector documents the
    // renderers may draw at another size too. One helper starts now, for the first image.
    platform::ImageDecoder::Limits limits;
    const platform::Defaults &defaults = platform::Defaults::standard();
    if (const qint64 seconds = defaults.integerForKey(kQVDecodeTimeLimitSettings); seconds > 0)
        limits.wallMilliseconds = int(std::min<qint64>(seconds, 3600) * 1000);
    if (const qint64 mebibytes = defaults.integerForKey(kQVDecodeMemoryLimitSettings); mebibytes > 0)
        limits.addressSpaceBytes = std::clamp<qint64>(mebibytes, 256, 1 << 20) * 1024 * 1024;
    platform::ImageDecoder::setLimits(limits);
    platform::setVectorRasterizer(&platform::ImageDecoder::rasterize);
    platform::ImageDecoder::prepare();
}
