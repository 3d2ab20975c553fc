// The HTTP session against the fake service on loopback: answers and their statuses, the
// addresses it refuses before sending, the transfer time-out, the bound on the answer, resets,
// progress, redirects, cancelling, and HTTPS with a certificate only this test trusts.
#include "HttpSession.h"

#include "FakeFeedbackService.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

using namespace std::chrono_literals;
using platform::HttpError;
using platform::HttpReply;
using platform::HttpRequest;
using platform::HttpSession;
using platform::HttpTask;

namespace {

// Sends the request and waits for its one finished().
HttpReply run(HttpSession &session, const HttpRequest &request, HttpTask **taskOut = nullptr)
{
    // The request is sent before anything listens for its answer, so this relies on send() never
    // emitting finished() itself. Even a refused address has to report later, from the event loop
    // that qWaitFor() turns below.
    HttpTask *task = session.send(request);
    if (taskOut)
        *taskOut = task;
    std::optional<HttpReply> reply;
    int finishedCount = 0;
    QObject::connect(task, &HttpTask::finished, [&](const HttpReply &r) {
        reply = r;
        ++finishedCount;
    });
    if (!QTest::qWaitFor([&] { return reply.has_value(); }, 20000))
        qWarning("no finished() in time");
    // Turns the event loop a little longer after the first answer, so that a second finished() has
    // time to show. It gives only a warning; the test itself goes on with the reply stored last.
    QTest::qWait(20);
    if (finishedCount > 1)
        qWarning("finished() more than once");
    // With no answer after 20 seconds, the caller gets Cancelled with status -1. No test that
    // calls run() expects that pair, so its comparison fails there, and the empty optional is not
    // read.
    if (!reply) {
        reply.emplace();
        reply->error = HttpError::Cancelled;
        reply->statusCode = -1;
        reply->errorString = QStringLiteral("none");
    }
    return *reply;
}

HttpRequest requestTo(const FakeFeedbackService &service, const QString &path = QStringLiteral("/x"))
{
    HttpRequest request;
    // The path replaces the one in the service's address and keeps its scheme, host and port.
    request.url = service.url().resolved(QUrl(path));
    // The fake listens on plain http here, which the session refuses even on loopback unless the
    // request allows it.
    request.allowLoopbackHttp = true;
    return request;
}

} // namespace

// Each test makes its own fake service and its own session, so no queued answer, fault, trusted
// certificate or open connection carries over from one test or data row to the next.
class tst_HttpSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void refusedAddresses_data();
    void refusedAddresses();
    void timeOut();
    void replyBound_data();
    void replyBound();
    void reset();
    void uploadProgress();
    void redirects_data();
    void redirects();
    void cancel();
    void https();
};

void tst_HttpSession::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The body names 201 while the status is 200, so a session that took its status from the body
    // would fail this row.
    QTest::newRow("200") << 200 << QByteArray(R"({"r_code": 201})");
    QTest::newRow("201 without body") << 201 << QByteArray();
    QTest::newRow("400") << 400 << QByteArray("bad");
    QTest::newRow("404") << 404 << QByteArray("missing");
    QTest::newRow("500") << 500 << QByteArray("broken");
}

// Every answer with a status is an answer: its status and body, whatever the status says.
void tst_HttpSession::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    FakeFeedbackService service;
    QVERIFY(service.listen());
    FakeFeedbackService::Answer answer;
    answer.status = status;
    answer.body = body;
    service.setAnswer(answer);

    HttpSession session;
    HttpRequest request = requestTo(service, QStringLiteral("/fapi/"));
    request.method = "POST";
    request.headers = {{"app-id", "abc"}, {"Accept", "application/json"}};
    request.body = "hello";
    const HttpReply reply = run(session, request);
    QCOMPARE(reply.error, HttpError::None);
    QCOMPARE(reply.statusCode, status);
    QCOMPARE(reply.body, body);
    // The answer above sets no headers, so this is the type the fake sends of its own accord.
    QCOMPARE(reply.header("content-type"), QByteArray("application/json"));
    QCOMPARE(reply.url, request.url);

    // One request for every row: a 500 is handed over like a 200 and not tried again.
    QCOMPARE(service.requests().size(), 1);
    const FakeFeedbackService::Request seen = service.requests().at(0);
    QCOMPARE(seen.method, QByteArray("POST"));
    QCOMPARE(seen.target, QByteArray("/fapi/"));
    QCOMPARE(seen.header("app-id"), QByteArray("abc"));
    QCOMPARE(seen.header("Accept"), QByteArray("application/json"));
    QCOMPARE(seen.body, QByteArray("hello"));
}

