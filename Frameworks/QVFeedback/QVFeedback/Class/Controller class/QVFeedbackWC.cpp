/*
 * Builds the feedback form on first use, packs its fields and attachments into one multipart POST
 * and swaps in a result page when the answer arrives. Control runs from sendFeedback through
 * prepareInfo and sendMultiPartMessage to a pool job that builds the body, then back on the main
 * thread through startUpload, handleAnswer and showResult. m_generation ties these steps together:
 * showFeedbackView raises it, and the later steps carry the value they started with and stop when
 * it no longer matches. The form's widgets exist only after window() has run, so methods such as
 * sendFeedback and prepareInfo call it first.
 */
#include "QVFeedbackWC.h"

#include "QVAttachmentVC.h"
#include "QVButton.h"
#include "QVFeedbackController.h"
#include "QVFeedbackResources.h"
#include "QVFeedbackUpload.h"
#include "QVFeedbackWCDelegate.h"
#include "QVLineProgressView.h"
#include "QVTextField.h"
#include "QVTransition.h"
#include "QVWindowButton.h"

#include "BackgroundWindowMover.h"
#include "Defaults.h"
#include "Dispatch.h"
#include "HttpSession.h"
#include "Resources.h"

#include "ui_QVFeedback.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

Q_LOGGING_CATEGORY(lcFeedbackWindow, "tandrel.feedback.window")

