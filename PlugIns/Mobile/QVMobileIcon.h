#pragma once
// QVMobileIcon: the iOS renderer, principal class of the QVMobileRenderer plug-in. Renders the
// twelve iOS slots with the shared render core onto opaque white, and writes the iPhone and iPad
// files (loose, or as an asset catalogue's app icon set) through QVMobileExportWriter.
//
// Contract, threading and ownership: QVMobileIconInterface and QVRendererInterface. The render
// steps and exports queued on the render queue share the renderer's state, so they finish
// safely after the renderer is gone; their deliveries then find no delegate. The accessory view
// (QVAccessoryVC) is made on first use, on the main thread, and belongs to the renderer.

#include "QVMobileIconInterface.h"
#include "QVRendererBase.h"

#include <QPointer>

#include <atomic>
#include <memory>

class QVAccessoryVC;
class QVEffectController;

class QVMobileIcon final : public QVRendererBase<QVMobileIconInterface> {
public:
    explicit QVMobileIcon(const QString &deviceType);
    ~QVMobileIcon() override;


    void setUniversalDelegate(QVMobileUniversalIconDelegate *delegate) override;
    QVMobileUniversalIconDelegate *universalDelegate() const override;
    void setMainImage(const platform::Image &image) override;
    platform::Image mainImage() const override;
    QString currentDeviceType() const override;

    void prepareIcons() override;
    void prepareMobileIcon(Slot slot, const platform::Image &image) override;
    void reloadIcon() override;
    void prepareIconWithEffect(int effect) override;
    int effectStatus() const override;
    void setCurrentEffectStatus(int status) override;

    quint32 mobileExportType() const override;
    void setMobileExportType(quint32 type) override;
    quint32 exportType() const override;
    void setExportType(quint32 bits) override;
    QWidget *accessoryVC() override;
    QVEffectController &effectController() { return *m_effectController; }

    std::shared_ptr<QVIconPrototype> prototype(Slot slot) const override;

    void makeiPhoneIcons(ExportCompletion completion) override;
    void makeiPhoneIconset(ExportCompletion completion) override;
    void makeiPadIcons(ExportCompletion completion) override;
    void makeiPadIconset(ExportCompletion completion) override;
    void makeUniversalIcons(ExportCompletion completion) override;
    void makeUniversalIconset(ExportCompletion completion) override;
    void exportAt(Export kind, const QString &destination, ExportCompletion completion) override;

    bool performIconForiPhone_7(const QString &folder) override;
    bool performIconForiPad_7(const QString &folder) override;
    bool createImageWithImageDestination(const QString &folder, const QString &name,
                                         const platform::Image &image, const QSizeF &size) override;

    struct State;

private:
    QVRenderCore &renderCore() const override;

    void chooseAndExport(const char *command, Export kind, ExportCompletion completion);

    std::shared_ptr<State> d;
    platform::Image m_mainImage;
    QString m_deviceType;
    quint32 m_mobileExportType = 0;
    quint32 m_exportType = ExportAppIcons | ExportStoreIcon | ExportAdditionalIcons;
    std::unique_ptr<QVEffectController> m_effectController;
    std::unique_ptr<QVAccessoryVC> m_accessoryVC;
};
