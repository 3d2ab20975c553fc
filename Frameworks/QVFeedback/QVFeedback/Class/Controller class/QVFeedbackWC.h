#pragma once
// QVFeedbackWC: the feedback window. The user writes a message of a chosen type with name,
// e-mail and subject, attaches files (QVAttachmentVC, in a popover that stays until Close),
// and sends it to the feedback service; the window then shows a success or an error page.
//
// Pages: the form (after every show) and the result, one at a time in the holder view. While an
// upload runs the form stays, its send button disabled and the line progress bar filling.
//
// The upload: the feedback document (prepareInfo) and the attachments, re-read from disk off the
// main thread, as one multipart/form-data POST (QVFeedbackUpload) to "/fapi/" at the address
// under the defaults key kQVFeedbackServiceURL (its scheme, host and port; https, or http to
// loopback only), with the time-out under kQVFeedbackTimeout. The answer shows the result page
// and enables the send button again. An answer (or a finished body) that belongs to an upload
// started before the form was last reset changes nothing.
//
// Ownership: made once by QVFeedbackController and kept; it owns its window and both pages; the
// delegate is not owned. Closing the window hides it and cancels nothing.
// Threading: main thread; only the body is built on the global pool.

#include "QVAttachmentEntry.h"
#include "QVFeedbackExport.h"

#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QComboBox;
class QFrame;
class QVAttachmentVC;
class QVFeedbackWCDelegate;
class QVWindowButton;
class QWidget;

namespace platform {
class HttpSession;
struct HttpReply;
}
namespace Ui {
class QVFeedback;
}

// The feedback service's address (scheme, host and port) and the upload's transfer time-out
// in seconds: settings, registered when the first window controller is made.
inline constexpr QLatin1String kQVFeedbackServiceURL{"kQVFeedbackServiceURL"};
inline constexpr QLatin1String kQVFeedbackTimeout{"kQVFeedbackTimeout"};
inline constexpr char kQVFeedbackDefaultServiceURL[] = "https://feedback.tandrel.app";

class QVFEEDBACK_EXPORT QVFeedbackWC : public QObject {
    Q_OBJECT

public:
    explicit QVFeedbackWC(QObject *parent = nullptr);
    ~QVFeedbackWC() override;

    // The window, made (from the form "QVFeedback") the first time it is asked for.
    QWidget *window();
    // Shows the window, then resets the form.
    void showWindow(QObject *sender);

    bool isRateMode() const { return m_isRateMode; }
    void setIsRateMode(bool rateMode) { m_isRateMode = rateMode; }
    QVFeedbackWCDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVFeedbackWCDelegate *delegate) { m_delegate = delegate; }

    // The delegate's answers, asked for while empty and kept once there is one.
    QString applicationName();
    QString appLongVersion();
    QString appShortVersion();
    QString operationSystem();
    QString applicationLang();
    void setApplicationName(const QString &value) { m_applicationName = value; }
    void setAppLongVersion(const QString &value) { m_appLongVersion = value; }
    void setAppShortVersion(const QString &value) { m_appShortVersion = value; }
    void setOperationSystem(const QString &value) { m_operationSystem = value; }
    void setApplicationLang(const QString &value) { m_applicationLang = value; }

    // The attachments the next upload sends.
    QList<QVAttachmentEntry> filesList() const { return m_filesList; }
    void setFilesList(const QList<QVAttachmentEntry> &files) { m_filesList = files; }

    // Actions.
    void sendFeedback(QObject *sender);
    void doneFeedback(QObject *sender);
    void showAttachmentsPopover(QObject *sender);
    void closeAttachments(QObject *sender);
    void selectFeedbackType(QObject *sender);

    // The form reset and shown; the result page shown.
    void showFeedbackView();
    void showCompleteView();

    // A field's text changed (the subject, name or e-mail field).
    void controlTextDidChange(QObject *field);

    // The type list (a resource of the framework, read afresh each time).
    void loadItemsToPopup(QComboBox *popup, const QString &plist);
    static QString keyForValue(const QString &value, const QString &plist);
    static QString valueForKey(const QString &key, const QString &plist);

    void initializeFeedbackLocalize();

    // The upload.
    QString prepareInfo();
    void sendMultiPartMessage(const QString &document);
    static QString boundary();
    static QString mimeTypeForPath(const QString &path);
    // Progress of the body going out, on the main thread.
    void didSendBodyData(qint64 totalBytesSent, qint64 totalBytesExpectedToSend);

    // The e-mail check: the address pattern, found anywhere in the text, ignoring case.
    static bool isValidEmail(const QString &text);

    // The "/fapi/" address from the setting; empty when the setting gives none.
    static QUrl serviceURL();
    static QVariantMap registeredDefaults();

    // The pages and the popover (the pages are not in the window while the other one shows).
    QWidget *feedbackView() const { return m_feedbackView; }
    QWidget *completeView() const { return m_completeView; }
    QFrame *attachmentsPopover() const { return m_attachmentsPopover; }
    QVAttachmentVC *attachmentVC() const { return m_attachmentVC; }
    QVWindowButton *closeWindowButton() const { return m_closeWindowButton; }

Q_SIGNALS:
    // An upload's answer has been handled (success: the success page shows).
    void uploadAnswered(bool success);

private:
    void windowDidLoad();
    void selectPreselectedType();
    QString feedbackAbout();
    void startUpload(const QByteArray &body, const QString &boundary, const QString &appID);
    void handleAnswer(quint64 generation, const platform::HttpReply &reply);
    void showResult(bool success);
    void placePopover();

    std::unique_ptr<Ui::QVFeedback> ui;
    QWidget *m_window = nullptr;        // owned (deleted with the controller)
    QWidget *m_feedbackView = nullptr;  // owned while not shown
    QWidget *m_completeView = nullptr;
    QFrame *m_attachmentsPopover = nullptr;
    QVAttachmentVC *m_attachmentVC = nullptr;
    QVWindowButton *m_closeWindowButton = nullptr;
    platform::HttpSession *m_session = nullptr;
    QVFeedbackWCDelegate *m_delegate = nullptr;
    bool m_isRateMode = false;
    // Counts form resets: what an upload started under an older count finds is stale.
    quint64 m_generation = 0;
    QString m_applicationName;
    QString m_appLongVersion;
    QString m_appShortVersion;
    QString m_operationSystem;
    QString m_applicationLang;
    QList<QVAttachmentEntry> m_filesList;
};
