#pragma once
#include "QVKitExport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace NSURLUTF8String {

// The URL's path: the local file path for file URLs, the decoded path otherwise.
QVKIT_EXPORT QString path(const QUrl &url);

// That path as UTF-8 text. Returned by value, so it lives as long as the caller keeps it;
// constData() is NUL-terminated.
QVKIT_EXPORT QByteArray UTF8String(const QUrl &url);

} // namespace NSURLUTF8String
