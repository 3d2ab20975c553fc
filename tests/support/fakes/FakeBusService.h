#pragma once
// FakeBusService: the common part of the fakes of desktop services. A fake owns a well-known
// name on the session bus through a connection of its own, so it is a peer of its own with a
// unique name different from the process's default connection (the code under test), and it
// answers on a thread of its own, so code that blocks on the main thread for an answer gets it.
//
// The fake object itself belongs to the thread that made it (the test); its service object,
// made by createServiceObject(), lives on the service thread between start() and stop().

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QThread>

class FakeBusService : public QObject {
    Q_OBJECT

public:
    ~FakeBusService() override;

    // Connects, exports the service object at the object path and takes the name. False (with
    // the reason in *error) when there is no session bus or someone else owns the name.
    bool start(QString *error = nullptr);
    // Gives up the name and disconnects; the next start() is a new peer with a new unique name.
    void stop();
    bool isRunning() const { return m_service != nullptr; }

    QString serviceName() const { return m_serviceName; }
    QString objectPath() const { return m_objectPath; }
    // The fake's unique bus name (":1.42"); empty when not running.
    QString uniqueName() const;
    // The fake's own connection; not connected when not running.
    QDBusConnection connection() const;

    // Why a fake of `serviceName` cannot run here: no session bus, or the name already has an
    // owner (a desktop's own service: run through scripts/test, whose bus is private). Empty
    // when it can.
    static QString whyUnavailable(const QString &serviceName);

protected:
    FakeBusService(const QString &serviceName, const QString &objectPath, QObject *parent);

    // The object that answers calls, its slots exported as the methods; called by start(),
    // on the test's thread. The fake moves it to the service thread and deletes it in stop().
    virtual QObject *createServiceObject(const QString &connectionName) = 0;

private:
    const QString m_serviceName;
    const QString m_objectPath;
    QString m_connectionName;
    QThread m_thread;
    QObject *m_service = nullptr;
};
