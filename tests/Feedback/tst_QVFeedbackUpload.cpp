// The feedback upload against the fake service on loopback: the exact body with and without
// attachments and identifiers, the headers, the result page for every kind of answer and for
// the time-out, answers to a form that was reset since, attachments checked again at send time,
// and the progress bar.
#include "FeedbackTestSupport.h"

#include "FakeFeedbackService.h"

#include "QVAttachmentVC.h"
#include "QVButton.h"
#include "QVFeedbackUpload.h"
#include "QVLineProgressView.h"
#include "QVTextField.h"
#include "QVTransition.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// Sends feedback from a real window to a fake HTTP service, then compares the request that arrived
// and the page the window shows. For each test function and each data row, init makes a new
// service, delegate and window and writes the service's address to the settings, which is how the
// upload finds it. fillForm and attach supply the input, sendAndWait starts the upload and blocks
// until the window reports an answer, and the test then reads the recorded request. The two tests
// of a reset form call sendFeedback themselves, because there the window must report nothing.
const QRegularExpression kUuid(QStringLiteral("\\A[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\z"));

// Ends a header line, a delimiter or a part's content the way multipart bodies require. With an
// empty argument it gives the blank line between a part's headers and its content.
QByteArray crlf(const QByteArray &text)
{
    return text + "\r\n";
}

} // namespace

class tst_QVFeedbackUpload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void twoAttachments();
    void noAttachments();
    void noIdentifiers_data();
    void noIdentifiers();
    void answers_data();
    void answers();
    void staleAnswer();
    void staleBody();
    void attachmentsCheckedAtSend();
    void sentFileName_data();
    void sentFileName();
    void mimeTypes_data();
    void mimeTypes();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    void fillForm();
    void attach(const QStringList &paths);
    bool sendAndWait(bool *success = nullptr, int ms = 10000);

    QTemporaryDir m_dir;
    // The window holds a plain pointer to this object, so it must outlive m_wc. It does: cleanup
    // destroys the window, and only the next init replaces the delegate.
    std::unique_ptr<TestDelegate> m_delegate;
    std::unique_ptr<QVFeedbackWC> m_wc;
    std::unique_ptr<FakeFeedbackService> m_service;
};

void tst_QVFeedbackUpload::initTestCase()
{
    QVERIFY(m_dir.isValid());
    useTestSettings(m_dir);
    QVTransition::setDurationScale(0.01);
}

void tst_QVFeedbackUpload::init()
{
    m_service = std::make_unique<FakeFeedbackService>();
    QVERIFY(m_service->listen());
    platform::Defaults::standard().setString(m_service->url().toString(), kQVFeedbackServiceURL);
    // Written again before every row, because a test may shorten it. If the 0.3 of the slow row
    // stayed in the settings, the delayed answer in staleAnswer would end as a time-out.
    platform::Defaults::standard().setDouble(10, kQVFeedbackTimeout);
    m_delegate = std::make_unique<TestDelegate>();
    m_wc = std::make_unique<QVFeedbackWC>();
    m_wc->setDelegate(m_delegate.get());
    m_wc->showWindow(nullptr);
}

// The window goes before the service it sends to. The delegate is left alone here, since nothing
// points to it once the window is gone.
void tst_QVFeedbackUpload::cleanup()
{
    m_wc.reset();
    m_service.reset();
}

// Replaces the content when the name exists already, which attachmentsCheckedAtSend uses to make a
// file grow. The folder is shared by all tests of the program, so files stay there from one test
// to the next.
QString tst_QVFeedbackUpload::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write the fixture");
    return path;
}

// The quotes, the line break and the characters outside ASCII make the JSON document prove its
// escaping and its UTF-8. The type is left as preselected, which is why twoAttachments expects
// BUG_REPORT.
void tst_QVFeedbackUpload::fillForm()
{
    widget<QVTextField>(*m_wc, "customerNameTF")->setText(QStringLiteral("Ann Example"));
    widget<QVTextField>(*m_wc, "customerMailTF")->setText(QStringLiteral("ann@example.org"));
    widget<QVTextField>(*m_wc, "feedbackSubjectTF")->setText(QStringLiteral("Export \"crash\""));
    widget<QPlainTextEdit>(*m_wc, "textMessageTextView")->setPlainText(QStringLiteral("It crashed.\nTwice: ünïcode ✓"));
}

