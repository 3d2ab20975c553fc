#pragma once
// QVMacIconsInterface: the macOS renderer (principal class QVMacIcons of QVDesktopRenderer) as
// the application drives it. See QVRendererInterface for threading, call order and ownership.
//
// Rendering runs on the renderer's serial queue, which the start operation creates; per-slot
// and mask operations sent before it are ignored. Deliveries come back on the main thread in
// render order through QVMacIconsDelegate.
//
// Exports: each entry point (makeIconset, ...) asks the user for a destination with a dialog,
// then runs the matching inner function, which takes the destination explicitly (the host
// program and the tests call those). An inner function queues its work behind every render
// already queued, writes to temporary names that are renamed into place only when every file
// was written, then on the main thread posts the export notification and calls the completion
// with false; on any failure it posts nothing, logs why and calls the completion with true.
// The workers (performIconset, ...) run on the calling thread and return whether every file
// was written.

#include "Image.h"
#include "QVIconPrototype.h"
#include "QVIconSlot.h"
#include "QVMacIconsDelegate.h"
#include "QVMacMaskCodes.h"
#include "QVRendererInterface.h"

#include <QSizeF>
#include <QUrl>

#include <array>
#include <memory>

class QVMacIconsInterface : public QVRendererInterface {
public:
    // Slots in start order.
    enum Slot {
        Slot1024,
        Slot256Retina,
        Slot128Retina,
        Slot32Retina,
        Slot16Retina,
        Slot512,
        Slot256,
        Slot128,
        Slot32,
        Slot16,
        SlotCount
    };
    static constexpr std::array<QVIconSlot, SlotCount> kSlots{{
        {"1024", 1024, 1024, 0x1},
        {"256Retina", 512, 512, 0x2},
        {"128Retina", 256, 256, 0x4},
        {"32Retina", 64, 64, 0x8},
        {"16Retina", 32, 32, 0x10},
        {"512", 512, 1024, 0x20},
        {"256", 256, 512, 0x40},
        {"128", 128, 256, 0x80},
        {"32", 32, 64, 0x100},
        {"16", 16, 32, 0x200},
    }};
    // Of the 1024 slot, the 1x preview is 512 pixels; every other slot's 1x preview is its size.
    static constexpr int k1024PreviewSize = 512;
    static constexpr quint32 kAllSlotsStatus = 0x3FF;

    enum class ImageSetFormat { JPEG, PNG, TIFF };

    virtual void setDelegate(QVMacIconsDelegate *delegate) = 0;
    virtual QVMacIconsDelegate *delegate() const = 0;
    virtual void setMainImage(const platform::Image &image) = 0;
    virtual platform::Image mainImage() const = 0;

    // The start operation: status 0, a new queue, the source image normalised (sRGB, at most
    // 1024 pixels on its longer side), new prototypes, then every slot rendered in start order.
    virtual void prepareMacIcons() = 0;

    // Renders one slot again from `image` (a drop on its well) and delivers it.
    virtual void prepareMacIcon(Slot slot, const platform::Image &image) = 0;
    void prepareMacIcon_1024(const platform::Image &image) { prepareMacIcon(Slot1024, image); }
    void prepareMacIcon_256Retina(const platform::Image &image) { prepareMacIcon(Slot256Retina, image); }
    void prepareMacIcon_128Retina(const platform::Image &image) { prepareMacIcon(Slot128Retina, image); }
    void prepareMacIcon_32Retina(const platform::Image &image) { prepareMacIcon(Slot32Retina, image); }
    void prepareMacIcon_16Retina(const platform::Image &image) { prepareMacIcon(Slot16Retina, image); }
    void prepareMacIcon_512(const platform::Image &image) { prepareMacIcon(Slot512, image); }
    void prepareMacIcon_256(const platform::Image &image) { prepareMacIcon(Slot256, image); }
    void prepareMacIcon_128(const platform::Image &image) { prepareMacIcon(Slot128, image); }
    void prepareMacIcon_32(const platform::Image &image) { prepareMacIcon(Slot32, image); }
    void prepareMacIcon_16(const platform::Image &image) { prepareMacIcon(Slot16, image); }

