/*
 * Turns a mask code and a pixel size into a resource path and loads the image there; a missing or
 * unreadable file gives a null image, as a code without a mask does.
 */
#include "QVMaskController.h"

#include "QVDesktopResources.h"

#include <QFile>
#include <QImage>

#include <cmath>

QString QVMaskController::maskResourcePath(const QSizeF &size, int code)
{
    if (code <= 0)
        return {};
    if (code > 1000)
        return QVDesktopResources::path(QStringLiteral("Mask/Mask%1.png").arg(code - 1000));
    // Only the width picks the file, rounded to a whole number: 511.6 wide under code 12 reads
    // 12/Mask512.png.
    return QVDesktopResources::path(
        QStringLiteral("%1/Mask%2.png").arg(code).arg(std::lround(size.width())));
}

platform::Image QVMaskController::loadMaskForSize(const QSizeF &size, int code) const
{
    const QString path = maskResourcePath(size, code);
    if (path.isEmpty() || !QFile::exists(path))
        return {};
    const QImage mask(path);
    return mask.isNull() ? platform::Image() : platform::Image(mask);
}
