// The feedback window's form and its controller: the e-mail pattern, the checks and their
// warning icons, typing, the reset at every show, the preselected type and its template, rate
// mode through the shared controller, the application information and the identifier rule.
#include "FeedbackTestSupport.h"

#include "QVButton.h"
#include "QVFeedbackController.h"
#include "QVFeedbackFunctions.h"
#include "QVFeedbackVersion.h"
#include "QVTextField.h"
#include "QVTransition.h"
#include "QVWindowButton.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTranslator>

// Works the feedback form through its widgets, found by object name, and calls the static and free
// functions behind it directly. No upload is started: wherever sendFeedback is called or the send
// button clicked, the form is incomplete or invalid and is refused, so no service is needed. init
// gives each test function and data row a new delegate and a window that is already shown.
// rateModeThroughController and appID use the shared controller instead, which outlives the single
// test, so what they set on it stays for later ones.
class tst_QVFeedbackWC : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void email_data();
    void email();
    void checks_data();
    void checks();
    void typing();
    void resetAtEveryShow();
    void templates();
    void rateModeThroughController();
    void applicationInformation();
    void appID_data();
    void appID();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestDelegate> m_delegate;
    std::unique_ptr<QVFeedbackWC> m_wc;
};

void tst_QVFeedbackWC::initTestCase()
{
    QVERIFY(m_dir.isValid());
    useTestSettings(m_dir);
    QVTransition::setDurationScale(0.01);
    // applicationInformation expects this name and version as the plain values, before a display
    // name or a translation takes their place.
    QCoreApplication::setApplicationName(QStringLiteral("TandrelTest"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5"));
}

void tst_QVFeedbackWC::init()
{
    m_delegate = std::make_unique<TestDelegate>();
    m_wc = std::make_unique<QVFeedbackWC>();
    m_wc->setDelegate(m_delegate.get());
    m_wc->showWindow(nullptr);
}

void tst_QVFeedbackWC::cleanup()
{
    // The window goes first because it points to the delegate, which the next init replaces.
    m_wc.reset();
}

void tst_QVFeedbackWC::email_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "ann@example.org" << true;
    QTest::newRow("upper case") << "ANN@EXAMPLE.ORG" << true;
    QTest::newRow("dotted local part and subdomain") << "ann.b+tag@mail.example.co.uk" << true;
    // Accepted because the pattern is searched for within the text and does not have to cover all
    // of it.
    QTest::newRow("inside a sentence") << "Write to ann@example.org, please" << true;
    // The quoted part contains an at sign of its own, so splitting the text at the first one would
    // give the wrong domain.
    QTest::newRow("quoted local part") << "\"ann@home\"@example.org" << true;
    QTest::newRow("quoted local part with a blank (outside the pattern)") << "\"ann b\"@example.org" << false;
    QTest::newRow("IPv4 literal") << "ann@[192.168.0.1]" << true;
    QTest::newRow("no at sign") << "ann.example.org" << false;
    // The domain needs at least two labels, so a bare host name is refused here and again in
    // checks.
    QTest::newRow("single-label domain") << "ann@localhost" << false;
    QTest::newRow("label starting with a hyphen") << "ann@-example.org" << false;
    QTest::newRow("literal out of range") << "ann@[256.1.1.1]" << false;
    QTest::newRow("nothing before the at sign") << "@example.org" << false;
    QTest::newRow("blank") << " " << false;
}

void tst_QVFeedbackWC::email()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(QVFeedbackWC::isValidEmail(text), accepted);
}

void tst_QVFeedbackWC::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("nameIcon");
    QTest::addColumn<bool>("emailIcon");
    QTest::newRow("both empty") << "" << "" << true << true;
    QTest::newRow("e-mail empty") << "Ann" << "" << false << true;
    // Shows the order of the checks. Both fields are first tested for being empty, which is why
    // the row with two empty fields gets two icons. The pattern is applied only when neither is
    // empty, so "nonsense" gets no icon while the name is missing.
    QTest::newRow("name empty, e-mail invalid: only the name") << "" << "nonsense" << true << false;
    QTest::newRow("no at sign") << "Ann" << "ann.example.org" << false << true;
    QTest::newRow("single-label domain") << "Ann" << "ann@localhost" << false << true;
}

