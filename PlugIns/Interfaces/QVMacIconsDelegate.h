#pragma once
// QVMacIconsDelegate: how the macOS renderer hands its slots to the panel. Declared for the
// application's side; the macOS panel implements it.
//
// Every callback arrives on the main thread. Each carries the slot's preview (2x on a display
// whose scale factor is exactly 2.0, else 1x), or its masked twin while a mask is chosen; the
// image may be null when the slot has nothing to show (a missing mask, say).
//
// All members are required. The renderer still asks respondsTo before each call, as the
// contract says, so a partial implementation (a test, the host program) can opt out.

#include "Image.h"

class QVMacIconsDelegate {
public:
    // The callbacks, the slot callbacks first and in the renderer's slot order (the renderer's
    // delivery finds a slot's callback by that order).
    enum class Method {
        image_1024GC,
        image_256RetinaGC,
        image_128RetinaGC,
        image_32RetinaGC,
        image_16RetinaGC,
        image_512GC,
        image_256GC,
        image_128GC,
        image_32GC,
        image_16GC,
        maskGenerateDidComplete,
    };

    virtual ~QVMacIconsDelegate() = default;

    virtual bool respondsTo(Method) const { return true; }

    virtual void image_1024GC(const platform::Image &image) = 0;
    virtual void image_256RetinaGC(const platform::Image &image) = 0;
    virtual void image_128RetinaGC(const platform::Image &image) = 0;
    virtual void image_32RetinaGC(const platform::Image &image) = 0;
    virtual void image_16RetinaGC(const platform::Image &image) = 0;
    virtual void image_512GC(const platform::Image &image) = 0;
    virtual void image_256GC(const platform::Image &image) = 0;
    virtual void image_128GC(const platform::Image &image) = 0;
    virtual void image_32GC(const platform::Image &image) = 0;
    virtual void image_16GC(const platform::Image &image) = 0;

    // After a mask pass has re-delivered all ten slots (synchronously for code 0).
    virtual void maskGenerateDidComplete() = 0;
};
