/*
 * Counts registered events in the user defaults and, once the counts are reached, leads the user
 * through a chain of alerts. eventFired() stores the new count before shouldAskForFeedbackNow()
 * reads the entries back, so the check includes the occurrence just reported. The answer to the
 * first alert selects a second, delayed one, whose first button opens the store page or the
 * feedback panel. Nothing is kept in memory between calls: counts, flag and store address are read
 * from the defaults whenever they are needed.
 */
#include "QVRateController.h"

#include "QVAlert.h"
#include "QVFeedbackController.h"
#include "QVFeedbackFunctions.h"
#include "QVFeedbackResources.h"

#include "Defaults.h"
#include "Dispatch.h"
#include "Workspace.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcRate, "tandrel.feedback.rate")

namespace {

const QString kEventPrefix = QStringLiteral("QVFEEDBACK_");
const QString kNeedFeedback = QStringLiteral("QVNEED_FEEDBACK");
const QString kTotal = QStringLiteral("total");
const QString kCurrent = QStringLiteral("current");

QString text(const char *key)
{
    return QVFeedbackResources::rateString(QString::fromUtf8(key));
}

// The lookup comes first and the name is put in afterwards, so the key must be the wording without
// the application name.
QString formatted(const char *key)
{
    return QVFeedbackResources::withName(text(key), applicationNameForRate());
}

void store(const QString &key, const QVariant &value)
{
    platform::Defaults &defaults = platform::Defaults::standard();
    defaults.setObject(value, key);
    defaults.synchronize();
}

} // namespace

EventNotRegisteredException::EventNotRegisteredException(const QString &reason)
    : std::runtime_error(reason.toStdString())
{
}

// Defined here because it is the class's only virtual function that is not inline: on common ABIs
// this places the vtable and type information in this library, which helps a host catch the
// exception across the library boundary.
EventNotRegisteredException::~EventNotRegisteredException() = default;

const char *EventNotRegisteredException::name()
{
    return "EventNotRegisteredException";
}

QString EventNotRegisteredException::reason() const
{
    // Both conversions use UTF-8, so an event name outside ASCII comes back from what() unchanged.
    return QString::fromStdString(what());
}

// Registering again replaces only the total. An entry at 3 of 5 registered with 10 becomes 3 of
// 10; registered with 2 it is done at once, but the prompt is considered only when an event is
// next fired.
void QVRateController::waitForEvent(const QString &event, int times)
{
    const QString key = eventFullName(event);
    QVariantMap entry = platform::Defaults::standard().dictionaryForKey(key);
    // An empty map stands for an event without an entry; only then does the count start at 0.
    if (entry.isEmpty())
        entry.insert(kCurrent, 0);
    entry.insert(kTotal, times);
    store(key, entry);
}

void QVRateController::eventFired(const QString &event)
{
    const QString key = eventFullName(event);
    QVariantMap entry = platform::Defaults::standard().dictionaryForKey(key);
    if (entry.isEmpty()) {
        throw EventNotRegisteredException(
            QStringLiteral("You need to register the event %1 using the code:\n [Murmurbox waitForEvent:@\"%1\" times:@1];")
                .arg(event));
    }
    const qint64 total = entry.value(kTotal).toLongLong();
    qint64 current = entry.value(kCurrent).toLongLong();
    // The count stops at the total: with a total of 3, four reports store 1, 2, 3 and 3.
    if (current < total)
        entry.insert(kCurrent, ++current);
    // Must come before the check below, which reads this event's entry from the defaults again and
    // would otherwise see the old count.
    store(key, entry);
    // This also holds for reports after the total was reached, so a prompt held back by another
    // event or by the flag can still appear later.
    if (current >= total && shouldAskForFeedbackNow())
        showQuickFeedback();
}

QString QVRateController::eventFullName(const QString &event)
{
    return kEventPrefix + event;
}

void QVRateController::showQuickFeedback()
{
    // The alert runs a nested event loop in which further events may be fired; with the flag
    // already cleared they cannot open a second prompt on top of this one.
    store(kNeedFeedback, false);
    QVAlert::showAlertWithTitle(text("Quick Feedback"), formatted("Are you enjoying the app?"),
                                {text("Yes, I am happy"), text("No, I am confused")}, [](int code) {
                                    // The code is the button's position counted from 1, so the
                                    // order of the titles above decides which branch runs.
                                    if (code == 1)
                                        rateInAppStore();
                                    else if (code == 2)
                                        leaveFeedback();
                                });
}

void QVRateController::rateInAppStore()
{
    // The second alert is started by a later dispatch and not from within the first alert's
    // completion handler.
    platform::dispatchAfter(kSecondPromptDelayMs, nullptr, [] {
        QVAlert::showAlertWithTitle(
            formatted("Rate"),
            formatted("If you enjoy using, would you mind taking a moment to rate it? It won\u2019t take more "
                      "than a minute. Thanks for your support!"),
            {text("Rate It Now"), text("No, Thanks")}, [](int code) {
                if (code == 1)
                    openStorePage();
            });
    });
}

void QVRateController::leaveFeedback()
{
    platform::dispatchAfter(kSecondPromptDelayMs, nullptr, [] {
        QVAlert::showAlertWithTitle(formatted("How can we improve the app?"),
                                    formatted("Do you want to tell us how to improve the app and make you happy?"),
                                    {text("Sure"), text("No")}, [](int code) {
                                        if (code == 1)
                                            QVFeedbackController::sharedFeedback()->showRateFeedbackPanel();
                                    });
    });
}

void QVRateController::openStorePage()
{
    const QUrl url(platform::Defaults::standard().stringForKey(ratePathKey()), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only a web page: whatever else the setting holds is not handed to the desktop to open.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        qCWarning(lcRate, "the store page is no http or https address; nothing opened");
        return;
    }
    platform::Workspace::openURL(url);
}

bool QVRateController::shouldAskForFeedbackNow()
{
    // The flag is tested first, so the scan over the stored keys is skipped once the prompt has
    // been shown.
    return needToAskForFeedback() && allEventsAreDone();
}

QStringList QVRateController::getAllKeys()
{
    QStringList keys;
    for (const QString &key : platform::Defaults::standard().allKeys()) {
        // The flag's own key, QVNEED_FEEDBACK, does not contain this prefix and so is not taken
        // for an event.
        if (key.contains(kEventPrefix))
            keys.append(key);
    }
    return keys;
}

// True when no event is registered at all; the answer of shouldAskForFeedbackNow() then depends on
// the flag alone.
bool QVRateController::allEventsAreDone()
{
    for (const QString &key : getAllKeys()) {
        if (!isEventDone(key))
            return false;
    }
    return true;
}

bool QVRateController::isEventDone(const QString &fullKey)
{
    // A key that holds no such map counts as done, so that it cannot hold the prompt back.
    const QVariantMap entry = platform::Defaults::standard().dictionaryForKey(fullKey);
    return entry.value(kCurrent).toLongLong() >= entry.value(kTotal).toLongLong();
}

bool QVRateController::needToAskForFeedback()
{
    return platform::Defaults::standard().boolForKey(kNeedFeedback);
}

QString QVRateController::ratePathKey()
{
    return QStringLiteral("kQVRatePathKey");
}
