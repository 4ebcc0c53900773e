// Which input context fcitx5 has focused, read from its listing: the switch acts only when it is
// the program's own.

#include "platform/ime/inputmethod.h"

#include <gtest/gtest.h>

namespace {

TEST(InputMethodSwitch, ActsOnlyWhenTheOneFocusedContextIsTheProgramsOwn) {
    struct Case {
        const char* listing;
        bool own;
        const char* what;
    };
    const Case cases[] = {
        {"Group [x11::0] has 2 InputContext(s)\n"
         "  IC [19fe] program:kovlu frontend:dbus cap:6000800072 focus:1\n"
         "  IC [d3ee] program:konsole frontend:dbus cap:6000800072 focus:0\n"
         "Input Context without group\n",
         true, "ours has the focus"},
        {"Group [x11::0] has 2 InputContext(s)\n"
         "  IC [19fe] program:kovlu frontend:dbus cap:6000800072 focus:0\n"
         "  IC [d3ee] program:konsole frontend:dbus cap:6000800072 focus:1\n",
         false, "another program's has it"},
        {"Group [x11::0] has 1 InputContext(s)\n"
         "  IC [19fe] program:kovlu frontend:dbus cap:6000800072 focus:0\n",
         false, "ours has not yet seen the focus"},
        {"Group [x11::0] has 1 InputContext(s)\n"
         "  IC [19fe] program:kovlu frontend:dbus cap:6000800072 focus:1\n"
         "Group [wayland:] has 1 InputContext(s)\n"
         "  IC [77aa] program:firefox frontend:wayland cap:0 focus:1\n",
         false, "two focused: which one the controller means is not known"},
        {"Group [x11::0] has 1 InputContext(s)\n"
         "  IC [19fe] program:kovlu-old frontend:dbus cap:6000800072 focus:1\n",
         false, "a name that only begins with ours"},
        {"Group [x11::0] has 1 InputContext(s)\n"
         "  IC [19fe] program: frontend:xim cap:0 focus:1\n",
         false, "a context with no program name"},
        {"", false, "an empty listing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ime::ownContextHasFocus(QString::fromUtf8(c.listing), QStringLiteral("kovlu")), c.own)
            << c.what;
    EXPECT_FALSE(ime::ownContextHasFocus(QString::fromUtf8(cases[2].listing), QString()));
}

} // namespace
