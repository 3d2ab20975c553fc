#pragma once
// QVWatchIconDelegate: how the watchOS renderer hands its slots to the panel. Declared for the
// application's side; the watchOS panel implements it.
//
// All nine callbacks are required; image_80_GC serves the one slot that three operations share,
// so it may arrive up to three times per run. Callbacks arrive on the main thread.

#include "Image.h"

class QVWatchIconDelegate {
public:
    // The callbacks, the slot callbacks first and in the renderer's slot order (the renderer's
    // delivery finds a slot's callback by that order).
    enum class Method {
        image_48_Notification_38GC,
        image_80_GC,
        image_172_ShortLook_38GC,
        image_56_Notification_42GC,
        image_88_LongLook_42GC,
        image_196_ShortLook_42GC,
        image_480_AdvancedGC,
        image_58_CompanionSettingsGC,
        image_87_CompanionSettingsGC,
    };

    virtual ~QVWatchIconDelegate() = default;

    virtual bool respondsTo(Method) const { return true; }

    virtual void image_48_Notification_38GC(const platform::Image &image) = 0;
    virtual void image_80_GC(const platform::Image &image) = 0;
    virtual void image_172_ShortLook_38GC(const platform::Image &image) = 0;
    virtual void image_56_Notification_42GC(const platform::Image &image) = 0;
    virtual void image_88_LongLook_42GC(const platform::Image &image) = 0;
    virtual void image_196_ShortLook_42GC(const platform::Image &image) = 0;
    virtual void image_480_AdvancedGC(const platform::Image &image) = 0;
    virtual void image_58_CompanionSettingsGC(const platform::Image &image) = 0;
    virtual void image_87_CompanionSettingsGC(const platform::Image &image) = 0;
};
