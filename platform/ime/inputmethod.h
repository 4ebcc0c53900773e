#pragma once
// Switching the desktop's input method on for a box when the box gets the focus, as the name,
// reading and search boxes want it, or off, as the boxes that take no Japanese (postal codes,
// telephone numbers, keys) want it. It goes through fcitx5's controller on the session bus; with
// no fcitx5 there nothing happens. Only the program's own input context is switched: the request
// waits (a little while) until fcitx5 reports that context as the focused one, and is dropped if
// the box loses the focus first, so another program's input context is never touched.
//
// The on/off state belongs to the window's input context, not to a box: a box that only took no
// input method (Qt::WA_InputMethodEnabled unset) would still find it on where the name box left
// it, so the boxes that want it off switch it off. Switched on, the Japanese input method opens
// in its own default mode, hiragana: the controller offers no call to choose the mode.

#include <QString>

class QWidget;

namespace ime {

// From now on, each time `box` gets the focus the input method is switched on for it.
void switchOnAtFocus(QWidget* box);
// From now on, each time `box` gets the focus the input method is switched off for it.
void switchOffAtFocus(QWidget* box);

// True when fcitx5's debug listing of input contexts shows exactly one with the focus, and that
// one belongs to `program` (the file name of the executable, as Qt's fcitx5 module reports it).
bool ownContextHasFocus(const QString& debugInfo, const QString& program);

} // namespace ime
