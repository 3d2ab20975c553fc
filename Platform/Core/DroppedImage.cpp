/*
 * Finds the files or the image in a drop's QMimeData. hasDroppedImageData looks at what is offered
 * without decoding it, so a true answer does not promise that droppedImageData returns an image.
 * The latter tries the encoded formats in the order offered and turns to the toolkit's decoded
 * image when none of them loads.
 */
#include "DroppedImage.h"

#include "ImageSource.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace platform {

namespace {

// ImageSource reads every such format from its bytes.
bool isImageDataFormat(const QString &format)
{
    return format.startsWith(QLatin1String("image/"));
}

} // namespace

QStringList droppedLocalFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool hasDroppedImageData(const QMimeData *data)
{
    if (!data)
        return false;
    if (data->hasImage())
        return true;
    const QStringList formats = data->formats();
    return std::any_of(formats.begin(), formats.end(), isImageDataFormat);
}

Image droppedImageData(const QMimeData *data)
{
    if (!data)
        return {};
    for (const QString &format : data->formats()) {
        if (!isImageDataFormat(format))
            continue;
        const QByteArray bytes = data->data(format);
        // An empty, oversized or unreadable format is passed over, so a later one can still
        // succeed.
        if (bytes.isEmpty() || bytes.size() > kMaxImageFileBytes)
            continue;
        ImageLoadResult loaded = ImageSource::loadData(bytes);
        if (loaded.ok())
            return loaded.image;
    }
    // Image data that only an in-process drag carries (a QImage).
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        // This image has not gone through ImageSource::loadData, so its sides are checked here.
        if (!image.isNull() && image.width() <= kMaxImageSide && image.height() <= kMaxImageSide)
            return Image(image.convertToFormat(kCanvasFormat));
    }
    return {};
}

} // namespace platform
