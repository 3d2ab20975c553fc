/*
 * Translates bus calls into signals of the service it serves. Every call ends in at least one
 * signal: Open emits openRequested once for each accepted path, in the order given, and falls back
 * to activateRequested when none is left.
 */
#include "QVApplicationAdaptor.h"

#include "QVApplicationService.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcApplicationAdaptor, "tandrel.shell.bus")

QVApplicationAdaptor::QVApplicationAdaptor(QVApplicationService *service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
}

QVApplicationAdaptor::~QVApplicationAdaptor() = default;

void QVApplicationAdaptor::Activate(const QVariantMap &)
{
    Q_EMIT m_service->activateRequested();
}

void QVApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &)
{
    QStringList paths;
    // The list is cut before anything is parsed: of 70 URIs the last 6 are never looked at, even
    // when some of the first 64 are rejected.
    for (const QString &uri : uris.mid(0, kMaximumURIs)) {
        // A URI over the length limit becomes an empty QUrl, which then fails isValid().
        const QUrl url = uri.size() <= kMaximumURILength ? QUrl(uri, QUrl::StrictMode) : QUrl();
        // A file on this machine: no host, or "localhost", and an absolute path.
        const bool local = url.isValid() && url.isLocalFile()
            && (url.host().isEmpty() || url.host() == QLatin1String("localhost"))
            && url.path().startsWith(QLatin1Char('/'));
        if (!local) {
            qCWarning(lcApplicationAdaptor, "Open: not a file URI, ignored");
            continue;
        }
        // Percent escapes are resolved here: a URI path of /a%20b.png is passed on as /a b.png.
        paths.append(url.path(QUrl::FullyDecoded));
    }
    if (uris.size() > kMaximumURIs)
        qCWarning(lcApplicationAdaptor, "Open: %lld files, only the first %lld opened",
                  qlonglong(uris.size()), qlonglong(kMaximumURIs));
    if (paths.isEmpty()) {
        Q_EMIT m_service->activateRequested();
        return;
    }
    for (const QString &path : paths)
        Q_EMIT m_service->openRequested(path);
}

void QVApplicationAdaptor::ActivateAction(const QString &, const QVariantList &, const QVariantMap &)
{
    // No actions are exported; the call only brings the application forward.
    Q_EMIT m_service->activateRequested();
}
