#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/displayformat.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QApplication>
#include <QCheckBox>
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

using forms::CheckBox;
using forms::DisplayFormat;

TEST(DisplayFormat, ShowsValuesAsTheWindowsFormatThem) {
    struct Case {
        DisplayFormat format;
        QVariant value;
        QString shown;
    };
    const auto chart = DisplayFormat::number(QStringLiteral("\"カルテID:\" ##"));
    const auto postal = DisplayFormat::number(QStringLiteral("000\\-0000;;_"));
    const auto age = DisplayFormat::number(QStringLiteral("\"平均年齢:\" 00.00 歳"));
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
    box.setValue(qlonglong(1234));
    EXPECT_EQ(changed.count(), 1);

    // A window writing the text becomes the value; an emptied box holds NULL.
    box.setText(QStringLiteral("99"));
    EXPECT_EQ(box.value(), QVariant(QStringLiteral("99")));
    box.setText(QString());
    EXPECT_TRUE(box.value().isNull());
}

TEST(TextBox, IsEditedInThePlainValueAndShownFormattedAgain) {
    QWidget window;
    auto* box = new forms::TextBox(&window);
    auto* other = new QLineEdit(&window);
    box->setDisplayFormat(DisplayFormat::number(QStringLiteral("000\\-0000;;_")));
    box->setValue(QStringLiteral("1234567"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("123-4567"));

    box->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("1234567"));
    other->setFocus(); // passing through changes nothing
    EXPECT_EQ(box->value(), QVariant(QStringLiteral("1234567")));

    box->setFocus();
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
    EXPECT_EQ(logic, QList<int>{-1});
    EXPECT_TRUE(box.isTicked());
    EXPECT_EQ(box.boundValue(), QVariant(-1));

    box.setBoundValue(QVariant(qlonglong(0)));
    box.setBoundValue(QVariant()); // NULL reads as clear: no change
    box.setValue(CheckBox::Grayed);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    box.setChecked(true); // Qt's own setter is a change like any other
    EXPECT_EQ(logic, (QList<int>{-1, 0, 2, -1}));
}

TEST(CheckBox, UserClicksSwitchOnlyBetweenTickedAndClear) {
    struct Case {
        int before;
        int after;
    };
    for (const auto& c : {Case{0, -1}, Case{-1, 0}, Case{2, -1}}) {
        SCOPED_TRACE(c.before);
        CheckBox box(QStringLiteral("介護保険"));
        box.setValue(c.before);
        QSignalSpy changed(&box, &CheckBox::valueChanged);
        box.click();
        EXPECT_EQ(box.value(), c.after);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), c.after);
    }
}

class DTPickerGuard : public ::testing::Test {
protected:
    void SetUp() override {
        picker.setValue(QStringLiteral("2024-04-01"));
        picker.show();
        picker.activateWindow();
        picker.dateEdit()->setFocus();
        picker.setGuard([this] {
            ++guardRuns;
            if (!locked)
                return true;
            picker.setEnabled(false); // as the editors lock a finished record
            return false;
        });
    }
    QLineEdit* dateText() const { return picker.dateEdit()->findChild<QLineEdit*>(); }

    forms::DTPicker picker;
    bool locked = true;
    int guardRuns = 0;
};

TEST_F(DTPickerGuard, RefusesAKeyboardChange) {
    QSignalSpy changed(&picker, &forms::DTPicker::valueChanged);
    QTest::keyClick(picker.dateEdit(), Qt::Key_Up);
    EXPECT_EQ(guardRuns, 1);
    EXPECT_FALSE(picker.isEnabled());
    EXPECT_EQ(picker.value(), QVariant(QDate(2024, 4, 1)));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DTPickerGuard, RefusesAMousePressOnAnyPart) {
    for (QWidget* part : {static_cast<QWidget*>(dateText()), static_cast<QWidget*>(picker.tickBox())}) {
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
    EXPECT_NE(picker.value(), QVariant(QDate(2024, 4, 1)));
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseClick(picker.tickBox(), Qt::LeftButton); // clears the date
    EXPECT_EQ(guardRuns, 2);
    EXPECT_TRUE(picker.value().isNull());
}

TEST_F(DTPickerGuard, RefusesATypedDate) {
    picker.dateEdit()->selectAll();
    QTest::keyClicks(picker.dateEdit(), QStringLiteral("1974/7/19"));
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
        typedValue = picker->value();
        other->setFocus();
    }
    QString shown() const { return picker->dateEdit()->findChild<QLineEdit*>()->text(); }

    QWidget window;
    forms::DTPicker* picker = nullptr;
    QLineEdit* other = nullptr;
    QVariant typedValue; // before leaving the field
};

