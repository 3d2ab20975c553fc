#pragma once
// platform::NetServiceBrowser: finds the DNS-SD services of one type on the local network
// through the system's mDNS daemon (Avahi), on every interface and over IPv4 and IPv6.
//
// A service is one NetService per name, type and domain, however many interfaces and protocols
// announce it: didFindService comes with the first announcement, didRemoveService when the last
// one is withdrawn. Nothing is found before the event loop runs.
//
// Browsing goes on until stop() or the browser's end. When the daemon goes away, every service
// found is removed (it can no longer be resolved) and browsing starts again once the daemon is
// back, finding them anew. When there is no daemon or bus at all, didNotSearch reports it once
// and the browser waits for the daemon to appear.
//
// Ownership: the browser owns its services (see NetService). Do not delete the browser from
// inside its own signals (deleteLater is fine).
// Threading: main thread; everything runs on the event loop of the thread that made the browser
// (platform::AvahiQtPoll).

#include "PlatformNetExport.h"

#include <QObject>
#include <QString>

#include <memory>

namespace platform {

class NetService;
class NetServiceBrowserPrivate;

class PLATFORMNET_EXPORT NetServiceBrowser : public QObject {
    Q_OBJECT

public:
    explicit NetServiceBrowser(QObject *parent = nullptr);
    ~NetServiceBrowser() override;

    // type: "_name._tcp." (the final dot may be left out); domain: "local." or empty for the
    // daemon's default. A browser that already browses removes what it found and starts over.
    void searchForServicesOfType(const QString &type, const QString &domain);
    // Stops browsing; the services found are removed (didRemoveService for each).
    void stop();

    // The services found and not removed, in the order found.
    QList<NetService *> services() const;

Q_SIGNALS:
    void didFindService(platform::NetService *service);
    void didRemoveService(platform::NetService *service);
    void didNotSearch(const QString &error);

private:
    friend class NetServiceBrowserPrivate;
    std::unique_ptr<NetServiceBrowserPrivate> d;
};

} // namespace platform
