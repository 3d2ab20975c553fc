/*
 * Builds the alert's dialog in code, fills it from the values stored beforehand and turns a button
 * click or key into the dialog's result code. The first window() call runs loadWindow() for the
 * widgets and connections, then awakeFromNib() for titles, keys, colours and fonts. When a button
 * is triggered, its signal reaches stop(), which ends the dialog with the button's group tag. The
 * event filter blocks the dialog's other exits, and m_stopping tells it when a close comes from
 * stop().
 */
#include "QVAlertPanel.h"

#include "QVButton.h"

#include "Appearance.h"
#include "BackgroundWindowMover.h"
#include "Strings.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// QVButton compares the window's object name with this same spelling to choose the width of alert
// buttons, so the two constants must change together.
const QLatin1String kAlertWindowIdentifier("QVAlerWindow");

// Colours of the two appearances; the window has no blur here, only its tint.
struct Tint {
    QColor background;
    QColor text;
};
Tint tintFor(const QString &appearance)
{
    // Only the exact dark name selects the dark pair; other names get the light one.
    if (appearance == platform::kAppearanceVibrantDark)
        return {QColor(0x2a, 0x2a, 0x2d), QColor(0xf2, 0xf2, 0xf2)};
    return {QColor(0xec, 0xec, 0xee), QColor(0x1e, 0x1e, 0x20)};
}

// The tag serves twice: in the object name, so that tag 2 gives "button2", and as the group tag
// that stop() passes on as the result code. No width is set here because the button works it out
// from its title.
QVButton *makeButton(QWidget *parent, int tag)
{
    auto *button = new QVButton(parent);
    button->setObjectName(QStringLiteral("button%1").arg(tag));
    button->setButtonStyle(QStringLiteral("text"));
    button->setButtonType(QVButton::Push);
    button->setBorder(true);
    button->setBorderStyle(QStringLiteral("full"));
    button->setGroupTag(tag);
    button->setFixedHeight(24);
    return button;
}

} // namespace

QVAlertPanel::QVAlertPanel(QObject *parent)
    : QObject(parent)
{
}

QVAlertPanel::~QVAlertPanel()
{
    // The dialog has no parent widget, so it must be deleted here; its labels and buttons go with
    // it as children.
    delete m_window;
}

QDialog *QVAlertPanel::window()
{
    // loadWindow() sets m_window as its first step, so the window() call inside setAppearance(),
    // made during awakeFromNib(), finds it set and does not start a second load.
    if (!m_window) {
        loadWindow();
        awakeFromNib();
    }
    return m_window;
}

// What the interface file holds: the window and its views, the buttons' tags and actions.
void QVAlertPanel::loadWindow()
{
    m_window = new QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    m_window->setObjectName(kAlertWindowIdentifier);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->installEventFilter(this);

    auto *outer = new QVBoxLayout(m_window);
    outer->setContentsMargins(0, 0, 0, 0);
    m_vibranceView = new QWidget(m_window);
    m_vibranceView->setObjectName(QStringLiteral("vibranceView"));
    m_vibranceView->setAutoFillBackground(true);
    outer->addWidget(m_vibranceView);

    auto *column = new QVBoxLayout(m_vibranceView);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(8);

    m_messageLabel = new QLabel(m_vibranceView);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    QFont messageFont = m_messageLabel->font();
    messageFont.setPixelSize(13);
    messageFont.setBold(true);
    m_messageLabel->setFont(messageFont);
    m_messageLabel->setWordWrap(true);
    column->addWidget(m_messageLabel);

    m_informativeLabel = new QLabel(m_vibranceView);
    m_informativeLabel->setObjectName(QStringLiteral("informativeLabel"));
    QFont informFont = m_informativeLabel->font();
    informFont.setPixelSize(11);
    m_informativeLabel->setFont(informFont);
    m_informativeLabel->setWordWrap(true);
    column->addWidget(m_informativeLabel);

    m_dontAskAgainCheckBox = new QVButton(m_vibranceView);
    m_dontAskAgainCheckBox->setObjectName(QStringLiteral("dontAskAgainCheckBox"));
    m_dontAskAgainCheckBox->setButtonStyle(QStringLiteral("check"));
    m_dontAskAgainCheckBox->setButtonType(QVButton::CheckMark);
    column->addWidget(m_dontAskAgainCheckBox);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    m_button3 = makeButton(m_vibranceView, 3);
    m_button2 = makeButton(m_vibranceView, 2);
    m_button1 = makeButton(m_vibranceView, 1);
    // The row fills from left to right after the stretch, so adding 3, 2, 1 puts the first button
    // at the right edge.
    row->addWidget(m_button3);
    row->addWidget(m_button2);
    row->addWidget(m_button1);
    column->addSpacing(8);
    column->addLayout(row);

    // One slot serves all three, as the signal carries its sender. The check box is not connected:
    // a click there only flips its state, which is read after the run.
    for (QVButton *button : {m_button1, m_button2, m_button3})
        connect(button, &QVButton::triggered, this, &QVAlertPanel::stop);

    m_window->setFixedWidth(420);
}

