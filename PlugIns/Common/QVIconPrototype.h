#pragma once
// QVIconPrototype: one size slot's rendered images. The render queue writes them while the main
// thread reads them for deliveries and exports, so every image sits behind the prototype's own
// lock: a reader always gets a whole old or a whole new image, never a torn one. Images are
// implicitly shared values, so a read is a cheap copy and holding it keeps it alive however the
// prototype changes afterwards.
//
// Threading: every member may be called from any thread at any time.
// Ownership: shared (std::shared_ptr) between the renderer and the render steps queued for it.

#include "Image.h"

#include <QMutex>

#include <utility>

class QVIconPrototype {
public:
    // The export image: the one the export workers write.
    platform::Image toolImageSize() const;
    void setToolImageSize(const platform::Image &image);

    // The 1x and 2x preview images.
    platform::Image interfaceImageSize() const;
    void setInterfaceImageSize(const platform::Image &image);
    platform::Image hiresInterfaceImageSize() const;
    void setHiresInterfaceImageSize(const platform::Image &image);

    // The masked twins of the three images above (macOS corner and shape masks, the watchOS
    // round preview mask). Null until a mask pass has made them.
    platform::Image toolMacImageSizeWithRound() const;
    void setToolMacImageSizeWithRound(const platform::Image &image);
    platform::Image interfaceMacImageSizeWithRound() const;
    void setInterfaceMacImageSizeWithRound(const platform::Image &image);
    platform::Image hiresInterfaceMacImageSizeWithRound() const;
    void setHiresInterfaceMacImageSizeWithRound(const platform::Image &image);

private:
    platform::Image get(const platform::Image &field) const;
    void set(platform::Image &field, const platform::Image &image);

    mutable QMutex m_lock;
    platform::Image m_tool;
    platform::Image m_interface;
    platform::Image m_hiresInterface;
    platform::Image m_toolRound;
    platform::Image m_interfaceRound;
    platform::Image m_hiresInterfaceRound;
};
