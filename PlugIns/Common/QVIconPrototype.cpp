/*
 * Guards six images with one mutex: each accessor names its field and leaves the locking to get or
 * set. The guarantee holds per call, so two getters in a row may return images from different
 * renders if a writer comes between them.
 */
#include "QVIconPrototype.h"

#include <QMutexLocker>

#include <utility>

platform::Image QVIconPrototype::get(const platform::Image &field) const
{
    // The returned copy is constructed before the locker is destroyed, so the field is read wholly
    // under the lock.
    QMutexLocker locker(&m_lock);
    return field;
}

void QVIconPrototype::set(platform::Image &field, const platform::Image &image)
{
    // The old image is released outside the lock: its last reference may free megabytes.
    platform::Image old;
    {
        QMutexLocker locker(&m_lock);
        old = std::exchange(field, image);
    }
}

platform::Image QVIconPrototype::toolImageSize() const { return get(m_tool); }
void QVIconPrototype::setToolImageSize(const platform::Image &image) { set(m_tool, image); }

platform::Image QVIconPrototype::interfaceImageSize() const { return get(m_interface); }
void QVIconPrototype::setInterfaceImageSize(const platform::Image &image) { set(m_interface, image); }

platform::Image QVIconPrototype::hiresInterfaceImageSize() const { return get(m_hiresInterface); }
void QVIconPrototype::setHiresInterfaceImageSize(const platform::Image &image)
{
    set(m_hiresInterface, image);
}

platform::Image QVIconPrototype::toolMacImageSizeWithRound() const { return get(m_toolRound); }
// Setting an unmasked image leaves its masked twin alone, so an earlier twin stays readable until
// this replaces it.
void QVIconPrototype::setToolMacImageSizeWithRound(const platform::Image &image)
{
    set(m_toolRound, image);
}

platform::Image QVIconPrototype::interfaceMacImageSizeWithRound() const
{
    return get(m_interfaceRound);
}
void QVIconPrototype::setInterfaceMacImageSizeWithRound(const platform::Image &image)
{
    set(m_interfaceRound, image);
}

platform::Image QVIconPrototype::hiresInterfaceMacImageSizeWithRound() const
{
    return get(m_hiresInterfaceRound);
}
void QVIconPrototype::setHiresInterfaceMacImageSizeWithRound(const platform::Image &image)
{
    set(m_hiresInterfaceRound, image);
}
