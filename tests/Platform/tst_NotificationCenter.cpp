/*
 * Checks how posts reach observers: which ones are called, in what order, on which thread, and
 * what happens when an observer or sender goes away. Handlers write to local variables captured by
 * reference, and the tests compare these straight after post() without running an event loop, so
 * delivery has to be synchronous. The tests use a center of their own, except the last one, which
 * works on the shared default center and has to take its observer out again.
 */
#include "NotificationCenter.h"

#include <QStringList>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

using platform::Notification;
using platform::NotificationCenter;

class tst_NotificationCenter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Name and sender filters, order of registration, and the payload.
    void deliversToMatchingObserversInOrder()
    {
        NotificationCenter center;
        QObject context, senderA, senderB;
        QStringList calls;
        QVariantMap gotInfo;
        QObject *gotObject = nullptr;
        center.addObserver(QStringLiteral("Done"), nullptr, &context, [&](const Notification &n) {
            calls << QStringLiteral("done-any");
            gotInfo = n.userInfo;
            gotObject = n.object;
        });
        // An empty name together with a null sender filters nothing out, so this observer sees
        // every post, whatever its name.
        center.addObserver(QString(), nullptr, &context, [&](const Notification &n) {
            calls << QStringLiteral("any:") + n.name;
        });
        // Both filters have to match here: "Done" from another sender, or another name from
        // senderA, is not delivered.
        center.addObserver(QStringLiteral("Done"), &senderA, &context,
                           [&](const Notification &) { calls << QStringLiteral("done-A"); });

        center.post(QStringLiteral("Done"), &senderA, {{QStringLiteral("size"), 512}});
        QCOMPARE(calls, (QStringList{"done-any", "any:Done", "done-A"}));
        QCOMPARE(gotObject, &senderA);
        QCOMPARE(gotInfo.value(QStringLiteral("size")).toInt(), 512);

        calls.clear();
        // senderB fails the third observer's sender filter, so "done-A" is missing. "Other" is
        // posted without a sender and reaches only the observer that has no name filter.
        center.post(QStringLiteral("Done"), &senderB);
        center.post(QStringLiteral("Other"));
        QCOMPARE(calls, (QStringList{"done-any", "any:Done", "any:Other"}));
    }

    // Observers going away: by token, with their context, and during a delivery (themselves or
    // a later one); observers added during a delivery only see later posts.
    void observersComeAndGo()
    {
        NotificationCenter center;
        QStringList calls;
        auto context = std::make_unique<QObject>();
        QObject keep;
        int later = 0;
        int selfToken = 0;
        // The handler reads both tokens by reference, because neither has its value yet when the
        // lambda is made: selfToken is assigned once addObserver() returns, and later is set by
        // the next registration.
        selfToken = center.addObserver(QStringLiteral("N"), nullptr, &keep, [&](const Notification &) {
            calls << QStringLiteral("self");
            // Removing itself first also means that the second post does not run this handler
            // again, so just one "added" observer ever exists.
            center.removeObserver(selfToken);
            center.removeObserver(later);
            center.addObserver(QStringLiteral("N"), nullptr, &keep,
                               [&](const Notification &) { calls << QStringLiteral("added"); });
        });
        later = center.addObserver(QStringLiteral("N"), nullptr, &keep,
                                   [&](const Notification &) { calls << QStringLiteral("later"); });
        center.addObserver(QStringLiteral("N"), nullptr, context.get(),
                           [&](const Notification &) { calls << QStringLiteral("context"); });
        // With a null context no object's lifetime ends this registration; it lasts until its
        // token is removed.
        const int byToken = center.addObserver(QStringLiteral("N"), nullptr, nullptr,
                                               [&](const Notification &) { calls << QStringLiteral("token"); });

        center.post(QStringLiteral("N"));
        // "later" was removed before its turn came and "added" was registered during the delivery,
        // so neither appears.
        QCOMPARE(calls, (QStringList{"self", "context", "token"}));

        calls.clear();
        // Destroying the context is enough to end its observer; no removeObserver() call is made
        // for it.
        context.reset();
        center.removeObserver(byToken);
        center.removeObserver(byToken); // twice is harmless
        center.post(QStringLiteral("N"));
        QCOMPARE(calls, (QStringList{"added"}));
    }

    // A named sender that is destroyed never matches a new object at the same address.
    void destroyedSenderNoLongerMatches()
    {
        NotificationCenter center;
        QObject context;
        int calls = 0;
        auto sender = std::make_unique<QObject>();
        // With no name filter, the sender is the one thing that can keep the post below from this
        // observer.
        center.addObserver(QString(), sender.get(), &context, [&](const Notification &) { ++calls; });
        QObject *const address = sender.get();
        sender.reset();
        // The old address stands in for a new object placed there. A count of 0 also shows that a
        // filter whose sender is gone does not turn into "any sender".
        center.post(QStringLiteral("N"), address);
        QCOMPARE(calls, 0);
    }

    // A post from a worker runs the handlers on the worker, before post() returns.
    void postFromAnotherThreadDeliversThere()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QCOMPARE(&center, &NotificationCenter::defaultCenter());
        QObject context;
        std::thread::id deliveredOn;
        const int token = center.addObserver(QStringLiteral("FromWorker"), nullptr, &context,
                                             [&](const Notification &) {
                                                 deliveredOn = std::this_thread::get_id();
                                             });
        std::thread::id worker;
        bool deliveredBeforeReturn = false;
        std::thread([&] {
            worker = std::this_thread::get_id();
            center.post(QStringLiteral("FromWorker"));
            // Compared on the worker, right after post() returns. A check made after join() could
            // not tell a delivery during the call from one that came a little later.
            deliveredBeforeReturn = deliveredOn == worker;
        }).join();
        QVERIFY(deliveredBeforeReturn);
        // The default center outlives this function, while the handler refers to deliveredOn on
        // its stack, so the observer must not stay registered.
        center.removeObserver(token);
    }
};

QTEST_GUILESS_MAIN(tst_NotificationCenter)
#include "tst_NotificationCenter.moc"
