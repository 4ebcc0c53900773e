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

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace ime {

// What a box does to the input method when it gets the focus.
enum class Mode {
    Untouched, // leaves it as the box before left it
    On,        // Japanese, in the input method's first mode (hiragana)
    Off,       // plain keys: dates, numbers, codes
};

// From now on, each time `box` gets the focus the input method is switched on for it.
void switchOnAtFocus(QWidget* box);
// From now on, each time `box` gets the focus the input method is switched off for it.
void switchOffAtFocus(QWidget* box);
// From now on, each time `box` gets the focus the input method is set as `mode` says then (a box
// whose kind of input depends on an option). A later call for the same box replaces this one.
void switchAtFocus(QWidget* box, std::function<Mode()> mode);
// What `box` does to the input method when it gets the focus now.
Mode modeAtFocus(const QWidget* box);

// Text the input method commits into `box` has its full-width digits as digits: a box for numbers
// where the input method was on anyway (switched on by hand, or typed into before it was
// switched off) still gets the number typed, not a text it refuses or stores as it is.
void takeDigitsAsDigits(QWidget* box);
// Full-width digits as digits (１３２７ → 1327); and when the text is a number with dashes and
// colons only (a postal code, a telephone, a time: "０３ー１２３４", "１０：３０" as an input method in
// kana mode commits them), the dashes as "-" and the colons as ":". Anything else stays.
QString digitsAsDigits(const QString& text);

// One decision for a window's boxes: every one-line or multi-line text box named in `named` gets
// the mode given there, every other one `others`; every date or number field (a spin box: the
// date pickers' fields) switches the input method off. Text boxes switched off take full-width
// digits as digits. A name that is no text box of the window is a fault of the window's code
// (std::logic_error).
struct BoxMode {
    const char* name;
    Mode mode;
};
void setModes(QWidget* window, const QList<BoxMode>& named, Mode others);

// True when fcitx5's debug listing of input contexts shows exactly one with the focus, and that
// one belongs to `program` (the file name of the executable, as Qt's fcitx5 module reports it).
bool ownContextHasFocus(const QString& debugInfo, const QString& program);

} // namespace ime
