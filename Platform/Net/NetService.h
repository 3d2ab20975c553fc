#pragma once
// platform::NetService: one DNS-SD service that a NetServiceBrowser found, named by its name,
// type and domain, and, once resolved, where it runs: its host, port, addresses and TXT record.
//
// A service is one object however many interfaces and protocols (IPv4, IPv6) announce it; its
// browser makes it when the first announcement arrives and removes it when the last one is
// withdrawn. A resolve asks every announcement the service has at that moment and gathers the
// answers: the addresses of all of them (in the order the announcements arrived, each address
// once), the host name, port and TXT record of the first answer. It reports once, when every
// announcement has answered or the time-out has passed: didResolveAddress when at least one
// answered with an address, didNotResolve otherwise. Resolving again while a resolve runs starts
// it over; the results of an earlier resolve stay readable until the next one answers.
//
// Texts: type() and domain() end with a dot ("_http._tcp.", "local."). TXT keys are compared
// exactly (letter case included); a key given twice keeps its first value; a key given without
// "=" has an empty value. Values are the bytes as published.
//
// Ownership: the browser owns its services; one that is removed is deleted later (deleteLater),
// after didRemoveService has been emitted, so a receiver drops its pointer in that signal.
// Threading: main thread (the thread of its browser); signals are emitted from the event loop,
// never from inside the caller's call.

#include "PlatformNetExport.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

class NetServiceBrowser;
class NetServicePrivate;

class PLATFORMNET_EXPORT NetService : public QObject {
    Q_OBJECT

public:
    ~NetService() override;

    QString name() const;
    QString type() const;
    QString domain() const;

    // Starts resolving; reports after at most `seconds` (0 or less: 5 seconds).
    void resolveWithTimeout(double seconds);
    // Ends a running resolve without a report.
    void stop();
    bool isResolving() const;

    // As of the last resolve that answered (empty or 0 before).
    QString hostName() const;
    quint16 port() const;
    QList<QHostAddress> addresses() const;
    QHash<QString, QByteArray> txtRecord() const;
    // The TXT value under exactly `key`; a null byte array when the key is not there.
    QByteArray txtValue(const QString &key) const;

    // How many interface and protocol pairs announce the service now.
    int announcementCount() const;

Q_SIGNALS:
    void didResolveAddress(platform::NetService *service);
    void didNotResolve(platform::NetService *service, const QString &error);

private:
    friend class NetServiceBrowserPrivate;
    friend class NetServicePrivate;
    NetService(const QString &name, const QString &type, const QString &domain, QObject *parent);

    std::unique_ptr<NetServicePrivate> d;
};

} // namespace platform
