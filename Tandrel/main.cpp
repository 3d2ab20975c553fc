// The application's entry: one instance per session, the registered defaults before anything
// reads them, the services of the build's subsystems (QVCompositionRoot), files from the command
// line opened before the launch finishes, then the event loop.

#include "QVCompositionRoot.h"

#include "QVAppDelegate.h"
#include "QVAppSettings.h"
#include "QVApplicationService.h"
#include "QVBundleInfo.h"
#include "QVDocumentWC.h"
#include "QVFeedbackFunctions.h"
#include "QVMainVC.h"
#include "QVUserDefaultsKeys.h"

#include "Defaults.h"
#include "ImageDecoder.h"
#include "Resources.h"
#include "Strings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

namespace {

// Files handed over by the file manager (`tandrel %f`) or typed: every argument Qt left over.
QStringList filesToOpen(const QStringList &arguments)
{
    QStringList paths;
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.isEmpty())
            paths.append(QFileInfo(argument).absoluteFilePath());
    }
    return paths;
}

// For the tests of the launch sequence: the state the launch left, read as the rest of the run
// would see it.
void printLaunchState(const QVAppDelegate &delegate)
{
    const platform::Defaults &defaults = platform::Defaults::standard();
    QTextStream out(stdout);
    out << "kQVAppUUID=" << defaults.stringForKey(kQVAppUUID) << '\n'
        << "kQVIsFirstRun=" << (defaults.boolForKey(kQVIsFirstRun) ? "true" : "false") << '\n';
    int documentWindows = 0;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("DocumentWindow") && window->isVisible())
            ++documentWindows;
    }
    out << "documentWindows=" << documentWindows << '\n';
    if (const QVDocumentWC *documentWC = delegate.documentWC()) {
        // What the source-image view says about the image it was given, one line each.
        for (const QString &line : documentWC->mainVC()->sourceImageInfo().split(QLatin1Char('\n')))
            out << "imageInfo=" << line << '\n';
    }
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // The decoding helper starts now, beside the rest of the start, for the first image.
    platform::ImageDecoder::prepare();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tandrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tandrel"));
    QApplication::setApplicationVersion(QVBundleInfo::shortVersionString());
    QApplication::setDesktopFileName(QLatin1String(kQVDesktopFileName));
    // What the feedback window reports besides the name and version: the build the About window
    // shows.
    application.setProperty(kQVApplicationBuildProperty, QVBundleInfo::bundleVersion());
    application.setProperty(kQVApplicationIdentifierProperty, QLatin1String(kQVApplicationID));
    // The English texts stand in for any language the application has no table for, as the
    // development language does.
    if (!platform::installTranslations(platform::kMainBundlePrefix)) {
        // Every table of the main bundle has its English file (the shell's, the device link's).
        const QDir tables(platform::resourcePath(platform::kMainBundlePrefix, QStringLiteral("i18n")));
        for (const QString &table : tables.entryList({QStringLiteral("*_en.qm")}, QDir::Files)) {
            auto *english = new QTranslator(&application);
            if (english->load(tables.filePath(table)))
                QCoreApplication::installTranslator(english);
            else
                delete english;
        }
    }
    // The application ends when its document window closes, not when its last window does.
    QApplication::setQuitOnLastWindowClosed(false);

    QVAppDelegate::initialize();

    const QStringList paths = filesToOpen(QApplication::arguments());
    QVApplicationService service;
    if (service.claim(paths) == QVApplicationService::Claim::Forwarded)
        return 0;

    QVCompositionRoot::install();
    QVAppDelegate delegate;
    // A file handed over by a later start goes to the window, which then comes forward, as an
    // application does that the file manager opens a file with.
    QObject::connect(&service, &QVApplicationService::openRequested, &delegate,
                     [&delegate](const QString &path) {
                         delegate.openFile(path);
                         delegate.showDocumentWindow();
                     });
    QObject::connect(&service, &QVApplicationService::activateRequested, &delegate,
                     [&delegate] { delegate.showDocumentWindow(); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });

    for (const QString &path : paths)
        delegate.openFile(path);
    delegate.applicationDidFinishLaunching();

    // Test switch: report the launch's state and end through the normal quit path.
    if (qEnvironmentVariableIsSet("TANDREL_QUIT_AFTER_LAUNCH")) {
        // Once the files given have been decoded or refused (that happens off the main thread).
        auto *settled = new QTimer(&application);
        settled->setInterval(10);
        QObject::connect(settled, &QTimer::timeout, &application, [&delegate, settled] {
            const QVDocumentWC *documentWC = delegate.documentWC();
            if (documentWC && documentWC->mainVC()->mainDropZone()->isIntakePending())
                return;
            settled->stop();
            printLaunchState(delegate);
            QCoreApplication::quit();
        });
        settled->start();
    }
    return application.exec();
}