TEST_F(DateTyping, EachShapeOfTheTipSetsThatDate) {
    for (const QString& keys :
         {QStringLiteral("1974/7/19"), QStringLiteral("1974/07/19"), QStringLiteral("19740719")}) {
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
    QTest::keyClick(picker->dateEdit(), Qt::Key_Return);
    EXPECT_EQ(shown(), QStringLiteral("1974/07/19"));
    QTest::keyClick(picker->dateEdit(), Qt::Key_Up); // the day section: one day on
    EXPECT_EQ(picker->value(), QVariant(QDate(1974, 7, 20)));
}

// A whole date typed however the field was entered and wherever its caret stands then; a digit
// typed once the user has moved into a section edits that section.
TEST_F(DateTyping, AWholeDateIsTakenHoweverTheFieldWasEntered) {
    QLineEdit* text = picker->dateEdit()->findChild<QLineEdit*>();
    const auto clickAt = [&](int position) { // a click on the character at `position`
        const QFontMetrics m = text->fontMetrics();
        const int x = text->contentsRect().left() + m.horizontalAdvance(text->text().left(position)) +
                      m.horizontalAdvance(text->text().at(position)) / 2 + 2;
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
    };
    const auto doubleClickAt = [&](int position) {
        const QFontMetrics m = text->fontMetrics();
        const int x = text->contentsRect().left() + m.horizontalAdvance(text->text().left(position)) + 2;
        QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
    };
    const auto tabIn = [&] {
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Backtab); // the picker's field comes before the other box
        ASSERT_TRUE(picker->dateEdit()->hasFocus());
    };
    struct Way {
        const char* name;
        std::function<void()> enter;
        const char* keys;
        QDate expected;
    };
    const QDate before(1950, 5, 3);
    const Way ways[] = {
        {"click into the year", [&] { clickAt(2); }, "1974/07/19", QDate(1974, 7, 19)},
        {"click into the day", [&] { clickAt(9); }, "1974/07/19", QDate(1974, 7, 19)},
        {"Tab", tabIn, "1974/07/19", QDate(1974, 7, 19)},
        {"Tab, Home",
         [&] {
             tabIn();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
         },
         "19740719", QDate(1974, 7, 19)},
        {"Tab, End",
         [&] {
             tabIn();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
         },
         "1974/7/19", QDate(1974, 7, 19)},
        {"click into the month, full-width digits", [&] { clickAt(6); }, "１９７４／７／１９",
         QDate(1974, 7, 19)},
        {"Tab, a partial date", tabIn, "1974/07", before},
        {"click into the day, an impossible date", [&] { clickAt(9); }, "1974/02/30", before},
        // Editing one section: the user moved into it first.
        {"Tab, Up, a day",
         [&] {
             tabIn();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
         },
         "19", QDate(1950, 5, 19)},
        {"a double click on the day, a day", [&] { doubleClickAt(9); }, "19", QDate(1950, 5, 19)},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        picker->setValue(before);
        other->setFocus();
        way.enter();
        for (const QChar c : QString::fromUtf8(way.keys)) { // as the keyboard sends them, full-width ones too
            QKeyEvent press(QEvent::KeyPress,
                            c.isDigit() && c.unicode() < 128 ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown,
                            Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        other->setFocus();
        EXPECT_EQ(picker->date().toString(Qt::ISODate).toStdString(),
                  way.expected.toString(Qt::ISODate).toStdString());
    }
}

// A digit typed at the start of the year starts a new date, even after moves between the sections.
TEST_F(DateTyping, ADigitAtTheStartOfTheYearStartsANewDate) {
    picker->setValue(QDate(1950, 5, 3));
    picker->dateEdit()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // into a section: no longer just entered
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20010203"));
    other->setFocus();
    EXPECT_EQ(picker->value(), QVariant(QDate(2001, 2, 3)));
}

TEST(DTPicker, HoldsADateOrNone) {
    forms::DTPicker picker;
    EXPECT_TRUE(picker.value().isNull());
    QSignalSpy changed(&picker, &forms::DTPicker::valueChanged);
    picker.setValue(QStringLiteral("2000-03-15")); // stored text
    EXPECT_EQ(picker.value(), QVariant(QDate(2000, 3, 15)));
    EXPECT_TRUE(picker.tickBox()->isChecked());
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
    other->setFocus();
    QSignalSpy gained(picker, &forms::DTPicker::focusGained);
    QSignalSpy lost(picker, &forms::DTPicker::focusLost);
    picker->tickBox()->setFocus();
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
        EXPECT_TRUE(forms::sameValue(combo.boundValue(), id));
    }
    // A list read later still leaves the unknown ID alone.
    combo.setItems({{qlonglong(1), QStringLiteral("-")}});
    EXPECT_EQ(combo.boundValue(), QVariant(qlonglong(99)));

    changed.clear();
    combo.setItems({{qlonglong(1), QStringLiteral("-")}, {qlonglong(2), QStringLiteral("男")}});
    combo.setCurrentIndex(1); // the user's pick
    EXPECT_EQ(combo.boundValue(), QVariant(qlonglong(2)));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
