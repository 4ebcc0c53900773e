#pragma once
// The keys the clerk presses, as the window system delivers them to the program: on X11 the
// program sees each press before Qt hands it to the input method, so a key the input method keeps
// for itself (Space converting the kana typed, Tab or Down choosing from its predictions) is seen
// all the same. What the input method then shows arrives later, on its own connection; the log of
// presses tells which key ended the typing of a composition. Elsewhere than on X11 no key is seen.

#include <QtGlobal>

#include <optional>

namespace ime {

// What a key does to a composition, as far as the reading of what it commits goes.
enum class KeyRole {
    Character,  // types a character (Shift may be held)
    Modifier,   // Shift, Ctrl, Alt and the like, alone
    Editing,    // moves or erases within the kana typed: Backspace, Delete, Left, Right, Home, End
    Conversion, // converts the kana typed as a whole: Space, the conversion key, F6 to F10
    Other,      // anything else: Tab and Down (the predictions), Return, Escape, Ctrl with a key, ...
};

// The role of the X keysym `keysym` pressed with the modifier mask `state` (X's bits).
KeyRole keyRole(quint32 keysym, quint32 state);

// The presses seen so far, counted from the program's start: a mark for commandAfterTyping. The
// first call starts the watch.
quint64 keyPresses();

// Of the presses after `mark`: the first that is neither a character, a modifier nor an editing
// key, after the last character typed (after `mark` when none was) — the key that ended the
// typing. None when there is no such press (the mouse chose, or the presses before `mark` are no
// longer kept).
std::optional<KeyRole> commandAfterTyping(quint64 mark);

// Notes a press, as the watch does for each one the window system delivers; tests press here.
void notePress(quint32 keysym, quint32 state = 0);

} // namespace ime
