#pragma once
// The X server and its window manager as a desktop test reads them, through Qt's own connection
// (so that a request here comes after everything Qt has sent for its windows): which window has
// the keys, the stacking order of the frames, whose window a window is (WM_TRANSIENT_FOR), and
// what the window manager does with a request once it has done it. Nothing here waits for a
// time: the window manager answers a request of its own after those before it.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

class QWidget;

namespace testing_support::x {

xcb_connection_t* connection();
xcb_window_t root();
xcb_atom_t atom(const char* name);

template <typename R> using Owned = std::unique_ptr<R, decltype(&std::free)>;
template <typename R> Owned<R> owned(R* reply) {
    return Owned<R>(reply, &std::free);
}

// The X window of a shown widget's window.
xcb_window_t windowOf(const QWidget* w);
bool viewable(xcb_window_t window);
// The window WM_TRANSIENT_FOR names (XCB_NONE: none).
xcb_window_t transientFor(xcb_window_t window);
// The window with the keys (the server's input focus), as the window of the program that holds
// it (a child of a window counts as the window); XCB_NONE when none.
xcb_window_t keysAt();
// The window among the root's children that holds `window` (its frame), and its place in the
// root's stacking order from the bottom; -1 when it is not on the screen.
int stackingPlace(xcb_window_t window);
// Where the server has the frame that holds `window` (the window among the root's children that
// holds it), border included; and where it has the window itself. Empty when it is not there.
QRect frameGeometry(xcb_window_t window);
QRect clientGeometry(xcb_window_t window);
// A window's name as the window manager shows it (_NET_WM_NAME), for messages.
QString nameOf(xcb_window_t window);

// Activates `window` as a task bar or Alt+Tab does (_NET_ACTIVE_WINDOW from a pager).
void activate(xcb_window_t window);
// Presses and releases a key on the server's keyboard (as a person types it), by its key name
// ("Escape", "Return"); false when it could not.
bool pressKey(const char* name);

// Clicks the pointer's first button at a point of the screen, as a person does.
bool click(QPoint at);

// Returns once the window manager has handled every request sent before the call: it is asked
// for the frame of a window of the test's own, which it answers after the requests before. False
// when it never answers.
bool windowManagerDone();

// Returns once the desktop has come to rest: the window manager has handled what was sent, the
// program has handled what came back (and sent what it does about it), and one more round leaves
// the keys, the stacking and the frames' places as they were. False when it does not come to rest (a window
// manager and a program handing the keys back and forth) or the window manager does not answer.
bool settled();

} // namespace testing_support::x
