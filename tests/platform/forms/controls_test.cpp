/*
 * Checks the form controls one by one: how stored values become shown text, when valueChanged is
 * emitted, and how typing, clicks, pastes and input method commits change a value. Tests that
 * depend on focus show a window and wait until it is active before they send events. The largest
 * test pairs ways of getting into the date box with ways of giving a date. It reads each result
 * twice, first by a Ctrl+S action without moving the focus and then after a click on another box,
 * and expects the same value both times.
 */
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/displayformat.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "support/dateinput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using forms::CheckBox;
using forms::DisplayFormat;

TEST(DisplayFormat, ShowsValuesAsTheWindowsFormatThem) {
    struct Case {
        DisplayFormat format;
        QVariant value;
        QString shown;
    };
    // Two # signs do not limit the number of digits, so 1234 comes out whole after the quoted
    // caption. NULL shows nothing at all, not even the caption.
    const auto chart = DisplayFormat::number(QStringLiteral("\"カルテID:\" ##"));
    // Semicolons divide the format into sections, and the third one serves zero, so 0 shows as _.
    // In the first section the zeros pad on the left: 12345 becomes 0012345 and is shown as
    // 001-2345. The backslash makes the hyphen plain text.
    const auto postal = DisplayFormat::number(QStringLiteral("000\\-0000;;_"));
    // As a double, 2.005 lies slightly below its written value, and rounding it directly would
    // give 2.00. The expected 02.01 needs rounding half up on the decimal digits. A minus sign
    // goes in front of the whole text, caption included.
    const auto age = DisplayFormat::number(QStringLiteral("\"平均年齢:\" 00.00 歳"));
    // Stored text is read as a date with or without a time behind it. Text that is no date, such
    // as 来週, is shown unchanged.
    const auto shortDate = DisplayFormat::date(QStringLiteral("yy/MM/dd"));
    const Case cases[] = {
        {chart, qlonglong(1234), QStringLiteral("カルテID: 1234")},
        {chart, QVariant(), QString()},
        {postal, QStringLiteral("1234567"), QStringLiteral("123-4567")},
        {postal, QStringLiteral("123-4567"), QStringLiteral("123-4567")}, // not a number: as stored
        {postal, qlonglong(12345), QStringLiteral("001-2345")},
        {postal, qlonglong(0), QStringLiteral("_")},
        {age, 45.678, QStringLiteral("平均年齢: 45.68 歳")},
        {age, 5.0, QStringLiteral("平均年齢: 05.00 歳")},
        {age, 2.005, QStringLiteral("平均年齢: 02.01 歳")},
        {age, -3.5, QStringLiteral("-平均年齢: 03.50 歳")},
        {DisplayFormat::number(QStringLiteral("#.##")), 0.5, QStringLiteral(".5")},
        {shortDate, QStringLiteral("2024-07-31"), QStringLiteral("24/07/31")},
        {shortDate, QStringLiteral("2024-07-31 10:20:00"), QStringLiteral("24/07/31")},
        {DisplayFormat::date(QStringLiteral("yyyy/MM/dd")), QStringLiteral("来週"), QStringLiteral("来週")},
        {DisplayFormat(), qlonglong(7), QStringLiteral("7")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(c.format.apply(c.value), c.shown);
    }
}

TEST(TextBox, ShowsTheFormatButKeepsTheValue) {
    forms::TextBox box;
    QSignalSpy changed(&box, &forms::TextBox::valueChanged);
    box.setDisplayFormat(DisplayFormat::number(QStringLiteral("\"カルテID:\" ##")));
    box.setValue(qlonglong(1234));
    EXPECT_EQ(box.text(), QStringLiteral("カルテID: 1234"));
    EXPECT_EQ(box.value(), QVariant(qlonglong(1234)));
    // Setting an equal value emits nothing, so the count stays at 1.
    box.setValue(qlonglong(1234));
    EXPECT_EQ(changed.count(), 1);

    // A window writing the text becomes the value; an emptied box holds NULL.
    box.setText(QStringLiteral("99"));
    // Text written by a window arrives as a string, so the value changes its type here: from the
    // number 1234 to the string "99".
    EXPECT_EQ(box.value(), QVariant(QStringLiteral("99")));
    box.setText(QString());
    EXPECT_TRUE(box.value().isNull());
}

// A box of n characters counts them as its column does: 𠮷 (outside the basic plane, two UTF-16
// units) is one. Each way text arrives stops at the limit, keeping what was there first.
TEST(TextBox, HoldsItsNumberOfCharactersCountedAsTheColumnCountsThem) {
    const QString kYoshi = u"𠮷"_s;
    const QString full = kYoshi + QString(41, u'田'); // 42 characters, 43 UTF-16 units
    // Japanese is typed through the input method: a commit per conversion.
    const auto commit = [](forms::TextBox& b, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&b, &event);
    };
    struct Case {
        const char* what;
        QString before;
        std::function<void(forms::TextBox&)> edit;
        QString after;
    };
    const Case cases[] = {
        {"a value of 42 characters is shown and kept whole", full, [](forms::TextBox&) {}, full},
        {"typing past the limit at the end is dropped", full,
         [&](forms::TextBox& b) {
             // Puts the caret behind the text without selecting anything. With a selection the new
             // text would replace the old and stay within the limit.
             b.end(false);
             commit(b, u"山"_s);
             QTest::keyClicks(&b, QStringLiteral("a"));
         },
         full},
        {"typing into a box of 41 with 𠮷 fills it to 42", kYoshi + QString(40, u'田'),
         [&](forms::TextBox& b) {
             b.end(false);
             // The box holds 41 characters in 42 UTF-16 units. Room for one character is left, so
             // 山 is taken and 川 is dropped; a count by units would refuse both.
             commit(b, u"山川"_s);
         },
         kYoshi + QString(40, u'田') + u"山"_s},
        {"a paste in the middle keeps the text after it", u"あい"_s + QString(38, u'田'),
         [](forms::TextBox& b) {
             // The caret stands between あ and い. The text has 40 characters, so two of the three
             // pasted ones fit, and the text behind them moves right instead of being cut off at
             // the end.
             b.setCursorPosition(1);
             QApplication::clipboard()->setText(u"𠮷𠮷𠮷"_s);
             b.paste();
         },
         u"あ𠮷𠮷い"_s + QString(38, u'田')},
    };
    for (const Case& c : cases) {
        forms::TextBox box;
        box.setMaxCharacters(42);
        box.setValue(c.before);
        box.setFocus();
        c.edit(box);
        EXPECT_EQ(box.text(), c.after) << c.what;
        EXPECT_EQ(box.value().toString(), c.after) << c.what;
    }
}

