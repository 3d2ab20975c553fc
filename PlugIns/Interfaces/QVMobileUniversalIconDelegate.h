#pragma once
// QVMobileUniversalIconDelegate: how the iOS renderer hands its slots to the panel. Declared for
// the application's side; the iOS panel implements it.
//
// Every member is optional: a delegate overrides the callbacks it wants and says so in
// respondsTo (which answers false for everything by default). The renderer sends only what
// respondsTo accepts. Callbacks arrive on the main thread.

#include "Image.h"

class QVMobileUniversalIconDelegate {
public:
    // The callbacks, the slot callbacks first and in the renderer's slot order (the renderer's
    // delivery finds a slot's callback by that order).
    enum class Method {
        image_1024GC,
        image_120iOS7GC,
        image_58iOS7GC,
        image_80iOS7GC,
        image_152iOS7GC,
        image_76iOS7GC,
        image_40iOS7GC,
        image_29iOS7GC,
        image_180iOS8GC,
        image_120iOS8GC,
        image_87iOS8GC,
        image_167iOS9GC,
        isExportAdditionalIcon,
    };

    virtual ~QVMobileUniversalIconDelegate() = default;

    virtual bool respondsTo(Method) const { return false; }

    virtual void image_1024GC(const platform::Image &) {}
    virtual void image_120iOS7GC(const platform::Image &) {}
    virtual void image_58iOS7GC(const platform::Image &) {}
    virtual void image_80iOS7GC(const platform::Image &) {}
    virtual void image_152iOS7GC(const platform::Image &) {}
    virtual void image_76iOS7GC(const platform::Image &) {}
    virtual void image_40iOS7GC(const platform::Image &) {}
    virtual void image_29iOS7GC(const platform::Image &) {}
    virtual void image_180iOS8GC(const platform::Image &) {}
    virtual void image_120iOS8GC(const platform::Image &) {}
    virtual void image_87iOS8GC(const platform::Image &) {}
    virtual void image_167iOS9GC(const platform::Image &) {}

    // Never asked by the renderer; kept so the protocol is complete.
    virtual bool isExportAdditionalIcon() { return false; }
};