    // The mask code: 0 none, 1 to 1000 a corner mask (folder named by the code), above 1000 the
    // shape mask numbered code - 1000 (the codes with masks: QVMacMaskCodes.h). Code 0 re-delivers at once and calls
    // maskGenerateDidComplete before returning; any other code masks every slot on the queue,
    // then re-delivers and completes on the main thread.
    virtual void prepareIconWithRadius(int code) = 0;
    virtual int currentRadius() const = 0;

    // The three masked twins of one slot for the current code, on the calling thread.
    virtual void makeMaskForIcon(QVIconPrototype &prototype) = 0;

    // Re-delivers every slot's current preview synchronously; sets no status bits.
    virtual void reloadIcon() = 0;

    // The slot's record (image_<slot>_dict); null before the first start operation.
    virtual std::shared_ptr<QVIconPrototype> prototype(Slot slot) const = 0;

    // Export entry points (dialogs), in the panel's terms.
    virtual void makeIconset(ExportCompletion completion) = 0;
    virtual void makeAppIconset(ExportCompletion completion) = 0;
    virtual void makeICNS(ExportCompletion completion) = 0;
    virtual void makeFolderWithIcon(ExportCompletion completion) = 0;
    virtual void makeIconForFolder(ExportCompletion completion) = 0;
    virtual void makeImageFromIcon(ExportCompletion completion) = 0;

    // Kept for the panels' sake: they do nothing and never call their completion.
    virtual void silentMakeIconsetToURL(const QUrl &url, ExportCompletion completion) = 0;
    virtual void silentMakeICNSToURL(const QUrl &url, ExportCompletion completion) = 0;
    virtual void silentMakeAppIconsetToURL(const QUrl &url, ExportCompletion completion) = 0;

    // Inner functions with explicit destinations. An existing destination is replaced.
    // The icon-set folder itself ("Name.iconset").
    virtual void makeIconsetAt(const QString &iconsetPath, ExportCompletion completion) = 0;
    // The icns file itself ("Name.icns").
    virtual void makeICNSAt(const QString &icnsPath, ExportCompletion completion) = 0;
    // "AppIcon.appiconset" inside `folder`.
    virtual void makeAppIconsetIn(const QString &folder, ExportCompletion completion) = 0;
    // The image-set folder itself, holding the ten files of `format`.
    virtual void makeImageFromIconAt(const QString &folder, ImageSetFormat format,
                                     ExportCompletion completion) = 0;
    // A new folder bearing the icon (file managers that read folder icons show it).
    virtual void makeFolderWithIconAt(const QString &folder, ExportCompletion completion) = 0;
    // The icon set on an existing folder.
    virtual void makeIconForFolderAt(const QString &folder, ExportCompletion completion) = 0;

    // Workers, on the calling thread; true when every file was written.
    // The ten icon-set PNG files into `folder` (created when missing).
    virtual bool performIconset(const QString &folder) = 0;
    // Runs iconutil on the icon-set folder and puts the icns file at targetPath.
    virtual bool convertIconsetToICNSFromPath(const QString &iconsetPath, const QString &targetPath) = 0;
    // The ten image-set files ("icon_16X16.png", "icon_16X16@2x.png", ...) into `folder`.
    virtual bool prepareJPG(const QString &folder) = 0;
    virtual bool preparePNG(const QString &folder) = 0;
    virtual bool prepareTIFF(const QString &folder) = 0;
    virtual bool saveJPEGImageFromPrototype(const QVIconPrototype &prototype, const QString &folder,
                                            bool isRetina) = 0;
    virtual bool savePNGImageFromPrototype(const QVIconPrototype &prototype, const QString &folder,
                                           bool isRetina) = 0;
    virtual bool saveTIFFImageFromPrototype(const QVIconPrototype &prototype, const QString &folder,
                                            bool isRetina) = 0;
    // One PNG file folder/name of the image's own pixels (`size` is not used).
    virtual bool createImageWithImageDestination(const QString &folder, const QString &name,
                                                 const platform::Image &image, const QSizeF &size) = 0;
};
