#include "Ghostscript.h"

#include "ImageLogging.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

namespace {

// How often the running process is checked against the time-out and the output caps.
constexpr int kPollMs = 50;
// Room for the messages of a failing document; more than this is a document flooding them.
constexpr qint64 kMaxMessageBytes = 1 << 20;

// The most the PNG of one page can take: raw RGBA, a filter byte per row, and chunk overhead,
// twice over for a document that manages to emit a second page.
qint64 maxOutputBytes(const QSize &pixels)
{
    const qint64 raw = qint64(pixels.width()) * pixels.height() * 4 + pixels.height();
    return 2 * raw + (1 << 20);
}

std::atomic<qint64> g_addressSpaceLimit{0};

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 12);
}

// The program gs runs: the EPS placed by the conventions of the EPS format (its own state saved
// and restored, showpage neutralised, stacks cleaned up) under a transform that maps its
// bounding box onto the whole page. With -r72 one unit is one pixel, so the page is `pixels`.
QByteArray wrapDocument(const QByteArray &postScript, const QRectF &box, const QSize &pixels)
{
    QByteArray body = postScript;
    // A trailing Ctrl-D is a spooler's end-of-job mark, not PostScript.
    while (body.endsWith('\x04'))
        body.chop(1);

    QByteArray program;
    program.reserve(body.size() + 1024);
    program += "%!PS\n"
               "/TandrelBeginEPSF {\n"
               "  /TandrelEPSFState save def\n"
               "  /TandrelDictCount countdictstack def\n"
               "  /TandrelOpCount count 1 sub def\n"
               "  userdict begin\n"
               "  /showpage {} def\n"
               "  0 setgray 0 setlinecap 1 setlinewidth 0 setlinejoin 10 setmiterlimit\n"
               "  [] 0 setdash newpath\n"
               "  /languagelevel where {pop languagelevel 1 ne\n"
               "    {false setstrokeadjust false setoverprint} if} if\n"
               "} bind def\n"
               "/TandrelEndEPSF {\n"
               "  count TandrelOpCount sub {pop} repeat\n"
               "  countdictstack TandrelDictCount sub {end} repeat\n"
               "  TandrelEPSFState restore\n"
               "} bind def\n"
               "TandrelBeginEPSF\n";
    program += number(pixels.width() / box.width()) + ' ' + number(pixels.height() / box.height())
               + " scale\n";
    program += number(-box.x()) + ' ' + number(-box.y()) + " translate\n";
    program += "%%BeginDocument: document.eps\n";
    program += body;
    program += "\n%%EndDocument\nTandrelEndEPSF\nshowpage\n";
    return program;
}

} // namespace

void Ghostscript::setAddressSpaceLimit(qint64 bytes)
{
    g_addressSpaceLimit = bytes;
}

QString Ghostscript::executable()
{
    static const QString path = [] {
        const QFileInfo fixed(QStringLiteral("/usr/bin/gs"));
        if (fixed.isFile() && fixed.isExecutable())
            return fixed.absoluteFilePath();
        return QStandardPaths::findExecutable(QStringLiteral("gs"));
    }();
    return path;
}

QByteArray Ghostscript::renderEps(const QByteArray &postScript, const QRectF &boundingBox,
                                  const QSize &pixels)
{
    const QString gs = executable();
    if (gs.isEmpty()) {
        qCWarning(lcImage, "Ghostscript (gs) is not installed; cannot draw EPS");
        return {};
    }
    if (pixels.isEmpty() || boundingBox.isEmpty())
        return {};

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tandrel-eps-XXXXXX"));
    if (!dir.isValid()) {
        qCWarning(lcImage, "cannot make a temporary folder for Ghostscript: %s",
                  qPrintable(dir.errorString()));
        return {};
    }
    const QString inputPath = dir.filePath(QStringLiteral("document.ps"));
    const QString outputPath = dir.filePath(QStringLiteral("page.png"));
    const QString messagesPath = dir.filePath(QStringLiteral("messages.txt"));
    {
        QFile input(inputPath);
        const QByteArray program = wrapDocument(postScript, boundingBox, pixels);
        if (!input.open(QIODevice::WriteOnly) || input.write(program) != program.size()) {
            qCWarning(lcImage, "cannot write the EPS for Ghostscript: %s",
                      qPrintable(input.errorString()));
            return {};
        }
    }

    // gs expands %d and friends in the output name: a literal % must be doubled.
    QString outputArgument = outputPath;
    outputArgument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const QStringList arguments = {
        QStringLiteral("-dSAFER"),
        QStringLiteral("-dBATCH"),
        QStringLiteral("-dNOPAUSE"),
        QStringLiteral("-dNOPROMPT"),
        QStringLiteral("-dQUIET"),
        QStringLiteral("-sDEVICE=pngalpha"),
        QStringLiteral("-r72"),
        QStringLiteral("-g%1x%2").arg(pixels.width()).arg(pixels.height()),
        // The document may not change the page size: the output must be exactly `pixels`.
        QStringLiteral("-dFIXEDMEDIA"),
        QStringLiteral("-dTextAlphaBits=4"),
        QStringLiteral("-dGraphicsAlphaBits=4"),
        // The document's own print output goes with the messages, never into the image.
        QStringLiteral("-sstdout=%stderr"),
        QStringLiteral("-sOutputFile=") + outputArgument,
        QStringLiteral("-f"),
        inputPath,
    };

    QProcess process;
    process.setProgram(gs);
    process.setArguments(arguments);
    process.setWorkingDirectory(dir.path());
    // Nothing of ours (GS_OPTIONS could add -dNOSAFER, GS_LIB other resources), and the run's
    // own folder as every temporary folder gs knows of.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    for (const char *name : {"TMPDIR", "TEMP", "TMP", "HOME"})
        environment.insert(QLatin1String(name), dir.path());
    process.setProcessEnvironment(environment);
    const qint64 addressSpace = g_addressSpaceLimit;
    process.setChildProcessModifier([addressSpace] {
        // Between fork and exec: system calls only. Dies with the thread that waits for it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        if (addressSpace > 0) {
            const rlimit space{rlim_t(addressSpace), rlim_t(addressSpace)};
            ::setrlimit(RLIMIT_AS, &space);
        }
    });
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(messagesPath);

    process.start();
    if (!process.waitForStarted()) {
        qCWarning(lcImage, "Ghostscript did not start: %s", qPrintable(process.errorString()));
        return {};
    }

    const qint64 outputCap = maxOutputBytes(pixels);
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(kPollMs)) {
        const char *why = nullptr;
        if (clock.elapsed() > kTimeoutMs)
            why = "ran too long";
        else if (fileSize(outputPath) > outputCap)
            why = "wrote too much output";
        else if (fileSize(messagesPath) > kMaxMessageBytes)
            why = "wrote too many messages";
        if (why) {
            process.kill();
            process.waitForFinished();
            qCWarning(lcImage, "Ghostscript %s and was stopped", why);
            return {};
        }
    }

    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QFile messages(messagesPath);
        // The first line names the error; the rest is the interpreter's stacks.
        QByteArray text;
        if (messages.open(QIODevice::ReadOnly))
            text = messages.readLine(512).trimmed();
        qCWarning(lcImage, "Ghostscript failed (exit %d): %s", process.exitCode(),
                  text.constData());
        return {};
    }

    QFile output(outputPath);
    if (!output.open(QIODevice::ReadOnly) || output.size() > outputCap) {
        qCWarning(lcImage, "Ghostscript wrote no usable page");
        return {};
    }
    return output.readAll();
}

} // namespace platform