// A refused form sends nothing, shows the icons and leaves the send button enabled.
void tst_QVFeedbackWC::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(bool, nameIcon);
    QFETCH(bool, emailIcon);
    widget<QVTextField>(*m_wc, "customerNameTF")->setText(name);
    widget<QVTextField>(*m_wc, "customerMailTF")->setText(email);
    QVButton *send = widget<QVButton>(*m_wc, "sendFeedbackButton");
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    QCOMPARE(widget<QLabel>(*m_wc, "alertNameImage")->isVisible(), nameIcon);
    QCOMPARE(widget<QLabel>(*m_wc, "alertEmailImage")->isVisible(), emailIcon);
    // The button must stay usable, or the user could not send again after correcting the fields.
    QVERIFY(send->isEnabled());
    QTRY_COMPARE(shownPage(*m_wc), QStringLiteral("feedbackView"));
    // The icon is a picture without text, so a screen reader depends on this name.
    QVERIFY(!widget<QLabel>(*m_wc, "alertNameImage")->accessibleName().isEmpty());
}

// Typing hides a field's icon once it has text and shows it when emptied; the subject is the
// heading at every keystroke.
void tst_QVFeedbackWC::typing()
{
    // Sending the empty form is what brings the icons up; typing has nothing to hide before that.
    m_wc->sendFeedback(nullptr);
    QLabel *nameIcon = widget<QLabel>(*m_wc, "alertNameImage");
    QVERIFY(nameIcon->isVisible());
    QVTextField *name = widget<QVTextField>(*m_wc, "customerNameTF");
    QTest::keyClicks(name, QStringLiteral("A"));
    QVERIFY(!nameIcon->isVisible());
    QTest::keyClick(name, Qt::Key_Backspace);
    QVERIFY(nameIcon->isVisible());

    QVTextField *subject = widget<QVTextField>(*m_wc, "feedbackSubjectTF");
    QLabel *heading = widget<QLabel>(*m_wc, "appNameFeedbackLabel");
    // The heading starts with the preset subject, which contains the application name given by the
    // delegate.
    QCOMPARE(heading->text(), QStringLiteral("Feedback about Tandrel"));
    subject->clear();
    QTest::keyClicks(subject, QStringLiteral("Hi"));
    QCOMPARE(heading->text(), QStringLiteral("Hi"));
    QTest::keyClick(subject, Qt::Key_Backspace);
    QCOMPARE(heading->text(), QStringLiteral("H"));
}

// Showing the window again resets it: text, icons and attachments gone, send enabled.
void tst_QVFeedbackWC::resetAtEveryShow()
{
    widget<QVTextField>(*m_wc, "customerNameTF")->setText(QStringLiteral("Ann"));
    widget<QPlainTextEdit>(*m_wc, "textMessageTextView")->setPlainText(QStringLiteral("typed"));
    // Refused because the e-mail field is still empty, which makes its icon visible and gives the
    // reset something to hide.
    m_wc->sendFeedback(nullptr);
    QVERIFY(widget<QLabel>(*m_wc, "alertEmailImage")->isVisible());
    // Set directly on the window, without the popover, so the file does not have to exist.
    m_wc->setFilesList({QVAttachmentEntry{QStringLiteral("a.txt"), QUrl::fromLocalFile(QStringLiteral("/a.txt")),
                                          QStringLiteral("1 bytes"), 1}});
    // Opening the popover disables the send button. The reset therefore has to close the popover
    // and enable the button again, without Close having been pressed.
    m_wc->showAttachmentsPopover(nullptr);
    QVERIFY(!widget<QVButton>(*m_wc, "sendFeedbackButton")->isEnabled());

    m_wc->showWindow(nullptr);
    QCOMPARE(widget<QVTextField>(*m_wc, "customerNameTF")->text(), QString());
    // Compared with the typed text and not with an empty one, because the reset puts the template
    // back.
    QVERIFY(widget<QPlainTextEdit>(*m_wc, "textMessageTextView")->toPlainText() != QLatin1String("typed"));
    QVERIFY(!widget<QLabel>(*m_wc, "alertEmailImage")->isVisible());
    QVERIFY(!widget<QLabel>(*m_wc, "alertNameImage")->isVisible());
    QVERIFY(m_wc->filesList().isEmpty());
    QVERIFY(!m_wc->attachmentsPopover()->isVisible());
    QVERIFY(widget<QVButton>(*m_wc, "sendFeedbackButton")->isEnabled());
    QCOMPARE(widget<QVTextField>(*m_wc, "feedbackSubjectTF")->text(), QStringLiteral("Feedback about Tandrel"));
}

