/*
 * Reads focus, stacking and geometry from the X server over Qt's own connection, and tells when
 * the desktop has come to rest. A query waits for its reply, copies what it needs and lets owned()
 * free the rest; a null reply becomes a fallback value. windowManagerDone() queues a request
 * behind the earlier ones and waits until the window manager answers it. settled() repeats that
 * together with Qt's event processing until two Scene snapshots in a row are equal. Keys and
 * clicks go through the xdotool program instead.
 */
#include "support/xdesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <cstring>

namespace testing_support::x {

namespace {

// Long enough for any machine, however busy, to answer; only a window manager that has stopped
// answering reaches it.
constexpr int kPatience = 120000;

// A snapshot that settled() compares. places[i] belongs to stacking[i], so a change of focus, of
// order, of a frame's geometry or of the number of windows makes two scenes unequal.
struct Scene {
    xcb_window_t keys = XCB_NONE;
    std::vector<xcb_window_t> stacking;
    std::vector<QRect> places;
    bool operator==(const Scene&) const = default;
};

QRect geometryOf(xcb_window_t window) {
    xcb_connection_t* c = connection();
    const auto g = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (g == nullptr)
        return {};
    // The server gives x and y relative to the parent and a size without the border: a width of
    // 100 with a border of 1 becomes 102. Only for a child of the root is the position one on the
    // screen.
    return {g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
}

Scene scene() {
    Scene s;
    s.keys = keysAt();
    xcb_connection_t* c = connection();
    if (const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr))) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        s.stacking.assign(children, children + xcb_query_tree_children_length(tree.get()));
        // A window destroyed since the tree was read adds an empty rectangle, so the two lists
        // stay in step.
        for (const xcb_window_t child : s.stacking)
            s.places.push_back(geometryOf(child));
    }
    return s;
}

// The root's child that holds `window`; XCB_NONE when it is not on the screen.
xcb_window_t frameWindow(xcb_window_t window) {
    xcb_connection_t* c = connection();
    for (;;) {
        const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (tree == nullptr)
            return XCB_NONE;
        // The climb stops below the root, so a window without a frame is returned itself.
        if (tree->parent == tree->root || tree->parent == XCB_NONE)
            return window;
        window = tree->parent;
    }
}

// A window of the test's own, never shown, whose frame the window manager is asked for.
xcb_window_t probe() {
    // Created once and kept for the process, so its id is good only while Qt's connection stays
    // the same.
    static xcb_window_t window = XCB_NONE;
    if (window == XCB_NONE) {
        xcb_connection_t* c = connection();
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root(), -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    return window;
}

void sendToRoot(xcb_window_t window, xcb_atom_t type, std::initializer_list<std::uint32_t> data) {
    xcb_client_message_event_t event;
    // Words the caller doesn't give stay zero. data32 has room for five, so data may hold no more.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (const std::uint32_t d : data)
        event.data.data32[i++] = d;
    // The window manager selects these events on the root, which is how the message reaches it
    // although it names another window.
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection());
}

bool hasProperty(xcb_window_t window, xcb_atom_t property) {
    xcb_connection_t* c = connection();
    // A property that does not exist still gets a reply, one of type XCB_NONE, so both have to be
    // checked.
    const auto r = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4), nullptr));
    return r != nullptr && r->type != XCB_NONE;
}

} // namespace

// Null when Qt runs on a platform other than xcb; the functions here need the xcb one.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char* name) {
    xcb_connection_t* c = connection();
    const auto r = owned(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r != nullptr ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t windowOf(const QWidget* w) {
    return xcb_window_t(w->window()->winId());
}

// Viewable means that the window and all its ancestors are mapped, so a mapped window inside an
// unmapped frame gives false.
bool viewable(xcb_window_t window) {
    xcb_connection_t* c = connection();
    const auto a = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t transientFor(xcb_window_t window) {
    xcb_connection_t* c = connection();
    const auto r = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A missing property has type XCB_NONE and fails here too; the length is checked before four
    // bytes are read as a window id.
    if (r == nullptr || r->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(r.get()) < 4)
        return XCB_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
}

// The focus as the server reports it, which can also be XCB_INPUT_FOCUS_POINTER_ROOT, a constant
// and no window.
xcb_window_t keysAt() {
    xcb_connection_t* c = connection();
    const auto r = owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return r != nullptr ? r->focus : XCB_NONE;
}

int stackingPlace(xcb_window_t window) {
    xcb_connection_t* c = connection();
    // A framed window is not a child of the root, so its frame is looked up in its stead. The
    // index counts unmapped children too, so it is good for comparing two windows, not as a number
    // of visible ones.
    window = frameWindow(window);
    if (window == XCB_NONE)
        return -1;
    const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr));
    if (tree == nullptr)
        return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) // bottom to top
        if (children[i] == window)
            return i;
    return -1;
}

QRect frameGeometry(xcb_window_t window) {
    const xcb_window_t frame = frameWindow(window);
    return frame != XCB_NONE ? geometryOf(frame) : QRect();
}

QRect clientGeometry(xcb_window_t window) {
    xcb_connection_t* c = connection();
    const auto at = owned(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root(), 0, 0), nullptr));
    const QRect own = geometryOf(window);
    if (at == nullptr || own.isNull())
        return {};
    // geometryOf() places a framed window relative to its parent, so only its size is used: at (4,
    // 24) in a frame at (100, 50) without a border, the window is reported at (104, 74).
    return {QPoint(at->dst_x, at->dst_y), own.size()};
}

QString nameOf(xcb_window_t window) {
    xcb_connection_t* c = connection();
    // The length is in units of four bytes, so a name is cut after 1024 bytes.
    const auto r = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 256), nullptr));
    if (r == nullptr || r->type == XCB_NONE)
        return QStringLiteral("0x%1").arg(window, 0, 16);
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r.get())),
                             xcb_get_property_value_length(r.get()));
}

// Only sends the request; wait with windowManagerDone() or settled() before looking at the result.
void activate(xcb_window_t window) {
    // Source 2: a pager or task bar, which the window managers obey as the user's own request.
    sendToRoot(window, atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, XCB_NONE});
}

// execute() blocks until xdotool ends, so the program handles the key only when its events are
// processed afterwards.
bool pressKey(const char* name) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    return !xdotool.isEmpty() &&
           QProcess::execute(xdotool, {QStringLiteral("key"), QString::fromLatin1(name)}) == 0;
}

bool click(QPoint at) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    return !xdotool.isEmpty() &&
           QProcess::execute(xdotool,
                             {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                              QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

bool windowManagerDone() {
    const xcb_window_t window = probe();
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    // The old answer has to go before the new request, or the wait below would end at once on the
    // property left by an earlier call.
    xcb_delete_property(connection(), window, extents);
    sendToRoot(window, atom("_NET_REQUEST_FRAME_EXTENTS"), {});
    // Events are processed during the wait, so the program may send further requests, which this
    // answer does not cover.
    return QTest::qWaitFor([&] { return hasProperty(window, extents); }, kPatience);
}

bool settled() {
    constexpr int kRounds = 50;
    Scene before;
    for (int round = 0; round < kRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!windowManagerDone())
            return false;
        QCoreApplication::processEvents(); // what the window manager's doings told the program
        const Scene now = scene();
        // The first round has only an empty Scene to compare with, so rest is found in the second
        // round at the earliest. Scenes A, B, B return true in the third; fifty rounds without two
        // equal neighbours return false.
        if (round > 0 && now == before)
            return true;
        before = now;
    }
    return false;
}

} // namespace testing_support::x
