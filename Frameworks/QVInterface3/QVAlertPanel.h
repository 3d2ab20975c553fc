#pragma once
// QVAlertPanel: the window controller of one alert. It owns a frameless dialog (the window,
// identifier "QVAlerWindow") with a background view, the message and informative labels, a
// suppression check box and three styled buttons whose group tags 1, 2 and 3 are the alert's
// result codes. QVAlert makes one per alert, sets the values below, runs window() modally and
// deletes the panel afterwards.
//
// Call order: set the values, then call window(); its first call builds the window and runs
// the set-up (awakeFromNib), which reads the values: titles, key equivalents (Return on the
// first button, Escape on the second), button settings, check-box height, label fonts. Values
// set afterwards have no effect. The buttons are the only way out: Escape without a second
// button, and requests to close the window, are ignored.
//
// Ownership: the panel owns its window (deleted with the panel); outlets are valid from the
// first window() call until the panel is destroyed. Main thread only.

#include "QVInterface3Export.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class QDialog;
class QLabel;
class QVButton;

class QVINTERFACE3_EXPORT QVAlertPanel : public QObject {
    Q_OBJECT

public:
    explicit QVAlertPanel(QObject *parent = nullptr);
    ~QVAlertPanel() override;

    // The panel's window, built and set up on the first call. Never null.
    QDialog *window();
    bool isWindowLoaded() const { return m_window != nullptr; }

    // Ends the modal run of the window with the sender's group tag as the result.
    void stop(QVButton *sender);

    // Outlets (null until the window is loaded).
    QWidget *vibranceView() const { return m_vibranceView; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QLabel *informativeLabel() const { return m_informativeLabel; }
    QVButton *dontAskAgainCheckBox() const { return m_dontAskAgainCheckBox; }
    QVButton *button1() const { return m_button1; }
    QVButton *button2() const { return m_button2; }
    QVButton *button3() const { return m_button3; }

    // Values, read by the set-up.
    QString messageText() const { return m_messageText; }
    void setMessageText(const QString &text) { m_messageText = text; }
    QString informativeText() const { return m_informativeText; }
    void setInformativeText(const QString &text) { m_informativeText = text; }
    QStringList buttonsTitle() const { return m_buttonsTitle; }
    void setButtonsTitle(const QStringList &titles) { m_buttonsTitle = titles; }
    // Per button, in order: "offColor", "pressedColor", "hoverColor" (QColor or colour
    // names), "kern" (number), "fontName" (string), "fontSize" (number, fraction dropped).
    QList<QVariantMap> buttonsParam() const { return m_buttonsParam; }
    void setButtonsParam(const QList<QVariantMap> &params) { m_buttonsParam = params; }
    // "fontKern" (number), "fontName" (string), "fontSize" (number; 13 and 11 when absent).
    QVariantMap titleFontParam() const { return m_titleFontParam; }
    void setTitleFontParam(const QVariantMap &param) { m_titleFontParam = param; }
    QVariantMap informFontParam() const { return m_informFontParam; }
    void setInformFontParam(const QVariantMap &param) { m_informFontParam = param; }
    bool showsSuppressionButton() const { return m_showsSuppressionButton; }
    void setShowsSuppressionButton(bool shows) { m_showsSuppressionButton = shows; }

    // Sets an appearance ("vibrantDark", "vibrantLight") on the window and on the background
    // view, with the matching colours.
    void setAppearance(const QString &appearance);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadWindow();
    void awakeFromNib();
    void configureButton(QVButton *button, int index, int keyCode);
    static void applyLabelSettings(QLabel *label, const QString &text, const QVariantMap &param,
                                   int defaultSize);

    QDialog *m_window = nullptr;
    QWidget *m_vibranceView = nullptr;
    QLabel *m_messageLabel = nullptr;
    QLabel *m_informativeLabel = nullptr;
    QVButton *m_dontAskAgainCheckBox = nullptr;
    QVButton *m_button1 = nullptr;
    QVButton *m_button2 = nullptr;
    QVButton *m_button3 = nullptr;

    QString m_messageText;
    QString m_informativeText;
    QStringList m_buttonsTitle;
    QList<QVariantMap> m_buttonsParam;
    QVariantMap m_titleFontParam;
    QVariantMap m_informFontParam;
    bool m_showsSuppressionButton = false;
    bool m_stopping = false;
};
