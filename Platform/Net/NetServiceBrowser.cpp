/*
 * Browses for one service type through Avahi and keeps a NetService for each service found. A
 * search makes an avahi client; clientChanged() creates the service browser once the daemon is
 * there, and browsed() turns its events into added or withdrawn announcements, with a signal when
 * a service appears or its last announcement goes. The searching flag holds what the caller wants,
 * while client and browser hold what avahi has at the moment, so a search can outlast a lost
 * daemon.
 */
#include "NetServiceBrowser.h"

#include "AvahiQtPoll.h"
#include "NetService.h"
#include "NetServicePrivate.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcBrowser, "tandrel.platform.netbrowser")

constexpr int kRestartDelayMs = 500;

// Avahi reports types and domains without the final dot, so "_http._tcp." is stored as
// "_http._tcp". At most one dot is taken off, and an empty text stays empty.
QString withoutFinalDot(const QString &text)
{
    return text.endsWith(QLatin1Char('.')) ? text.chopped(1) : text;
}

// A C string cannot contain the zero character, so name "ab" with type "c" and name "a" with type
// "bc" cannot run together into one key.
QString serviceKey(const char *name, const char *type, const char *domain)
{
    return QString::fromUtf8(name) + QChar(0) + QString::fromUtf8(type) + QChar(0)
            + QString::fromUtf8(domain);
}

} // namespace

class NetServiceBrowserPrivate {
public:
    explicit NetServiceBrowserPrivate(NetServiceBrowser *owner) : q(owner) {}
    ~NetServiceBrowserPrivate() { shutDown(false); }

    void start();
    void shutDown(bool report);
    void removeAll(bool report);
    void clientChanged(AvahiClient *client, AvahiClientState state);
    void browsed(AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                 const char *name, const char *type, const char *domain);
    void reportFailure(const QString &error);

    static void clientCallback(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        static_cast<NetServiceBrowserPrivate *>(userdata)->clientChanged(client, state);
    }
    static void browserCallback(AvahiServiceBrowser *, AvahiIfIndex interface,
                                AvahiProtocol protocol, AvahiBrowserEvent event, const char *name,
                                const char *type, const char *domain, AvahiLookupResultFlags,
                                void *userdata)
    {
        static_cast<NetServiceBrowserPrivate *>(userdata)->browsed(interface, protocol, event,
                                                                   name, type, domain);
    }

    NetServiceBrowser *q;
    QString type, domain;  // as avahi spells them
    bool searching = false;
    bool failureReported = false;
    // Made on the first start and kept for later ones. The client works through it, so the
    // destructor's shutDown() must free the client before this member goes.
    std::unique_ptr<AvahiQtPoll> poll;
    AvahiClient *client = nullptr;
    AvahiServiceBrowser *browser = nullptr;
    QHash<QString, NetService *> byKey;
    QList<NetService *> found;  // in the order found
};

void NetServiceBrowserPrivate::start()
{
    if (!poll)
        poll = std::make_unique<AvahiQtPoll>();
    int error = 0;
    client = nullptr;
    // NO_FAIL: without a daemon the client waits for one instead of failing.
    AvahiClient *made = avahi_client_new(poll->poll(), AVAHI_CLIENT_NO_FAIL, clientCallback, this,
                                         &error);
    if (!made) {
        client = nullptr;  // avahi freed what its callback may have seen
        reportFailure(QString::fromUtf8(avahi_strerror(error)));
        return;
    }
    client = made;
    // The callback may have run inside avahi_client_new already, with the client running.
    clientChanged(client, avahi_client_get_state(client));
}

// The order matters: avahi_client_free also frees the resolvers and browsers made from the client,
// so they are released while it still exists. A second call, as on destruction, finds empty lists
// and null pointers and does nothing.
void NetServiceBrowserPrivate::shutDown(bool report)
{
    removeAll(report);
    if (browser) {
        avahi_service_browser_free(browser);
        browser = nullptr;
    }
    if (client) {
        avahi_client_free(client);
        client = nullptr;
    }
}

void NetServiceBrowserPrivate::removeAll(bool report)
{
    // Works on a copy with both containers already empty, so a receiver that calls services() no
    // longer sees these. setClient(nullptr) frees their resolvers before the signal, and
    // deleteLater keeps the pointer valid while direct receivers run.
    const QList<NetService *> gone = found;
    found.clear();
    byKey.clear();
    for (NetService *service : gone) {
        service->d->setClient(nullptr);
        if (report)
            Q_EMIT q->didRemoveService(service);
        service->deleteLater();
    }
}