void tst_HttpSession::refusedAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowLoopbackHttp");
    // In these rows %1 is the port of the fake, filled in by the test once the service listens.
    QTest::newRow("http to loopback, not allowed") << "http://127.0.0.1:%1/" << false;
    QTest::newRow("http to another host") << "http://192.0.2.1:%1/" << true;
    QTest::newRow("ftp") << "ftp://127.0.0.1:%1/" << true;
    QTest::newRow("file") << "file:///etc/passwd" << true;
    // The scheme is acceptable here; the address is refused for its empty host alone.
    QTest::newRow("no host") << "https:///x" << true;
}

// Refused before anything goes out: the fake on loopback sees nothing.
void tst_HttpSession::refusedAddresses()
{
    QFETCH(QString, url);
    QFETCH(bool, allowLoopbackHttp);
    FakeFeedbackService service;
    QVERIFY(service.listen());
    HttpSession session;
    HttpRequest request;
    // QString::arg() warns when there is no placeholder to fill, so the rows without %1 are used
    // as they are.
    request.url = QUrl(url.contains(QLatin1String("%1")) ? url.arg(service.port()) : url);
    request.allowLoopbackHttp = allowLoopbackHttp;
    const HttpReply reply = run(session, request);
    QCOMPARE(reply.error, HttpError::RefusedAddress);
    // Status 0 means that no HTTP answer stands behind the reply.
    QCOMPARE(reply.statusCode, 0);
    QVERIFY(service.requests().isEmpty());

    QVERIFY(HttpSession::isLoopbackHost(QStringLiteral("127.0.0.1")));
    QVERIFY(HttpSession::isLoopbackHost(QStringLiteral("127.3.2.1")));
    QVERIFY(HttpSession::isLoopbackHost(QStringLiteral("::1")));
    QVERIFY(HttpSession::isLoopbackHost(QStringLiteral("LocalHost")));
    QVERIFY(!HttpSession::isLoopbackHost(QStringLiteral("128.0.0.1")));
    QVERIFY(!HttpSession::isLoopbackHost(QStringLiteral("localhost.example")));

    // A request that only shows what it gets may use plain http to any host, and still no
    // other scheme.
    HttpRequest shown;
    shown.allowPlainHttp = true;
    QVERIFY(HttpSession::isAllowedAddress(QUrl(QStringLiteral("http://192.0.2.1/")), shown));
    QVERIFY(!HttpSession::isAllowedAddress(QUrl(QStringLiteral("ftp://192.0.2.1/")), shown));
    // A request left at its defaults has neither permission, so plain http is refused.
    QVERIFY(!HttpSession::isAllowedAddress(QUrl(QStringLiteral("http://192.0.2.1/")), HttpRequest()));
}

// An answer slower than the time-out ends the request soon after the time-out, not the answer.
void tst_HttpSession::timeOut()
{
    FakeFeedbackService service;
    QVERIFY(service.listen());
    service.setFault(FakeFeedbackService::Fault::Slow, 5000);
    HttpSession session;
    HttpRequest request = requestTo(service);
    request.timeout = 300ms;
    QElapsedTimer clock;
    clock.start();
    const HttpReply reply = run(session, request);
    QCOMPARE(reply.error, HttpError::TimedOut);
    QCOMPARE(reply.statusCode, 0);
    QVERIFY(reply.body.isEmpty());
    // The lower bound leaves 50 ms for a timer that fires early. The upper one stays well below
    // the 5000 ms of the slow answer, so waiting for that answer would fail. The 20 ms that run()
    // lingers is counted too.
    QVERIFY2(clock.elapsed() >= 250 && clock.elapsed() < 3000, QByteArray::number(clock.elapsed()).constData());
}