TEST(TextBox, IsEditedInThePlainValueAndShownFormattedAgain) {
    QWidget window;
    auto* box = new forms::TextBox(&window);
    auto* other = new QLineEdit(&window);
    box->setDisplayFormat(DisplayFormat::number(QStringLiteral("000\\-0000;;_")));
    box->setValue(QStringLiteral("1234567"));
    window.show();
    window.activateWindow();
    // Focus events reach a widget only in the active window, and the switch between plain and
    // formatted text depends on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("123-4567"));

    box->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("1234567"));
    other->setFocus(); // passing through changes nothing
    EXPECT_EQ(box->value(), QVariant(QStringLiteral("1234567")));

    box->setFocus();
    // The box shows the seven plain digits at this point; selecting them lets the typed ones
    // replace them instead of being added.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("7654321"));
    other->setFocus();
    EXPECT_EQ(box->value(), QVariant(QStringLiteral("7654321")));
    EXPECT_EQ(box->text(), QStringLiteral("765-4321"));
}

TEST(CheckBox, HoldsYesNoValuesAndRunsItsLogicOnChangesOnly) {
    CheckBox box;
    QList<int> logic;
    QObject::connect(&box, &CheckBox::valueChanged, [&logic](int v) { logic.append(v); });

    box.setValue(CheckBox::Ticked);
    box.setValue(CheckBox::Ticked); // same value: nothing runs
    box.setValue(1);                // the form's "1" ticks too, and is the same value
    box.setBoundValue(QVariant(qlonglong(-1)));
    // Four calls, with -1 or 1 and through both setters, led to a single run, and what the logic
    // receives is -1.
    EXPECT_EQ(logic, QList<int>{-1});
    EXPECT_TRUE(box.isTicked());
    EXPECT_EQ(box.boundValue(), QVariant(-1));

    box.setBoundValue(QVariant(qlonglong(0)));
    box.setBoundValue(QVariant()); // NULL reads as clear: no change
    box.setValue(CheckBox::Grayed);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    box.setChecked(true); // Qt's own setter is a change like any other
    // After the first -1, the 0 comes from the bound value, the 2 from Grayed and the last -1 from
    // setChecked. The NULL in between adds nothing.
    EXPECT_EQ(logic, (QList<int>{-1, 0, 2, -1}));
}