void QVAlertPanel::awakeFromNib()
{
    // The window: dark, no title bar (frameless), movable by its background.
    setAppearance(platform::kAppearanceVibrantDark);
    platform::BackgroundWindowMover::install(m_window);

    // Indexes count from 0 while tags count from 1: the button with tag 2 reads title and settings
    // at index 1.
    configureButton(m_button1, 0, Qt::Key_Return);
    configureButton(m_button2, 1, Qt::Key_Escape);
    configureButton(m_button3, 2, 0);

    m_dontAskAgainCheckBox->setFixedHeight(m_showsSuppressionButton ? 18 : 0);
    m_dontAskAgainCheckBox->setVisible(m_showsSuppressionButton);
    m_dontAskAgainCheckBox->setTitle(
        platform::localizedString("Localizable", QStringLiteral("Do not show this message again")));

    applyLabelSettings(m_messageLabel, m_messageText, m_titleFontParam, 13);
    applyLabelSettings(m_informativeLabel, m_informativeText, m_informFontParam, 11);
    // Comes last because the height depends on the wrapped texts, the fonts and which buttons are
    // hidden.
    m_window->adjustSize();
}

void QVAlertPanel::configureButton(QVButton *button, int index, int keyCode)
{
    // The first button always shows ("OK" without titles); the others only with a title.
    if (index > 0 && m_buttonsTitle.size() <= index) {
        // Returning before the key is set means that with a single title Escape belongs to no
        // button.
        button->hide();
        return;
    }
    button->setTitle(index < m_buttonsTitle.size() ? m_buttonsTitle.at(index)
                                                   : QStringLiteral("OK"));
    if (keyCode)
        button->setKeyEquivalentCode(keyCode);
    // There may be fewer settings than buttons; a button without an entry keeps its own defaults.
    if (index >= m_buttonsParam.size())
        return;
    const QVariantMap &param = m_buttonsParam.at(index);
    auto colour = [&](const char *key, void (QVButtonStateColor::*set)(const QColor &)) {
        const QVariant value = param.value(QLatin1String(key));
        // A missing value, or one of a type that cannot become a colour, leaves the button's
        // colour as it was.
        if (value.isValid() && value.canConvert<QColor>())
            (button->*set)(value.value<QColor>());
    };
    colour("offColor", &QVButtonStateColor::setOffState);
    colour("pressedColor", &QVButtonStateColor::setOffPressed);
    colour("hoverColor", &QVButtonStateColor::setOffHover);
    if (param.contains(QStringLiteral("kern")))
        button->setFontKern(param.value(QStringLiteral("kern")).toDouble());
    if (param.contains(QStringLiteral("fontName")))
        button->setFontName(param.value(QStringLiteral("fontName")).toString());
    // The fraction is cut, not rounded: 12.8 gives 12.
    if (param.contains(QStringLiteral("fontSize")))
        button->setFontSize(int(param.value(QStringLiteral("fontSize")).toDouble()));
    button->updateGeometry();
}

void QVAlertPanel::applyLabelSettings(QLabel *label, const QString &text,
                                      const QVariantMap &param, int defaultSize)
{
    label->setText(text);
    QFont font = label->font();
    // Without settings the label keeps the family and size from loadWindow() and only gets a
    // letter spacing of 0.5.
    if (param.isEmpty()) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    } else {
        // A missing name keeps the family; a missing kern is no kerning.
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              param.value(QStringLiteral("fontKern"), 0.0).toDouble());
        const QString name = param.value(QStringLiteral("fontName")).toString();
        if (!name.isEmpty())
            font.setFamily(name);
        const QVariant size = param.value(QStringLiteral("fontSize"));
        // A pixel size must be positive, so sizes below 1 fall back to the default: for the
        // message label 0.5 gives 13, while 14.9 gives 14.
        font.setPixelSize(size.isValid() && size.toDouble() >= 1 ? int(size.toDouble())
                                                                  : defaultSize);
    }
    label->setFont(font);
}

void QVAlertPanel::setAppearance(const QString &appearance)
{
    // On an unloaded panel this call runs the whole set-up, dark colours included, before the
    // requested ones are applied over them.
    window();
    const Tint tint = tintFor(appearance);
    for (QWidget *widget : {static_cast<QWidget *>(m_window), m_vibranceView}) {
        widget->setProperty("appearance", appearance);
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, tint.background);
        palette.setColor(QPalette::WindowText, tint.text);
        palette.setColor(QPalette::Text, tint.text);
        widget->setPalette(palette);
    }
    m_window->update();
}

void QVAlertPanel::stop(QVButton *sender)
{
    if (!m_window || !sender)
        return;
    // A close event that reaches the window during done() must pass the event filter, which
    // otherwise swallows it; the flag marks that span.
    m_stopping = true;
    m_window->done(sender->groupTag());
    m_stopping = false;
}

bool QVAlertPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The buttons are the only way out: the dialog's own Escape (reached when no button has
    // it as key equivalent) and close requests from the window system do nothing.
    if (watched == m_window) {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        if (event->type() == QEvent::Close && !m_stopping) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
