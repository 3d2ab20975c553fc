#pragma once
// QVMobileIconInterface: the iOS renderer (principal class QVMobileIcon of QVMobileRenderer) as
// the application drives it. See QVRendererInterface for threading, call order and ownership;
// exports follow the rules of QVMacIconsInterface (entry points ask for a destination, inner
// functions take it, workers report whether every file was written).
//
// Every slot is rendered onto opaque white. The iPhone and iPad files written depend on the
// export type bits of the accessory view (1 app icons, 2 store icon, 4 additional icons) and on
// mobileExportType.

#include "Image.h"
#include "QVIconPrototype.h"
#include "QVIconSlot.h"
#include "QVMobileUniversalIconDelegate.h"
#include "QVRendererInterface.h"

#include <QSizeF>
#include <QString>

#include <array>
#include <memory>

class QWidget;

class QVMobileIconInterface : public QVRendererInterface {
public:
    // Slots in start order.
    enum Slot {
        Slot1024,
        Slot120iOS7,
        Slot58iOS7,
        Slot80iOS7,
        Slot152iOS7,
        Slot76iOS7,
        Slot40iOS7,
        Slot29iOS7,
        Slot180iOS8,
        Slot120iOS8,
        Slot87iOS8,
        Slot167iOS9,
        SlotCount
    };
    static constexpr std::array<QVIconSlot, SlotCount> kSlots{{
        {"1024", 1024, 1024, 0x1},
        {"120iOS7", 120, 240, 0x8},
        {"58iOS7", 58, 116, 0x2},
        {"80iOS7", 80, 160, 0x4},
        {"152iOS7", 152, 304, 0x80},
        {"76iOS7", 76, 152, 0x100},
        {"40iOS7", 40, 80, 0x200},
        {"29iOS7", 29, 58, 0x400},
        {"180iOS8", 180, 360, 0x10},
        {"120iOS8", 120, 240, 0x20},
        {"87iOS8", 87, 174, 0x40},
        {"167iOS9", 167, 334, 0x400}, // the same bit as 29iOS7
    }};
    static constexpr int k1024PreviewSize = 512;
    static constexpr quint32 kAllSlotsStatus = 0x7FF;

    // Accessory export type bits.
    enum ExportTypeBit : quint32 { ExportAppIcons = 1, ExportStoreIcon = 2, ExportAdditionalIcons = 4 };

    enum class Export { iPhoneIcons, iPhoneIconset, iPadIcons, iPadIconset, UniversalIcons, UniversalIconset };

    virtual void setUniversalDelegate(QVMobileUniversalIconDelegate *delegate) = 0;
    virtual QVMobileUniversalIconDelegate *universalDelegate() const = 0;
    virtual void setMainImage(const platform::Image &image) = 0;
    virtual platform::Image mainImage() const = 0;
    // The device type the renderer was created with ("Universal" from the panel).
    virtual QString currentDeviceType() const = 0;

    virtual void prepareIcons() = 0;
    virtual void prepareMobileIcon(Slot slot, const platform::Image &image) = 0;
    void prepareMobileIcon_1024(const platform::Image &image) { prepareMobileIcon(Slot1024, image); }
    void prepareMobileIcon_120iOS7(const platform::Image &image) { prepareMobileIcon(Slot120iOS7, image); }
    void prepareMobileIcon_58iOS7(const platform::Image &image) { prepareMobileIcon(Slot58iOS7, image); }
    void prepareMobileIcon_80iOS7(const platform::Image &image) { prepareMobileIcon(Slot80iOS7, image); }
    void prepareMobileIcon_152iOS7(const platform::Image &image) { prepareMobileIcon(Slot152iOS7, image); }
    void prepareMobileIcon_76iOS7(const platform::Image &image) { prepareMobileIcon(Slot76iOS7, image); }
    void prepareMobileIcon_40iOS7(const platform::Image &image) { prepareMobileIcon(Slot40iOS7, image); }
    void prepareMobileIcon_29iOS7(const platform::Image &image) { prepareMobileIcon(Slot29iOS7, image); }
    void prepareMobileIcon_180iOS8(const platform::Image &image) { prepareMobileIcon(Slot180iOS8, image); }
    void prepareMobileIcon_120iOS8(const platform::Image &image) { prepareMobileIcon(Slot120iOS8, image); }
    void prepareMobileIcon_87iOS8(const platform::Image &image) { prepareMobileIcon(Slot87iOS8, image); }
    void prepareMobileIcon_167iOS9(const platform::Image &image) { prepareMobileIcon(Slot167iOS9, image); }

    virtual void reloadIcon() = 0;
    // Does nothing (the iOS panel's effect setting has no render effect).
    virtual void prepareIconWithEffect(int effect) = 0;
    virtual int effectStatus() const = 0;
    // 1 after creation and after every start operation. Any other value makes the 1024 slot
    // deliver its masked twins and the iPhone export use its alternative store-icon names; this
    // renderer makes no masked twins itself, so a twin that was never made is simply not written.
    virtual void setCurrentEffectStatus(int status) = 0;

    virtual quint32 mobileExportType() const = 0;
    virtual void setMobileExportType(quint32 type) = 0;
    // The accessory view's check boxes as bits (7, all on, until changed). Kept by the renderer
    // as well, so exports without widgets (the host program) have them too.
    virtual quint32 exportType() const = 0;
    virtual void setExportType(quint32 bits) = 0;
    // The accessory view (the three check boxes and the "no file type chosen" label), made on
    // first use and kept; the export dialogs show it. Owned by the renderer (so a renderer that
    // made it goes before the application object); null without a widget application.
    virtual QWidget *accessoryVC() = 0;

    virtual std::shared_ptr<QVIconPrototype> prototype(Slot slot) const = 0;

    // Export entry points (dialogs).
    virtual void makeiPhoneIcons(ExportCompletion completion) = 0;
    virtual void makeiPhoneIconset(ExportCompletion completion) = 0;
    virtual void makeiPadIcons(ExportCompletion completion) = 0;
    virtual void makeiPadIconset(ExportCompletion completion) = 0;
    virtual void makeUniversalIcons(ExportCompletion completion) = 0;
    virtual void makeUniversalIconset(ExportCompletion completion) = 0;

    // The inner function behind every entry point, with the check boxes and mobileExportType
    // read when it is called. `destination` is a folder, created when missing. The Icons kinds
    // write their files into it (files of the same names are replaced, other files stay); the
    // Iconset kinds write destination/AppIcon.appiconset (replaced as a whole) with its
    // Contents.json. Universal is the union of the iPhone and iPad files. With no file chosen
    // nothing is written and the completion gets true.
    virtual void exportAt(Export kind, const QString &destination, ExportCompletion completion) = 0;
    // Where exportAt(kind, destination) puts the exported item (what the notification reveals).
    static QString exportedPath(Export kind, const QString &destination)
    {
        const bool iconset = kind == Export::iPhoneIconset || kind == Export::iPadIconset
                             || kind == Export::UniversalIconset;
        return iconset ? destination + QStringLiteral("/AppIcon.appiconset") : destination;
    }

    // Workers, on the calling thread; true when every file was written.
    virtual bool performIconForiPhone_7(const QString &folder) = 0;
    virtual bool performIconForiPad_7(const QString &folder) = 0;
    // A PNG file without alpha of exactly `size` pixels, white where the image is transparent.
    virtual bool createImageWithImageDestination(const QString &folder, const QString &name,
                                                 const platform::Image &image, const QSizeF &size) = 0;
};