TEST(CheckBox, UserClicksSwitchOnlyBetweenTickedAndClear) {
    struct Case {
        int before;
        int after;
    };
    // The third case is a grayed box: a click ticks it, where Qt's own three-state cycle would
    // include the partly checked state among the results of clicking.
    for (const auto& c : {Case{0, -1}, Case{-1, 0}, Case{2, -1}}) {
        SCOPED_TRACE(c.before);
        CheckBox box(QStringLiteral("介護保険"));
        box.setValue(c.before);
        // Created after the start value is set, so it records the click alone.
        QSignalSpy changed(&box, &CheckBox::valueChanged);
        box.click();
        EXPECT_EQ(box.value(), c.after);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), c.after);
    }
}

// A picker holding 2024-04-01 with a guard that counts its runs. While locked is true the guard
// disables the picker and returns false, which refuses the change. A test that wants the change to
// go through clears locked first.
class DTPickerGuard : public ::testing::Test {
protected:
    void SetUp() override {
        picker.setValue(QStringLiteral("2024-04-01"));
        picker.show();
        picker.activateWindow();
        picker.dateEdit()->setFocus();
        // Installed last, so that setting the date and the focus above cannot add to the count.
        picker.setGuard([this] {
            ++guardRuns;
            if (!locked)
                return true;
            picker.setEnabled(false); // as the editors lock a finished record
            return false;
        });
    }
    // QDateEdit gives no public access to its line edit, so it is found as a child. Mouse events
    // have to be sent to this inner widget, because it covers the text.
    QLineEdit* dateText() const { return picker.dateEdit()->findChild<QLineEdit*>(); }

    forms::DTPicker picker;
    bool locked = true;
    int guardRuns = 0;
};

TEST_F(DTPickerGuard, RefusesAKeyboardChange) {
    QSignalSpy changed(&picker, &forms::DTPicker::valueChanged);
    // The guard has to run before the step is made. A step that was made and then taken back would
    // also end at the old value, but would show up in the count of signals.
    QTest::keyClick(picker.dateEdit(), Qt::Key_Up);
    EXPECT_EQ(guardRuns, 1);
    EXPECT_FALSE(picker.isEnabled());
    EXPECT_EQ(picker.value(), QVariant(QDate(2024, 4, 1)));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DTPickerGuard, RefusesAMousePressOnAnyPart) {
    for (QWidget* part : {static_cast<QWidget*>(dateText()), static_cast<QWidget*>(picker.tickBox())}) {
        // The guard disabled the picker during the pass before, and a disabled widget takes no
        // mouse press. Without this line the second part would not reach the guard and the count
        // would stop at 1.
        picker.setEnabled(true);
        QTest::mouseClick(part, Qt::LeftButton);
        EXPECT_FALSE(picker.isEnabled());
    }
    EXPECT_EQ(guardRuns, 2);
    EXPECT_TRUE(picker.hasDate()); // the tick box was not cleared
}

TEST_F(DTPickerGuard, LetsChangesThroughWhenItAllows) {
    locked = false;
    QSignalSpy changed(&picker, &forms::DTPicker::valueChanged);
    QTest::keyClick(picker.dateEdit(), Qt::Key_Tab); // moving on is no change: no guard
    EXPECT_EQ(guardRuns, 0);
    picker.dateEdit()->setFocus();
    QTest::keyClick(picker.dateEdit(), Qt::Key_Up);
    EXPECT_EQ(guardRuns, 1);
    // Tests for a difference only, because the section that Up steps depends on where the caret
    // is.
    EXPECT_NE(picker.value(), QVariant(QDate(2024, 4, 1)));
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseClick(picker.tickBox(), Qt::LeftButton); // clears the date
    EXPECT_EQ(guardRuns, 2);
    EXPECT_TRUE(picker.value().isNull());
}

