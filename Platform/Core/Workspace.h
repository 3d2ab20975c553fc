#pragma once
// platform::Workspace opens things in the desktop's own programs: a file shown selected in the
// file manager, a URL in its default application.
//
// Main thread only (QDesktopServices). activateFileViewerSelectingURLs() waits for the file
// manager's answer, at most about two seconds.

#include "PlatformCoreExport.h"

#include <QList>
#include <QUrl>

namespace platform {

class PLATFORMCORE_EXPORT Workspace {
public:
    Workspace() = delete;

    // Shows the files selected in the file manager (org.freedesktop.FileManager1.ShowItems on
    // the session bus). When no file manager answers in time, or it answers with an error, the
    // folder holding the first file is opened instead. Only local file URLs (file: with no host
    // or "localhost", absolute path) are accepted: an empty list or any other URL returns false
    // without opening anything. True when the file manager or the folder fallback took it.
    static bool activateFileViewerSelectingURLs(const QList<QUrl> &urls);

    // Opens the URL in the desktop's application for it (QDesktopServices::openUrl).
    static bool openURL(const QUrl &url);
};

} // namespace platform