// As the user does: the popover, its Add with these files, Close.
void tst_QVFeedbackUpload::attach(const QStringList &paths)
{
    m_wc->showAttachmentsPopover(nullptr);
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    // The list is captured by value, because the chooser stays installed after this function has
    // returned.
    m_wc->attachmentVC()->setFileChooser([urls](QWidget *) { return urls; });
    m_wc->attachmentVC()->addAttachments(nullptr);
    m_wc->closeAttachments(nullptr);
}

// Returns whether an answer was reported within `ms`, not whether the upload succeeded; that goes
// to `success`, which is left untouched on a time-out. A form refused by the checks also ends in
// false, after the full wait, so fillForm has to come first.
bool tst_QVFeedbackUpload::sendAndWait(bool *success, int ms)
{
    // Created before the send so that it is connected in time. wait() counts only signals that
    // arrive while it runs, so this relies on the answer coming through the event loop and not
    // from within sendFeedback.
    QSignalSpy answered(m_wc.get(), &QVFeedbackWC::uploadAnswered);
    m_wc->sendFeedback(widget<QVButton>(*m_wc, "sendFeedbackButton"));
    if (!answered.wait(ms))
        return false;
    if (success)
        *success = answered.at(0).at(0).toBool();
    return true;
}

// The whole body byte for byte, part by part, with two attachments (a name with marks and two
// blanks, one in Cyrillic), and the three headers.
void tst_QVFeedbackUpload::twoAttachments()
{
    // The length is given because the literal holds a zero byte, where a constructor without it
    // would stop. 32 counts the 31 bytes written out and the literal's closing zero, so the file
    // has 5,032 bytes. The line starting with two hyphens looks like a delimiter and must come
    // through as plain content.
    const QByteArray pdf = QByteArray("%PDF-1.4\r\n--not a boundary\r\n\0\x01\xff", 32) + QByteArray(5000, 'p');
    const QByteArray text = QByteArray("plain text\n");
    const QString first = writeFile(QStringLiteral("Résumé  draft.pdf"), pdf);
    const QString second = writeFile(QStringLiteral("Привет.txt"), text);
    fillForm();
    attach({first, second});
    QCOMPARE(m_wc->filesList().size(), 2);

    bool success = false;
    QVERIFY(sendAndWait(&success));
    QVERIFY(success);
    QCOMPARE(m_service->requests().size(), 1);
    // A copy, because a second upload further down adds to the service's list.
    const FakeFeedbackService::Request request = m_service->requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/fapi/"));
    QCOMPARE(request.header("app-id"), m_delegate->id.toUtf8());
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    const QByteArray boundary = request.boundary;
    // The pattern is tied to both ends of the text and takes upper-case digits only, so nothing
    // may stand before or after the UUID.
    QVERIFY2(kUuid.match(QString::fromLatin1(boundary)).hasMatch(), boundary.constData());

    QVERIFY(request.multipartWellFormed);
    QCOMPARE(request.parts.size(), 3);
    const FakeFeedbackService::Part feedback = request.parts.at(0);
    // Compares the complete header list: a Content-Type added to this part would fail here.
    QCOMPARE(feedback.headers, (FakeFeedbackService::Headers{{"Content-Disposition", "form-data; name=\"feedback\""}}));
    const QJsonObject document = QJsonDocument::fromJson(feedback.body).object();
    QCOMPARE(document.value(QLatin1String("action")).toString(), QStringLiteral("addFeedback"));
    const QJsonObject body = document.value(QLatin1String("body")).toObject();
    // This identifier is made by the code under test, so only its form can be checked. It is then
    // copied into the expected object, which lets one comparison cover all the members and also
    // catch additional ones.
    QVERIFY(kUuid.match(body.value(QLatin1String(":feedback_uid")).toString()).hasMatch());
    QJsonObject expected{
        {QLatin1String(":app_id"), m_delegate->id},
        {QLatin1String(":app_name"), QStringLiteral("Tandrel")},
        {QLatin1String(":app_uuid"), m_delegate->uid},
        {QLatin1String(":feedback_uid"), body.value(QLatin1String(":feedback_uid"))},
        {QLatin1String(":user_name"), QStringLiteral("Ann Example")},
        {QLatin1String(":user_email"), QStringLiteral("ann@example.org")},
        {QLatin1String(":question_type"), QStringLiteral("BUG_REPORT")},
        {QLatin1String(":question_title"), QStringLiteral("Export \"crash\"")},
        {QLatin1String(":question_body"), QStringLiteral("It crashed.\nTwice: ünïcode ✓")},
    };
    QCOMPARE(body, expected);
    // Pretty-printed: one member per line.
    QVERIFY(feedback.body.count('\n') >= 11);

    QCOMPARE(request.parts.at(1).headers,
             (FakeFeedbackService::Headers{{"Content-Disposition", "form-data; name=\"file[]\"; filename=\"Resume--draft.pdf\""},
                                           {"Content-Type", "application/pdf"}}));
    QCOMPARE(request.parts.at(1).body, pdf);
    QCOMPARE(request.parts.at(2).headers,
             (FakeFeedbackService::Headers{{"Content-Disposition", "form-data; name=\"file[]\"; filename=\"Privet.txt\""},
                                           {"Content-Type", "text/plain"}}));
    QCOMPARE(request.parts.at(2).body, text);

    const QByteArray delimiter = "--" + boundary;
    // Built from the received boundary and feedback part, which were checked above, so what this
    // adds is the framing: nothing before the first delimiter, exactly one line break after each
    // content, and nothing after the closing delimiter.
    const QByteArray whole = crlf(delimiter) + crlf("Content-Disposition: form-data; name=\"feedback\"") + crlf({})
                             + crlf(feedback.body)
                             + crlf(delimiter) + crlf("Content-Disposition: form-data; name=\"file[]\"; filename=\"Resume--draft.pdf\"")
                             + crlf("Content-Type: application/pdf") + crlf({}) + crlf(pdf)
                             + crlf(delimiter) + crlf("Content-Disposition: form-data; name=\"file[]\"; filename=\"Privet.txt\"")
                             + crlf("Content-Type: text/plain") + crlf({}) + crlf(text)
                             + crlf(delimiter + "--");
    QCOMPARE(request.body, whole);

    // The success page, and the send button enabled again behind it.
    QTRY_COMPARE(shownPage(*m_wc), QStringLiteral("completeView"));
    QCOMPARE(widget<QLabel>(*m_wc, "successfullyLabel")->text(), QStringLiteral("Thank you! Your feedback was sent."));
    QVERIFY(!widget<QLabel>(*m_wc, "feedbackImage")->pixmap().isNull());
    QVERIFY(!widget<QVButton>(*m_wc, "sendFeedbackButton")->isVisible());
    QTRY_VERIFY(widget<QVButton>(*m_wc, "sendFeedbackButton")->isEnabled());

    // The next show starts without attachments, and so does the next upload.
    m_wc->showWindow(nullptr);
    QVERIFY(m_wc->filesList().isEmpty());
    QCOMPARE(m_wc->attachmentVC()->fileList().size(), 0);
    fillForm();
    QVERIFY(sendAndWait());
    QCOMPARE(m_service->requests().at(1).parts.size(), 1);
    // Every upload needs a boundary of its own; the first request's was kept in the copy for this
    // comparison.
    QVERIFY(m_service->requests().at(1).boundary != boundary);
}

