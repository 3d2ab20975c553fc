/*
 * Resolves one DNS-SD service through Avahi and keeps what the last answered resolve found.
 * resolve() starts one avahi resolver per announcement and a single timer; each answer comes
 * through resolverCallback into answered(), which gathers it in the pending fields and drops that
 * resolver. When the resolver list runs empty or the timer fires, finish() posts a report to the
 * event loop, and only there do the pending values become the public ones. The generation counter
 * ties a posted report to its resolve, so a newer resolve or NetService::stop() cancels it.
 */
#include "NetService.h"

#include "NetServicePrivate.h"

#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <QtEndian>

#include <net/if.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr double kDefaultResolveSeconds = 5.0;

QHostAddress hostAddress(const AvahiAddress &address, AvahiIfIndex interface)
{
    // Avahi keeps the IPv4 address in network byte order while QHostAddress takes a host-order
    // number: the bytes 192, 168, 1, 2 must become 0xC0A80102.
    if (address.proto == AVAHI_PROTO_INET)
        return QHostAddress(qFromBigEndian(address.data.ipv4.address));
    if (address.proto == AVAHI_PROTO_INET6) {
        Q_IPV6ADDR bytes;
        static_assert(sizeof bytes.c == sizeof address.data.ipv6.address);
        std::memcpy(bytes.c, address.data.ipv6.address, sizeof bytes.c);
        QHostAddress result(bytes);
        // A link-local address means nothing without the interface it was seen on.
        if (result.isLinkLocal()) {
            // AVAHI_IF_UNSPEC is negative, and an interface that has gone has no name; in both
            // cases the address is returned without a scope.
            char name[IF_NAMESIZE] = {};
            if (interface >= 0 && if_indextoname(unsigned(interface), name))
                result.setScopeId(QString::fromLocal8Bit(name));
        }
        return result;
    }
    return QHostAddress();
}

// The strings a=1, a=2 and b give a the value 1 and b an empty but non-null array, which lets
// txtValue() tell b from a missing key.
QHash<QString, QByteArray> txtRecord(AvahiStringList *list)
{
    // The resolver hands the strings over in the order they were published; the first of a key
    // given twice is the one that counts.
    QHash<QString, QByteArray> record;
    for (AvahiStringList *entry = list; entry; entry = avahi_string_list_get_next(entry)) {
        char *key = nullptr;
        char *value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(entry, &key, &value, &size) != 0)
            continue;
        const QString name = QString::fromUtf8(key);
        if (!record.contains(name))
            record.insert(name, value ? QByteArray(value, qsizetype(size)) : QByteArray(""));
        avahi_free(key);
        avahi_free(value);
    }
    return record;
}

void resolverCallback(AvahiServiceResolver *, AvahiIfIndex, AvahiProtocol,
                      AvahiResolverEvent event, const char *, const char *, const char *,
                      const char *hostName, const AvahiAddress *address, uint16_t port,
                      AvahiStringList *txt, AvahiLookupResultFlags, void *userdata)
{
    auto *resolver = static_cast<NetServicePrivate::Resolver *>(userdata);
    resolver->owner->answered(resolver, event, hostName, address, port, txt);
}

} // namespace

NetServicePrivate::NetServicePrivate(NetService *service, const QString &serviceName,
                                     const QString &serviceType, const QString &serviceDomain)
    : q(service), name(serviceName), type(serviceType), domain(serviceDomain)
{
    timer.setSingleShot(true);
    // With resolvers left, the time ran out; with none, this is the zero-delay start from
    // resolve(), whose own error text must be kept.
    QObject::connect(&timer, &QTimer::timeout, q, [this] {
        if (!resolvers.empty())
            lastError = QStringLiteral("timed out");
        finish();
    });
}

NetServicePrivate::~NetServicePrivate()
{
    stop();
}

// Running resolvers belong to the client being given up, so they are freed before the pointer is
// cleared. That resolve ends without a report from the timer.
void NetServicePrivate::setClient(AvahiClient *avahiClient)
{
    if (!avahiClient)
        stop();
    client = avahiClient;
}

// A repeat is refused, so one removal is enough to withdraw a pair. An announcement added while a
// resolve runs is not asked until the next resolve.
bool NetServicePrivate::addAnnouncement(const Announcement &announcement)
{
    if (std::find(announcements.begin(), announcements.end(), announcement) != announcements.end())
        return false;
    announcements.push_back(announcement);
    return true;
}

// For a service seen on interface 2 over IPv4 and IPv6, the first removal returns false and the
// second true, which tells the browser to drop the service.
bool NetServicePrivate::removeAnnouncement(const Announcement &announcement)
{
    const auto found = std::find(announcements.begin(), announcements.end(), announcement);
    if (found != announcements.end())
        announcements.erase(found);
    // Its resolver, if one runs, has nobody left to ask.
    for (auto it = resolvers.begin(); it != resolvers.end(); ++it) {
        if ((*it)->announcement == announcement) {
            avahi_service_resolver_free((*it)->handle);
            delete *it;
            resolvers.erase(it);
            // The erase has invalidated the iterator, and this call may clear the list through
            // stop(), so the loop must end right after it.
            finishIfDone();
            break;
        }
    }
    return announcements.empty();
}