void tst_HttpSession::replyBound_data()
{
    QTest::addColumn<bool>("closeDelimited");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("tooLarge");
    // The bound of 1000 bytes is inclusive: 1000 is accepted and 1001 refused.
    QTest::newRow("length said, at the bound") << false << 1000 << false;
    QTest::newRow("length said, over it") << false << 1001 << true;
    QTest::newRow("no length, at the bound") << true << 1000 << false;
    // Without a stated length, only counting the bytes as they arrive can show that the answer is
    // too large.
    QTest::newRow("no length, far over it") << true << 200000 << true;
}

void tst_HttpSession::replyBound()
{
    QFETCH(bool, closeDelimited);
    QFETCH(int, size);
    QFETCH(bool, tooLarge);
    FakeFeedbackService service;
    QVERIFY(service.listen());
    FakeFeedbackService::Answer answer;
    answer.body = QByteArray(size, 'a');
    answer.closeDelimited = closeDelimited;
    service.setAnswer(answer);
    HttpSession session;
    HttpRequest request = requestTo(service);
    request.maximumReplySize = 1000;
    const HttpReply reply = run(session, request);
    if (tooLarge) {
        // An answer over the bound leaves nothing behind: neither the status the server sent nor
        // the part of the body already read.
        QCOMPARE(reply.error, HttpError::ReplyTooLarge);
        QCOMPARE(reply.statusCode, 0);
        QVERIFY(reply.body.isEmpty());
    } else {
        QCOMPARE(reply.error, HttpError::None);
        QCOMPARE(reply.body.size(), size);
    }
}

void tst_HttpSession::reset()
{
    FakeFeedbackService service;
    QVERIFY(service.listen());
    service.setFault(FakeFeedbackService::Fault::Reset);
    HttpSession session;
    const HttpReply reply = run(session, requestTo(service));
    QCOMPARE(reply.error, HttpError::Transport);
    QCOMPARE(reply.statusCode, 0);
    QVERIFY(reply.networkError != QNetworkReply::NoError);
    // The request did reach the service, so the error comes from the broken connection and not
    // from a refusal beforehand.
    QVERIFY(!service.requests().isEmpty());
}

// Progress arrives on the session's thread, rising to the whole body.
void tst_HttpSession::uploadProgress()
{
    FakeFeedbackService service;
    QVERIFY(service.listen());
    HttpSession session;
    HttpRequest request = requestTo(service);
    request.method = "POST";
    request.body = QByteArray(1 << 20, 'b');
    // Sent without run(), because the progress handler has to be connected before the event loop
    // first turns.
    HttpTask *task = session.send(request);
    QList<std::pair<qint64, qint64>> progress;
    bool onMainThread = true;
    connect(task, &HttpTask::uploadProgress, this, [&](qint64 sent, qint64 total) {
        onMainThread = onMainThread && QThread::currentThread() == thread();
        // Reports without a positive total are left out, so the last entry can be compared with
        // the full 1048576 bytes.
        if (total > 0)
            progress.append({sent, total});
    });
    QSignalSpy finished(task, &HttpTask::finished);
    QVERIFY(finished.wait(20000));
    QVERIFY(onMainThread);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), std::make_pair(qint64(1 << 20), qint64(1 << 20)));
    // Equal neighbours are allowed; only a step backwards fails.
    for (qsizetype i = 1; i < progress.size(); ++i)
        QVERIFY(progress.at(i).first >= progress.at(i - 1).first);
    QCOMPARE(service.requests().at(0).body.size(), 1 << 20);
}

void tst_HttpSession::redirects_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("hops");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("requestsSeen");
    QTest::newRow("same scheme, relative") << "/next" << 1 << int(HttpError::None) << 2;
    QTest::newRow("same scheme, absolute") << "http://127.0.0.1:%1/next" << 1 << int(HttpError::None) << 2;
    // Leaving http for https is refused as well: a redirect has to keep the scheme it started
    // with.
    QTest::newRow("to https") << "https://127.0.0.1:%1/next" << 1 << int(HttpError::RefusedAddress) << 1;
    QTest::newRow("to another host") << "http://192.0.2.1/next" << 1 << int(HttpError::RefusedAddress) << 1;
    // The first request is not a redirect, so the service sees one more than the limit. The 20
    // queued answers must stay above kMaximumRedirects, or the chain would end in a normal answer.
    QTest::newRow("too many") << "/again" << 20 << int(HttpError::Transport) << HttpSession::kMaximumRedirects + 1;
}

