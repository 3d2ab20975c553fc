#pragma once
// QVIconPrototype: one size slot's rendered images. The render queue writes them while the main
// thread reads them for deliveries and exports, so every image sits behind the prototype's own
// lock: a reader always gets a whole old or a whole new image, never a torn one. Images are
// implicitly shared values, so a read is a cheap copy and holding it keeps it alive however the
// prototype changes afterwards.
//
// The record crosses the plug-in boundary (the application reads it), so it is defined wholly in
// this header: each side compiles the same inline code for the same layout.
//
// Threading: every member may be called from any thread at any time.
// Ownership: shared (std::shared_ptr) between the renderer and the render steps queued for it.

#include "Image.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>

class QVIconPrototype {
public:
    // The export image: the one the export workers write.
    platform::Image toolImageSize() const { return get(m_tool); }
    void setToolImageSize(const platform::Image &image) { set(m_tool, image); }

    // The 1x and 2x preview images.
    platform::Image interfaceImageSize() const { return get(m_interface); }
    void setInterfaceImageSize(const platform::Image &image) { set(m_interface, image); }
    platform::Image hiresInterfaceImageSize() const { return get(m_hiresInterface); }
    void setHiresInterfaceImageSize(const platform::Image &image) { set(m_hiresInterface, image); }

    // The masked twins of the three images above (macOS corner and shape masks, the watchOS
    // round preview mask). Null until a mask pass has made them.
    platform::Image toolMacImageSizeWithRound() const { return get(m_toolRound); }
    void setToolMacImageSizeWithRound(const platform::Image &image) { set(m_toolRound, image); }
    platform::Image interfaceMacImageSizeWithRound() const { return get(m_interfaceRound); }
    void setInterfaceMacImageSizeWithRound(const platform::Image &image) { set(m_interfaceRound, image); }
    platform::Image hiresInterfaceMacImageSizeWithRound() const { return get(m_hiresInterfaceRound); }
    void setHiresInterfaceMacImageSizeWithRound(const platform::Image &image) { set(m_hiresInterfaceRound, image); }

private:
    platform::Image get(const platform::Image &field) const
    {
        QMutexLocker locker(&m_lock);
        return field;
    }

    void set(platform::Image &field, const platform::Image &image)
    {
        // The old image is released outside the lock: its last reference may free megabytes.
        platform::Image old;
        {
            QMutexLocker locker(&m_lock);
            old = std::exchange(field, image);
        }
    }

    mutable QMutex m_lock;
    platform::Image m_tool;
    platform::Image m_interface;
    platform::Image m_hiresInterface;
    platform::Image m_toolRound;
    platform::Image m_interfaceRound;
    platform::Image m_hiresInterfaceRound;
};