void tst_QVFeedbackUpload::noAttachments()
{
    fillForm();
    QVERIFY(sendAndWait());
    const FakeFeedbackService::Request request = m_service->requests().at(0);
    QCOMPARE(request.parts.size(), 1);
    const QByteArray delimiter = "--" + request.boundary;
    // With no files the closing delimiter follows the feedback part directly, without an empty
    // file part.
    QCOMPARE(request.body, crlf(delimiter) + crlf("Content-Disposition: form-data; name=\"feedback\"") + crlf({})
                               + crlf(request.parts.at(0).body) + crlf(delimiter + "--"));
}

void tst_QVFeedbackUpload::noIdentifiers_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("id");
    QTest::newRow("delegate does not answer") << false << QString();
    QTest::newRow("empty identifier") << true << QString();
    // Has the right length, 32 characters, but ends in "g", so only the check of the digits can
    // refuse it.
    QTest::newRow("not 32 hexadecimal digits") << true << QStringLiteral("0123456789abcdef0123456789abcdeg");
}

// An empty "app-id" header and neither identifier in the document.
void tst_QVFeedbackUpload::noIdentifiers()
{
    QFETCH(bool, answers);
    QFETCH(QString, id);
    m_delegate->answersIdentifiers = answers;
    m_delegate->id = id;
    // In the first row the delegate keeps its valid uid and merely says that it does not answer,
    // so the missing :app_uuid there proves that respondsTo is asked. In the other rows the uid is
    // empty.
    m_delegate->uid = answers ? QString() : m_delegate->uid;
    fillForm();
    QVERIFY(sendAndWait());
    const FakeFeedbackService::Request request = m_service->requests().at(0);
    bool present = false;
    // Searches the raw headers because a header that is present but empty must be told from one
    // that was never sent. Names are compared without regard to case, as HTTP defines them.
    for (const auto &[name, value] : request.headers) {
        if (name.compare("app-id", Qt::CaseInsensitive) == 0) {
            present = true;
            QCOMPARE(value, QByteArray());
        }
    }
    QVERIFY(present);
    const QJsonObject body = QJsonDocument::fromJson(request.parts.at(0).body).object().value(QLatin1String("body")).toObject();
    QVERIFY(!body.contains(QLatin1String(":app_id")));
    QVERIFY(!body.contains(QLatin1String(":app_uuid")));
    QVERIFY(body.contains(QLatin1String(":feedback_uid")));
}

