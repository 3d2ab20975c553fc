#pragma once
#include "QVKitExport.h"

#include <QUrl>

namespace NSFileManagerFileExists {

// Whether something exists at the URL's path (symbolic links followed); false for an empty URL.
QVKIT_EXPORT bool fileExistsAtURL(const QUrl &url);

} // namespace NSFileManagerFileExists
