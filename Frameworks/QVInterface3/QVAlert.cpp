/*
 * Shows a modal alert and hands the user's answer to a callback. Each public overload forwards to
 * run(), which copies the call's texts and the shared instance's style settings into a new panel,
 * shows its window in a nested event loop and returns the code. The completion handlers are called
 * after run() has returned, when the panel is already gone.
 */
#include "QVAlert.h"

#include "QVAlertPanel.h"
#include "QVButton.h"

#include "Appearance.h"
#include "NotificationCenter.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <memory>

QVAlert *QVAlert::sharedAlert()
{
    static QVAlert *shared = new QVAlert; // lives for the process
    return shared;
}

void QVAlert::showAlertWithTitle(const QString &title, const QString &informText,
                                 const QStringList &buttonTitles,
                                 const CompletionHandler &completionHandler)
{
    const int code = run(title, informText, buttonTitles, false, {}, nullptr);
    if (completionHandler)
        completionHandler(code);
}

void QVAlert::showAlertWithTitle(const QString &title, const QString &informText,
                                 const QStringList &buttonTitles, bool showCheckBox,
                                 const CheckBoxCompletionHandler &completionHandler)
{
    bool checkBoxOn = false;
    const int code = run(title, informText, buttonTitles, showCheckBox, {}, &checkBoxOn);
    if (completionHandler)
        completionHandler(code, checkBoxOn);
}

void QVAlert::showAlertWithTitle(const QString &title, const QString &informText,
                                 const QStringList &buttonTitles,
                                 const UpdateHandler &updateHandler,
                                 const CompletionHandler &completionHandler)
{
    // A null update handler is skipped like a null completion handler.
    const int code = run(title, informText, buttonTitles, false,
                         updateHandler ? updateHandler : [](const QList<QVButton *> &) {},
                         nullptr);
    if (completionHandler)
        completionHandler(code);
}

int QVAlert::run(const QString &title, const QString &informText, const QStringList &buttonTitles,
                 bool showCheckBox, const UpdateHandler &updateHandler, bool *checkBoxOn)
{
    QVAlert *shared = sharedAlert();
    // The panel lives only as long as this call, and the buttons given to the update handler die
    // with it, so a handler must not keep those pointers.
    auto panel = std::make_unique<QVAlertPanel>();
    panel->setMessageText(title);
    panel->setInformativeText(informText);
    // Titles past the third are dropped: four titles give three buttons.
    panel->setButtonsTitle(buttonTitles.mid(0, 3));
    panel->setShowsSuppressionButton(showCheckBox);
    panel->setTitleFontParam(shared->m_titleSettings);
    panel->setInformFontParam(shared->m_informSettings);
    panel->setButtonsParam(shared->m_buttonsSettings);

    // The first access to the window builds it and runs the set-up with the values above.
    if (shared->m_alertAppearance == 0)
        panel->setAppearance(platform::kAppearanceVibrantLight);
    else if (shared->m_alertAppearance == 1)
        panel->setAppearance(platform::kAppearanceVibrantDark);
    // For appearance 0 or 1 the window exists already, since setAppearance() loads it, so the
    // panel's values must all be set before that point.
    QDialog *window = panel->window();

    // The list has three entries even when fewer titles were given; the surplus buttons are
    // hidden, not null.
    if (updateHandler)
        updateHandler({panel->button1(), panel->button2(), panel->button3()});

    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(QStringLiteral("QVApplicationModalPanelDidOpenNotification"), shared);

    // Taken before exec(), which makes the alert the active window. The guarded pointer turns null
    // if that window is destroyed while the nested loop runs.
    const QPointer<QWidget> keyWindow = QApplication::activeWindow();
    const int code = window->exec();
    if (keyWindow) {
        keyWindow->activateWindow();
        keyWindow->raise();
    }

    center.post(QStringLiteral("QVApplicationModalPanelDidCloseNotification"), shared);

    // Read while the panel still exists, as the check box is destroyed with it.
    if (checkBoxOn)
        *checkBoxOn = panel->dontAskAgainCheckBox()->state() == 1;
    window->hide();
    return code;
}
