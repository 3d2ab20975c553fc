#pragma once
// QVWatchIconInterface: the watchOS renderer (principal class QVWatchIcon of QVWatchRenderer)
// as the application drives it. See QVRendererInterface for threading, call order and
// ownership; exports follow the rules of QVMacIconsInterface.
//
// Nine slots, eleven per-slot operations: the three 80 operations render the one shared 80
// slot and each delivers it through image_80_GC with its own status bit. Every slot is rendered
// onto opaque white; while the preview mode is on, deliveries carry the round-masked twins.

#include "Image.h"
#include "QVIconPrototype.h"
#include "QVIconSlot.h"
#include "QVRendererInterface.h"
#include "QVWatchIconDelegate.h"

#include <QSizeF>

#include <array>
#include <memory>

class QVWatchIconInterface : public QVRendererInterface {
public:
    // Slots (prototypes), in delivery order of reloadIcon.
    enum Slot {
        Slot48_Notification_38,
        Slot80,
        Slot172_ShortLook_38,
        Slot56_Notification_42,
        Slot88_LongLook_42,
        Slot196_ShortLook_42,
        Slot480_Advanced,
        Slot58_CompanionSettings,
        Slot87_CompanionSettings,
        SlotCount
    };
    // Per-slot operations in start order.
    enum Operation {
        Op48_Notification_38,
        Op80_HomeScreen_38,
        Op80_LongLook_38,
        Op172_ShortLook_38,
        Op56_Notification_42,
        Op80_HomeScreen_42,
        Op88_LongLook_42,
        Op196_ShortLook_42,
        Op480_Advanced,
        Op58_CompanionSettings,
        Op87_CompanionSettings,
        OperationCount
    };
    struct OperationEntry {
        QVIconSlot slot; // name is the operation's
        Slot prototype;
    };
    static constexpr std::array<OperationEntry, OperationCount> kOperations{{
        {{"48_Notification_38", 48, 96, 0x1}, Slot48_Notification_38},
        {{"80_HomeScreen_38", 80, 160, 0x2}, Slot80},
        {{"80_LongLook_38", 80, 160, 0x4}, Slot80},
        {{"172_ShortLook_38", 172, 344, 0x8}, Slot172_ShortLook_38},
        {{"56_Notification_42", 55, 110, 0x10}, Slot56_Notification_42}, // rendered at 55
        {{"80_HomeScreen_42", 80, 160, 0x20}, Slot80},
        {{"88_LongLook_42", 88, 176, 0x40}, Slot88_LongLook_42},
        {{"196_ShortLook_42", 196, 392, 0x80}, Slot196_ShortLook_42},
        {{"480_Advanced", 480, 960, 0x100}, Slot480_Advanced},
        {{"58_CompanionSettings", 58, 116, 0x200}, Slot58_CompanionSettings},
        {{"87_CompanionSettings", 87, 174, 0x400}, Slot87_CompanionSettings},
    }};
    static constexpr quint32 kAllSlotsStatus = 0x7FF;

    enum class Export { WatchIcons, WatchIconset };

    virtual void setWatchIconDelegate(QVWatchIconDelegate *delegate) = 0;
    virtual QVWatchIconDelegate *watchIconDelegate() const = 0;
    virtual void setMainWatchImage(const platform::Image &image) = 0;
    virtual platform::Image mainWatchImage() const = 0;
    virtual void setPreviewModeState(bool on) = 0;
    virtual bool previewModeState() const = 0;

    virtual void prepareWatchIcons() = 0;
    virtual void prepareWatchIcon(Operation operation, const platform::Image &image) = 0;
    void prepareWatchIcon_48_Notification_38(const platform::Image &i) { prepareWatchIcon(Op48_Notification_38, i); }
    void prepareWatchIcon_80_HomeScreen_38(const platform::Image &i) { prepareWatchIcon(Op80_HomeScreen_38, i); }
    void prepareWatchIcon_80_LongLook_38(const platform::Image &i) { prepareWatchIcon(Op80_LongLook_38, i); }
    void prepareWatchIcon_172_ShortLook_38(const platform::Image &i) { prepareWatchIcon(Op172_ShortLook_38, i); }
    void prepareWatchIcon_56_Notification_42(const platform::Image &i) { prepareWatchIcon(Op56_Notification_42, i); }
    void prepareWatchIcon_80_HomeScreen_42(const platform::Image &i) { prepareWatchIcon(Op80_HomeScreen_42, i); }
    void prepareWatchIcon_88_LongLook_42(const platform::Image &i) { prepareWatchIcon(Op88_LongLook_42, i); }
    void prepareWatchIcon_196_ShortLook_42(const platform::Image &i) { prepareWatchIcon(Op196_ShortLook_42, i); }
    void prepareWatchIcon_480_Advanced(const platform::Image &i) { prepareWatchIcon(Op480_Advanced, i); }
    void prepareWatchIcon_58_CompanionSettings(const platform::Image &i) { prepareWatchIcon(Op58_CompanionSettings, i); }
    void prepareWatchIcon_87_CompanionSettings(const platform::Image &i) { prepareWatchIcon(Op87_CompanionSettings, i); }

    // Switches the round preview mask and re-delivers every slot before returning. Switching it
    // on masks all nine slots first, on the calling thread, each slot atomically with respect to
    // a render of it that the queue may be storing at the same time.
    virtual void prepareIconWithEffect(bool on) = 0;
    // The three masked twins of `prototype` from its current plain images; calling thread.
    virtual void makeMaskForIcon(QVIconPrototype &prototype) = 0;
    // The round preview mask for an image of `size` pixels (by its width), or a null image when
    // the plug-in has none of that size. Any thread. (Not pure, so stand-ins for the renderer
    // need not answer it.)
    virtual platform::Image loadMaskForSize(const QSizeF &) const { return {}; }
    virtual void reloadIcon() = 0;

    virtual std::shared_ptr<QVIconPrototype> prototype(Slot slot) const = 0;

    // Export entry points (dialogs).
    virtual void makeIconWatch(ExportCompletion completion) = 0;
    virtual void makeIconsetWatch(ExportCompletion completion) = 0;

    // The inner function behind both entry points: `destination` is the folder to create (for
    // WatchIconset the ".appiconset" folder itself). An existing folder there is replaced, only
    // once the new one is complete. Exports always write the plain images, never the preview
    // mask.
    virtual void exportAt(Export kind, const QString &destination, ExportCompletion completion) = 0;

    // Workers, on the calling thread; true when every file was written.
    virtual bool performIconForWatch(const QString &folder) = 0;
    virtual bool performAppIconForWatch(const QString &folder) = 0;
    virtual bool createImageWithImageDestination(const QString &folder, const QString &name,
                                                 const platform::Image &image, const QSizeF &size) = 0;
};