// Repeated failures give one signal: the flag stays set until a browser is made or a new search
// begins.
void NetServiceBrowserPrivate::reportFailure(const QString &error)
{
    if (failureReported)
        return;
    failureReported = true;
    qCInfo(lcBrowser) << "cannot browse for" << type << ":" << error;
    Q_EMIT q->didNotSearch(error);
}

void NetServiceBrowserPrivate::clientChanged(AvahiClient *changed, AvahiClientState state)
{
    if (!client)
        client = changed;  // the first call, from inside avahi_client_new
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_COLLISION:
        // The daemon is there (its own host-name troubles do not stop browsing).
        if (!browser && searching) {
            const QByteArray avahiType = type.toUtf8();
            const QByteArray avahiDomain = domain.toUtf8();
            // UNSPEC asks on all interfaces and protocols, so one service can bring several NEW
            // events. A null domain selects the daemon's default.
            browser = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                avahiType.constData(),
                                                domain.isEmpty() ? nullptr : avahiDomain.constData(),
                                                AvahiLookupFlags(0), browserCallback, this);
            if (!browser)
                reportFailure(QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
            else
                failureReported = false;
        }
        break;
    case AVAHI_CLIENT_CONNECTING:
        // Waiting for the daemon.
        break;
    case AVAHI_CLIENT_FAILURE: {
        const int error = avahi_client_errno(changed);
        reportFailure(QString::fromUtf8(avahi_strerror(error)));
        // The daemon went away: what it found is gone. Start a new client a moment later (not
        // inside the old one's callback), which waits for the daemon to return.
        removeAll(true);
        if (browser) {
            avahi_service_browser_free(browser);
            browser = nullptr;
        }
        if (error == AVAHI_ERR_DISCONNECTED && searching) {
            // With q as context, the call is dropped if the browser object dies within the 500 ms.
            // The searching flag is checked again because stop() may have come in between.
            QTimer::singleShot(kRestartDelayMs, q, [this] {
                if (client) {
                    avahi_client_free(client);
                    client = nullptr;
                }
                if (searching)
                    start();
            });
        }
        break;
    }
    }
}

void NetServiceBrowserPrivate::browsed(AvahiIfIndex interface, AvahiProtocol protocol,
                                       AvahiBrowserEvent event, const char *name,
                                       const char *avahiType, const char *avahiDomain)
{
    switch (event) {
    case AVAHI_BROWSER_NEW: {
        const QString key = serviceKey(name, avahiType, avahiDomain);
        NetService *service = byKey.value(key);
        const bool isNew = !service;
        if (isNew) {
            service = new NetService(QString::fromUtf8(name), QString::fromUtf8(avahiType),
                                     QString::fromUtf8(avahiDomain), q);
            service->d->setClient(client);
            byKey.insert(key, service);
            found.append(service);
        }
        // Client and announcement are in place before the signal, so a receiver can call
        // resolveWithTimeout() right away. A known service only gains a pair here, with no second
        // didFindService.
        service->d->addAnnouncement({interface, protocol});
        if (isNew)
            Q_EMIT q->didFindService(service);
        break;
    }
    case AVAHI_BROWSER_REMOVE: {
        const QString key = serviceKey(name, avahiType, avahiDomain);
        NetService *service = byKey.value(key);
        if (!service || !service->d->removeAnnouncement({interface, protocol}))
            break;
        // Reached only when the last pair is gone. The service leaves both containers before the
        // signal, as in removeAll().
        byKey.remove(key);
        found.removeOne(service);
        service->d->setClient(nullptr);
        Q_EMIT q->didRemoveService(service);
        service->deleteLater();
        break;
    }
    case AVAHI_BROWSER_FAILURE:
        reportFailure(QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
        break;
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
    case AVAHI_BROWSER_ALL_FOR_NOW:
        break;
    }
}

NetServiceBrowser::NetServiceBrowser(QObject *parent)
    : QObject(parent), d(std::make_unique<NetServiceBrowserPrivate>(this))
{
}

NetServiceBrowser::~NetServiceBrowser()
{
    // The services go with the browser (they are its children); free avahi's objects first.
    d->shutDown(false);
}

void NetServiceBrowser::searchForServicesOfType(const QString &type, const QString &domain)
{
    // Reports the old services as removed before type and domain change.
    stop();
    d->type = withoutFinalDot(type);
    d->domain = withoutFinalDot(domain);
    d->searching = true;
    d->failureReported = false;
    d->start();
}

void NetServiceBrowser::stop()
{
    d->searching = false;
    d->shutDown(true);
}

QList<NetService *> NetServiceBrowser::services() const
{
    // Returns a copy, so later finds and removals do not alter the caller's list, but a removed
    // service in it will still be deleted.
    return d->found;
}

} // namespace platform
