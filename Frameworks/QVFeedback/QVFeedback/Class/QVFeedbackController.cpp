/*
 * Holds the identifiers and the single feedback window for the process, and passes the window's
 * questions on to the functions that describe the host application. Both ways of opening the
 * window meet in showPanel, which makes it once and reuses it afterwards. The mutex guards the two
 * identifiers, not the window pointer.
 */
#include "QVFeedbackController.h"

#include "QVFeedbackFunctions.h"
#include "QVFeedbackWC.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcFeedbackController, "tandrel.feedback.controller")

QVFeedbackController *QVFeedbackController::sharedFeedback()
{
    // Initialized once even when several threads arrive together. It is never deleted, so no
    // destructor runs at exit.
    static QVFeedbackController *shared = new QVFeedbackController;
    return shared;
}

QVFeedbackController::QVFeedbackController() = default;
QVFeedbackController::~QVFeedbackController() = default;

QString QVFeedbackController::appUID() const
{
    QMutexLocker lock(&m_mutex);
    return m_appUID;
}

void QVFeedbackController::setAppUID(const QString &appUID)
{
    QMutexLocker lock(&m_mutex);
    m_appUID = appUID;
}

QString QVFeedbackController::appID() const
{
    QMutexLocker lock(&m_mutex);
    return m_appID;
}

bool QVFeedbackController::isValidAppID(const QString &appID)
{
    // \A and \z tie the match to the whole text; with $ instead, 32 digits followed by a line feed
    // would pass.
    static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]{32}\\z"));
    return hex.match(appID).hasMatch();
}

void QVFeedbackController::setAppID(const QString &appID)
{
    const bool valid = isValidAppID(appID);
    if (!valid && !appID.isEmpty())
        qCWarning(lcFeedbackController, "the application identifier is not 32 hexadecimal digits; none is sent");
    QMutexLocker lock(&m_mutex);
    // An invalid value also clears a valid one set earlier, so an old identifier is not sent in
    // its place.
    m_appID = valid ? appID : QString();
}

void QVFeedbackController::setFeedbackWC(std::unique_ptr<QVFeedbackWC> feedbackWC)
{
    // Destroys the window controller held before; after a null, the next show makes a new one.
    m_feedbackWC = std::move(feedbackWC);
}

void QVFeedbackController::showFeedbackPanel()
{
    showPanel(false);
}

void QVFeedbackController::showRateFeedbackPanel()
{
    showPanel(true);
}

void QVFeedbackController::showPanel(bool rateMode)
{
    if (!m_feedbackWC) {
        m_feedbackWC = std::make_unique<QVFeedbackWC>();
        m_feedbackWC->setDelegate(this);
    }
    // Set at every show, since the reused window may still be in the other mode.
    m_feedbackWC->setIsRateMode(rateMode);
    m_feedbackWC->showWindow(nullptr);
}

QString QVFeedbackController::applicationID()
{
    return appID();
}

QString QVFeedbackController::applicationUID()
{
    return appUID();
}

QString QVFeedbackController::appName()
{
    return applicationName();
}

QString QVFeedbackController::shortVersion()
{
    return applicationShortVersion();
}

QString QVFeedbackController::longVersion()
{
    return applicationLongVersion();
}

QString QVFeedbackController::osString()
{
    return systemVersionString();
}

QString QVFeedbackController::appLanguage()
{
    return currentApplicationLocalization();
}

QStringList QVFeedbackController::localizeList() const
{
    return applicationLocalizations();
}
