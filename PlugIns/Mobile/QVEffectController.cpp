/*
 * Both loaders go through resourceImage(), which builds the file name from folder, stem and
 * rounded width and answers a null image when the file is missing or cannot be decoded.
 */
#include "QVEffectController.h"

#include "QVMobileResources.h"

#include <QFileInfo>
#include <QImage>

#include <cmath>

namespace {

platform::Image resourceImage(const QString &folder, const QString &stem, const QSizeF &size)
{
    // A width of 119.6 for the masks gives Mask/Mask_120.png; the height plays no part.
    const QString path = QVMobileResources::path(
        QStringLiteral("%1/%2_%3.png").arg(folder, stem).arg(std::lround(size.width())));
    if (!QFileInfo::exists(path))
        return {};
    const QImage bitmap(path);
    // Converted so that callers get one pixel format whatever the file holds.
    return bitmap.isNull() ? platform::Image() : platform::Image(bitmap.convertToFormat(platform::kCanvasFormat));
}

} // namespace

platform::Image QVEffectController::loadMaskForSize(const QSizeF &size) const
{
    return resourceImage(QStringLiteral("Mask"), QStringLiteral("Mask"), size);
}

platform::Image QVEffectController::loadShineForSize(const QSizeF &size) const
{
    return resourceImage(QStringLiteral("Glass"), QStringLiteral("Glass"), size);
}
