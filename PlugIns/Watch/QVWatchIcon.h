#pragma once
// QVWatchIcon: the watchOS renderer, principal class of the QVWatchRenderer plug-in. Renders the
// nine watchOS slots with the shared render core on opaque white, shows the previews through a
// round mask while the preview mode is on, and writes the watch icon files and app icon set
// through QVWatchExportWriter.
//
// Contract, threading and ownership: QVWatchIconInterface and QVRendererInterface. The render
// steps and exports queued on the render queue share the renderer's state, so they finish
// safely after the renderer is gone; their deliveries then find no delegate.
//
// The preview mask is made in two places: by the render step of a slot (while the mode is on)
// and by prepareIconWithEffect on the main thread. Each slot has a lock that both hold while
// they store a slot's plain images and twins, so the twins always match the plain images
// stored beside them, whichever of the two comes last.

#include "QVWatchIconInterface.h"
#include "QVRendererBase.h"

#include <memory>

class QVWatchIcon final : public QVRendererBase<QVWatchIconInterface> {
public:
    QVWatchIcon();
    ~QVWatchIcon() override;


    void setWatchIconDelegate(QVWatchIconDelegate *delegate) override;
    QVWatchIconDelegate *watchIconDelegate() const override;
    void setMainWatchImage(const platform::Image &image) override;
    platform::Image mainWatchImage() const override;
    void setPreviewModeState(bool on) override;
    bool previewModeState() const override;

    void prepareWatchIcons() override;
    void prepareWatchIcon(Operation operation, const platform::Image &image) override;
    void prepareIconWithEffect(bool on) override;
    void makeMaskForIcon(QVIconPrototype &prototype) override;
    platform::Image loadMaskForSize(const QSizeF &size) const override;
    void reloadIcon() override;
    std::shared_ptr<QVIconPrototype> prototype(Slot slot) const override;

    void makeIconWatch(ExportCompletion completion) override;
    void makeIconsetWatch(ExportCompletion completion) override;
    void exportAt(Export kind, const QString &destination, ExportCompletion completion) override;

    bool performIconForWatch(const QString &folder) override;
    bool performAppIconForWatch(const QString &folder) override;
    bool createImageWithImageDestination(const QString &folder, const QString &name,
                                         const platform::Image &image, const QSizeF &size) override;

    struct State;

private:
    QVRenderCore &renderCore() const override;

    std::shared_ptr<State> d;
    platform::Image m_mainImage;
};
