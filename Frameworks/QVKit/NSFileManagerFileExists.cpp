/*
 * Checks existence through the URL's path, so a URL that yields no path counts as missing.
 */
#include "NSFileManagerFileExists.h"

#include "NSURLUTF8String.h"

#include <QFileInfo>

namespace NSFileManagerFileExists {

bool fileExistsAtURL(const QUrl &url)
{
    if (url.isEmpty())
        return false;
    const QString path = NSURLUTF8String::path(url);
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace NSFileManagerFileExists