namespace {

using QVFeedbackResources::interfaceString;
using QVFeedbackResources::withName;

// Base name of the list resource; readTypeList adds the ".json".
const QString kTypeList = QStringLiteral("QVFeedbackTypeList");
// These are matched against "KEY" members, while the popup shows the "VALUE" texts, so valueForKey
// has to translate before an item can be selected.
const QString kBugReportKey = QStringLiteral("BUG_REPORT");
const QString kOtherKey = QStringLiteral("OTHER");

// The entries of a type list: an array of objects with "KEY", "VALUE" and optionally "TAG".
QJsonArray readTypeList(const QString &plist)
{
    QFile file(QVFeedbackResources::path(plist + QLatin1String(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A parse failure or a root that is not an array also gives an empty array, so callers cannot
    // tell it from a file that did not open: loadItemsToPopup then shows "No Items" and the two
    // lookups return null.
    return QJsonDocument::fromJson(file.readAll()).array();
}

// A missing member, or one that is not a string, gives a null QString; the callers test isNull()
// to keep that apart from a real text.
QString stringMember(const QJsonValue &entry, const char *name)
{
    const QJsonValue value = entry.toObject().value(QLatin1String(name));
    return value.isString() ? value.toString() : QString();
}

QPixmap warningPixmap(const QWidget *widget)
{
    return widget->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16);
}

} // namespace

QVFeedbackWC::QVFeedbackWC(QObject *parent)
    : QObject(parent)
    , m_session(new platform::HttpSession(this))
{
    // Registered before an upload can start, since startUpload reads both keys, one of them
    // through serviceURL.
    platform::Defaults::standard().registerDefaults(registeredDefaults());
}

QVFeedbackWC::~QVFeedbackWC()
{
    // A page not shown has no parent; the shown one goes with the window.
    for (QWidget *page : {m_feedbackView, m_completeView}) {
        // This loop has to run before the window is deleted: the shown page dies with the window,
        // and asking it for its parent afterwards would read freed memory. If the window was never
        // made, both pointers are null and are skipped.
        if (page && !page->parent())
            delete page;
    }
    delete m_window;
}

QVariantMap QVFeedbackWC::registeredDefaults()
{
    return {
        {kQVFeedbackServiceURL, QLatin1String(kQVFeedbackDefaultServiceURL)},
        {kQVFeedbackTimeout, 60.0},
    };
}

QUrl QVFeedbackWC::serviceURL()
{
    // Strict parsing makes a malformed setting invalid instead of letting Qt repair it, so it ends
    // in the empty URL below.
    const QUrl setting(platform::Defaults::standard().stringForKey(kQVFeedbackServiceURL), QUrl::StrictMode);
    if (!setting.isValid() || setting.host().isEmpty())
        return {};
    // Rebuilt from three parts, so a path, query or user name in the setting is dropped: with port
    // 8443 and path "/x?y=1" the result keeps 8443 and ends in "/fapi/". A setting without a port
    // gives -1, which setPort takes as no port.
    QUrl url;
    url.setScheme(setting.scheme());
    url.setHost(setting.host());
    url.setPort(setting.port());
    url.setPath(QStringLiteral("/fapi/"));
    return url;
}

// Later calls return the same widget, so callers may use this as a cheap way to make sure that ui
// and the pages exist.
QWidget *QVFeedbackWC::window()
{
    if (m_window)
        return m_window;
    ui = std::make_unique<Ui::QVFeedback>();
    m_window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    ui->setupUi(m_window);
    // The pages live outside the window until the holder shows one of them.
    m_feedbackView = ui->feedbackView;
    m_completeView = ui->completeView;
    // Deleting a widget deletes its children, so both pages are detached before pageStore goes.
    // From here on, a page without a parent belongs to this object, which is what the destructor
    // tests.
    m_feedbackView->setParent(nullptr);
    m_completeView->setParent(nullptr);
    delete ui->pageStore;
    ui->pageStore = nullptr;
    windowDidLoad();
    return m_window;
}

// One-time setup, run by window() once ui is filled. The delegate may still be unset here, so the
// texts that carry the application's name are written again by showWindow and showFeedbackView.
void QVFeedbackWC::windowDidLoad()
{
    platform::BackgroundWindowMover::install(m_window);

    m_closeWindowButton = QVWindowButton::windowButtonWithSize(QSize(12, 12), QStringLiteral("groupFeedback"),
                                                               ui->generalControlsView);
    m_closeWindowButton->setObjectName(QStringLiteral("closeWindowButton"));
    m_closeWindowButton->setGeometry(8, 2, 12, 12);
    const QString main = platform::kMainBundlePrefix;
    m_closeWindowButton->setActiveImage(platform::bundleImage(main, QStringLiteral("CloseDefaultSingleForLight")));
    m_closeWindowButton->setActiveNotKeyWindowImage(platform::bundleImage(main, QStringLiteral("InactiveDefaultSingleForLight")));
    m_closeWindowButton->setInactiveImage(platform::bundleImage(main, QStringLiteral("DisabledDefaultSingleForLight")));
    m_closeWindowButton->setPressedImage(platform::bundleImage(main, QStringLiteral("ClosePressedSingleForLight")));
    m_closeWindowButton->setRolloverImage(platform::bundleImage(main, QStringLiteral("CloseHoverSingleForLight")));
    m_closeWindowButton->setWindowAction(QVWindowButton::WindowAction::PerformClose);

    // The items must be in place before a type is preselected, because the selection is found by
    // searching their texts.
    loadItemsToPopup(ui->feedbackTypePopUp, kTypeList);
    selectPreselectedType();
    ui->feedbackSubjectTF->setText(feedbackAbout());
    for (QLabel *icon : {ui->alertNameImage, ui->alertEmailImage}) {
        icon->setPixmap(warningPixmap(icon));
        QSizePolicy policy = icon->sizePolicy();
        // A hidden icon keeps its space, so the fields beside it do not shift when a warning
        // appears or goes.
        policy.setRetainSizeWhenHidden(true);
        icon->setSizePolicy(policy);
        icon->hide();
    }
    // Called after the close button is made, so that the button gets its accessible name too.
    initializeFeedbackLocalize();

    // The attachments popover: over the window, until its Close button.
    m_attachmentsPopover = new QFrame(m_window);
    m_attachmentsPopover->setObjectName(QStringLiteral("attachmentsPopover"));
    m_attachmentsPopover->setFrameShape(QFrame::StyledPanel);
    m_attachmentsPopover->setAutoFillBackground(true);
    auto *popoverLayout = new QVBoxLayout(m_attachmentsPopover);
    popoverLayout->setContentsMargins(1, 1, 1, 1);
    // Child of the popover, which is a child of the window, so both are destroyed with the window.
    m_attachmentVC = new QVAttachmentVC(m_attachmentsPopover);
    popoverLayout->addWidget(m_attachmentVC);
    m_attachmentsPopover->hide();

    connect(ui->sendFeedbackButton, &QVButton::triggered, this, [this](QVButton *b) { sendFeedback(b); });
    connect(ui->doneFeedbackButton, &QVButton::triggered, this, [this](QVButton *b) { doneFeedback(b); });
    connect(ui->attachmentButton, &QVButton::triggered, this, [this](QVButton *b) { showAttachmentsPopover(b); });
    connect(m_attachmentVC->closeAttachmentsButton(), &QVButton::triggered, this,
            [this](QVButton *b) { closeAttachments(b); });
    // activated reports choices made by the user only; setCurrentIndex in selectPreselectedType
    // does not raise it.
    connect(ui->feedbackTypePopUp, &QComboBox::activated, this, [this] { selectFeedbackType(ui->feedbackTypePopUp); });
    // textEdited is not emitted for setText or clear, so resetting the form does not run
    // controlTextDidChange and does not bring up the warnings for empty fields.
    for (QVTextField *field : {ui->feedbackSubjectTF, ui->customerNameTF, ui->customerMailTF})
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
}

void QVFeedbackWC::initializeFeedbackLocalize()
{
    // Asks the delegate directly and not through the cached applicationName(); a null name is used
    // when there is no delegate or it does not answer.
    const QString name = m_delegate && m_delegate->respondsTo(QVFeedbackWCDelegate::Method::appName)
                             ? m_delegate->appName()
                             : QString();
    ui->feedbackDescriptionLabel->setText(withName(interfaceString(QStringLiteral("Feedback text")), name));
    ui->appNameFeedbackLabel->setText(withName(interfaceString(QStringLiteral("Feedback about")), name));
    ui->customerNameLabel->setText(interfaceString(QStringLiteral("Name")));
    ui->customerMailLabel->setText(interfaceString(QStringLiteral("Email")));
    ui->feedbackSubjectLabel->setText(interfaceString(QStringLiteral("Subject")));
    ui->feedbackTypeLabel->setText(interfaceString(QStringLiteral("Type")));
    ui->successfullyLabel->setText(interfaceString(QStringLiteral("Feedback was sent successfully")));
    ui->doneFeedbackButton->setTitle(interfaceString(QStringLiteral("Done")));

    // What screen readers and UI automation call each control.
    ui->customerNameTF->setAccessibleName(ui->customerNameLabel->text());
    // The accessible names are copied from the labels, so the label texts have to be set before
    // these lines.
    ui->customerMailTF->setAccessibleName(ui->customerMailLabel->text());
    ui->feedbackSubjectTF->setAccessibleName(ui->feedbackSubjectLabel->text());
    ui->feedbackTypePopUp->setAccessibleName(ui->feedbackTypeLabel->text());
    ui->textMessageTextView->setAccessibleName(interfaceString(QStringLiteral("Message")));
    ui->alertNameImage->setAccessibleName(interfaceString(QStringLiteral("Name missing")));
    ui->alertNameImage->setToolTip(ui->alertNameImage->accessibleName());
    ui->alertEmailImage->setAccessibleName(interfaceString(QStringLiteral("Email invalid")));
    ui->alertEmailImage->setToolTip(ui->alertEmailImage->accessibleName());
    ui->lineProgress->setAccessibleName(interfaceString(QStringLiteral("Upload progress")));
    ui->sendFeedbackButton->setTitle(interfaceString(QStringLiteral("Send")));
    ui->attachmentButton->setTitle(interfaceString(QStringLiteral("Attachments")));
    for (QVButton *button : {ui->sendFeedbackButton, ui->attachmentButton, ui->doneFeedbackButton})
        button->setAccessibleName(button->title());
    if (m_closeWindowButton)
        m_closeWindowButton->setAccessibleName(interfaceString(QStringLiteral("Close window")));
}

QString QVFeedbackWC::feedbackAbout()
{
    return withName(interfaceString(QStringLiteral("Feedback about")), applicationName());
}

void QVFeedbackWC::showWindow(QObject *)
{
    QWidget *shown = window();
    // show() would leave a minimized window minimized, so it is restored explicitly.
    if (shown->isMinimized())
        shown->showNormal();
    else
        shown->show();
    shown->raise();
    shown->activateWindow();
    ui->appNameFeedbackLabel->setText(feedbackAbout());
    // The button may still be disabled by an open attachments popover or a running upload. The
    // reset below makes that upload's answer stale, and handleAnswer drops stale answers before it
    // reaches the button, so it is enabled here.
    ui->sendFeedbackButton->setEnabled(true);
    showFeedbackView();
}

void QVFeedbackWC::selectPreselectedType()
{
    const QString value = valueForKey(m_isRateMode ? kOtherKey : kBugReportKey, kTypeList);
    // Index -1 leaves the popup without a selection. It results both when the list has no such key
    // and when findText finds no item with that text.
    ui->feedbackTypePopUp->setCurrentIndex(value.isNull() ? -1 : ui->feedbackTypePopUp->findText(value, Qt::MatchExactly));
}

// Brings the form back to its starting state and puts it in the holder. The type has to be
// preselected before the message template is picked, because the template follows the popup's
// current text.
void QVFeedbackWC::showFeedbackView()
{
    window();
    // Whatever an upload started before this reset answers, it no longer concerns this form.
    ++m_generation;
    // Hidden without going through closeAttachments, so the rows in it are not taken over into
    // m_filesList.
    m_attachmentsPopover->hide();

    ui->sendFeedbackButton->show();
    ui->attachmentButton->show();
    ui->customerNameTF->clear();
    ui->customerMailTF->clear();
    ui->lineProgress->setDoubleValue(0);
    ui->lineProgress->update();

    selectPreselectedType();
    ui->feedbackSubjectTF->setText(feedbackAbout());
    ui->alertNameImage->hide();
    ui->alertEmailImage->hide();

    // Both lists are emptied: the popover's is the one being edited, m_filesList the one that is
    // sent. If the first kept its rows, the next closeAttachments would copy the old files back.
    m_attachmentVC->setFileList({});
    m_filesList.clear();

    const QString other = valueForKey(kOtherKey, kTypeList);
    // With no "OTHER" entry, or with nothing selected, this is false and the bug report template
    // is used. The null test stops a missing entry from matching the empty text of an unselected
    // popup.
    const bool otherChosen = !other.isNull() && ui->feedbackTypePopUp->currentText() == other;
    QFile file(QVFeedbackResources::path((otherChosen ? QStringLiteral("OtherReport") : QStringLiteral("BugReportTemplate"))
                                         + QLatin1String(".txt")));
    QString message;
    // If the template cannot be opened, the message starts empty instead of keeping the previous
    // text.
    if (file.open(QIODevice::ReadOnly)) {
        message = QString::fromUtf8(file.readAll());
        // With name "Demo", short version "2.1" and long version "2100", "__APP__" becomes "Demo
        // 2.1 (2100)". The three-argument arg() fills all places at once, so a "%2" inside the
        // name is left as it is.
        message.replace(QLatin1String("__APP__"),
                        QStringLiteral("%1 %2 (%3)").arg(applicationName(), appShortVersion(), appLongVersion()),
                        Qt::CaseInsensitive);
        message.replace(QLatin1String("__OS__"), operationSystem(), Qt::CaseInsensitive);
        message.replace(QLatin1String("__LANG__"), applicationLang(), Qt::CaseInsensitive);
    }
    ui->textMessageTextView->setPlainText(message);

    QVTransition::changeLayoutSubview(m_feedbackView, ui->holderView, {}, false);
}

// Leaves m_generation alone on purpose of the flow: handleAnswer compares it again after this page
// is shown, and a change here would keep the send button disabled. The two buttons hidden here
// come back in showFeedbackView.
void QVFeedbackWC::showCompleteView()
{
    window();
    ui->sendFeedbackButton->hide();
    ui->attachmentButton->hide();
    ui->lineProgress->setDoubleValue(0);
    ui->lineProgress->update();
    QVTransition::changeLayoutSubview(m_completeView, ui->holderView, {}, false);
}

// An empty string stands for "not known yet", so an empty answer is asked for again at the next
// call. A value given through the setter stops the question, and a kept value stays when the
// delegate is replaced. The four getters below work the same way.
QString QVFeedbackWC::applicationName()
{
    if (m_applicationName.isEmpty() && m_delegate && m_delegate->respondsTo(QVFeedbackWCDelegate::Method::appName))
        m_applicationName = m_delegate->appName();
    return m_applicationName;
}

QString QVFeedbackWC::appLongVersion()
{
    if (m_appLongVersion.isEmpty() && m_delegate && m_delegate->respondsTo(QVFeedbackWCDelegate::Method::longVersion))
        m_appLongVersion = m_delegate->longVersion();
    return m_appLongVersion;
}

QString QVFeedbackWC::appShortVersion()
{
    if (m_appShortVersion.isEmpty() && m_delegate && m_delegate->respondsTo(QVFeedbackWCDelegate::Method::shortVersion))
        m_appShortVersion = m_delegate->shortVersion();
    return m_appShortVersion;
}

QString QVFeedbackWC::operationSystem()
{
    if (m_operationSystem.isEmpty() && m_delegate && m_delegate->respondsTo(QVFeedbackWCDelegate::Method::osString))
        m_operationSystem = m_delegate->osString();
    return m_operationSystem;
}

QString QVFeedbackWC::applicationLang()
{
    if (m_applicationLang.isEmpty() && m_delegate && m_delegate->respondsTo(QVFeedbackWCDelegate::Method::appLanguage))
        m_applicationLang = m_delegate->appLanguage();
    return m_applicationLang;
}

bool QVFeedbackWC::isValidEmail(const QString &text)
{
    // The widely published RFC 5322 address expression, unanchored.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"((?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*|")"
            R"((?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*"))"
            R"(@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|)"
            R"(2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:)"
            R"((?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

// Checks the fields and starts the upload. The button is disabled first, so a second click cannot
// start another upload; the paths that refuse the input enable it again, while the path that sends
// leaves it disabled for handleAnswer or showWindow.
void QVFeedbackWC::sendFeedback(QObject *)
{
    window();
    ui->sendFeedbackButton->setEnabled(false);
    const QString name = ui->customerNameTF->text();
    const QString email = ui->customerMailTF->text();
    if (!name.isEmpty() && !email.isEmpty()) {
        // The address pattern is tried only when both fields are filled; an empty e-mail field is
        // reported below without it.
        if (isValidEmail(email)) {
            sendMultiPartMessage(prepareInfo());
            return;
        }
        ui->alertEmailImage->show();
        ui->sendFeedbackButton->setEnabled(true);
        return;
    }
    // Two separate tests, so both warnings appear together when both fields are empty.
    if (name.isEmpty())
        ui->alertNameImage->show();
    if (email.isEmpty())
        ui->alertEmailImage->show();
    ui->sendFeedbackButton->setEnabled(true);
}

void QVFeedbackWC::doneFeedback(QObject *)
{
    if (m_window)
        m_window->close();
}

void QVFeedbackWC::showAttachmentsPopover(QObject *)
{
    window();
    // The rows reach m_filesList only in closeAttachments, so sending is blocked while the popover
    // is open; otherwise the upload would go out with the list as it was before.
    ui->sendFeedbackButton->setEnabled(false);
    m_attachmentVC->viewWillAppear();
    placePopover();
    m_attachmentsPopover->show();
    m_attachmentsPopover->raise();
}

void QVFeedbackWC::placePopover()
{
    // Under the attachment button where the window has room, else above it; inside the window.
    const QSize size = m_attachmentsPopover->sizeHint().expandedTo(QSize(340, 250));
    // In window coordinates, because the popover is a child of the window.
    const QRect anchor(ui->attachmentButton->mapTo(m_window, QPoint(0, 0)), ui->attachmentButton->size());
    // For a popover 250 high in a window 400 high, with a button 24 high at 300, bottom() is 323
    // and y is 327. As 327 + 250 exceeds 400, y becomes 300 - 4 - 250 = 46.
    int y = anchor.bottom() + 4;
    if (y + size.height() > m_window->height())
        y = anchor.top() - 4 - size.height();
    // std::clamp needs its upper bound not below the lower one. In a window 300 wide a popover 340
    // wide would give -40, so the inner max raises it to 0 and the popover starts at the left
    // edge.
    const int x = std::clamp(anchor.left(), 0, std::max(0, m_window->width() - size.width()));
    m_attachmentsPopover->setGeometry(x, std::max(0, y), size.width(), size.height());
}

void QVFeedbackWC::closeAttachments(QObject *)
{
    // Takes over the edited rows; without this step the next upload would not see them.
    m_filesList = m_attachmentVC->fileList();
    m_attachmentsPopover->hide();
    ui->sendFeedbackButton->setEnabled(true);
}

void QVFeedbackWC::selectFeedbackType(QObject *)
{
    // The template was chosen by the type preselected at the reset; a later choice keeps it.
}

void QVFeedbackWC::controlTextDidChange(QObject *field)
{
    if (field == ui->feedbackSubjectTF) {
        // The heading follows the subject while the user types, until a reset sets both to the
        // "Feedback about" text again.
        ui->appNameFeedbackLabel->setText(ui->feedbackSubjectTF->text());
    } else if (field == ui->customerNameTF) {
        ui->alertNameImage->setVisible(ui->customerNameTF->text().isEmpty());
    } else if (field == ui->customerMailTF) {
        // Only emptiness is judged during typing, so the warning goes with the first character;
        // whether the address is well formed is decided in sendFeedback.
        ui->alertEmailImage->setVisible(ui->customerMailTF->text().isEmpty());
    }
}

void QVFeedbackWC::loadItemsToPopup(QComboBox *popup, const QString &plist)
{
    const QJsonArray entries = readTypeList(plist);
    if (entries.isEmpty()) {
        // This placeholder is not a "VALUE" of the empty list, so keyForValue finds no key for it
        // and prepareInfo leaves out ":question_type".
        popup->addItem(QStringLiteral("No Items"));
        return;
    }
    popup->clear();
    int counter = 0;
    for (const QJsonValue &entry : entries) {
        const QJsonValue tag = entry.toObject().value(QLatin1String("TAG"));
        // The item's data is its "TAG", or a running number that counts untagged entries only: an
        // entry without a tag, one with tag 7 and another without get 0, 7 and 1. A tag that is
        // not an integer gives 0.
        popup->addItem(stringMember(entry, "VALUE"), tag.isUndefined() ? counter++ : tag.toInt());
    }
}

QString QVFeedbackWC::keyForValue(const QString &value, const QString &plist)
{
    for (const QJsonValue &entry : readTypeList(plist)) {
        // A null QString compares equal to an empty one, so without the isNull test the empty text
        // of an unselected popup would match an entry that has no "VALUE". With duplicates, the
        // first entry wins.
        if (stringMember(entry, "VALUE") == value && !stringMember(entry, "VALUE").isNull())
            return stringMember(entry, "KEY");
    }
    return {};
}

QString QVFeedbackWC::valueForKey(const QString &key, const QString &plist)
{
    for (const QJsonValue &entry : readTypeList(plist)) {
        // Same null guard as in keyForValue, here for an empty key; the first matching entry wins.
        if (stringMember(entry, "KEY") == key && !stringMember(entry, "KEY").isNull())
            return stringMember(entry, "VALUE");
    }
    return {};
}

QString QVFeedbackWC::boundary()
{
    return QVFeedbackUpload::boundary();
}

QString QVFeedbackWC::mimeTypeForPath(const QString &path)
{
    return QVFeedbackUpload::mimeTypeForPath(path);
}

// Reads the widgets as they are now and returns the JSON text of the request. Members that have no
// usable value, such as an application ID that fails isValidAppID, are left out and not sent
// empty; the user's own fields are inserted even when empty.
QString QVFeedbackWC::prepareInfo()
{
    window();
    QJsonObject body;
    // Gives a null string when there is no delegate or it does not implement the method, so each
    // use below needs just one test.
    const auto answer = [this](QVFeedbackWCDelegate::Method method, QString (QVFeedbackWCDelegate::*ask)()) {
        return m_delegate && m_delegate->respondsTo(method) ? (m_delegate->*ask)() : QString();
    };
    const QString appID = answer(QVFeedbackWCDelegate::Method::applicationID, &QVFeedbackWCDelegate::applicationID);
    if (QVFeedbackController::isValidAppID(appID))
        body.insert(QLatin1String(":app_id"), appID);
    if (const QString name = applicationName(); !name.isEmpty())
        body.insert(QLatin1String(":app_name"), name);
    if (const QString uid = answer(QVFeedbackWCDelegate::Method::applicationUID, &QVFeedbackWCDelegate::applicationUID);
        !uid.isEmpty())
        body.insert(QLatin1String(":app_uuid"), uid);
    // Made anew at each call, so sending the same form twice yields two different identifiers.
    body.insert(QLatin1String(":feedback_uid"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    body.insert(QLatin1String(":user_name"), ui->customerNameTF->text());
    body.insert(QLatin1String(":user_email"), ui->customerMailTF->text());
    // The service gets the key, such as "BUG_REPORT", and not the text shown in the popup.
    if (const QString type = keyForValue(ui->feedbackTypePopUp->currentText(), kTypeList); !type.isNull())
        body.insert(QLatin1String(":question_type"), type);
    body.insert(QLatin1String(":question_title"), ui->feedbackSubjectTF->text());
    body.insert(QLatin1String(":question_body"), ui->textMessageTextView->toPlainText());
    const QJsonObject document{{QLatin1String("action"), QLatin1String("addFeedback")},
                               {QLatin1String("body"), body}};
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
}

void QVFeedbackWC::sendMultiPartMessage(const QString &document)
{
    // Made once and passed along, because the parts of the body and the Content-Type header must
    // name the same boundary or the receiver cannot split the body.
    const QString separator = boundary();
    QList<QVFeedbackUpload::File> files;
    // toLocalFile gives an empty path for a URL that is not a local file.
    for (const QVAttachmentEntry &entry : std::as_const(m_filesList))
        files.append({entry.fileURL.toLocalFile(), entry.fileName});
    QString appID;
    if (m_delegate && m_delegate->respondsTo(QVFeedbackWCDelegate::Method::applicationID))
        appID = m_delegate->applicationID();
    if (!QVFeedbackController::isValidAppID(appID))
        appID.clear();

    // The files are read again off the main thread; the upload starts back on it, unless the
    // form was reset meanwhile.
    const quint64 generation = m_generation;
    // The window controller may be destroyed while the pool job runs. The job works on captured
    // copies and only hands this pointer on; it is tested and followed in the main thread call.
    QPointer<QVFeedbackWC> self(this);
    platform::dispatchGlobal([self, generation, separator, document = document.toUtf8(), files, appID] {
        QByteArray body = QVFeedbackUpload::body(separator, document, files);
        platform::dispatchMain([self, generation, separator, body = std::move(body), appID] {
            if (self && self->m_generation == generation)
                self->startUpload(body, separator, appID);
        });
    });
}

void QVFeedbackWC::startUpload(const QByteArray &body, const QString &boundary, const QString &appID)
{
    platform::HttpRequest request;
    request.url = serviceURL();
    request.method = "POST";
    // Without an identifier the header is sent empty (a null value would drop it).
    request.headers = {{"app-id", appID.isEmpty() ? QByteArray("") : appID.toUtf8()},
                       {"Accept", "application/json"},
                       {"Content-Type", "multipart/form-data; boundary=" + boundary.toUtf8()}};
    request.body = body;
    request.allowLoopbackHttp = true;
    double seconds = platform::Defaults::standard().doubleForKey(kQVFeedbackTimeout);
    // Written as a negated comparison so that NaN is caught along with zero and negative values;
    // all of them fall back to 60 seconds.
    if (!(seconds > 0))
        seconds = 60;
    // Capped at an hour before the conversion, so a huge setting cannot overflow the integer: 90.5
    // gives 90500 ms, 1e12 gives 3600000 ms.
    request.timeout = std::chrono::milliseconds(qint64(std::min(seconds, 3600.0) * 1000));

    const quint64 generation = m_generation;
    platform::HttpTask *task = m_session->send(request);
    // The form can be reset while the body is going out; the check keeps the old upload from
    // moving the bar of the new form.
    connect(task, &platform::HttpTask::uploadProgress, this, [this, generation](qint64 sent, qint64 total) {
        if (generation == m_generation)
            didSendBodyData(sent, total);
    });
    connect(task, &platform::HttpTask::finished, this, [this, generation](const platform::HttpReply &reply) {
        handleAnswer(generation, reply);
    });
}

void QVFeedbackWC::didSendBodyData(qint64 totalBytesSent, qint64 totalBytesExpectedToSend)
{
    // This is a public method and can be called before the window has been made.
    if (!ui)
        return;
    // A total of zero or below, as when the size is not known, counts as no progress and avoids a
    // division by zero. For 512 of 2048 bytes the fraction is 0.25.
    const double fraction = totalBytesExpectedToSend > 0
                                ? std::clamp(double(totalBytesSent) / double(totalBytesExpectedToSend), 0.0, 1.0)
                                : 0.0;
    ui->lineProgress->setDoubleValue(float(fraction));
    ui->lineProgress->update();
}

void QVFeedbackWC::handleAnswer(quint64 generation, const platform::HttpReply &reply)
{
    if (generation != m_generation) {
        qCDebug(lcFeedbackWindow, "an answer to an upload from before the form was reset; ignored");
        return;
    }
    if (reply.error == platform::HttpError::RefusedAddress)
        qCWarning(lcFeedbackWindow, "the feedback service address is refused: https, or http to a loopback host");
    // Any transport error is turned into status 0, so a status code that came along with it is not
    // taken for an answer, and the branch for 200 below is not entered.
    const int status = reply.error == platform::HttpError::None ? reply.statusCode : 0;
    const bool success = QVFeedbackUpload::isSuccess(status, reply.body);
    showResult(success);
    if (status == 200) {
        QPointer<QVFeedbackWC> self(this);
        // The generation is compared again because the form may be reset, or this object
        // destroyed, before the dispatched call runs.
        platform::dispatchMain([self, generation] {
            if (self && self->m_generation == generation)
                self->ui->sendFeedbackButton->setEnabled(true);
        });
    }
    // Emitted last, when the result page is in place; no member is used here after the receivers
    // have run.
    Q_EMIT uploadAnswered(success);
}

void QVFeedbackWC::showResult(bool success)
{
    ui->successfullyLabel->setText(interfaceString(success ? QStringLiteral("Feedback was sent successfully")
                                                           : QStringLiteral("error text")));
    ui->feedbackImage->setPixmap(platform::bundleImage(platform::kMainBundlePrefix, success ? QStringLiteral("FeedbackComplete")
                                                                                            : QStringLiteral("FeedbackError")));
    // Copied from the label, so the label's text has to be set first.
    ui->feedbackImage->setAccessibleName(ui->successfullyLabel->text());
    showCompleteView();
}
