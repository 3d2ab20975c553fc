#pragma once
// QVWebIcons: the web renderer, principal class of the QVWebRenderer plug-in. Renders the
// fifteen web slots with the shared render core, keeping the source's transparency (a
// transparent AlphaSpace canvas, nothing flattened), and writes the web clips and the favicon
// through QVWebExportWriter (which names the files). It has no masks and no re-delivery.
//
// Contract, threading and ownership: QVWebIconsInterface and QVRendererInterface. The render
// steps and exports queued on the render queue share the renderer's state, so they finish
// safely after the renderer is gone; their deliveries then find no delegate.

#include "QVWebIconsInterface.h"
#include "QVRendererBase.h"

#include <memory>

class QVWebIcons final : public QVRendererBase<QVWebIconsInterface> {
public:
    QVWebIcons();
    ~QVWebIcons() override;


    void setDelegate(QVWebIconsDelegate *delegate) override;
    QVWebIconsDelegate *delegate() const override;
    void setMainImage(const platform::Image &image) override;
    platform::Image mainImage() const override;

    void prepareWebIcons() override;
    void prepareWebIcon(Slot slot, const platform::Image &image) override;
    std::shared_ptr<QVIconPrototype> prototype(Slot slot) const override;

    void makeWebIcons(ExportCompletion completion) override;
    void makeFavicon(ExportCompletion completion) override;
    void exportAt(Export kind, const QString &destination, ExportCompletion completion) override;
    bool prepareWebClipFrom(const QVIconPrototype &prototype, const QString &filePath) override;

    // Any thread. Makes the colour transforms of a run (source to generic RGB, and generic RGB
    // to sRGB for the favicon) on the worker pool and returns at once: they take longer to make
    // than to apply, and this way they are made while the plug-in's user is still busy loading
    // its source image. Called when the plug-in is loaded.
    static void prepareColorTransforms();

    struct State;

private:
    QVRenderCore &renderCore() const override;

    // Queues the slot's render of `image`, which this renderer's caller no longer touches.
    void enqueue(Slot slot, const platform::Image &image);
    // An entry point: the destination asked for (the dialog titled `title`, offering `name`),
    // then the export, or the cancel.
    void chooseAndExport(const QString &command, Export kind, const QString &title, const QString &name,
                         ExportCompletion completion);

    std::shared_ptr<State> d;
    platform::Image m_mainImage;
};