void tst_HttpSession::redirects()
{
    QFETCH(QString, location);
    QFETCH(int, hops);
    QFETCH(int, error);
    QFETCH(int, requestsSeen);
    FakeFeedbackService service;
    QVERIFY(service.listen());
    const QByteArray target = (location.contains(QLatin1String("%1")) ? location.arg(service.port()) : location).toUtf8();
    // Each queued redirect serves one request. When the queue is empty the fake gives its ordinary
    // answer, so with one hop the first request gets 302 and the second 200.
    for (int i = 0; i < hops; ++i) {
        FakeFeedbackService::Answer redirect;
        redirect.status = 302;
        redirect.headers = {{"Location", target}};
        redirect.body = {};
        service.queueAnswer(redirect);
    }
    HttpSession session;
    const HttpReply reply = run(session, requestTo(service));
    QCOMPARE(int(reply.error), error);
    QCOMPARE(service.requests().size(), requestsSeen);
    if (reply.error == HttpError::None) {
        QCOMPARE(reply.statusCode, 200);
        QCOMPARE(service.requests().last().target, QByteArray("/next"));
        // The reply carries the address that answered in the end, not the one first asked for.
        QCOMPARE(reply.url.path(), QStringLiteral("/next"));
    }
}

void tst_HttpSession::cancel()
{
    FakeFeedbackService service;
    QVERIFY(service.listen());
    service.setFault(FakeFeedbackService::Fault::Slow, 5000);
    HttpSession session;
    HttpTask *task = session.send(requestTo(service));
    // Watches the task without owning it, to see that it deletes itself once it has finished.
    QPointer<HttpTask> watch(task);
    QSignalSpy finished(task, &HttpTask::finished);
    // Cancelling waits until the service has the request, so that it stops one already under way.
    QVERIFY(QTest::qWaitFor([&] { return !service.requests().isEmpty(); }, 5000));
    task->cancel();
    // No event loop turns between cancel() and this line, so finished() has to be emitted within
    // the call.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<HttpReply>().error, HttpError::Cancelled);
    // The task may go only on a later turn of the event loop, hence the repeated check.
    QTRY_VERIFY(watch.isNull());
}

// Over TLS: accepted with the test's own certificate trusted, refused (nothing sent) without.
void tst_HttpSession::https()
{
    QTemporaryDir folder;
    QSslCertificate certificate;
    QSslKey key;
    QVERIFY(FakeFeedbackService::makeTestCertificate(folder.path(), &certificate, &key));
    FakeFeedbackService service;
    QVERIFY(service.listenTls(certificate, key));
    // No permission for loopback http is set: https needs none, even on loopback.
    HttpRequest request;
    request.url = service.url().resolved(QUrl(QStringLiteral("/fapi/")));

    {
        // A session of its own, which has never been given the certificate. The TLS handshake
        // fails before any HTTP is sent, so the service records no request.
        HttpSession untrusting;
        const HttpReply reply = run(untrusting, request);
        QCOMPARE(reply.error, HttpError::Transport);
        QVERIFY(service.requests().isEmpty());
    }
    HttpSession session;
    // The certificate has to be added before the request goes out, since the handshake depends on
    // it.
    session.setAdditionalCaCertificates({certificate});
    const HttpReply reply = run(session, request);
    QCOMPARE(reply.error, HttpError::None);
    QCOMPARE(reply.statusCode, 200);
    // Still one in total, as the refused attempt above left none.
    QCOMPARE(service.requests().size(), 1);
    QCOMPARE(service.requests().at(0).target, QByteArray("/fapi/"));
}

// The session needs an event loop but no windows, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_HttpSession)
#include "tst_HttpSession.moc"