void tst_QVFeedbackUpload::answers_data()
{
    using Fault = FakeFeedbackService::Fault;
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("success");
    // With -1 the row's own status and body are served. Any other value selects a fault of the
    // service, and then the 0 and the empty body in the row are not used.
    const int none = -1;
    QTest::newRow("200 r_code 201") << 200 << QByteArray(R"({"r_code": 201})") << none << true;
    QTest::newRow("200 r_code \"201\"") << 0 << QByteArray() << int(Fault::RCodeString201) << true;
    QTest::newRow("200 r_code 200") << 200 << QByteArray(R"({"r_code": 200})") << none << false;
    QTest::newRow("200 r_code 400") << 0 << QByteArray() << int(Fault::RCode400) << false;
    QTest::newRow("200 without r_code") << 200 << QByteArray(R"({"status": 201})") << none << false;
    QTest::newRow("200 with an array") << 200 << QByteArray("[201]") << none << false;
    QTest::newRow("200 malformed JSON") << 0 << QByteArray() << int(Fault::MalformedJson) << false;
    // The document is the accepted one, yet the upload counts as failed: the HTTP status has to be
    // 200 itself, not just any status of success.
    QTest::newRow("201") << 201 << QByteArray(R"({"r_code": 201})") << none << false;
    QTest::newRow("204") << 204 << QByteArray() << none << false;
    QTest::newRow("500 r_code 201") << 0 << QByteArray() << int(Fault::ServerError) << false;
    QTest::newRow("connection reset") << 0 << QByteArray() << int(Fault::Reset) << false;
    QTest::newRow("slower than the time-out") << 0 << QByteArray() << int(Fault::Slow) << false;
}