TEST_F(DTPickerGuard, RefusesATypedDate) {
    picker.dateEdit()->selectAll();
    QTest::keyClicks(picker.dateEdit(), QStringLiteral("1974/7/19"));
    // How often the guard runs during the nine keys is left open; what matters is that it ran and
    // that the date stayed.
    EXPECT_GE(guardRuns, 1);
    EXPECT_FALSE(picker.isEnabled());
    EXPECT_EQ(picker.value(), QVariant(QDate(2024, 4, 1)));
}

// A whole date typed over the whole selected text, in the shapes the editors' tips show.
class DateTyping : public ::testing::Test {
protected:
    void SetUp() override {
        picker = new forms::DTPicker(&window);
        other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        picker->setValue(QDate(2024, 4, 1));
    }
    // Selects the whole date, types `keys` (or commits them through an input method) and leaves.
    void type(const QString& keys, bool inputMethod = false) {
        picker->dateEdit()->setFocus();
        picker->dateEdit()->selectAll();
        if (inputMethod) {
            QInputMethodEvent commit;
            commit.setCommitString(keys);
            // As an input method sends it: to the focus object.
            QApplication::sendEvent(QGuiApplication::focusObject(), &commit);
        } else {
            QTest::keyClicks(picker->dateEdit(), keys);
        }
        // Read while the focus is still in the date box. A date taken over only on leaving would
        // appear here as the old value.
        typedValue = picker->value();
        other->setFocus();
    }
    QString shown() const { return picker->dateEdit()->findChild<QLineEdit*>()->text(); }

    QWidget window;
    // Both controls are children of window, which deletes them; these pointers only give access.
    forms::DTPicker* picker = nullptr;
    QLineEdit* other = nullptr;
    QVariant typedValue; // before leaving the field
};

TEST_F(DateTyping, EachShapeOfTheTipSetsThatDate) {
    for (const QString& keys :
         {QStringLiteral("1974/7/19"), QStringLiteral("1974/07/19"), QStringLiteral("19740719")}) {
        // Goes back to the start date, so that a shape that is not understood cannot pass on the
        // result of the one before.
        picker->setValue(QDate(2024, 4, 1));
        type(keys);
        EXPECT_EQ(picker->value(), QVariant(QDate(1974, 7, 19))) << keys.toStdString();
        EXPECT_EQ(shown(), QStringLiteral("1974/07/19")) << keys.toStdString();
        // Taken as soon as it is whole: a save from a menu key finds it before the box is left.
        EXPECT_EQ(typedValue, QVariant(QDate(1974, 7, 19))) << keys.toStdString();
    }
    picker->setValue(QDate(2024, 4, 1));
    type(QStringLiteral("１９７４／７／１９"), true); // an input method in full-width mode
    EXPECT_EQ(picker->value(), QVariant(QDate(1974, 7, 19)));
}

TEST_F(DateTyping, AnImpossibleDateKeepsTheValue) {
    // One has a day that its month lacks, one has month 13, two are incomplete and one has an
    // empty part between its slashes. There is no reset between them, since each must leave
    // 2024-04-01 in place for the next.
    for (const QString& keys :
         {QStringLiteral("1974/2/30"), QStringLiteral("19741301"), QStringLiteral("1974/7"),
          QStringLiteral("7/19"), QStringLiteral("1974//7/19")}) {
        QSignalSpy changed(picker, &forms::DTPicker::valueChanged);
        type(keys);
        EXPECT_EQ(picker->value(), QVariant(QDate(2024, 4, 1))) << keys.toStdString();
        EXPECT_EQ(shown(), QStringLiteral("2024/04/01")) << keys.toStdString();
        if (!changed.isEmpty()) { // "1974/2/3" on the way was a date, and was taken back
            EXPECT_EQ(changed.last().at(0), QVariant(QDate(2024, 4, 1))) << keys.toStdString();
        }
    }
}

