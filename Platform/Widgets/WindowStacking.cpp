/*
 * Asks the X server which windows lie above a widget's top-level window. windowsInFrontOf() takes
 * the root window from the widget's own geometry, reads the stacking list there, and then queries
 * each window from its own upwards. All those requests go out before the first answer is read, and
 * the answers are read in the order they were sent. A failure before that stage gives no list at
 * all, while a window that vanishes later only loses its entry.
 */
#include "WindowStacking.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

namespace {

// xcb allocates replies with malloc, so they must go back through std::free; the default deleter
// of unique_ptr would use delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The answer to one request, or null. An error (a window that went away meanwhile) is taken
// here, so that it never reaches the event queue as an X error.
template <typename T, typename Cookie>
Reply<T> answer(T *(*read)(xcb_connection_t *, Cookie, xcb_generic_error_t **),
                xcb_connection_t *connection, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    Reply<T> reply(read(connection, cookie, &error));
    if (!error)
        return reply;
    std::free(error);
    return nullptr;
}

// The enumerators index both kAtomNames and the array of atoms, so a new one needs its name at the
// same position there, and AtomCount must stay last.
enum AtomIndex {
    ClientListStacking, WindowType, TypeDock, TypeDesktop, FrameExtents, State, StateHidden,
    AtomCount
};
constexpr std::array<const char *, AtomCount> kAtomNames{
    "_NET_CLIENT_LIST_STACKING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_FRAME_EXTENTS", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"};

// The atoms, asked for once per connection (they keep their numbers while the server runs).
const std::array<xcb_atom_t, AtomCount> &internAtoms(xcb_connection_t *connection)
{
    static xcb_connection_t *known = nullptr;
    static std::array<xcb_atom_t, AtomCount> atoms{};
    if (known == connection)
        return atoms;
    // Sending every request before reading a reply makes the names cost about one round trip
    // together instead of one each.
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, uint16_t(std::strlen(kAtomNames[i])),
                                     kAtomNames[i]);
    bool all = true;
    for (int i = 0; i < AtomCount; ++i) {
        const auto reply = answer(xcb_intern_atom_reply, connection, cookies[i]);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        all = all && reply;
    }
    // The connection is remembered only when every reply arrived. After a failure the atoms are
    // asked for again at the next call, and the caller meanwhile finds XCB_ATOM_NONE among them
    // and gives up.
    if (all)
        known = connection;
    return atoms;
}

// The 32-bit items of a property reply.
template <typename T> std::vector<T> items(const xcb_get_property_reply_t *reply)
{
    // A property the window does not have comes back with format 0, so it yields an empty vector
    // just like a missing reply.
    if (!reply || reply->format != 32)
        return {};
    const auto *data = static_cast<const T *>(xcb_get_property_value(reply));
    // The length is in bytes and each item takes four.
    const int count = xcb_get_property_value_length(reply) / 4;
    return std::vector<T>(data, data + std::max(count, 0));
}

bool contains(const std::vector<xcb_atom_t> &atoms, xcb_atom_t atom)
{
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// The pending cookies of one window, kept with its id because the replies are matched to it only
// in the second loop.
struct Requests {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t type, extents, state;
};

} // namespace

quint64 windowNumber(const QWidget *widget)
{
    // internalWinId() reports the id without creating a native window, which winId() would do; a
    // widget not yet realised therefore gives 0.
    const QWidget *top = widget ? widget->window() : nullptr;
    return top ? quint64(top->internalWinId()) : 0;
}

std::optional<QList<StackedWindow>> windowsInFrontOf(const QWidget *widget)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const quint64 own = windowNumber(widget);
    if (!x11 || !x11->connection() || own == 0)
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    const auto ownWindow = xcb_window_t(own);

    const auto ownGeometry =
        answer(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, ownWindow));
    if (!ownGeometry)
        return std::nullopt;
    const xcb_window_t root = ownGeometry->root;
    const auto &atoms = internAtoms(connection);
    if (std::find(atoms.begin(), atoms.end(), xcb_atom_t(XCB_ATOM_NONE)) != atoms.end())
        return std::nullopt;

    const auto stackingReply =
        answer(xcb_get_property_reply, connection,
               xcb_get_property(connection, 0, root, atoms[ClientListStacking], XCB_ATOM_WINDOW,
                                0, 16384));
    // Bottom to top.
    const std::vector<xcb_window_t> stacking = items<xcb_window_t>(stackingReply.get());
    // The search fixes the start of the walk: with the list running bottom to top, everything from
    // here to the end is the window itself and those above it.
    const auto ownAt = std::find(stacking.begin(), stacking.end(), ownWindow);
    if (ownAt == stacking.end())
        return std::nullopt;

    std::vector<Requests> requests;
    // xcb_get_geometry gives a position relative to the parent, which is often the window
    // manager's frame, so the origin on the desktop comes from translating the window's (0, 0) to
    // the root.
    for (auto it = ownAt; it != stacking.end(); ++it) {
        const xcb_window_t w = *it;
        requests.push_back(
            {w, xcb_get_window_attributes(connection, w), xcb_get_geometry(connection, w),
             xcb_translate_coordinates(connection, w, root, 0, 0),
             xcb_get_property(connection, 0, w, atoms[WindowType], XCB_ATOM_ATOM, 0, 32),
             xcb_get_property(connection, 0, w, atoms[FrameExtents], XCB_ATOM_CARDINAL, 0, 4),
             xcb_get_property(connection, 0, w, atoms[State], XCB_ATOM_ATOM, 0, 64)});
    }

    QList<StackedWindow> list;
    for (const Requests &r : requests) {
        // Every answer is read, also for a window that is left out, so that none stays queued.
        const auto attributes = answer(xcb_get_window_attributes_reply, connection, r.attributes);
        const auto geometry = answer(xcb_get_geometry_reply, connection, r.geometry);
        const auto origin = answer(xcb_translate_coordinates_reply, connection, r.origin);
        const auto type = answer(xcb_get_property_reply, connection, r.type);
        const auto extents = answer(xcb_get_property_reply, connection, r.extents);
        const auto state = answer(xcb_get_property_reply, connection, r.state);
        const bool self = r.window == ownWindow;
        // A window that went away in the meantime has no answers.
        if (!attributes || !geometry || !origin)
            continue;
        // VIEWABLE requires the window and all its ancestors to be mapped; the hidden state is
        // checked as well because a window manager may mark a window hidden without unmapping it.
        const bool shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && !contains(items<xcb_atom_t>(state.get()), atoms[StateHidden]);
        // The widget's own window stays in even when not shown, since the list is to end with it.
        if (!shown && !self)
            continue;
        QRect bounds(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        // The extents come as left, right, top, bottom. A client area at (100, 130) of 800x600
        // with extents 1, 1, 30, 1 becomes a frame at (99, 100) of 802x631. Without four values
        // the bounds stay those of the client area.
        const std::vector<uint32_t> frame = items<uint32_t>(extents.get());
        if (frame.size() == 4)
            bounds.adjust(-int(frame[0]), -int(frame[2]), int(frame[1]), int(frame[3]));
        const std::vector<xcb_atom_t> types = items<xcb_atom_t>(type.get());
        StackedWindow entry;
        entry.number = r.window;
        entry.bounds = bounds;
        entry.desktopOwn = contains(types, atoms[TypeDock]) || contains(types, atoms[TypeDesktop]);
        list.prepend(entry); // front first
    }
    return list;
}

} // namespace platform
