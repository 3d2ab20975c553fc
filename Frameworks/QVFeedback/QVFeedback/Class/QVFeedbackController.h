#pragma once
// QVFeedbackController: the one object through which the application and the rating controller
// open the feedback window. It keeps the two identifiers the application hands over for the
// feedback service, in memory only, and answers the window's questions as its delegate.
//
// The application identifier is a public client identifier of 32 hexadecimal digits; anything
// else is not kept (the next upload then carries none), and it is never logged or shown.
//
// Call order (the application's Feedback command): setAppID, setAppUID, showFeedbackPanel. The
// rating controller calls showRateFeedbackPanel alone; the identifiers are then whatever was
// last set in this process, or none.
//
// Ownership: sharedFeedback() is made on first use and lives for the process; it owns the
// window controller, made at the first show. Threading: sharedFeedback() from any thread,
// everything else on the main thread.

#include "QVFeedbackExport.h"
#include "QVFeedbackWCDelegate.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class QVFeedbackWC;

class QVFEEDBACK_EXPORT QVFeedbackController : public QVFeedbackWCDelegate {
public:
    static QVFeedbackController *sharedFeedback();

    QString appUID() const;
    void setAppUID(const QString &appUID);
    QString appID() const;
    // Keeps `appID` when it is 32 hexadecimal digits, else clears the identifier.
    void setAppID(const QString &appID);
    static bool isValidAppID(const QString &appID);

    // Null until the first show.
    QVFeedbackWC *feedbackWC() const { return m_feedbackWC.get(); }
    void setFeedbackWC(std::unique_ptr<QVFeedbackWC> feedbackWC);

    // The window in ordinary mode ("BUG_REPORT" and its template) or in rate mode ("OTHER").
    void showFeedbackPanel();
    void showRateFeedbackPanel();

    // QVFeedbackWCDelegate: every method answers.
    bool respondsTo(Method) const override { return true; }
    QString applicationID() override;
    QString applicationUID() override;
    QString appName() override;
    QString shortVersion() override;
    QString longVersion() override;
    QString osString() override;
    QString appLanguage() override;

    QStringList localizeList() const;

    ~QVFeedbackController() override;

private:
    QVFeedbackController();
    void showPanel(bool rateMode);

    mutable QMutex m_mutex; // the two identifiers
    QString m_appUID;
    QString m_appID;
    std::unique_ptr<QVFeedbackWC> m_feedbackWC;
};
