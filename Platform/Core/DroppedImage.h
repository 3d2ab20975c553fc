#pragma once
// What a drag and drop carries that can become an image: the local files it names, or image
// data. Remote addresses are never fetched; data is bounded like a file (kMaxImageFileBytes,
// kMaxImageSide).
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

// The image the drop carries as data: the encoded bytes when the source offers them (they keep
// the colour profile), else the decoded image the toolkit hands over; null when there is none
// that can be read.
PLATFORMCORE_EXPORT Image droppedImageData(const QMimeData *data);

} // namespace platform
