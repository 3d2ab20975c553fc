/*
 * Extracts a URL's path with percent-escapes decoded, so %20 comes out as a space.
 */
#include "NSURLUTF8String.h"

namespace NSURLUTF8String {

QString path(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
}

QByteArray UTF8String(const QUrl &url)
{
    return path(url).toUtf8();
}

} // namespace NSURLUTF8String
