#pragma once
// What a drag and drop carries that can become an image: the local files it names, or image
// data. Remote addresses are never fetched; data is bounded like a file (kMaxImageFileBytes,
// kMaxImageSide). Encoded data is for the decoding helper (ImageDecoder), never decoded here.
//
// Threading: main thread (the drop's data belongs to the event being handled).

#include "Image.h"
#include "PlatformCoreExport.h"

#include <QStringList>

class QMimeData;

namespace platform {

// The paths of the local files the drop names, in its order; other addresses are left out.
PLATFORMCORE_EXPORT QStringList droppedLocalFiles(const QMimeData *data);

// Whether the drop carries image data of its own (not a file).
PLATFORMCORE_EXPORT bool hasDroppedImageData(const QMimeData *data);

// The encoded images the drop carries as data (one per image format offered, in the drop's
// order, each at most kMaxImageFileBytes), to be decoded by the helper.
PLATFORMCORE_EXPORT QList<QByteArray> droppedImageBytes(const QMimeData *data);

// The decoded image a drag within this process carries (QMimeData::setImageData, and no image
// format offered as bytes), at most kMaxImageSide on a side; null for any other drop.
PLATFORMCORE_EXPORT Image droppedInProcessImage(const QMimeData *data);

} // namespace platform
