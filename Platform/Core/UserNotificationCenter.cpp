#include "UserNotificationCenter.h"

#include "UserNotificationCenterDelegate.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QThread>

#include <functional>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcNotifications, "tandrel.platform.notifications", QtInfoMsg)

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Tandrel");
const QString kDesktopEntry = QStringLiteral("tandrel");

// Action keys: the server sends "default" for a click on the notification itself, and back the
// key we gave the action button.
const QString kDefaultAction = QStringLiteral("default");
const QString kShowAction = QStringLiteral("show");

// Bounds a Notify that no one answers (a server being started by the bus, or one that hangs);
// the caller never waits for it, this only limits how long the pending call is kept.
constexpr int kNotifyTimeoutMs = 10000;

// QtDBus hands a signal's message, and with it the sender, only to a slot whose last parameter
// is a QDBusMessage; this object owns those slots for the centre.
class NotificationSignalReceiver : public QObject {
    Q_OBJECT

public:
    using ActionInvoked = std::function<void(uint, const QString &, const QDBusMessage &)>;
    using NotificationClosed = std::function<void(uint, const QDBusMessage &)>;

    NotificationSignalReceiver(ActionInvoked onAction, NotificationClosed onClosed, QObject *parent)
        : QObject(parent), m_onAction(std::move(onAction)), m_onClosed(std::move(onClosed))
    {
    }

public Q_SLOTS:
    void actionInvoked(uint id, const QString &actionKey, const QDBusMessage &message)
    {
        m_onAction(id, actionKey, message);
    }

    void notificationClosed(uint id, uint reason, const QDBusMessage &message)
    {
        Q_UNUSED(reason);
        m_onClosed(id, message);
    }

private:
    ActionInvoked m_onAction;
    NotificationClosed m_onClosed;
};

} // namespace

struct UserNotificationCenter::Private {
    enum class Bus { NotSetUp, Ready, Unavailable };

    UserNotificationCenter *q = nullptr;
    UserNotificationCenterDelegate *delegate = nullptr;

    Bus bus = Bus::NotSetUp;
    // The unique bus name that owns kService now; empty while no server runs. Kept current by
    // a QDBusServiceWatcher, so a server that restarts (a new unique name) is followed.
    QString serverOwner;

    // Notifications the current server accepted from us, by its id, oldest first in `order`.
    QHash<uint, UserNotification> remembered;
    QList<uint> order;

    // A failed delivery is reported once; later ones only at debug level, until a delivery
    // succeeds again.
    bool failureReported = false;

    bool ensureBus();
    void reportFailure(const QString &reason);
    void remember(const UserNotification &notification);
    void forget(uint id);
    void followOwner(const QString &newOwner);
    bool isFromServer(const QDBusMessage &message) const;
    void actionInvoked(uint id, const QString &actionKey, const QDBusMessage &message);
    void notificationClosed(uint id, const QDBusMessage &message);
};

bool UserNotificationCenter::Private::ensureBus()
{
    if (bus == Bus::Ready)
        return true;
    if (bus == Bus::Unavailable)
        return false;

    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.isConnected() || !connection.interface()) {
        // The session bus is connected once per process: without it now, never.
        bus = Bus::Unavailable;
        qCWarning(lcNotifications).noquote()
            << QStringLiteral("No session bus (%1): notifications are not shown")
                   .arg(connection.lastError().message());
        return false;
    }

    auto *receiver = new NotificationSignalReceiver(
        [this](uint id, const QString &key, const QDBusMessage &m) { actionInvoked(id, key, m); },
        [this](uint id, const QDBusMessage &m) { notificationClosed(id, m); }, q);

    // Watch before asking for the owner, so that no change falls between the two.
    auto *watcher = new QDBusServiceWatcher(kService, connection,
                                            QDBusServiceWatcher::WatchForOwnerChange, q);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, q,
                     [this](const QString &, const QString &, const QString &newOwner) {
                         followOwner(newOwner);
                     });

    // Hooked without a sender: whether a signal comes from the server is decided in one place,
    // isFromServer(), for broadcast signals and those sent to us alone.
    const bool actionsHooked = connection.connect(
        QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), receiver,
        SLOT(actionInvoked(uint,QString,QDBusMessage)));
    const bool closesHooked = connection.connect(
        QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), receiver,
        SLOT(notificationClosed(uint,uint,QDBusMessage)));
    if (!actionsHooked || !closesHooked) {
        qCWarning(lcNotifications).noquote()
            << QStringLiteral("Cannot watch the notification server's signals (%1): clicks on "
                              "notifications are not seen")
                   .arg(connection.lastError().message());
    }

    // The bus daemon itself answers this at once (an error when no one owns the name).
    const QDBusReply<QString> owner = connection.interface()->serviceOwner(kService);
    serverOwner = owner.isValid() ? owner.value() : QString();
    bus = Bus::Ready;
    return true;
}

