// The fake companion device by hand, to try the pairing window on a desktop without a phone:
//
//   fake-companion [--passcode 1234] [--name "Fake iPhone"] [--model iPhone|iPad]
//                  [--id FAKE-TOUCH-1] [--fault NAME] [--fault-on "GET /PASS"|"POST /INFO"|"GET /INFO"]
//                  [--duplicate NAME] [--no-working] [--close]
//
// It publishes the device on the machine's avahi-daemon and answers until it is stopped
// (Ctrl+C). Faults: close-mid-reply, garbage, endless-line, huge-body, bare-line-feeds,
// slow-trickle, no-reply, unasked-reply, foreign-record (see FakeCompanion.h).

#include "FakeCompanion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {

// Global, because a signal handler is given nothing but the signal number. The handler writes to
// end 1 and the event loop watches end 0.
int signalPipe[2] = {-1, -1};

void quitOnSignal(int)
{
    const char byte = 1;
    // write() is one of the few calls allowed inside a signal handler; Qt's own functions are not.
    // The result is stored only to quiet the warning about ignoring it.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A fake Tandrel Touch device for the pairing window."));
    parser.addHelpOption();
    const QCommandLineOption passcode(QStringLiteral("passcode"), QStringLiteral("The passcode it takes."), QStringLiteral("digits"), QStringLiteral("1234"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Its service name."), QStringLiteral("name"), QStringLiteral("Fake iPhone"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Its model (iPhone, iPad)."), QStringLiteral("model"), QStringLiteral("iPhone"));
    const QCommandLineOption identifier(QStringLiteral("id"), QStringLiteral("Its TDTID."), QStringLiteral("id"), QStringLiteral("FAKE-TOUCH-1"));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("A fault of its replies."), QStringLiteral("name"), QStringLiteral("none"));
    const QCommandLineOption faultOn(QStringLiteral("fault-on"), QStringLiteral("The request whose reply is faulty (repeatable; all when none)."), QStringLiteral("request"));
    const QCommandLineOption duplicate(QStringLiteral("duplicate"), QStringLiteral("A second service with the same TDTID."), QStringLiteral("name"));
    const QCommandLineOption noWorking(QStringLiteral("no-working"), QStringLiteral("Never publish the working service."));
    const QCommandLineOption close(QStringLiteral("close"), QStringLiteral("Close the connection after every reply."));
    parser.addOptions({passcode, name, model, identifier, fault, faultOn, duplicate, noWorking, close});
    // On --help or an unknown option this prints its text and ends the process itself, so the code
    // below sees only options that parsed.
    parser.process(application);

    FakeCompanion::Options options;
    options.passcode = parser.value(passcode);
    options.name = parser.value(name);
    options.model = parser.value(model);
    options.identifier = parser.value(identifier);
    bool known = false;
    // faultNamed() gives Fault::None for an unknown name too, so without known a misspelt fault
    // would run as a device with no fault.
    options.fault = FakeCompanion::faultNamed(parser.value(fault), &known);
    if (!known) {
        QTextStream(stderr) << "fake-companion: no fault named " << parser.value(fault) << '\n';
        // Status 2 means a wrong fault name; a start that fails gives 1.
        return 2;
    }
    // The texts are compared whole with names such as "GET /PASS", so "/PASS" alone selects
    // nothing. Without the option the list is empty, which puts the fault on all replies.
    options.faultOn = parser.values(faultOn);
    options.duplicateName = parser.value(duplicate);
    options.publishWorkAfterInformation = !parser.isSet(noWorking);
    options.closeAfterReply = parser.isSet(close);

    // The companion keeps its own copy, so options can still be read below. As a local of main()
    // it is destroyed after exec() returns, and that takes the services off the daemon.
    FakeCompanion companion(options);
    QTextStream out(stdout);
    QObject::connect(&companion, &FakeCompanion::said, &application, [&out](const QString &line) {
        // Qt::endl also flushes, so a line shows at once even when the output goes to a pipe.
        out << line << Qt::endl;
    });
    QObject::connect(&companion, &FakeCompanion::requestReceived, &application, [&out](const QByteArray &request) {
        // A request that was cut out whole contains a line end, so indexOf() finds one and just
        // the request line is printed.
        out << "request: " << request.left(request.indexOf("\r\n")) << Qt::endl;
    });
    QString error;
    if (!companion.start(&error)) {
        QTextStream(stderr) << "fake-companion: " << error << '\n';
        return 1;
    }
    out << "listening on port " << companion.port() << " as \"" << options.name << "\" ("
        << options.identifier << "); passcode " << options.passcode << Qt::endl;
    // start() returns before the daemon has confirmed the services and no signal tells when it
    // does, so the state is asked for every 100 ms. The lambda refers to locals of main(), which
    // live as long as exec() runs.
    auto *published = new QTimer(&application);
    QObject::connect(published, &QTimer::timeout, &application, [&] {
        if (companion.isPublished()) {
            out << "published" << Qt::endl;
            // The message comes once; a working service that is added later is not reported.
            published->stop();
        }
    });
    published->start(100);

    // Ctrl+C and kill withdraw the services through the normal end: the handler only writes a
    // byte, which the event loop reads.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        // Becoming readable is enough to end the event loop, so the contents of the byte do not
        // matter.
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
        QObject::connect(notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
        // The handlers are installed only when the pair exists, so they do not write to descriptor
        // -1. Without the pair, the signals keep their default action and end the process at once.
        for (int signalNumber : {SIGINT, SIGTERM})
            std::signal(signalNumber, quitOnSignal);
    }
    return application.exec();
}
