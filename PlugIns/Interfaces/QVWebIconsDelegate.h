#pragma once
// QVWebIconsDelegate: how the web renderer hands its slots to the panel. Declared for the
// application's side; the web panel implements it. All fifteen callbacks are required;
// they arrive on the main thread, once per render of the slot.

#include "Image.h"

class QVWebIconsDelegate {
public:
    // The callbacks, the slot callbacks first and in the renderer's slot order (the renderer's
    // delivery finds a slot's callback by that order).
    enum class Method {
        image_114GC,
        image_57GC,
        image_120GC,
        image_144GC,
        image_72GC,
        image_152GC,
        image_76GC,
        image_128GC,
        image_48GC,
        image_32GC,
        image_16GC,
        image_180GC,
        image_24GC,
        image_256GC,
        image_167GC,
    };

    virtual ~QVWebIconsDelegate() = default;

    virtual bool respondsTo(Method) const { return true; }

    virtual void image_114GC(const platform::Image &image) = 0;
    virtual void image_57GC(const platform::Image &image) = 0;
    virtual void image_120GC(const platform::Image &image) = 0;
    virtual void image_144GC(const platform::Image &image) = 0;
    virtual void image_72GC(const platform::Image &image) = 0;
    virtual void image_152GC(const platform::Image &image) = 0;
    virtual void image_76GC(const platform::Image &image) = 0;
    virtual void image_128GC(const platform::Image &image) = 0;
    virtual void image_48GC(const platform::Image &image) = 0;
    virtual void image_32GC(const platform::Image &image) = 0;
    virtual void image_16GC(const platform::Image &image) = 0;
    virtual void image_180GC(const platform::Image &image) = 0;
    virtual void image_24GC(const platform::Image &image) = 0;
    virtual void image_256GC(const platform::Image &image) = 0;
    virtual void image_167GC(const platform::Image &image) = 0;
};
