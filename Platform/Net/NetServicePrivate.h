#pragma once
// Inside PlatformNet only: what a NetService and its browser share over Avahi. Nothing outside
// this library includes it.

#include "NetService.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>

#include <QPointer>
#include <QTimer>

#include <vector>

namespace platform {

class NetServicePrivate {
public:
    // One announcement of the service: the interface and protocol it came on.
    struct Announcement {
        AvahiIfIndex interface = AVAHI_IF_UNSPEC;
        AvahiProtocol protocol = AVAHI_PROTO_UNSPEC;
        bool operator==(const Announcement &other) const
        {
            return interface == other.interface && protocol == other.protocol;
        }
    };

    // One avahi resolver of a running resolve, for one announcement.
    struct Resolver {
        NetServicePrivate *owner = nullptr;
        Announcement announcement;
        AvahiServiceResolver *handle = nullptr;
    };

    NetServicePrivate(NetService *service, const QString &name, const QString &type,
                      const QString &domain);
    ~NetServicePrivate();

    // The browser's client, or null while the daemon is away (then nothing resolves).
    void setClient(AvahiClient *client);
    // Returns whether the announcement was new to the service.
    bool addAnnouncement(const Announcement &announcement);
    // Returns whether it was the service's last one.
    bool removeAnnouncement(const Announcement &announcement);

    void resolve(double seconds);
    void stop();
    void answered(Resolver *resolver, AvahiResolverEvent event, const char *hostName,
                  const AvahiAddress *address, uint16_t port, AvahiStringList *txt);
    void finishIfDone();
    void finish();

    NetService *q;
    QString name, type, domain;  // as avahi spells them (no final dot)
    AvahiClient *client = nullptr;
    std::vector<Announcement> announcements;
    std::vector<Resolver *> resolvers;  // of the running resolve
    QTimer timer;
    unsigned generation = 0;  // counts resolves, so a late report of an old one is dropped

    // The running resolve's answers so far.
    bool anyAnswer = false;
    QString pendingHost;
    quint16 pendingPort = 0;
    QList<QHostAddress> pendingAddresses;
    QHash<QString, QByteArray> pendingTxt;
    QString lastError;

    // The last resolve that answered.
    QString hostName;
    quint16 port = 0;
    QList<QHostAddress> addresses;
    QHash<QString, QByteArray> txt;
};

} // namespace platform
