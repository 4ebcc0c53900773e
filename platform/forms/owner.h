#pragma once
// Windows over windows: every window the program opens over another (an editor over its list, a
// preview over its editor, a box over whatever is open) belongs to the window it was opened over,
// so that the window manager keeps it above that window (WM_TRANSIENT_FOR) and gives it the keys
// when that window is activated. While a modal window is open, a box or window opened belongs to
// the topmost modal window, whichever window asked for it.

class QDialog;
class QWidget;

namespace forms {

// The window a window or box opened from `opener` belongs to: the topmost modal window when one
// is open that `opener` does not lie over; else `opener`'s window; else the program's active
// window, or the one that had the keys last. Null when the program shows no window.
QWidget* ownerFor(QWidget* opener = nullptr);

// Whether `window` lies over `base`: it is `base`, or belongs to it or to a window over it.
bool liesOver(const QWidget* window, const QWidget* base);

// Makes `window` belong to `owner`'s window (none: to no window). A plain window becomes a dialog
// window for the window manager, the kind whose owner it keeps it over; its buttons stay.
void setOwner(QWidget* window, QWidget* owner);

// Runs `dialog` modally over the window ownerFor(opener) gives, and afterwards gives it back to
// the window it belonged to before (a window kept loaded must not go with the window it was
// shown over). While it runs, activating any window it blocks (a click on the task bar, Alt+Tab)
// brings the topmost modal window forward with the keys.
int execOver(QDialog* dialog, QWidget* opener);

// From now on, whenever a window that a modal window blocks gets the keys, the topmost modal
// window is brought forward and given them. execOver starts it; once is enough.
void keepModalWindowsInFront();

} // namespace forms
