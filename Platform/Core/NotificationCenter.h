#pragma once
// platform::NotificationCenter: a name-based broadcast for the notifications that cross
// subsystems, where the poster does not know who listens (inside a subsystem, Qt signals).
//
// Delivery is synchronous, on the thread that posts, to every matching observer in the order
// the observers were added. Most posts come from the main thread; a post from another thread
// runs the handlers on that thread, so an observer that can be reached that way must be
// thread-safe itself (or hop to the main thread with dispatchMain).
//
// During a delivery an observer may remove itself or any other observer (a removed observer is
// not called afterwards, even within the same delivery) and may add observers; those only see
// later posts. Posting again from a handler delivers the inner post at once, as a nested call.
//
// Adding, removing and posting are thread-safe. The centre never owns the sender or context
// objects; it holds them weakly and checks that a context is alive before each call, but a
// context destroyed on another thread while its handler runs is not guarded against: destroy
// contexts on the thread that posts to them (in practice, the main thread).

#include "PlatformCoreExport.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct PLATFORMCORE_EXPORT Notification {
    QString name;
    QObject *object = nullptr; // the sender, if the poster named one
    QVariantMap userInfo;
};

class PLATFORMCORE_EXPORT NotificationCenter {
public:
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // The process-wide centre, shared by every library and plug-in. Never destroyed.
    static NotificationCenter &defaultCenter();

    // Calls `handler` for each post whose name is `name` (empty: any name) and whose object is
    // `sender` (null: any object; once a named sender is destroyed the observer no longer
    // matches). The observer is removed when `context` is destroyed; with a null context it
    // stays until removeObserver. Returns a token for removeObserver (never 0).
    int addObserver(const QString &name, const QObject *sender, QObject *context,
                    std::function<void(const Notification &)> handler);

    // Removes the observer; unknown or already removed tokens are ignored.
    void removeObserver(int token);

    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

    struct Observer;

private:
    QMutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    int m_nextToken = 1;
};

} // namespace platform
