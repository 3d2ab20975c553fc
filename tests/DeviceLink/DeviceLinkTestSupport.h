#pragma once
// What the device link's tests share: the fake companion started and published on the
// sandbox's avahi-daemon, a recorder of the manager's notifications, and the English texts.

#include "FakeCompanion.h"
#include "QVConnectionManager.h"

#include "NotificationCenter.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace DeviceLinkTest {

// Skips the test unless the sandbox has its avahi-daemon.
inline bool needsAvahi()
{
    if (qEnvironmentVariableIsEmpty("TANDREL_SANDBOX")) {
        QTest::qSkip("needs the test sandbox: run through scripts/test (tests/support/sandbox)", __FILE__, __LINE__);
        return false;
    }
    const QByteArray unavailable = qgetenv("TANDREL_SANDBOX_AVAHI_UNAVAILABLE");
    if (!unavailable.isEmpty()) {
        QTest::qSkip(unavailable.constData(), __FILE__, __LINE__);
        return false;
    }
    return true;
}

// The device link's English texts, as the application installs them.
inline void installTexts()
{
    static QTranslator *texts = nullptr;
    if (texts)
        return;
    texts = new QTranslator(QCoreApplication::instance());
    if (texts->load(QStringLiteral(":/Tandrel/i18n/DeviceLink_en.qm")))
        QCoreApplication::installTranslator(texts);
}

// The options of a fake device with a name and an identifier no earlier fake of this run had:
// the daemon may still be taking an earlier one's services away.
inline FakeCompanion::Options fakeOptions(const char *what)
{
    static int made = 0;
    ++made;
    FakeCompanion::Options options;
    const QString tag = QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid()).arg(made);
    options.name = QStringLiteral("Fake ") + tag;
    options.identifier = QStringLiteral("ID-") + QString(tag).replace(QLatin1Char(' '), QLatin1Char('-'));
    return options;
}

// A fake device, started and published (false when it could not be).
inline std::unique_ptr<FakeCompanion> startFake(FakeCompanion::Options options)
{
    auto fake = std::make_unique<FakeCompanion>(std::move(options));
    QString error;
    if (!fake->start(&error)) {
        qWarning() << "the fake companion did not start:" << error;
        return nullptr;
    }
    if (!QTest::qWaitFor([&fake] { return fake->isPublished(); }, 10000)) {
        qWarning() << "the fake companion was not published";
        return nullptr;
    }
    return fake;
}

// Waits until a manager that has started browsing lists nothing: the daemon may still be
// withdrawing the devices of an earlier test (of this program or another one).
inline bool waitForNoServices(const QVConnectionManager &manager)
{
    QTest::qWait(300);
    return QTest::qWaitFor([&manager] { return manager.serviceList().isEmpty(); }, 10000);
}

// The manager's notifications, in the order posted.
struct Posts {
    explicit Posts(QVConnectionManager *manager)
    {
        platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
        tokens << center.addObserver(QVServicesCountDidChangeNotification, manager, nullptr,
                                     [this](const platform::Notification &) { events << QStringLiteral("count"); });
        tokens << center.addObserver(QVServiceResponseDidGetNotification, manager, nullptr,
                                     [this](const platform::Notification &notification) {
                                         events << QStringLiteral("response");
                                         replies << notification.userInfo;
                                     });
    }
    ~Posts()
    {
        for (int token : tokens)
            platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
    int count(const QString &event) const { return int(events.count(event)); }

    QStringList events;
    QList<QVariantMap> replies;
    QList<int> tokens;
};

inline QString statusOf(const QVariantMap &payload)
{
    return payload.value(QStringLiteral("response")).toMap().value(QStringLiteral("statusCode")).toString();
}

} // namespace DeviceLinkTest
