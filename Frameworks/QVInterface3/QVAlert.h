#pragma once
// QVAlert: the application-modal alert of the controls library, in place of the desktop's
// message box. Each show method builds a fresh QVAlertPanel, runs its window in a nested event
// loop (QDialog::exec) and returns only when the user has ended the alert with one of its
// buttons; the result code is that button's group tag (1, 2 or 3; Return answers for the first
// button, Escape for the second).
//
// Around the modal run the alert posts "QVApplicationModalPanelDidOpenNotification" and
// "QVApplicationModalPanelDidCloseNotification" (object: the shared alert, no user info) on
// platform::NotificationCenter::defaultCenter(); every QVWindowButton disables itself between
// the two. After the run the window that was active before becomes active again, the panel is
// closed (off screen), and only then the completion handler runs, so a handler may show the
// next alert. A null handler is skipped.
//
// The shared instance carries optional style settings that every alert passes to its panel
// (see QVAlertPanel for the keys); unset, alerts show with the defaults.
//
// Threading: main thread only. Timers, queued calls and notifications keep being served while
// an alert is up (the nested loop); the caller resumes after the alert has ended.

#include "QVInterface3Export.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QVButton;

class QVINTERFACE3_EXPORT QVAlert : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint alertAppearance READ alertAppearance WRITE setAlertAppearance)
    Q_PROPERTY(QVariantMap titleSettings READ titleSettings WRITE setTitleSettings)
    Q_PROPERTY(QVariantMap informSettings READ informSettings WRITE setInformSettings)

public:
    using CompletionHandler = std::function<void(int code)>;
    using CheckBoxCompletionHandler = std::function<void(int code, bool checkBoxOn)>;
    using UpdateHandler = std::function<void(const QList<QVButton *> &buttons)>;

    // 0 (default): vibrant light; 1: vibrant dark; other values: the panel's own (dark).
    uint alertAppearance() const { return m_alertAppearance; }
    void setAlertAppearance(uint appearance) { m_alertAppearance = appearance; }
    // Up to three entries, one per button in order.
    QList<QVariantMap> buttonsSettings() const { return m_buttonsSettings; }
    void setButtonsSettings(const QList<QVariantMap> &settings) { m_buttonsSettings = settings; }
    QVariantMap titleSettings() const { return m_titleSettings; }
    void setTitleSettings(const QVariantMap &settings) { m_titleSettings = settings; }
    QVariantMap informSettings() const { return m_informSettings; }
    void setInformSettings(const QVariantMap &settings) { m_informSettings = settings; }

    // The one shared instance, made on first use; lives for the process.
    static QVAlert *sharedAlert();

    // Up to three button titles (none: one "OK" button).
    static void showAlertWithTitle(const QString &title, const QString &informText,
                                   const QStringList &buttonTitles,
                                   const CompletionHandler &completionHandler);
    // With the suppression check box shown when showCheckBox; the handler gets its state.
    static void showAlertWithTitle(const QString &title, const QString &informText,
                                   const QStringList &buttonTitles, bool showCheckBox,
                                   const CheckBoxCompletionHandler &completionHandler);
    // The update handler gets the three buttons after the panel's set-up, before the run.
    static void showAlertWithTitle(const QString &title, const QString &informText,
                                   const QStringList &buttonTitles,
                                   const UpdateHandler &updateHandler,
                                   const CompletionHandler &completionHandler);

private:
    QVAlert() = default;
    // The shared steps; returns the code and, when wanted, the check box's state.
    static int run(const QString &title, const QString &informText,
                   const QStringList &buttonTitles, bool showCheckBox,
                   const UpdateHandler &updateHandler, bool *checkBoxOn);

    uint m_alertAppearance = 0;
    QList<QVariantMap> m_buttonsSettings;
    QVariantMap m_titleSettings;
    QVariantMap m_informSettings;
};