TEST_F(DateTyping, EnterEndsTheEntryAndSectionsStillEditOneByOne) {
    picker->dateEdit()->setFocus();
    picker->dateEdit()->selectAll();
    QTest::keyClicks(picker->dateEdit(), QStringLiteral("19740719"));
    // Return ends the entry without moving the focus, so the digits appear with their slashes and
    // the next key still goes to the date box.
    QTest::keyClick(picker->dateEdit(), Qt::Key_Return);
    EXPECT_EQ(shown(), QStringLiteral("1974/07/19"));
    QTest::keyClick(picker->dateEdit(), Qt::Key_Up); // the day section: one day on
    EXPECT_EQ(picker->value(), QVariant(QDate(1974, 7, 20)));
}

// What a clerk types into a date box, however the caret got where it is: the value a save finds
// (Ctrl+S while the caret is still in the box) and the value once the box is left. A whole date
// replaces the date held; digits that fit the section they started in change that section only;
// anything else leaves the date held. Each case has a window of its own, so that no click of one
// makes a double or triple click of the next.
struct DateBox {
    DateBox() {
        // Qt's tab order follows the order of creation. The picker therefore comes between the two
        // boxes: Tab from the first enters it forwards, Shift+Tab from the last enters it
        // backwards.
        before = new QLineEdit(&window);
        picker = new forms::DTPicker(&window);
        after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(picker);
        layout->addWidget(after);
        auto* save = new QAction(&window);
        // A shortcut leaves the focus where it is, so the action reads the picker with the entry
        // still open.
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(save);
        QObject::connect(save, &QAction::triggered, &window, [this] { saved = picker->value(); });
        window.show();
        window.activateWindow();
    }
    QWidget window;
    QLineEdit* before = nullptr;
    forms::DTPicker* picker = nullptr;
    QLineEdit* after = nullptr;
    // If the shortcut does not fire, this text stays. dateText then returns an empty string, which
    // equals neither a date nor "(none)", and the check fails.
    QVariant saved = QStringLiteral("(not saved)"); // what Ctrl+S found
};

// Turns values into text, so that a failed check prints readable dates and NULL has a word of its
// own that no date can equal.
QString dateText(const QVariant& value) {
    return value.isNull() ? QStringLiteral("(none)") : value.toDate().toString(Qt::ISODate);
}

