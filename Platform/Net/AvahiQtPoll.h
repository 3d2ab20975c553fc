#pragma once
// platform::AvahiQtPoll runs Avahi's client library on the Qt event loop: it implements the
// AvahiPoll vtable (the main-loop interface libavahi-client asks for) with QSocketNotifier for
// file-descriptor watches and single-shot QTimer for timeouts, so every avahi callback
// (client state, browse and resolve results) arrives on the thread that owns the poll.
//
// Threading: everything happens on the thread that creates the object (the main thread), and
// the vtable may only be used from there; it needs that thread's event loop running.
//
// The header names no Avahi type but the AvahiPoll it hands out (declared here, defined by
// <avahi-common/watch.h>), so a user of this library includes Avahi's headers only where it
// calls Avahi itself.
//
// Lifetime: create the poll first, pass poll() to avahi_client_new(), and free every avahi
// client (avahi_client_free) before destroying the poll. Watches and timeouts avahi still holds
// when the poll goes are released with a warning.
//
// Avahi may free a watch or timeout from inside any callback, its own included: the Qt objects
// behind it are disabled at once and deleted later, so nothing runs for a freed watch or
// timeout and nothing is used after it is freed.
//
// Events: a watch reports what poll(2) reports for its descriptor, limited to the events it
// asked for plus AVAHI_WATCH_ERR and AVAHI_WATCH_HUP, which poll(2) always reports. Qt wakes
// only for readable or writable descriptors (an error or hang-up makes a descriptor both), so a
// watch that asks for neither AVAHI_WATCH_IN nor AVAHI_WATCH_OUT stays silent. Timeouts take
// avahi's absolute times (gettimeofday) and fire once, no earlier than asked.

#include "PlatformNetExport.h"

#include <memory>

// Avahi's main-loop vtable (a typedef of this struct in <avahi-common/watch.h>).
struct AvahiPoll;

namespace platform {

class AvahiQtPollPrivate;

class PLATFORMNET_EXPORT AvahiQtPoll {
public:
    AvahiQtPoll();
    ~AvahiQtPoll();
    AvahiQtPoll(const AvahiQtPoll &) = delete;
    AvahiQtPoll &operator=(const AvahiQtPoll &) = delete;

    // The vtable to hand to avahi; valid as long as this object lives.
    const AvahiPoll *poll() const;

private:
    std::unique_ptr<AvahiQtPollPrivate> d;
};

} // namespace platform
