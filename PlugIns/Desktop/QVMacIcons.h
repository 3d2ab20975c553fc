#pragma once
// QVMacIcons: the macOS renderer, principal class of the QVDesktopRenderer plug-in. Renders the
// ten macOS slots with the shared render core, adds corner and shape masks (masked twins made
// by QVMaskController's images), and writes the macOS exports through QVMacExportWriter.
//
// Contract, threading and ownership: QVMacIconsInterface and QVRendererInterface. The render
// steps, mask passes and exports queued on the render queue share the renderer's state, so
// they finish safely after the renderer is gone; their deliveries then find no delegate.

#include "QVMacIconsInterface.h"
#include "QVRendererBase.h"

#include <memory>

class QVMacIcons final : public QVRendererBase<QVMacIconsInterface> {
public:
    QVMacIcons();
    ~QVMacIcons() override;


    void setDelegate(QVMacIconsDelegate *delegate) override;
    QVMacIconsDelegate *delegate() const override;
    void setMainImage(const platform::Image &image) override;
    platform::Image mainImage() const override;

    void prepareMacIcons() override;
    void prepareMacIcon(Slot slot, const platform::Image &image) override;
    void prepareIconWithRadius(int code) override;
    int currentRadius() const override;
    void makeMaskForIcon(QVIconPrototype &prototype) override;
    void reloadIcon() override;
    std::shared_ptr<QVIconPrototype> prototype(Slot slot) const override;

    void makeIconset(ExportCompletion completion) override;
    void makeAppIconset(ExportCompletion completion) override;
    void makeICNS(ExportCompletion completion) override;
    void makeFolderWithIcon(ExportCompletion completion) override;
    void makeIconForFolder(ExportCompletion completion) override;
    void makeImageFromIcon(ExportCompletion completion) override;
    void silentMakeIconsetToURL(const QUrl &url, ExportCompletion completion) override;
    void silentMakeICNSToURL(const QUrl &url, ExportCompletion completion) override;
    void silentMakeAppIconsetToURL(const QUrl &url, ExportCompletion completion) override;

    void makeIconsetAt(const QString &iconsetPath, ExportCompletion completion) override;
    void makeICNSAt(const QString &icnsPath, ExportCompletion completion) override;
    void makeAppIconsetIn(const QString &folder, ExportCompletion completion) override;
    void makeImageFromIconAt(const QString &folder, ImageSetFormat format,
                             ExportCompletion completion) override;
    void makeFolderWithIconAt(const QString &folder, ExportCompletion completion) override;
    void makeIconForFolderAt(const QString &folder, ExportCompletion completion) override;

    bool performIconset(const QString &folder) override;
    bool convertIconsetToICNSFromPath(const QString &iconsetPath, const QString &targetPath) override;
    bool prepareJPG(const QString &folder) override;
    bool preparePNG(const QString &folder) override;
    bool prepareTIFF(const QString &folder) override;
    bool saveJPEGImageFromPrototype(const QVIconPrototype &prototype, const QString &folder,
                                    bool isRetina) override;
    bool savePNGImageFromPrototype(const QVIconPrototype &prototype, const QString &folder,
                                   bool isRetina) override;
    bool saveTIFFImageFromPrototype(const QVIconPrototype &prototype, const QString &folder,
                                    bool isRetina) override;
    bool createImageWithImageDestination(const QString &folder, const QString &name,
                                         const platform::Image &image, const QSizeF &size) override;

    struct State;

private:
    QVRenderCore &renderCore() const override;

    std::shared_ptr<State> d;
    platform::Image m_mainImage;
};