TEST(DateEntry, AWholeDateReplacesTheDateAndOtherTypingChangesOneSectionOrNothing) {
    // Asks for the focus widget at each key, because the key before may have moved the focus.
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    const auto click = [](DateBox& b, int position) { testing_support::clickDateAt(b.picker, position); };
    using Enter = std::function<void(DateBox&)>;
    struct Way {
        const char* name;
        Enter enter;
    };
    // Positions in "1968/03/05": 1 the year, 4 and 7 the separators, 6 the month, 9 the day, 10 right
    // of the date.
    const Way ways[] = {
        {"first click on the year", [&](DateBox& b) { click(b, 1); }},
        {"first click on the month", [&](DateBox& b) { click(b, 6); }},
        {"first click on the day", [&](DateBox& b) { click(b, 9); }},
        {"first click on a separator", [&](DateBox& b) { click(b, 4); }},
        {"first click right of the date", [&](DateBox& b) { click(b, 10); }},
        {"second click on the year", [&](DateBox& b) { click(b, 9), click(b, 1); }},
        {"second click on the month", [&](DateBox& b) { click(b, 9), click(b, 6); }},
        {"second click on the day", [&](DateBox& b) { click(b, 1), click(b, 9); }},
        {"second click on a separator", [&](DateBox& b) { click(b, 1), click(b, 7); }},
        {"second click right of the date", [&](DateBox& b) { click(b, 1), click(b, 10); }},
        {"double click on the month", [](DateBox& b) { testing_support::clickDateAt(b.picker, 6, true); }},
        {"Tab", [&](DateBox& b) { b.before->setFocus(), key(Qt::Key_Tab); }},
        {"Shift+Tab", [&](DateBox& b) { b.after->setFocus(), key(Qt::Key_Backtab); }},
        {"Tab, Home", [&](DateBox& b) { b.before->setFocus(), key(Qt::Key_Tab), key(Qt::Key_Home); }},
        {"Tab, End", [&](DateBox& b) { b.before->setFocus(), key(Qt::Key_Tab), key(Qt::Key_End); }},
        {"click on the year, Right", [&](DateBox& b) { click(b, 1), key(Qt::Key_Right); }},
        {"click on the day, Left", [&](DateBox& b) { click(b, 9), key(Qt::Key_Left); }},
        {"click on the day, Up", [&](DateBox& b) { click(b, 9), key(Qt::Key_Up); }},
    };
    // Lets the cases below reuse a way by its name. A mistyped name is reported as a failure and
    // yields a step that does nothing, so the other cases still run.
    const auto way = [&](const char* name) {
        for (const Way& w : ways)
            if (qstrcmp(w.name, name) == 0)
                return w.enter;
        ADD_FAILURE() << "no way " << name;
        return Enter([](DateBox&) {});
    };
    // Adds one key to a named way. The way is looked up and copied here, while the list of cases
    // is built; the key is sent when the case runs.
    const auto then = [&](const char* name, Qt::Key k) {
        return Enter([enter = way(name), k](DateBox& b) {
            enter(b);
            QTest::keyClick(QApplication::focusWidget(), k);
        });
    };
    using Give = std::function<void()>;
    // Only builds the action. The text is captured by copy because the action runs later, when the
    // argument no longer exists.
    const auto keys = [](const QString& typed) {
        return Give([typed] { testing_support::typeKeys(typed); });
    };
    const auto committed = [](const QString& typed, bool composed) {
        return Give([typed, composed] {
            testing_support::commitText(typed, composed);
            if (composed)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the box's own Return now
        });
    };

    // One case in the order its parts are used: held is set first, enter brings the caret into the
    // picker, give supplies the input, and expected is the value wanted both in the box and after
    // leaving it.
    struct Case {
        QString name;
        QVariant held;
        Enter enter;
        Give give;
        QVariant expected;
    };
    // The two dates differ in year, month and day, so a date taken over only in part equals
    // neither of them.
    const QDate held(1968, 3, 5);
    const QDate typed(1974, 7, 19);
    QList<Case> cases;
    // Pastes with Ctrl+V into whatever has the focus. The whole date pasted below ends in a line
    // break, which must not keep it from being read as a date.
    const auto pasted = [](const QString& copied) {
        return Give([copied] {
            QApplication::clipboard()->setText(copied);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        });
    };
    const struct {
        const char* name;
        Give give;
    } wholeDates[] = {
        {"1974/7/19", keys(u"1974/7/19"_s)},
        {"1974/07/19", keys(u"1974/07/19"_s)},
        {"19740719", keys(u"19740719"_s)},
        {"1974-07-19", keys(u"1974-07-19"_s)},
        {"full-width keys with ／", keys(u"１９７４／７／１９"_s)},
        {"full-width keys with ・", keys(u"１９７４・０７・１９"_s)},
        {"an input method's commit", committed(u"１９７４・７・１９"_s, false)},
        {"an input method's composition committed by Return", committed(u"１９７４／０７／１９"_s, true)},
        {"pasted", pasted(u"1974/07/19\n"_s)},
    };
    // How the caret got there must not matter: 18 ways and 9 shapes give 162 cases, and each
    // expects 1974-07-19, also after Up has already moved the day from 5 to 6.
    for (const Way& w : ways)
        for (const auto& d : wholeDates)
            cases.append({u"%1, %2"_s.arg(QLatin1StringView(w.name), QString::fromUtf8(d.name)), held,
                          w.enter, d.give, typed});
    // For cases in which the way in already makes the change.
    const Give none = [] {};
    // The rule at work on 1968/03/05: 19 typed in the day gives 1968/03/19, but 123 does not fit a
    // day, so the 5 stays; the digits are not cut down to 12 or 3.
    const Case more[] = {
        // One section edited.
        {u"the day after a click on it"_s, held, way("first click on the day"), keys(u"19"_s),
         QDate(1968, 3, 19)},
        {u"the day after a second click on it"_s, held, way("second click on the day"), keys(u"19"_s),
         QDate(1968, 3, 19)},
        {u"the month after a second click on it"_s, held, way("second click on the month"), keys(u"7"_s),
         QDate(1968, 7, 5)},
        {u"the month in full-width digits"_s, held, way("double click on the month"),
         committed(u"０７"_s, false), QDate(1968, 7, 5)},
        {u"the year after Tab"_s, held, way("Tab"), keys(u"2001"_s), QDate(2001, 3, 5)},
        {u"the day after Shift+Tab"_s, held, way("Shift+Tab"), keys(u"12"_s), QDate(1968, 3, 12)},
        {u"the year after Home"_s, held, way("Tab, Home"), keys(u"1974"_s), QDate(1974, 3, 5)},
        {u"the day after End"_s, held, way("Tab, End"), keys(u"9"_s), QDate(1968, 3, 9)},
        {u"Up on the day"_s, held, way("click on the day, Up"), none, QDate(1968, 3, 6)},
        {u"Down on the month"_s, held, then("second click on the month", Qt::Key_Down), none,
         QDate(1968, 2, 5)},
        {u"Up on the day, then digits of the day"_s, held, way("click on the day, Up"), keys(u"10"_s),
         QDate(1968, 3, 10)},
        {u"a day typed, then Up"_s, held, way("second click on the day"),
         [] {
             // Up has to go on from the typed 19 to 20. Stepping from the day held would give 6.
             testing_support::typeKeys(u"19"_s);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
         },
         QDate(1968, 3, 20)},
        {u"a whole date, then Tab and the next box's digits"_s, held, way("second click on the month"),
         [] {
             // Typing started in the month, yet one Tab has to leave the picker and not move on to
             // the day. The 3 then belongs to the next box and must not alter the date.
             testing_support::typeKeys(u"1974/07/19"_s);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             // Both the date edit and the tick box are parts of the picker, so focus on either
             // means it was not left.
             EXPECT_FALSE(QApplication::focusWidget()->inherits("QDateEdit") ||
                          QApplication::focusWidget()->inherits("QCheckBox"))
                 << "Tab left the date box";
             testing_support::typeKeys(u"3"_s);
         },
         typed},
        // Neither a whole date nor the section: the date held stays.
        {u"a year and month after a second click on the month"_s, held, way("second click on the month"),
         keys(u"1974/07"_s), held},
        {u"three digits in the day"_s, held, way("first click on the day"), keys(u"123"_s), held},
        {u"an impossible whole date"_s, held, way("second click on the day"), keys(u"1974/02/30"_s), held},
        {u"an impossible month"_s, held, way("first click on the month"), keys(u"13"_s), held},
        {u"a year of three digits"_s, held, way("Tab"), keys(u"197"_s), held},
        {u"letters"_s, held, way("first click on the day"), keys(u"ab"_s), held},
        {u"a paste that is no date"_s, held, way("second click on the day"), pasted(u"7月19日"_s), held},
        {u"an input method's kana"_s, held, way("second click on the day"), committed(u"いち"_s, false),
         held},
        {u"the day emptied"_s, held, then("first click on the day", Qt::Key_Backspace), none, held},
        {u"a date typed and taken back with Backspace"_s, held, way("Tab"),
         [] {
             testing_support::typeKeys(u"1974/07/19"_s);
             // Three Backspaces turn 1974/07/19 into 1974/07, which is neither a whole date nor a
             // month. The date held has to return, although a whole date stood in the box before.
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
         },
         held},
        {u"a date typed and taken back with Esc"_s, held, way("second click on the month"),
         [] {
             testing_support::typeKeys(u"1974/07/19"_s);
             // One Esc gives up the whole entry, however many keys it took, and brings back the
             // date held.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         },
         held},
        {u"a date typed and taken back with Ctrl+Z"_s, held, way("second click on the month"),
         [] {
             testing_support::typeKeys(u"1974/07/19"_s);
             // A single Ctrl+Z must undo the whole entry. Dropping just the last key would leave
             // 1974/07/1, which is itself a whole date and not the one held.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
         },
         held},
        // An empty picker: Tab reaches its tick box.
        {u"an empty picker, a date typed on its tick box"_s, QVariant(), way("Tab"), keys(u"1974/07/19"_s),
         typed},
        {u"an empty picker, a part of a date typed on its tick box"_s, QVariant(), way("Tab"),
         keys(u"1974/07"_s), QVariant()},
        {u"an empty picker ticked, a date typed"_s, QVariant(),
         [](DateBox& b) { QTest::mouseClick(b.picker->tickBox(), Qt::LeftButton); }, keys(u"1974/07/19"_s),
         typed},
        {u"an empty picker, a click on its date, a date typed"_s, QVariant(), way("first click on the day"),
         keys(u"1974/07/19"_s), typed},
    };
    for (const Case& c : more)
        cases.append(c);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        DateBox b;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&b.window));
        b.picker->setValue(c.held);
        // Starts outside the picker, so that a first click really is the one that brings the focus
        // in.
        b.after->setFocus();
        c.enter(b);
        c.give();
        // The focus is not moved beforehand, so an entry that is still open is saved as it stands.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(dateText(b.saved).toStdString(), dateText(c.expected).toStdString()) << "saved in the box";
        // Leaving by a click ends the entry. The check after it catches a value that was right for
        // the save but changes when the box is left.
        QTest::mouseClick(b.after, Qt::LeftButton);
        EXPECT_EQ(dateText(b.picker->value()).toStdString(), dateText(c.expected).toStdString())
            << "once left";
        // Compares the text only where a date is expected. This catches typed text left as it was,
        // such as 1974/7/19 where 1974/07/19 should be shown.
        if (!c.expected.isNull()) {
            EXPECT_EQ(testing_support::dateText(b.picker)->text(),
                      c.expected.toDate().toString(u"yyyy/MM/dd"_s));
        }
    }
}