// The success page on 200 with r_code 201 (number or string), the error page on everything else.
void tst_QVFeedbackUpload::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, fault);
    QFETCH(bool, success);
    if (fault >= 0) {
        // The delay matters for the slow row: 5000 lies well beyond the 3000 ms allowed at the end
        // of the test.
        m_service->setFault(FakeFeedbackService::Fault(fault), 5000);
    } else {
        FakeFeedbackService::Answer answer;
        answer.status = status;
        answer.body = body;
        m_service->setAnswer(answer);
    }
    if (fault == int(FakeFeedbackService::Fault::MalformedJson))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("isSuccess.*, ")));
    // Changed after init has already made the window, so the setting must be read no earlier than
    // the upload itself.
    if (fault == int(FakeFeedbackService::Fault::Slow))
        platform::Defaults::standard().setDouble(0.3, kQVFeedbackTimeout);
    fillForm();
    QElapsedTimer clock;
    clock.start();
    bool answered = false;
    // Failures are reported through the same signal with false as its argument, so this holds for
    // every row; the next line tells the two outcomes apart.
    QVERIFY(sendAndWait(&answered));
    QCOMPARE(answered, success);
    // Success and failure share this page, and only the label's text and the image can differ.
    // That is why the text is compared as well.
    QTRY_COMPARE(shownPage(*m_wc), QStringLiteral("completeView"));
    QCOMPARE(widget<QLabel>(*m_wc, "successfullyLabel")->text(),
             success ? QStringLiteral("Thank you! Your feedback was sent.")
                     : QStringLiteral("Your feedback could not be sent. Please try again later."));
    QVERIFY(!widget<QLabel>(*m_wc, "feedbackImage")->pixmap().isNull());
    if (fault == int(FakeFeedbackService::Fault::Slow))
        QVERIFY2(clock.elapsed() < 3000, "the time-out, not the answer, ended the upload");
}

// An answer to an upload sent before the form was reset changes nothing in the new form.
void tst_QVFeedbackUpload::staleAnswer()
{
    // The delay leaves a gap between the arrival of the request and its answer, in which the form
    // can be reset.
    m_service->setFault(FakeFeedbackService::Fault::Slow, 600);
    fillForm();
    QSignalSpy answeredByWindow(m_wc.get(), &QVFeedbackWC::uploadAnswered);
    QSignalSpy answeredByService(m_service.get(), &FakeFeedbackService::answered);
    m_wc->sendFeedback(nullptr);
    // The reset has to wait until the request has arrived. Done earlier, it would stop the upload
    // before it starts, which is the case staleBody covers.
    QTRY_COMPARE(m_service->requests().size(), 1);
    // The whole body went out: the bar is full.
    QTRY_COMPARE(widget<QVLineProgressView>(*m_wc, "lineProgress")->doubleValue(), 1.0f);

    m_wc->showWindow(nullptr);
    widget<QVTextField>(*m_wc, "customerNameTF")->setText(QStringLiteral("Bo"));
    // First the service must really have answered, then the window gets another 300 ms to receive
    // it. Without both waits the spy would be empty simply because nothing had happened yet.
    QVERIFY(answeredByService.wait(5000));
    QTest::qWait(300);
    QCOMPARE(answeredByWindow.size(), 0);
    QTRY_COMPARE(shownPage(*m_wc), QStringLiteral("feedbackView"));
    QVERIFY(widget<QVButton>(*m_wc, "sendFeedbackButton")->isEnabled());
    QVERIFY(widget<QVButton>(*m_wc, "sendFeedbackButton")->isVisible());
    // The old upload had filled the bar, so the reset has to empty it and the late answer must not
    // fill it again.
    QCOMPARE(widget<QVLineProgressView>(*m_wc, "lineProgress")->doubleValue(), 0.0f);
    QCOMPARE(widget<QVTextField>(*m_wc, "customerNameTF")->text(), QStringLiteral("Bo"));
}

// A form reset while the body is still being built: that upload never starts.
void tst_QVFeedbackUpload::staleBody()
{
    fillForm();
    m_wc->sendFeedback(nullptr);
    // Follows the send without a return to the event loop, so a finished body that is delivered
    // through the loop arrives only after the reset.
    m_wc->showWindow(nullptr);
    QTest::qWait(500);
    QVERIFY(m_service->requests().isEmpty());
    QTRY_COMPARE(shownPage(*m_wc), QStringLiteral("feedbackView"));
}

