// Which input context fcitx5 has focused, read from its listing: the switch acts only when it is
// the program's own. Which mode each box of a window asks for at its focus, and the digits a box
// for numbers takes from the input method.

#include "platform/ime/inputmethod.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <stdexcept>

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

// ---- The boxes' modes ------------------------------------------------------------------------

namespace {

TEST(DigitsAsDigits, FullWidthDigitsBecomeDigitsAndANumbersDashesAndColonsHalfWidth) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"１３２７", "1327"},
        {"1327", "1327"},
        {"０３ー１２３４ー５６７８", "03-1234-5678"}, // a telephone typed in kana mode
        {"１２３－４５６７", "123-4567"},
        {"１０：３０", "10:30"},                   // a time
        {"１０：３０ー１１：００", "10:30-11:00"}, // and its end
        {"１０時３０分", "10時30分"},
        {"内線１２３", "内線123"}, // letters beside digits: only the digits
        {"センター", "センター"},  // no digits: the long-vowel mark stays
        {"ー", "ー"},
        {"１ー２ あ", "1ー2 あ"}, // not a number alone: its dashes stay
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ime::digitsAsDigits(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

// A window of each kind of box: the one decision gives each its mode.
struct Window {
    QWidget window;
    QLineEdit* name = new QLineEdit(&window);
    QLineEdit* postal = new QLineEdit(&window);
    QLineEdit* shown = new QLineEdit(&window);
    QPlainTextEdit* memo = new QPlainTextEdit(&window);
    QDateEdit* date = new QDateEdit(&window);
    QComboBox* combo = new QComboBox(&window);
    Window() {
        window.setObjectName(QStringLiteral("frmTest"));
        name->setObjectName(QStringLiteral("Text2"));
        postal->setObjectName(QStringLiteral("Text10"));
        shown->setObjectName(QStringLiteral("Text3"));
        memo->setObjectName(QStringLiteral("Text9"));
        combo->setEditable(true); // its line edit belongs to the combo
    }
};

TEST(InputMethodModes, OneDecisionPerWindowNamedBoxesOthersAndDateFields) {
    Window w;
    ime::setModes(&w.window, {{"Text10", ime::Mode::Off}, {"Text3", ime::Mode::Untouched}}, ime::Mode::On);
    EXPECT_EQ(ime::modeAtFocus(w.name), ime::Mode::On);
    EXPECT_EQ(ime::modeAtFocus(w.memo), ime::Mode::On);
    EXPECT_EQ(ime::modeAtFocus(w.postal), ime::Mode::Off);
    EXPECT_EQ(ime::modeAtFocus(w.shown), ime::Mode::Untouched);
    EXPECT_EQ(ime::modeAtFocus(w.date), ime::Mode::Off);
    EXPECT_EQ(ime::modeAtFocus(w.combo->lineEdit()), ime::Mode::Untouched);

    // A later decision replaces the earlier one; a box whose mode follows an option asks it anew.
    bool chartId = false;
    ime::switchAtFocus(w.name, [&chartId] { return chartId ? ime::Mode::Off : ime::Mode::On; });
    EXPECT_EQ(ime::modeAtFocus(w.name), ime::Mode::On);
    chartId = true;
    EXPECT_EQ(ime::modeAtFocus(w.name), ime::Mode::Off);

    EXPECT_THROW(ime::setModes(&w.window, {{"Text99", ime::Mode::Off}}, ime::Mode::On), std::logic_error);
}

TEST(InputMethodModes, BoxesSwitchedOffTakeCommittedFullWidthDigitsAsDigits) {
    Window w;
    ime::setModes(&w.window, {{"Text10", ime::Mode::Off}}, ime::Mode::On);
    for (QLineEdit* box : {w.postal, w.name}) {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("１２３ー４５６７"));
        QApplication::sendEvent(box, &commit);
    }
    EXPECT_EQ(w.postal->text(), QStringLiteral("123-4567"));
    EXPECT_EQ(w.name->text(), QStringLiteral("１２３ー４５６７")) << "a Japanese box keeps what was typed";
}

} // namespace