TEST(DTPicker, HoldsADateOrNone) {
    forms::DTPicker picker;
    EXPECT_TRUE(picker.value().isNull());
    QSignalSpy changed(&picker, &forms::DTPicker::valueChanged);
    picker.setValue(QStringLiteral("2000-03-15")); // stored text
    EXPECT_EQ(picker.value(), QVariant(QDate(2000, 3, 15)));
    EXPECT_TRUE(picker.tickBox()->isChecked());
    // The same date as the stored text above, now as a QDate, counts as no change. The two signals
    // at the end are for the first date and for its removal.
    picker.setValue(QDate(2000, 3, 15));
    picker.setValue(QVariant());
    EXPECT_FALSE(picker.hasDate());
    EXPECT_FALSE(picker.dateEdit()->isEnabled());
    EXPECT_EQ(changed.count(), 2);
}

TEST(DTPicker, FocusEventsCountThePickerAsOneControl) {
    QWidget window;
    auto* picker = new forms::DTPicker(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts outside and the spies are created afterwards, so whatever opening the
    // window did to the focus is not counted.
    other->setFocus();
    QSignalSpy gained(picker, &forms::DTPicker::focusGained);
    QSignalSpy lost(picker, &forms::DTPicker::focusLost);
    picker->tickBox()->setFocus();
    // Moves between two parts of the picker: no loss and no second gain may be reported.
    picker->dateEdit()->setFocus();
    EXPECT_EQ(gained.count(), 1);
    EXPECT_EQ(lost.count(), 0);
    other->setFocus();
    EXPECT_EQ(lost.count(), 1);
}

TEST(DataCombo, NullOrUnknownIdShowsEmptyAndStaysUntilThePick) {
    forms::DataCombo combo;
    combo.setItems({{qlonglong(1), QStringLiteral("-")},
                    {qlonglong(2), QStringLiteral("男")},
                    {qlonglong(3), QStringLiteral("女")}});
    QSignalSpy changed(&combo, &forms::DataCombo::valueChanged);

    combo.setBoundValue(QVariant(qlonglong(3)));
    EXPECT_EQ(combo.text(), QStringLiteral("女"));

    for (const QVariant& id : {QVariant(), QVariant(qlonglong(99))}) {
        combo.setBoundValue(id);
        EXPECT_EQ(combo.currentIndex(), -1);
        EXPECT_EQ(combo.text(), QString());
        // NULL and 99 look alike in the box, but the bound value still tells them apart, so the
        // stored ID is not lost by being shown.
        EXPECT_TRUE(forms::sameValue(combo.boundValue(), id));
    }
    // A list read later still leaves the unknown ID alone.
    combo.setItems({{qlonglong(1), QStringLiteral("-")}});
    EXPECT_EQ(combo.boundValue(), QVariant(qlonglong(99)));

    // Drops the signals of the values set above. The new list does not contain 99 either, so
    // setting it must not signal, and the one signal counted is the pick.
    changed.clear();
    combo.setItems({{qlonglong(1), QStringLiteral("-")}, {qlonglong(2), QStringLiteral("男")}});
    combo.setCurrentIndex(1); // the user's pick
    EXPECT_EQ(combo.boundValue(), QVariant(qlonglong(2)));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
