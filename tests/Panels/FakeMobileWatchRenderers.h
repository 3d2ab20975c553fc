#pragma once
// In-test stand-ins for the iOS and watchOS renderers: they record every call the panel makes,
// in order, into a log that outlives them (so a test can see the teardown), deliver slots only
// when the test says so, and keep every export completion for the test to call.

#include "QVMobileIconFactory.h"
#include "QVMobileIconInterface.h"
#include "QVWatchIconFactory.h"
#include "QVWatchIconInterface.h"

#include <QObject>

#include <QString>
#include <QStringList>

#include <memory>

using CallLog = std::shared_ptr<QStringList>;

// The parts both fakes share: the running flag, the status, the log, the delegate and the main
// image, the export completions and destinations, the workers that write nothing, and the
// delivery of a slot's preview.
template <typename Interface, typename DelegateInterface>
class FakeRendererBase : public Interface {
public:
    using Slot = typename Interface::Slot;
    using Delegate = DelegateInterface;

    explicit FakeRendererBase(CallLog log) : m_log(std::move(log)) {}
    ~FakeRendererBase() override { m_log->append(QStringLiteral("destroyed")); }

    void setDetectThreadIsRun(bool running) override
    {
        m_running = running;
        m_log->append(QStringLiteral("setDetectThreadIsRun(%1)").arg(running));
    }
    bool detectThreadIsRun() const override { return m_running; }
    quint32 iconsPrepareStatus() const override { return 0; }
    void setScreenScaleProvider(QVRendererInterface::ScreenScaleProvider) override {}
    void sendUserNotificationWithPath(const QString &, const QString &) override {}
    void setExportDestinationProvider(QVRendererInterface::ExportDestinationProvider provider) override
    {
        destinationProvider = std::move(provider);
    }
    QVRendererInterface::ExportOutcome lastExportOutcome() const override { return outcome; }

    void reloadIcon() override {}
    std::shared_ptr<QVIconPrototype> prototype(Slot) const override { return {}; }

    void exportAt(typename Interface::Export kind, const QString &destination,
                  QVRendererInterface::ExportCompletion c) override
    {
        lastDestination = destination;
        exportCalled(qPrintable(QStringLiteral("exportAt(%1)").arg(int(kind))), std::move(c));
    }
    bool createImageWithImageDestination(const QString &, const QString &, const platform::Image &,
                                         const QSizeF &) override
    {
        return true;
    }

    // The completion of the last export entry point called, and the last destination exportAt had.
    QVRendererInterface::ExportCompletion lastCompletion;
    // What the panel handed over for the entry points to ask, and what the completion is to read.
    QVRendererInterface::ExportDestinationProvider destinationProvider;
    QVRendererInterface::ExportOutcome outcome;
    QString lastDestination;
    // The picture last dropped on a slot.
    platform::Image lastSlotImage;

protected:
    // Hands `image` to the delegate through `callback`, asking first whether it answers `method`,
    // as the renderers do.
    void deliverTo(typename Delegate::Method method, void (Delegate::*callback)(const platform::Image &),
                   const platform::Image &image)
    {
        if (m_delegate && m_delegate->respondsTo(method))
            (m_delegate->*callback)(image);
    }
    // What the delegate and main image setters do, logged under the setter's name.
    void keepDelegate(Delegate *delegate, const QString &setter)
    {
        m_delegate = delegate;
        log(delegate ? setter : setter + QStringLiteral("(null)"));
    }
    void keepImage(const platform::Image &image, const QString &setter)
    {
        m_image = image;
        log(setter);
    }

    // An entry point, as the renderers' do: logged, the destination asked for under its name,
    // and the completion kept for the test (or, with no destination, called as a cancel).
    void exportCalled(const char *name, QVRendererInterface::ExportCompletion completion)
    {
        m_log->append(QString::fromLatin1(name));
        QVRendererInterface::ExportRequest request;
        request.command = QString::fromLatin1(name);
        const QVRendererInterface::ExportDestination destination =
            destinationProvider ? destinationProvider(request) : QVRendererInterface::ExportDestination();
        if (destination.path.isEmpty()) {
            outcome = {};
            completion(true);
            return;
        }
        lastDestination = destination.path;
        lastCompletion = std::move(completion);
    }
    void log(const QString &line) { m_log->append(line); }

    Delegate *m_delegate = nullptr;
    platform::Image m_image;

private:
    CallLog m_log;
    bool m_running = false;
};

class FakeMobileIcon final : public FakeRendererBase<QVMobileIconInterface, QVMobileUniversalIconDelegate> {
public:
    using FakeRendererBase::FakeRendererBase;

    void setUniversalDelegate(Delegate *delegate) override
    {
        keepDelegate(delegate, QStringLiteral("setUniversalDelegate"));
    }
    Delegate *universalDelegate() const override { return m_delegate; }
    void setMainImage(const platform::Image &image) override { keepImage(image, QStringLiteral("setMainImage")); }
    platform::Image mainImage() const override { return m_image; }
    QString currentDeviceType() const override { return QStringLiteral("Universal"); }

    void prepareIcons() override { log(QStringLiteral("prepareIcons")); }
    void prepareMobileIcon(Slot slot, const platform::Image &image) override
    {
        lastSlotImage = image;
        log(QStringLiteral("prepareMobileIcon_%1").arg(QLatin1String(kSlots[slot].name)));
    }
    void prepareIconWithEffect(int effect) override { log(QStringLiteral("prepareIconWithEffect(%1)").arg(effect)); }
    int effectStatus() const override { return 0; }
    quint32 mobileExportType() const override { return 0; }
    void setMobileExportType(quint32) override {}
    quint32 exportType() const override { return 7; }
    void setExportType(quint32) override {}
    // Newer members of the renderer's interface, declared without `override` so the fake builds
    // against the interface with and without them.
    void setCurrentEffectStatus(int) {}
    QWidget *accessoryVC() { return nullptr; }

