#pragma once
// QVSlotDelivery: the delivery rule of every renderer, over its callback table. The table lists
// the delegate's slot callbacks in slot order, so slot i's callback is the delegate's Method(i):
// each renderer's delegate declares its Method enumeration in the order of the renderer's slots.
//
// One delivery (deliver): when the delegate answers to the slot's callback, the preview is made
// (read off the slot's record at that moment) and sent; then the slot's status bit is set,
// whether or not the delegate answered. A re-delivery (send) sends without a status bit; call
// sends without asking, for a delegate that answers every callback or none.
//
// Threading: main thread, like the delegate it calls.

#include "Image.h"
#include "QVRenderCore.h"

#include <array>
#include <cstddef>
#include <utility>

template <class Delegate, std::size_t N>
class QVSlotDelivery {
public:
    using Callback = void (Delegate::*)(const platform::Image &);

    constexpr explicit QVSlotDelivery(std::array<Callback, N> callbacks) : m_callbacks(callbacks) {}

    // Whether `delegate` answers to slot's callback (false for no delegate).
    bool answers(const Delegate *delegate, std::size_t slot) const
    {
        return delegate && slot < N && delegate->respondsTo(typename Delegate::Method(slot));
    }

    // Sends slot's callback with preview() when the delegate answers to it; true when sent.
    template <class Preview>
    bool send(Delegate *delegate, std::size_t slot, Preview &&preview) const
    {
        if (!answers(delegate, slot))
            return false;
        (delegate->*m_callbacks[slot])(std::forward<Preview>(preview)());
        return true;
    }

    // Sends slot's callback without asking (a delegate that answers all of them or none).
    void call(Delegate *delegate, std::size_t slot, const platform::Image &image) const
    {
        (delegate->*m_callbacks[slot])(image);
    }

    // One delivery block: send, then `statusBit` into the core's status.
    template <class Preview>
    void deliver(QVRenderCore &core, Delegate *delegate, std::size_t slot, quint32 statusBit, Preview &&preview) const
    {
        send(delegate, slot, std::forward<Preview>(preview));
        core.setStatusBit(statusBit);
    }

private:
    std::array<Callback, N> m_callbacks;
};
