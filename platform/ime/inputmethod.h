#pragma once
// Switching the desktop's input method on for a box when the box gets the focus, as the name,
// reading and search boxes want it. It goes through fcitx5's controller on the session bus; with
// no fcitx5 there nothing happens. Only the program's own input context is switched: the request
// waits (a little while) until fcitx5 reports that context as the focused one, and is dropped if
// the box loses the focus first, so another program's input context is never touched.
//
// A box that wants the input method off takes none at all (Qt::WA_InputMethodEnabled unset).
// Switched on, the Japanese input method opens in its own default mode, hiragana: the controller
// offers no call to choose the mode.

#include <QString>

class QWidget;

namespace ime {

// From now on, each time `box` gets the focus the input method is switched on for it.
void switchOnAtFocus(QWidget* box);

// True when fcitx5's debug listing of input contexts shows exactly one with the focus, and that
// one belongs to `program` (the file name of the executable, as Qt's fcitx5 module reports it).
bool ownContextHasFocus(const QString& debugInfo, const QString& program);

} // namespace ime