    void makeiPhoneIcons(ExportCompletion c) override { exportCalled("makeiPhoneIcons", std::move(c)); }
    void makeiPhoneIconset(ExportCompletion c) override { exportCalled("makeiPhoneIconset", std::move(c)); }
    void makeiPadIcons(ExportCompletion c) override { exportCalled("makeiPadIcons", std::move(c)); }
    void makeiPadIconset(ExportCompletion c) override { exportCalled("makeiPadIconset", std::move(c)); }
    void makeUniversalIcons(ExportCompletion c) override { exportCalled("makeUniversalIcons", std::move(c)); }
    void makeUniversalIconset(ExportCompletion c) override { exportCalled("makeUniversalIconset", std::move(c)); }
    bool performIconForiPhone_7(const QString &) override { return true; }
    bool performIconForiPad_7(const QString &) override { return true; }

    // Hands `image` to the delegate as slot `slot`'s preview.
    void deliver(Slot slot, const platform::Image &image)
    {
        using Callback = void (Delegate::*)(const platform::Image &);
        static constexpr Callback callbacks[SlotCount] = {
            &Delegate::image_1024GC,    &Delegate::image_120iOS7GC, &Delegate::image_58iOS7GC,
            &Delegate::image_80iOS7GC,  &Delegate::image_152iOS7GC, &Delegate::image_76iOS7GC,
            &Delegate::image_40iOS7GC,  &Delegate::image_29iOS7GC,  &Delegate::image_180iOS8GC,
            &Delegate::image_120iOS8GC, &Delegate::image_87iOS8GC,  &Delegate::image_167iOS9GC,
        };
        deliverTo(Delegate::Method(int(Delegate::Method::image_1024GC) + int(slot)), callbacks[slot], image);
    }
};

class FakeWatchIcon final : public FakeRendererBase<QVWatchIconInterface, QVWatchIconDelegate> {
public:
    using FakeRendererBase::FakeRendererBase;

    void setWatchIconDelegate(Delegate *delegate) override
    {
        keepDelegate(delegate, QStringLiteral("setWatchIconDelegate"));
    }
    Delegate *watchIconDelegate() const override { return m_delegate; }
    void setMainWatchImage(const platform::Image &image) override
    {
        keepImage(image, QStringLiteral("setMainWatchImage"));
    }
    platform::Image mainWatchImage() const override { return m_image; }
    void setPreviewModeState(bool on) override
    {
        m_preview = on;
        log(QStringLiteral("setPreviewModeState(%1)").arg(on));
    }
    bool previewModeState() const override { return m_preview; }

    void prepareWatchIcons() override { log(QStringLiteral("prepareWatchIcons")); }
    void prepareWatchIcon(Operation operation, const platform::Image &image) override
    {
        lastSlotImage = image;
        log(QStringLiteral("prepareWatchIcon_%1").arg(QLatin1String(kOperations[operation].slot.name)));
    }
    void prepareIconWithEffect(bool on) override
    {
        m_preview = on;
        log(QStringLiteral("prepareIconWithEffect(%1)").arg(on));
    }
    void makeMaskForIcon(QVIconPrototype &) override {}

    void makeIconWatch(ExportCompletion c) override { exportCalled("makeIconWatch", std::move(c)); }
    void makeIconsetWatch(ExportCompletion c) override { exportCalled("makeIconsetWatch", std::move(c)); }
    bool performIconForWatch(const QString &) override { return true; }
    bool performAppIconForWatch(const QString &) override { return true; }

    void deliver(Slot slot, const platform::Image &image)
    {
        using Callback = void (Delegate::*)(const platform::Image &);
        static constexpr Callback callbacks[SlotCount] = {
            &Delegate::image_48_Notification_38GC, &Delegate::image_80_GC,
            &Delegate::image_172_ShortLook_38GC,   &Delegate::image_56_Notification_42GC,
            &Delegate::image_88_LongLook_42GC,     &Delegate::image_196_ShortLook_42GC,
            &Delegate::image_480_AdvancedGC,       &Delegate::image_58_CompanionSettingsGC,
            &Delegate::image_87_CompanionSettingsGC,
        };
        deliverTo(Delegate::Method(int(Delegate::Method::image_48_Notification_38GC) + int(slot)), callbacks[slot],
                  image);
    }

private:
    bool m_preview = false;
};

// Plug-in roots standing for the modules: each create() makes a new fake that logs into `log`;
// `last` is the one made last.
class FakeMobileIconFactory : public QObject, public QVMobileIconFactory {
    Q_OBJECT
    Q_INTERFACES(QVMobileIconFactory)

public:
    std::unique_ptr<QVMobileIconInterface> create(const QString &deviceType) override
    {
        log->append(QStringLiteral("create(%1)").arg(deviceType));
        auto icon = std::make_unique<FakeMobileIcon>(log);
        last = icon.get();
        return icon;
    }

    CallLog log = std::make_shared<QStringList>();
    FakeMobileIcon *last = nullptr;
};

class FakeWatchIconFactory : public QObject, public QVWatchIconFactory {
    Q_OBJECT
    Q_INTERFACES(QVWatchIconFactory)

public:
    std::unique_ptr<QVWatchIconInterface> create() override
    {
        log->append(QStringLiteral("create"));
        auto icon = std::make_unique<FakeWatchIcon>(log);
        last = icon.get();
        return icon;
    }

    CallLog log = std::make_shared<QStringList>();
    FakeWatchIcon *last = nullptr;
};
