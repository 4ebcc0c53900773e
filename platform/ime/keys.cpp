#include "platform/ime/keys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace ime {

namespace {

// X's modifier bits that make a key a command rather than a character.
constexpr quint32 kControlMask = 1u << 2;
constexpr quint32 kMod1Mask = 1u << 3; // Alt
constexpr quint32 kMod4Mask = 1u << 6; // Super

// Enough presses for any composition a name takes.
constexpr std::size_t kKept = 256;

struct Log {
    std::array<KeyRole, kKept> roles{}; // press n at n % kKept
    quint64 count = 0;
};

Log& log() {
    static Log l;
    return l;
}

// Keycodes of the X server's keyboard to their first keysym, read once (and again after the
// keyboard's mapping changes) on Qt's own connection.
class KeyboardMap {
public:
    quint32 keysym(xcb_connection_t* c, xcb_keycode_t code) {
        if (keysyms_.empty())
            read(c);
        if (code < first_ || code - first_ >= static_cast<int>(keysyms_.size()))
            return 0;
        return keysyms_[code - first_];
    }
    void forget() { keysyms_.clear(); }

private:
    void read(xcb_connection_t* c) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        first_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        if (reply == nullptr)
            return;
        const int per = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
        for (int i = 0; per > 0 && i + per <= length && static_cast<int>(keysyms_.size()) < count; i += per)
            keysyms_.push_back(syms[i]);
        std::free(reply);
    }

    std::vector<quint32> keysyms_;
    int first_ = 0;
};

class KeyWatch : public QAbstractNativeEventFilter {
public:
    explicit KeyWatch(xcb_connection_t* c) : connection_(c) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS: {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            notePress(map_.keysym(connection_, key->detail), key->state);
            break;
        }
        case XCB_MAPPING_NOTIFY:
            map_.forget();
            break;
        default:
            break;
        }
        return false; // every event goes on as it came
    }

private:
    xcb_connection_t* connection_;
    KeyboardMap map_;
};

void startWatch() {
    static bool started = false;
    if (started || qGuiApp == nullptr)
        return;
    started = true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    static auto* watch = new KeyWatch(x11->connection()); // lives as long as the program
    QCoreApplication::instance()->installNativeEventFilter(watch);
}

bool between(quint32 keysym, quint32 first, quint32 last) {
    return keysym >= first && keysym <= last;
}

} // namespace

KeyRole keyRole(quint32 keysym, quint32 state) {
    const bool command = (state & (kControlMask | kMod1Mask | kMod4Mask)) != 0;
    // Shift, Control, Caps Lock, Meta, Alt, Super, Hyper; the ISO level and group shifts; Mode
    // switch, Num Lock, Scroll Lock.
    if (between(keysym, 0xffe1, 0xffee) || between(keysym, 0xfe01, 0xfe0f) || keysym == 0xff7e ||
        keysym == 0xff7f || keysym == 0xff14)
        return KeyRole::Modifier;
    if (keysym == 0x20) // space
        return command ? KeyRole::Other : KeyRole::Conversion;
    if (keysym == 0xff23 || between(keysym, 0xffc3, 0xffc7)) // Henkan; F6 to F10
        return KeyRole::Conversion;
    switch (keysym) {
    case 0xff08: // BackSpace
    case 0xffff: // Delete
    case 0xff50: // Home
    case 0xff51: // Left
    case 0xff53: // Right
    case 0xff57: // End
    case 0xff95: // the keypad's Home, Left, Right, End, Delete
    case 0xff96:
    case 0xff98:
    case 0xff9c:
    case 0xff9f:
        return KeyRole::Editing;
    default:
        break;
    }
    // Latin-1 and the other legacy character sets, the kana of a Japanese keyboard, Unicode, the
    // keypad's digits and signs.
    const bool printable = between(keysym, 0x21, 0x7e) || between(keysym, 0xa0, 0xff) ||
                           between(keysym, 0x1a1, 0x13be) || between(keysym, 0x4a1, 0x4df) ||
                           between(keysym, 0x1000100, 0x110ffff) || between(keysym, 0xffaa, 0xffb9) ||
                           keysym == 0xffbd;
    return printable && !command ? KeyRole::Character : KeyRole::Other;
}

quint64 keyPresses() {
    startWatch();
    return log().count;
}

std::optional<KeyRole> commandAfterTyping(quint64 mark) {
    const Log& l = log();
    if (mark >= l.count)
        return std::nullopt;
    if (l.count - mark > kKept)
        return std::nullopt; // the first presses after the mark are gone
    std::vector<KeyRole> after;
    for (quint64 n = mark + 1; n <= l.count; ++n)
        after.push_back(l.roles[n % kKept]);
    std::size_t from = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] == KeyRole::Character)
            from = i + 1;
    for (std::size_t i = from; i < after.size(); ++i)
        if (after[i] != KeyRole::Modifier && after[i] != KeyRole::Editing)
            return after[i];
    return std::nullopt;
}

void notePress(quint32 keysym, quint32 state) {
    Log& l = log();
    ++l.count;
    l.roles[l.count % kKept] = keyRole(keysym, state);
}

} // namespace ime
