#include "DroppedImage.h"

#include "ImageSource.h"

#include <QList>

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

QList<QByteArray> droppedImageBytes(const QMimeData *data)
{
    QList<QByteArray> images;
    if (!data)
        return images;
    for (const QString &format : data->formats()) {
        if (!isImageDataFormat(format))
            continue;
        const QByteArray bytes = data->data(format);
        if (!bytes.isEmpty() && bytes.size() <= kMaxImageFileBytes)
            images.append(bytes);
    }
    return images;
}

Image droppedInProcessImage(const QMimeData *data)
{
    if (!data || !data->hasImage())
        return {};
    // A drop from another application offers its image as encoded bytes, which the toolkit
    // would decode here to make a QImage: that is the helper's work.
    const QStringList formats = data->formats();
    if (std::any_of(formats.begin(), formats.end(), isImageDataFormat))
        return {};
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (!image.isNull() && image.width() <= kMaxImageSide && image.height() <= kMaxImageSide)
        return Image(image.convertToFormat(kCanvasFormat));
    return {};
}

} // namespace platform
