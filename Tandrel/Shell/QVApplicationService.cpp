/*
 * Takes the application's bus name or, when another process holds it, passes this start's files to
 * that process. A missing bus, a failed name request and an unanswered call all end in Standalone,
 * so the start goes on by itself. m_registered and m_ownsName record what was obtained, and the
 * destructor gives back just that.
 */
#include "QVApplicationService.h"

#include "QVAppSettings.h"
#include "QVApplicationAdaptor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcApplicationService, "tandrel.shell.bus")

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Application");

QString applicationID()
{
    return QLatin1String(kQVApplicationID);
}

QString objectPath()
{
    return QLatin1String(kQVApplicationObjectPath);
}

} // namespace

QVApplicationService::QVApplicationService(QObject *parent)
    : QObject(parent)
{
    // No pointer is kept: the adaptor is this object's child, is found as such through
    // ExportAdaptors in claim(), and is deleted with it.
    new QVApplicationAdaptor(this);
}

QVApplicationService::~QVApplicationService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The name goes before the object, the reverse of claim(), so that a call still finds the
    // object while the name is held.
    if (m_ownsName)
        bus.unregisterService(applicationID());
    if (m_registered)
        bus.unregisterObject(objectPath());
}

QVApplicationService::Claim QVApplicationService::claim(const QStringList &paths)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcApplicationService, "no session bus: running as a single process");
        return Claim::Standalone;
    }

    // The object is in place before the name is taken, so that a call arriving right after
    // the name is ours finds it.
    if (!m_registered)
        m_registered = bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors);

    QDBusConnectionInterface *daemon = bus.interface();
    // DontQueueService makes a taken name an immediate refusal; queued, this process could become
    // the owner at some later time.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = daemon->registerService(
        applicationID(), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_ownsName = true;
        return Claim::Primary;
    }
    // An invalid reply means the request itself failed. It does not show that an owner exists, so
    // nothing is forwarded.
    if (!reply.isValid()) {
        qCWarning(lcApplicationService, "cannot take the name %s: %s", kQVApplicationID,
                  qPrintable(reply.error().message()));
        return Claim::Standalone;
    }

    // Another instance runs: it takes the files.
    QDBusMessage call;
    if (paths.isEmpty()) {
        call = QDBusMessage::createMethodCall(applicationID(), objectPath(), kInterface,
                                              QStringLiteral("Activate"));
        call << QVariantMap();
    } else {
        // Full encoding keeps special characters intact for the strict parser at the other end:
        // the path /tmp/a b#1.png travels as /tmp/a%20b%231.png.
        QStringList uris;
        for (const QString &path : paths)
            uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        call = QDBusMessage::createMethodCall(applicationID(), objectPath(), kInterface,
                                              QStringLiteral("Open"));
        call << uris << QVariantMap();
    }
    const QDBusMessage answer = bus.call(call, QDBus::Block, kForwardTimeoutMilliseconds);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return Claim::Forwarded;
    qCWarning(lcApplicationService, "the running instance did not answer (%s): opening here",
              qPrintable(answer.errorMessage()));
    return Claim::Standalone;
}
