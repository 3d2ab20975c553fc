#include "NotificationCenter.h"

#include <QMutexLocker>
#include <QPointer>

#include <algorithm>
#include <atomic>

namespace platform {

struct NotificationCenter::Observer {
    int token = 0;
    QString name;
    const QObject *sender = nullptr;
    QPointer<const QObject> senderAlive; // tells a destroyed sender from a new object at its address
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void(const Notification &)> handler;
    QMetaObject::Connection contextConnection;
    std::atomic_bool removed = false;

    bool matches(const QString &postedName, const QObject *object) const
    {
        if (!name.isEmpty() && name != postedName)
            return false;
        return !sender || (senderAlive && sender == object);
    }
};

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    for (const auto &observer : m_observers)
        QObject::disconnect(observer->contextConnection);
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never deleted: observers' contexts may be destroyed during static teardown, and their
    // destroyed() connections point here.
    static NotificationCenter *const center = new NotificationCenter;
    return *center;
}

int NotificationCenter::addObserver(const QString &name, const QObject *sender, QObject *context,
                                    std::function<void(const Notification &)> handler)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->sender = sender;
    observer->senderAlive = sender;
    observer->context = context;
    observer->hasContext = context != nullptr;
    observer->handler = std::move(handler);
    {
        QMutexLocker lock(&m_mutex);
        observer->token = m_nextToken++;
    }
    const int token = observer->token;
    // Connected outside our lock: Qt takes its own locks here, and the destroyed() handler
    // takes ours.
    if (context) {
        observer->contextConnection = QObject::connect(
            context, &QObject::destroyed, [this, token] { removeObserver(token); });
    }
    QMutexLocker lock(&m_mutex);
    m_observers.push_back(std::move(observer));
    return token;
}

void NotificationCenter::removeObserver(int token)
{
    QMetaObject::Connection connection;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = std::find_if(m_observers.begin(), m_observers.end(),
                                        [token](const auto &o) { return o->token == token; });
        if (found == m_observers.end())
            return;
        (*found)->removed = true;
        connection = (*found)->contextConnection;
        m_observers.erase(found);
    }
    QObject::disconnect(connection);
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    std::vector<std::shared_ptr<Observer>> matching;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &observer : m_observers) {
            if (observer->matches(name, object))
                matching.push_back(observer);
        }
    }
    if (matching.empty())
        return;
    const Notification notification{name, object, userInfo};
    // Handlers run without the lock, so they may add, remove and post freely; the copies keep
    // each handler alive while it runs even if it removes itself.
    for (const auto &observer : matching) {
        if (observer->removed || (observer->hasContext && !observer->context))
            continue;
        observer->handler(notification);
    }
}

} // namespace platform
