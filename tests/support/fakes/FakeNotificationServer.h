#pragma once
// FakeNotificationServer: org.freedesktop.Notifications for tests. It records every Notify
// (returning ids 1, 2, 3, ... per start), answers GetCapabilities, GetServerInformation and
// CloseNotification like a server that shows actions, and sends ActionInvoked and
// NotificationClosed when the test asks, as a user's click or dismissal would.
//
// Thread: use it from the thread that made it; the recorded calls may be read at any time.

#include "FakeBusService.h"

#include <QDBusMessage>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class FakeNotificationServer : public FakeBusService {
    Q_OBJECT

public:
    struct NotifyCall {
        uint id = 0;  // what the fake answered
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint senderPid = 0;  // the process that sent it, as the bus knows it (0: unknown)
    };

    // NotificationClosed reasons, as the freedesktop notification standard numbers them.
    enum CloseReason : uint { Expired = 1, Dismissed = 2, ClosedByCall = 3, Undefined = 4 };

    static const QString kService;    // org.freedesktop.Notifications
    static const QString kPath;       // /org/freedesktop/Notifications
    static const QString kInterface;  // org.freedesktop.Notifications

    explicit FakeNotificationServer(QObject *parent = nullptr);
    ~FakeNotificationServer() override;

    QList<NotifyCall> notifyCalls() const;
    // Ids the client asked to close with CloseNotification.
    QList<uint> closeCalls() const;
    void clearCalls();

    // Send the server's signals from the fake's own connection (the owner of the name).
    bool emitActionInvoked(uint id, const QString &actionKey);
    bool emitNotificationClosed(uint id, uint reason = Dismissed);

    // The server's signals as messages, for tests that send them from another peer: broadcast,
    // or to one destination when it is given.
    static QDBusMessage actionInvokedSignal(uint id, const QString &actionKey,
                                            const QString &destination = QString());
    static QDBusMessage notificationClosedSignal(uint id, uint reason,
                                                 const QString &destination = QString());

    struct Record;  // shared with the service object on the service thread

Q_SIGNALS:
    // A Notify arrived and was answered with `id` (delivered on the fake's thread).
    void notifyReceived(uint id);

protected:
    QObject *createServiceObject(const QString &connectionName) override;

private:
    std::shared_ptr<Record> m_record;
};