// The preselected type picks the template, with the application, system and language put in;
// choosing another type later keeps the text.
void tst_QVFeedbackWC::templates()
{
    QComboBox *type = widget<QComboBox>(*m_wc, "feedbackTypePopUp");
    QCOMPARE(type->currentText(), QStringLiteral("Bug Report"));
    QCOMPARE(type->count(), 4);
    QPlainTextEdit *message = widget<QPlainTextEdit>(*m_wc, "textMessageTextView");
    const QString bugReport = message->toPlainText();
    QVERIFY(bugReport.contains(QLatin1String("Steps to reproduce")));
    QVERIFY(bugReport.contains(QLatin1String("Tandrel 1.0.0 (42)")));
    QVERIFY(bugReport.contains(QLatin1String("TestOS 7 (Linux 6.1)")));
    QVERIFY(bugReport.contains(QLatin1String("Language: en")));
    // A double underscore left in the text would mean that a part of the template was not filled
    // in.
    QVERIFY(!bugReport.contains(QLatin1String("__"), Qt::CaseInsensitive));

    type->setCurrentIndex(type->findText(QStringLiteral("Other")));
    // QComboBox does not emit activated when the index is set from code, so the handler is called
    // by hand.
    m_wc->selectFeedbackType(type);
    QCOMPARE(message->toPlainText(), bugReport);
    // The two lookups are opposites: the shown text gives the key that is sent, and the key gives
    // the shown text. A text that is not in the list gives a null string.
    QCOMPARE(QVFeedbackWC::keyForValue(QStringLiteral("Other"), QStringLiteral("QVFeedbackTypeList")), QStringLiteral("OTHER"));
    QCOMPARE(QVFeedbackWC::valueForKey(QStringLiteral("BUG_REPORT"), QStringLiteral("QVFeedbackTypeList")), QStringLiteral("Bug Report"));
    QVERIFY(QVFeedbackWC::keyForValue(QStringLiteral("Nothing"), QStringLiteral("QVFeedbackTypeList")).isNull());

    // Rate mode is applied by the next showWindow, so the order of these two calls matters. The
    // pop-up and the message field found earlier remain the same widgets after the reset.
    m_wc->setIsRateMode(true);
    m_wc->showWindow(nullptr);
    QCOMPARE(type->currentText(), QStringLiteral("Other"));
    QVERIFY(message->toPlainText().contains(QLatin1String("What would make Tandrel 1.0.0 (42) better for you")));

    // A missing list: one "No Items" entry beside what the pop-up had.
    QComboBox spare;
    spare.addItem(QStringLiteral("kept"));
    m_wc->loadItemsToPopup(&spare, QStringLiteral("NoSuchList"));
    // The entry is appended and "kept" stays first: loading does not clear the pop-up.
    QCOMPARE(spare.count(), 2);
    QCOMPARE(spare.itemText(1), QStringLiteral("No Items"));
}

// The shared controller: rate mode opens with "OTHER", ordinary mode with "BUG_REPORT", one
// window controller reused, the close button in its place with its name.
void tst_QVFeedbackWC::rateModeThroughController()
{
    QVFeedbackController *controller = QVFeedbackController::sharedFeedback();
    QCOMPARE(controller, QVFeedbackController::sharedFeedback());
    // Holds only while nothing has opened a panel through the shared controller, so a test that
    // does so must not run before this one.
    QVERIFY(!controller->feedbackWC());
    controller->showRateFeedbackPanel();
    QVFeedbackWC *wc = controller->feedbackWC();
    QVERIFY(wc);
    QVERIFY(wc->window()->isVisible());
    QVERIFY(wc->isRateMode());
    // Looked up in the controller's window; the one made by init is open as well and stays in
    // ordinary mode.
    QCOMPARE(widget<QComboBox>(*wc, "feedbackTypePopUp")->currentText(), QStringLiteral("Other"));
    QCOMPARE(wc->closeWindowButton()->geometry(), QRect(8, 2, 12, 12));
    QVERIFY(!wc->closeWindowButton()->accessibleName().isEmpty());
    controller->showFeedbackPanel();
    QCOMPARE(controller->feedbackWC(), wc);
    QVERIFY(!wc->isRateMode());
    QCOMPARE(widget<QComboBox>(*wc, "feedbackTypePopUp")->currentText(), QStringLiteral("Bug Report"));
    // Done only hides the window. The controller keeps the object, so a later panel reuses it.
    wc->doneFeedback(nullptr);
    QVERIFY(!wc->window()->isVisible());
    QCOMPARE(controller->feedbackWC(), wc);
}

