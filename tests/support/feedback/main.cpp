// fake-feedback-service: the tests' fake feedback service as a program, for trying the feedback
// window by hand. Listens on 127.0.0.1 and prints every request it gets, part by part.
//
//   fake-feedback-service [--port N] [--fault none|500|malformed|slow|reset|rcode400|rcode-string]
//
// Point the application at it with the defaults key kQVFeedbackServiceURL=http://127.0.0.1:N.
#include "FakeFeedbackService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <map>

// Returns 2 for an unknown fault name and 1 when listening fails; otherwise it stays in the event
// loop, which the service needs to accept and read connections.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // The default of 0 lets the system pick a free port, which the "listening on" line then shows.
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on."), QStringLiteral("port"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("fault"), QStringLiteral("How to answer."), QStringLiteral("fault"), QStringLiteral("none")});
    parser.process(application);

    using Fault = FakeFeedbackService::Fault;
    const std::map<QString, Fault> faults = {
        {QStringLiteral("none"), Fault::None},          {QStringLiteral("500"), Fault::ServerError},
        {QStringLiteral("malformed"), Fault::MalformedJson}, {QStringLiteral("slow"), Fault::Slow},
        {QStringLiteral("reset"), Fault::Reset},        {QStringLiteral("rcode400"), Fault::RCode400},
        {QStringLiteral("rcode-string"), Fault::RCodeString201},
    };
    const auto fault = faults.find(parser.value(QStringLiteral("fault")));
    if (fault == faults.end()) {
        QTextStream(stderr) << "unknown fault\n";
        return 2;
    }

    FakeFeedbackService service;
    // Gives no delay, so "slow" uses the default of 3000 ms. The fault stays in force for every
    // request.
    service.setFault(fault->second);
    if (!service.listen(QHostAddress::LocalHost, parser.value(QStringLiteral("port")).toUShort())) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    QTextStream out(stdout);
    // Qt::endl also flushes, so the address shows at once even when the output goes to a pipe.
    out << "listening on " << service.url().toString() << Qt::endl;
    // Runs directly inside the service's read handler, before the answer is chosen, so a request
    // is printed even when its connection is then reset.
    QObject::connect(&service, &FakeFeedbackService::requestReceived, &service, [&](int index) {
        const FakeFeedbackService::Request request = service.requests().at(index);
        out << request.method << ' ' << request.target << '\n';
        for (const auto &[name, value] : request.headers)
            out << "  " << name << ": " << value << '\n';
        out << "  multipart well formed: " << (request.multipartWellFormed ? "yes" : "no") << '\n';
        for (const FakeFeedbackService::Part &part : request.parts) {
            out << "  part\n";
            for (const auto &[name, value] : part.headers)
                out << "    " << name << ": " << value << '\n';
            // A part without a Content-Type is printed as UTF-8 text; for one that names a type,
            // such as an attached file, only the size is shown.
            if (part.header("Content-Type").isNull())
                out << QString::fromUtf8(part.body) << '\n';
            else
                out << "    " << part.body.size() << " bytes\n";
        }
        // The stream buffers its output, and the program may wait long for the next request.
        out.flush();
    });
    return application.exec();
}
