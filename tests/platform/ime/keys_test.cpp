/*
 * Checks how a key press is classified during kana-kanji composition, and which command ended a
 * stretch of typing. The first test passes a keysym and modifier state straight to keyRole; the
 * second feeds presses into a log kept behind free functions. That log outlives a single check, so
 * a mark is taken from keyPresses before the presses are noted, and commandAfterTyping is asked
 * about what followed it.
 */
#include "platform/ime/keys.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using ime::KeyRole;

constexpr quint32 kShift = 1u << 0;
constexpr quint32 kControl = 1u << 2;

TEST(Keys, EachKeyHasItsRoleInAComposition) {
    const struct {
        const char* key;
        quint32 keysym;
        quint32 state;
        KeyRole role;
    } cases[] = {
        {"a", 'a', 0, KeyRole::Character},
        {"Shift+A", 'A', kShift, KeyRole::Character},
        {"the kana key ka", 0x4b6, 0, KeyRole::Character},
        {"the keypad's 1", 0xffb1, 0, KeyRole::Character},
        {"Ctrl+A", 'a', kControl, KeyRole::Other},
        {"Shift", 0xffe1, kShift, KeyRole::Modifier},
        {"Space", ' ', 0, KeyRole::Conversion},
        {"Shift+Space", ' ', kShift, KeyRole::Conversion},
        {"Ctrl+Space (the input method's switch)", ' ', kControl, KeyRole::Other},
        {"the conversion key", 0xff23, 0, KeyRole::Conversion},
        {"F7", 0xffc4, 0, KeyRole::Conversion},
        {"F10", 0xffc7, 0, KeyRole::Conversion},
        {"F5", 0xffc2, 0, KeyRole::Other},
        {"Backspace", 0xff08, 0, KeyRole::Editing},
        {"Left", 0xff51, 0, KeyRole::Editing},
        {"Tab", 0xff09, 0, KeyRole::Other},
        {"Down", 0xff54, 0, KeyRole::Other},
        {"Return", 0xff0d, 0, KeyRole::Other},
        {"Escape", 0xff1b, 0, KeyRole::Other},
    };
    // The state can change the role of one keysym: a blank is Conversion plain or with Shift, but
    // Other with Control.
    for (const auto& c : cases)
        EXPECT_EQ(ime::keyRole(c.keysym, c.state), c.role) << c.key;
}

// The key that ended the typing is the first command after the last character typed, however
// many presses came after it before the input method answered.
TEST(Keys, TheKeyThatEndedTheTypingIsTheFirstCommandAfterTheLastCharacter) {
    const auto pressed = [](std::initializer_list<quint32> keysyms) {
        // The mark must be read before the first press is noted, or the presses of the preceding
        // checks would count too.
        const quint64 mark = ime::keyPresses();
        for (const quint32 k : keysyms)
            ime::notePress(k);
        return ime::commandAfterTyping(mark);
    };
    EXPECT_EQ(pressed({'y', 'a', ' '}), KeyRole::Conversion);
    EXPECT_EQ(pressed({'y', 'a', 0xff09, ' '}), KeyRole::Other) << "Tab, then Space for the next word";
    EXPECT_EQ(pressed({'y', 'a', ' ', 0xff09}), KeyRole::Conversion) << "Space, then Tab for the next";
    // The last character is 'a', so Tab before it is ignored; Backspace and Shift are no commands
    // here, which leaves Space.
    EXPECT_EQ(pressed({0xff09, 'y', 'a', 0xff08, 0xffe1, ' '}), KeyRole::Conversion)
        << "a command before the typing, Backspace and Shift within it";
    EXPECT_EQ(pressed({' '}), KeyRole::Conversion) << "nothing typed since the mark";
    EXPECT_EQ(pressed({'y', 'a'}), std::nullopt) << "no key: the mouse chose";
    EXPECT_EQ(pressed({'y', 'a', ' ', 'b'}), std::nullopt) << "typed on before the conversion showed";
    const quint64 mark = ime::keyPresses();
    // With the blank this makes 301 presses since the mark, so even a conversion key right after a
    // character gives no answer.
    for (int i = 0; i < 300; ++i)
        ime::notePress('a');
    ime::notePress(' ');
    EXPECT_EQ(ime::commandAfterTyping(mark), std::nullopt) << "more presses than are kept";
}

} // namespace