// Files are read again when the body is built: one removed, one grown past the limit and one
// replaced by a folder are left out (logged); the one unchanged goes out.
void tst_QVFeedbackUpload::attachmentsCheckedAtSend()
{
    const QString kept = writeFile(QStringLiteral("kept.png"), QByteArray(100, 'k'));
    const QString removed = writeFile(QStringLiteral("removed.txt"), QByteArray(10, 'r'));
    const QString grown = writeFile(QStringLiteral("grown.log"), QByteArray(10, 'g'));
    const QString folder = writeFile(QStringLiteral("folder.txt"), QByteArray(10, 'f'));
    fillForm();
    // At this point the four files hold 130 bytes together, so all of them are accepted; they
    // change only after the window has taken the list.
    attach({removed, kept, grown, folder});
    QVERIFY(QFile::remove(removed));
    // Grown to exactly the limit, not beyond it: as in the popover, reaching the limit is already
    // too much.
    writeFile(QStringLiteral("grown.log"), QByteArray(QVFeedbackUpload::kAttachmentsLimit, 'G'));
    QVERIFY(QFile::remove(folder));
    // The path is the same as before, so the listed URL now names a folder.
    QVERIFY(QDir().mkdir(folder));
    // Each call covers one message, so three warnings are required, one for each file left out.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("attachment left out")));
    QVERIFY(sendAndWait());
    const FakeFeedbackService::Request request = m_service->requests().at(0);
    QVERIFY(request.multipartWellFormed);
    // The feedback part and kept.png. The three others leave no empty parts behind, and the upload
    // still succeeds in being answered.
    QCOMPARE(request.parts.size(), 2);
    QCOMPARE(request.parts.at(1).header("Content-Disposition"),
             QByteArray("form-data; name=\"file[]\"; filename=\"kept.png\""));
    QCOMPARE(request.parts.at(1).header("Content-Type"), QByteArray("image/png"));
    QCOMPARE(request.parts.at(1).body, QByteArray(100, 'k'));
}

void tst_QVFeedbackUpload::sentFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");
    QTest::newRow("marks and a blank") << QStringLiteral("Résumé draft.pdf") << QStringLiteral("Resume-draft.pdf");
    // Blanks are replaced one by one and not collapsed, so two of them give two hyphens.
    QTest::newRow("two blanks") << QStringLiteral("a  b.txt") << QStringLiteral("a--b.txt");
    QTest::newRow("Cyrillic") << QStringLiteral("Привет мир.txt") << QStringLiteral("Privet-mir.txt");
    QTest::newRow("Greek") << QStringLiteral("Ελλάδα.png") << QStringLiteral("Ellada.png");
    QTest::newRow("double quote") << QStringLiteral("a\"b.txt") << QStringLiteral("a%22b.txt");
    // The quote becomes %22, CR %0D, LF %0A and the blank a hyphen, while colon and slash stay.
    // The result is a single line without a quote, so it cannot end the quoted file name in the
    // part's header.
    QTest::newRow("CR LF forging a header") << QStringLiteral("x.txt\"\r\nContent-Type: text/html")
                                            << QStringLiteral("x.txt%22%0D%0AContent-Type:-text/html");
}

void tst_QVFeedbackUpload::sentFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, sent);
    QCOMPARE(QVFeedbackUpload::sentFileName(name), sent);
}

void tst_QVFeedbackUpload::mimeTypes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("type");
    // None of the paths in these rows has to exist: the type follows from the name. An extension
    // that is unknown or missing gives application/octet-stream.
    QTest::newRow("png") << "/x/a.png" << "image/png";
    QTest::newRow("upper-case extension") << "/x/A.JPG" << "image/jpeg";
    QTest::newRow("pdf") << "/x/a.pdf" << "application/pdf";
    QTest::newRow("unknown") << "/x/a.qqqzzz" << "application/octet-stream";
    QTest::newRow("no extension") << "/x/data_file" << "application/octet-stream";
}

void tst_QVFeedbackUpload::mimeTypes()
{
    QFETCH(QString, path);
    QFETCH(QString, type);
    QCOMPARE(QVFeedbackWC::mimeTypeForPath(path), type);
}

QTEST_MAIN(tst_QVFeedbackUpload)
#include "tst_QVFeedbackUpload.moc"
