#include "Workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcWorkspace, "tandrel.platform.workspace", QtInfoMsg)

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kFileManagerInterface = QStringLiteral("org.freedesktop.FileManager1");

// A running file manager answers ShowItems at once; past this the caller (the main thread)
// has waited long enough and gets the folder instead.
constexpr int kShowItemsTimeoutMs = 2000;

// The absolute local path a URL names, or an empty string when it names anything else: another
// scheme, another machine (a host other than localhost), or a relative path.
QString localPath(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile())
        return QString();
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return QString();
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')))
        return QString();
    return QDir::cleanPath(path);
}

bool showItems(const QStringList &paths)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcWorkspace).noquote()
            << QStringLiteral("No session bus (%1)").arg(bus.lastError().message());
        return false;
    }

    // File managers parse the strings as URIs: every character outside RFC 3986 (spaces,
    // '#', '%', '?', non-ASCII) must arrive percent-encoded.
    QStringList uris;
    uris.reserve(paths.size());
    for (const QString &path : paths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);

    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath,
                                                       kFileManagerInterface,
                                                       QStringLiteral("ShowItems"));
    call << uris << QString();  // no startup notification id
    // Block rather than BlockWithGui: no events run under our callers while we wait.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kShowItemsTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    qCInfo(lcWorkspace).noquote()
        << QStringLiteral("The file manager did not show the items: %1 (%2)")
               .arg(reply.errorMessage(), reply.errorName());
    return false;
}

} // namespace

bool Workspace::activateFileViewerSelectingURLs(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    QStringList paths;
    paths.reserve(urls.size());
    for (const QUrl &url : urls) {
        const QString path = localPath(url);
        if (path.isEmpty()) {
            qCWarning(lcWorkspace) << "Not a local file, not revealed:" << url;
            return false;
        }
        paths << path;
    }

    if (showItems(paths))
        return true;

    const QUrl folder = QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath());
    if (openURL(folder))
        return true;
    qCWarning(lcWorkspace) << "Could not open the folder" << folder;
    return false;
}

bool Workspace::openURL(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace platform
