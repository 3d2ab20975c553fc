#include "QVGeneralImage.h"

#include "Resources.h"

#include <QPixmap>

QVGeneralImage QVGeneralImage::emptyRecord()
{
    QVGeneralImage record;
    const QPixmap picture = platform::bundleImage(platform::kMainBundlePrefix, QStringLiteral("MainDZ"));
    if (!picture.isNull()) {
        // Kept at its logical size, so a 2x picture draws as sharply as the screen allows.
        const platform::Image image(picture.toImage().convertToFormat(platform::kCanvasFormat),
                                    picture.deviceIndependentSize());
        record.setInterfaceImage(image);
        record.setHiresInterfaceImage(image);
    }
    return record;
}