void NetServicePrivate::resolve(double seconds)
{
    // Ends an earlier run first, or its resolvers could add old answers to the fields cleared
    // below. The new generation cancels a report still queued.
    stop();
    ++generation;
    anyAnswer = false;
    pendingHost.clear();
    pendingPort = 0;
    pendingAddresses.clear();
    pendingTxt.clear();
    lastError.clear();

    if (client) {
        const QByteArray avahiName = name.toUtf8();
        const QByteArray avahiType = type.toUtf8();
        const QByteArray avahiDomain = domain.toUtf8();
        for (const Announcement &announcement : announcements) {
            auto *resolver = new Resolver {this, announcement, nullptr};
            resolver->handle = avahi_service_resolver_new(
                    client, announcement.interface, announcement.protocol, avahiName.constData(),
                    avahiType.constData(), avahiDomain.constData(), AVAHI_PROTO_UNSPEC,
                    AvahiLookupFlags(0), resolverCallback, resolver);
            if (!resolver->handle) {
                lastError = QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
                delete resolver;
                continue;
            }
            resolvers.push_back(resolver);
        }
    } else {
        lastError = QStringLiteral("the mDNS daemon is not available");
    }
    if (resolvers.empty()) {
        // Nothing to ask: report on the next turn, as a resolve always does.
        timer.start(0);
        return;
    }
    // In milliseconds, from 1 to one hour: 2.5 gives 2500, 0 gives 5000, 0.0001 is raised to 1 and
    // 10000 is cut to 3600000.
    timer.start(int(qBound(1.0, (seconds > 0 ? seconds : kDefaultResolveSeconds) * 1000.0, 3.6e6)));
}

// Leaves generation alone, because finish() calls this just before it posts a report that must
// still count.
void NetServicePrivate::stop()
{
    timer.stop();
    for (Resolver *resolver : resolvers) {
        avahi_service_resolver_free(resolver->handle);
        delete resolver;
    }
    resolvers.clear();
}

void NetServicePrivate::answered(Resolver *resolver, AvahiResolverEvent event,
                                 const char *answeredHost, const AvahiAddress *address,
                                 uint16_t answeredPort, AvahiStringList *txtList)
{
    if (event == AVAHI_RESOLVER_FOUND && address) {
        const QHostAddress found = hostAddress(*address, resolver->announcement.interface);
        if (!anyAnswer) {
            anyAnswer = true;
            pendingHost = QString::fromUtf8(answeredHost);
            pendingPort = answeredPort;
            pendingTxt = txtRecord(txtList);
        }
        if (!found.isNull() && !pendingAddresses.contains(found))
            pendingAddresses.append(found);
    } else if (client) {
        lastError = QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
    }
    // One answer per announcement is all a resolve asks for; avahi allows the free here.
    resolvers.erase(std::find(resolvers.begin(), resolvers.end(), resolver));
    avahi_service_resolver_free(resolver->handle);
    delete resolver;
    // Comes last, with this resolver out of the list: the final answer, good or bad, ends the
    // resolve without waiting for the timer.
    finishIfDone();
}

void NetServicePrivate::finishIfDone()
{
    if (resolvers.empty() && timer.isActive())
        finish();
}

void NetServicePrivate::finish()
{
    stop();
    const bool resolved = anyAnswer;
    const QString error = lastError.isEmpty() ? QStringLiteral("no answer") : lastError;
    // Reported from the event loop: a receiver may resolve again, stop or remove things, none of
    // which may happen inside avahi's callback or the caller's call. The results show from the
    // report on, so nobody sees them before the receivers have been told.
    const unsigned reported = generation;
    // If resolve() raises generation from 1 to 2 while this report waits, it finds 1 against 2 and
    // does nothing. A failed resolve leaves the earlier results as they were.
    QMetaObject::invokeMethod(q, [this, reported, resolved, error] {
        if (reported != generation || !resolvers.empty())
            return;
        if (resolved) {
            hostName = pendingHost;
            port = pendingPort;
            addresses = pendingAddresses;
            txt = pendingTxt;
            Q_EMIT q->didResolveAddress(q);
        } else {
            Q_EMIT q->didNotResolve(q, error);
        }
    }, Qt::QueuedConnection);
}

NetService::NetService(const QString &name, const QString &type, const QString &domain,
                       QObject *parent)
    : QObject(parent), d(std::make_unique<NetServicePrivate>(this, name, type, domain))
{
}

NetService::~NetService() = default;

QString NetService::name() const
{
    return d->name;
}

QString NetService::type() const
{
    return d->type + QLatin1Char('.');
}

QString NetService::domain() const
{
    return d->domain + QLatin1Char('.');
}

void NetService::resolveWithTimeout(double seconds)
{
    d->resolve(seconds);
}

void NetService::stop()
{
    // Drops a report that finish() has already queued, which stopping the timer and resolvers
    // alone would not.
    ++d->generation;
    d->stop();
}

bool NetService::isResolving() const
{
    return d->timer.isActive();
}

QString NetService::hostName() const
{
    return d->hostName;
}

quint16 NetService::port() const
{
    return d->port;
}

QList<QHostAddress> NetService::addresses() const
{
    return d->addresses;
}

QHash<QString, QByteArray> NetService::txtRecord() const
{
    return d->txt;
}

QByteArray NetService::txtValue(const QString &key) const
{
    return d->txt.value(key);
}

int NetService::announcementCount() const
{
    return int(d->announcements.size());
}

} // namespace platform