void UserNotificationCenter::Private::reportFailure(const QString &reason)
{
    if (failureReported) {
        qCDebug(lcNotifications).noquote() << QStringLiteral("Notification not shown: %1").arg(reason);
        return;
    }
    failureReported = true;
    qCWarning(lcNotifications).noquote()
        << QStringLiteral("Notifications are not shown: %1").arg(reason);
}

void UserNotificationCenter::Private::remember(const UserNotification &notification)
{
    const uint id = notification.identifier;
    if (remembered.contains(id))
        order.removeOne(id);
    remembered.insert(id, notification);
    order.append(id);
    while (order.size() > kMaxRememberedNotifications)
        remembered.remove(order.takeFirst());
}

void UserNotificationCenter::Private::forget(uint id)
{
    if (remembered.remove(id))
        order.removeOne(id);
}

void UserNotificationCenter::Private::followOwner(const QString &newOwner)
{
    if (newOwner == serverOwner)
        return;
    qCDebug(lcNotifications) << "Notification server owner" << serverOwner << "->" << newOwner;
    serverOwner = newOwner;
    // Ids are the old server's: a new server numbers afresh and would reuse them.
    remembered.clear();
    order.clear();
}

bool UserNotificationCenter::Private::isFromServer(const QDBusMessage &message) const
{
    return !serverOwner.isEmpty() && message.service() == serverOwner;
}

void UserNotificationCenter::Private::actionInvoked(uint id, const QString &actionKey,
                                                     const QDBusMessage &message)
{
    if (!isFromServer(message)) {
        qCDebug(lcNotifications) << "Ignored ActionInvoked from" << message.service()
                                 << "which does not own" << kService;
        return;
    }
    // The server signals every application's notifications; only ours are remembered. A signal
    // for a notification whose Notify reply is still on its way cannot come: the server answers
    // Notify before it shows the notification, and the bus keeps one sender's messages in order.
    const auto it = remembered.constFind(id);
    if (it == remembered.constEnd())
        return;

    ActivationType type = ActivationType::None;
    if (actionKey == kShowAction && it->hasActionButton)
        type = ActivationType::ActionButtonClicked;
    else if (actionKey == kDefaultAction)
        type = ActivationType::ContentsClicked;
    else
        return;

    // A copy: the delegate may deliver or be replaced while it handles this one.
    const UserNotification notification = *it;
    if (delegate)
        delegate->didActivateNotification(notification, type);
}

void UserNotificationCenter::Private::notificationClosed(uint id, const QDBusMessage &message)
{
    if (isFromServer(message))
        forget(id);
}

UserNotificationCenter *UserNotificationCenter::defaultCenter()
{
    // Never destroyed: static destructors run after the application object and QtDBus are
    // gone, and other threads may still hold the pointer.
    static UserNotificationCenter *const center = [] {
        auto *made = new UserNotificationCenter;
        if (const QCoreApplication *app = QCoreApplication::instance()) {
            if (made->thread() != app->thread())
                made->moveToThread(app->thread());
        } else {
            qCWarning(lcNotifications, "The notification centre was made before the application "
                                       "object; it stays on the thread that made it");
        }
        return made;
    }();
    return center;
}

UserNotificationCenter::UserNotificationCenter() : d(std::make_unique<Private>())
{
    d->q = this;
}

UserNotificationCenter::~UserNotificationCenter() = default;

void UserNotificationCenter::setDelegate(UserNotificationCenterDelegate *delegate)
{
    Q_ASSERT(QThread::currentThread() == thread());
    d->delegate = delegate;
}

UserNotificationCenterDelegate *UserNotificationCenter::delegate() const
{
    return d->delegate;
}

bool UserNotificationCenter::hasNotificationServer()
{
    return d->ensureBus() && !d->serverOwner.isEmpty();
}

void UserNotificationCenter::deliverNotification(const UserNotification &notification)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, notification] { deliverNotification(notification); },
            Qt::QueuedConnection);
        return;
    }

    if (d->delegate && !d->delegate->shouldPresentNotification(notification))
        return;
    if (!d->ensureBus())
        return;

    QStringList actions{kDefaultAction, QString()};
    if (notification.hasActionButton)
        actions << kShowAction << notification.actionButtonTitle;

    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    if (notification.soundName.isEmpty())
        hints.insert(QStringLiteral("suppress-sound"), true);
    else
        hints.insert(QStringLiteral("sound-name"), notification.soundName);

    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << kAppName << uint(0) << QString() << notification.title << notification.informativeText
         << actions << hints << int(-1);

    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, kNotifyTimeoutMs);
    auto *watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notification](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    d->reportFailure(QStringLiteral("%1 (%2)").arg(reply.error().message(),
                                                                  reply.error().name()));
                    return;
                }
                d->failureReported = false;
                UserNotification sent = notification;
                sent.identifier = reply.value();
                d->remember(sent);
                Q_EMIT delivered(sent);
            });
}

} // namespace platform

#include "UserNotificationCenter.moc"
