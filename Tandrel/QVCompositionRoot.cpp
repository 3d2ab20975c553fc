#include "QVCompositionRoot.h"

#include "QVAboutWC.h"
#include "QVConnectionManager.h"
#include "QVFeedbackController.h"
#include "QVHelpWC.h"
#include "QVIconInfoWC.h"
#include "QVPreferencesWC.h"
#include "QVRateController.h"
#include "QVTouchDeviceManager.h"
#include "QVTouchWC.h"
#include "QVUserDefaultsKeys.h"

#include "Defaults.h"
#include "Image.h"
#include "ImageDecoder.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCompositionRoot, "tandrel.app.services")

QVShellServices QVCompositionRoot::services()
{
    QVShellServices services;
    // A subsystem not built yet leaves its hooks empty, so the shell keeps their commands
    // disabled and calls nothing; each one sets its hooks here as it is built.
    // The shell's own auxiliary windows.
    services.makeAboutWC = [] { return std::make_unique<QVAboutWC>(); };
    services.makePreferencesWC = [] { return std::make_unique<QVPreferencesWC>(); };
    services.makeIconInfoWC = [] { return std::make_unique<QVIconInfoWC>(); };
    services.makeHelpWC = [] { return std::make_unique<QVHelpWC>(); };
    // The rating and feedback controllers (QVFeedback).
    services.ratePathKey = [] { return QVRateController::ratePathKey(); };
    services.waitForEvent = [](const QString &event, int times) { QVRateController::waitForEvent(event, times); };
    services.eventFired = [](const QString &event) {
        // The application's one report of an event: an unregistered one is a mistake of ours,
        // logged here so that it never reaches the event loop.
        try {
            QVRateController::eventFired(event);
        } catch (const EventNotRegisteredException &exception) {
            qCWarning(lcCompositionRoot, "%s: %s", EventNotRegisteredException::name(), exception.what());
        }
    };
    services.setAppID = [](const QString &appID) { QVFeedbackController::sharedFeedback()->setAppID(appID); };
    services.setAppUID = [](const QString &appUID) { QVFeedbackController::sharedFeedback()->setAppUID(appUID); };
    services.showFeedbackPanel = [] { QVFeedbackController::sharedFeedback()->showFeedbackPanel(); };
    // The device link.
    services.clearAllPairings = [] { QVTouchDeviceManager::sharedManager().clearAll(); };
    services.searchServices = [] { QVConnectionManager::sharedConnectionManager()->searchServices(); };
    services.makeTouchWC = [] { return std::make_unique<QVTouchWC>(); };
    return services;
}

void QVCompositionRoot::install()
{
    QVShellServices::install(services());
    installImageDecoding();
}

void QVCompositionRoot::installImageDecoding()
{
    // Source images are decoded by the helper process, never here: the vector documents the
    // renderers may draw at another size too. One helper starts now, for the first image.
    platform::ImageDecoder::Limits limits;
    const platform::Defaults &defaults = platform::Defaults::standard();
    if (const qint64 seconds = defaults.integerForKey(kQVDecodeTimeLimitSettings); seconds > 0)
        limits.wallMilliseconds = int(std::min<qint64>(seconds, 3600) * 1000);
    if (const qint64 mebibytes = defaults.integerForKey(kQVDecodeMemoryLimitSettings); mebibytes > 0)
        limits.addressSpaceBytes = std::clamp<qint64>(mebibytes, 256, 1 << 20) * 1024 * 1024;
    platform::ImageDecoder::setLimits(limits);
    platform::setVectorRasterizer(&platform::ImageDecoder::rasterize);
    platform::ImageDecoder::prepare();
}
