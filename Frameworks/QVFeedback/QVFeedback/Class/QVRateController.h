#pragma once
// QVRateController decides when to ask for a store rating. The host registers the events it
// waits for, each with a number of occurrences, and reports every occurrence; once the reported
// event and every other registered one have reached their numbers, and the prompt has never
// been shown (QVNEED_FEEDBACK), it asks whether the user enjoys the application, then invites a
// rating on the store page or offers the feedback window in rate mode. Every text comes from
// the strings table "FBRateString"; a translation places the application name with "%1".
//
// State: only the user defaults, each write synchronized at once:
//   "QVFEEDBACK_<event>"  a map {"total": count to wait for, "current": counted so far}
//   QVNEED_FEEDBACK       the prompt has not been shown yet (the host registers true)
//   ratePathKey()         the store page's address (the host stores it at every launch)
// The prompt chain runs at most once: the flag is cleared before the first alert.
//
// Threading: main thread (the prompts are application-modal alerts). Class functions only.

#include "QVFeedbackExport.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>

// Raised by eventFired() for an event that was never registered. what() is the reason.
class QVFEEDBACK_EXPORT EventNotRegisteredException : public std::runtime_error {
public:
    explicit EventNotRegisteredException(const QString &reason);
    ~EventNotRegisteredException() override;
    // "EventNotRegisteredException"
    static const char *name();
    QString reason() const;
};

class QVFEEDBACK_EXPORT QVRateController {
public:
    QVRateController() = delete;

    // Registers the event, or changes its count keeping what was counted.
    static void waitForEvent(const QString &event, int times);
    // Counts one occurrence (never beyond the count); may show the prompt, inside this call.
    // Throws EventNotRegisteredException for an event never registered, writing nothing.
    static void eventFired(const QString &event);
    // "QVFEEDBACK_" + event: the event's defaults key.
    static QString eventFullName(const QString &event);
    // Clears QVNEED_FEEDBACK, then shows the first prompt.
    static void showQuickFeedback();
    // The rate prompt, or the improve prompt, 0.2 s later.
    static void rateInAppStore();
    static void leaveFeedback();
    static bool shouldAskForFeedbackNow();
    // Every defaults key (stored or registered) that contains "QVFEEDBACK_".
    static QStringList getAllKeys();
    static bool allEventsAreDone();
    // Whether the event under this full key has reached its count (a missing member is 0).
    static bool isEventDone(const QString &fullKey);
    static bool needToAskForFeedback();
    // "kQVRatePathKey"
    static QString ratePathKey();

    // The delay before the second prompt, in milliseconds.
    static constexpr int kSecondPromptDelayMs = 200;

private:
    static void openStorePage();
};