void tst_QVFeedbackWC::applicationInformation()
{
    // Has to come before a display name is set, because the display name takes precedence over the
    // plain one.
    QCOMPARE(applicationName(), QStringLiteral("TandrelTest"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tandrel Display"));
    QCOMPARE(applicationName(), QStringLiteral("Tandrel Display"));
    QCOMPARE(applicationNameForRate(), QStringLiteral("Tandrel Display"));
    QCOMPARE(applicationShortVersion(), QStringLiteral("2.5"));
    // There is no build number until the property is set on the application object below, and the
    // result is then null, not just empty.
    QVERIFY(applicationLongVersion().isNull());
    qApp->setProperty(kQVApplicationBuildProperty, QStringLiteral("77"));
    qApp->setProperty(kQVApplicationIdentifierProperty, QStringLiteral("org.tandrel.Test"));
    QCOMPARE(applicationLongVersion(), QStringLiteral("77"));
    QCOMPARE(applicationBundleVersion(), applicationLongVersion());
    QCOMPARE(applicationIdentifier(), QStringLiteral("org.tandrel.Test"));
    QVERIFY(!systemVersionString().isEmpty());
    // No translations in the main bundle of this test.
    QVERIFY(applicationLocalizations().isEmpty());
    QVERIFY(currentApplicationLocalization().isNull());

    // A localized display name and version win over the plain ones.
    QTranslator localized;
    QVERIFY(localized.load(QStringLiteral(TANDREL_BUILD_DIR "/tests/Feedback/InfoPlistTest_de.qm")));
    // From here the translated values win over the display name "Tandrel Display" and the version
    // "2.5", both of which are still set.
    QCoreApplication::installTranslator(&localized);
    QCOMPARE(applicationName(), QStringLiteral("Tandrel lokal"));
    QCOMPARE(applicationShortVersion(), QStringLiteral("2.5 (de)"));
    QCoreApplication::removeTranslator(&localized);
    // The display name belongs to the whole application, so it is cleared for the tests that
    // follow. The two properties set above stay.
    QGuiApplication::setApplicationDisplayName(QString());

    QCOMPARE(QVFeedbackVersionNumber, 1.0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(QVFeedbackVersionString)),
             QByteArray("@(#)PROGRAM:QVFeedback  PROJECT:QVFeedback-1\n"));
}

void tst_QVFeedbackWC::appID_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("kept");
    QTest::newRow("lower case") << "a3d9df5adc04ec69fa8b2b502fe90e45" << true;
    QTest::newRow("upper case") << "A3D9DF5ADC04EC69FA8B2B502FE90E45" << true;
    QTest::newRow("31 digits") << "a3d9df5adc04ec69fa8b2b502fe90e4" << false;
    QTest::newRow("33 digits") << "a3d9df5adc04ec69fa8b2b502fe90e451" << false;
    QTest::newRow("not hexadecimal") << "z3d9df5adc04ec69fa8b2b502fe90e45" << false;
    // 32 valid digits and a line break. A pattern ending in a dollar sign would accept this, since
    // that also matches before a final line break.
    QTest::newRow("with a line break") << "a3d9df5adc04ec69fa8b2b502fe90e45\n" << false;
}

// The identifier is kept only when valid, and never appears in a log line.
void tst_QVFeedbackWC::appID()
{
    QFETCH(QString, id);
    QFETCH(bool, kept);
    // Static because a message handler is a plain function pointer: the lambda can capture nothing
    // and reaches only static variables. It also survives from row to row, hence the clear.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        messages.append(m);
    });
    QVFeedbackController *controller = QVFeedbackController::sharedFeedback();
    controller->setAppID(id);
    // Put back before the first comparison, because a failing QCOMPARE returns at once and would
    // leave the handler installed.
    qInstallMessageHandler(previous);
    // The controller still holds the identifier of an earlier valid row, so a refused one must
    // clear it and not merely be ignored.
    QCOMPARE(controller->appID(), kept ? id : QString());
    QCOMPARE(controller->applicationID(), controller->appID());
    // A refused identifier is logged exactly once, a valid one not at all.
    QCOMPARE(messages.size(), kept ? 0 : 1);
    // Looks for the first 20 characters only, so that a shortened identifier in the message is
    // found too. Trimming removes the line break of the last row.
    for (const QString &message : std::as_const(messages))
        QVERIFY(!message.contains(id.trimmed().left(20)));
    // The uid is not held to the rule for the identifier: "-1" is kept as it is.
    controller->setAppUID(QStringLiteral("-1"));
    QCOMPARE(controller->applicationUID(), QStringLiteral("-1"));
}

QTEST_MAIN(tst_QVFeedbackWC)
#include "tst_QVFeedbackWC.moc"
