#pragma once
// QVWebIconsInterface: the web renderer (principal class QVWebIcons of QVWebRenderer) as the
// application drives it. See QVRendererInterface for threading, call order and ownership;
// exports follow the rules of QVMacIconsInterface. Transparency is kept; there are no masks
// and no re-delivery.

#include "Image.h"
#include "QVIconPrototype.h"
#include "QVIconSlot.h"
#include "QVRendererInterface.h"
#include "QVWebIconsDelegate.h"

#include <array>
#include <memory>

class QVWebIconsInterface : public QVRendererInterface {
public:
    // Slots in start order.
    enum Slot {
        Slot114, Slot57, Slot120, Slot144, Slot72, Slot152, Slot76, Slot128,
        Slot48, Slot32, Slot16, Slot180, Slot24, Slot256, Slot167, SlotCount
    };
    static constexpr std::array<QVIconSlot, SlotCount> kSlots{{
        {"114", 114, 228, 0x1},
        {"57", 57, 114, 0x2},
        {"120", 120, 240, 0x4},
        {"144", 144, 288, 0x8},
        {"72", 72, 144, 0x10},
        {"152", 152, 304, 0x20},
        {"76", 76, 152, 0x40},
        {"128", 128, 256, 0x400},
        {"48", 48, 96, 0x80},
        {"32", 32, 64, 0x100},
        {"16", 16, 32, 0x200},
        {"180", 180, 360, 0x800},
        {"24", 24, 48, 0},
        {"256", 256, 512, 0},
        {"167", 167, 334, 0x1000},
    }};
    static constexpr quint32 kAllSlotsStatus = 0x1FFF;

    enum class Export { WebClips, Favicon };

    virtual void setDelegate(QVWebIconsDelegate *delegate) = 0;
    virtual QVWebIconsDelegate *delegate() const = 0;
    virtual void setMainImage(const platform::Image &image) = 0;
    virtual platform::Image mainImage() const = 0;

    virtual void prepareWebIcons() = 0;
    virtual void prepareWebIcon(Slot slot, const platform::Image &image) = 0;
    void prepareWebIcon_114(const platform::Image &i) { prepareWebIcon(Slot114, i); }
    void prepareWebIcon_57(const platform::Image &i) { prepareWebIcon(Slot57, i); }
    void prepareWebIcon_120(const platform::Image &i) { prepareWebIcon(Slot120, i); }
    void prepareWebIcon_144(const platform::Image &i) { prepareWebIcon(Slot144, i); }
    void prepareWebIcon_72(const platform::Image &i) { prepareWebIcon(Slot72, i); }
    void prepareWebIcon_152(const platform::Image &i) { prepareWebIcon(Slot152, i); }
    void prepareWebIcon_76(const platform::Image &i) { prepareWebIcon(Slot76, i); }
    void prepareWebIcon_128(const platform::Image &i) { prepareWebIcon(Slot128, i); }
    void prepareWebIcon_48(const platform::Image &i) { prepareWebIcon(Slot48, i); }
    void prepareWebIcon_32(const platform::Image &i) { prepareWebIcon(Slot32, i); }
    void prepareWebIcon_16(const platform::Image &i) { prepareWebIcon(Slot16, i); }
    void prepareWebIcon_180(const platform::Image &i) { prepareWebIcon(Slot180, i); }
    void prepareWebIcon_24(const platform::Image &i) { prepareWebIcon(Slot24, i); }
    void prepareWebIcon_256(const platform::Image &i) { prepareWebIcon(Slot256, i); }
    void prepareWebIcon_167(const platform::Image &i) { prepareWebIcon(Slot167, i); }

    virtual std::shared_ptr<QVIconPrototype> prototype(Slot slot) const = 0;

    // Export entry points (dialogs).
    virtual void makeWebIcons(ExportCompletion completion) = 0;
    virtual void makeFavicon(ExportCompletion completion) = 0;

    // The inner function behind both entry points: `destination` is the folder to create.
    virtual void exportAt(Export kind, const QString &destination, ExportCompletion completion) = 0;

    // Worker: the prototype's export image as one PNG file at exactly `filePath`.
    virtual bool prepareWebClipFrom(const QVIconPrototype &prototype, const QString &filePath) = 0;
};
