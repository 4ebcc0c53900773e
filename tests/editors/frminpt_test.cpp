// The inpatient editor: what its load shows (binding order and the enabling rules it runs), the
// date guards of a discharged episode, the focus events of the pickers, the name and reading
// boxes, and opening from a list.

#include "editors/editorfixture.h"

#include "core/hospitaldata.h"
#include "editors/launch.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "support/composition.h"

#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace editor_tests {
namespace {

using editors::frmInPt;
using forms::CheckBox;
using forms::DTPicker;
using forms::TextBox;

// Two episodes of the same chart 7 serve these tests, one still admitted and one discharged. Both
// share one patient row, so an edit of a patient column made through either episode, or a plain
// UPDATE of 患者情報, shows in the other as well.
class InPt : public EditorTest {
protected:
    void SetUp() override {
        // Values are picked for the checks below: the birthday of 19 July is already past on
        // 2024-07-31, which gives age 50 (2024 - 1974), and 性別 2 is the value DataCombo2 must
        // show. Flags are stored as -1 for yes.
        addPatient(7, {{s(u"氏名"), s(u"山田　太郎")},
                       {s(u"かな氏名"), s(u"やまだ　たろう")},
                       {s(u"生年月日"), s(u"1974-07-19")},
                       {s(u"住所"), s(u"東京都")},
                       {s(u"32条申請"), -1},
                       {s(u"性別"), 2}});
        // No 退院日 here, which is what leaves the discharge label empty and lets the date guards
        // pass each edit.
        admitted = addEpisode(7, {{s(u"入院日"), s(u"2024-07-01")}});
        // With both dates filled, this is the episode on which the guards lock the period.
        discharged = addEpisode(7, {{s(u"入院日"), s(u"2024-01-10")}, {s(u"退院日"), s(u"2024-03-01")}});
    }
    qlonglong admitted = 0;
    qlonglong discharged = 0;
};

// Everything here is read straight after the load, with no user action. The expected clock, age
// and era texts all rest on a fixed present of 2024-07-31 12:00.
TEST_F(InPt, LoadShowsTheEpisodeWithItsCaptionLabelsAgeAndHospitalBoxes) {
    frmInPt* e = open(admitted);
    EXPECT_EQ(e->windowTitle(), s(u"山田　太郎 - ソルメア （入院中の患者）"));
    // Text1 carries the key of the open episode and stays out of sight; other tests read it to
    // tell which record is open.
    EXPECT_EQ(e->Text1->value().toLongLong(), admitted);
    EXPECT_FALSE(e->Text1->isVisible());
    EXPECT_EQ(e->control<TextBox>("Text3")->text(), s(u"カルテID: 7"));
    // Showa years count from 1926 as year 1, so 1974 - 1925 = 49.
    EXPECT_EQ(e->control<QLabel>("Label65")->text(), s(u"(昭和49年)"));
    // Taken from the admission year: Reiwa 1 is 2019, so 2024 - 2018 = 6.
    EXPECT_EQ(e->control<QLabel>("Label13")->text(), s(u"(令和6年)"));
    EXPECT_EQ(e->control<QLabel>("Label44")->text(), QString()); // no discharge date
    EXPECT_EQ(e->Text37->text(), QStringLiteral("50"));          // on 2024-07-31
    EXPECT_EQ(e->control<forms::DataCombo>("DataCombo2")->value().toInt(), 2);
    // Compared with what HospitalData returns rather than with a literal, so the test does not
    // depend on the name in the test data.
    EXPECT_EQ(e->control<TextBox>("Text38")->text(), core::HospitalData().name);
    EXPECT_FALSE(e->control<TextBox>("Text38")->isVisible());
    EXPECT_EQ(e->SSTab1->count(), 8);
    // The status bar's clock: the time in the second panel, the date in the third.
    EXPECT_EQ(e->StatusBar1->findChild<QLabel*>(QStringLiteral("Panel2"))->text(), QStringLiteral("12:00"));
    EXPECT_EQ(e->StatusBar1->findChild<QLabel*>(QStringLiteral("Panel3"))->text(),
              QStringLiteral("2024/07/31"));
    // The labels of the date pickers carry the example of a date.
    EXPECT_EQ(qobject_cast<QLabel*>(e->DTPicker5->parentWidget()->findChildren<QLabel*>().first())->toolTip(),
              QStringLiteral("入力例: 1974/7/19"));
    // The load has written into many bound controls by now. If those writes counted as edits, a
    // record nobody touched would already be marked as changed.
    EXPECT_FALSE(e->binder().isChanged());

    // Writing the same key into Text1, as the list does after the load, changes nothing.
    e->Text1->setValue(admitted);
    EXPECT_FALSE(e->binder().isChanged());
}

TEST_F(InPt, BoundValuesRunTheEnablingRulesAndUserClicksRunThemAgain) {
    // Flags are written before the editor opens, because the states under test come from the rules
    // that run while the stored values are being bound.
    c.execute(s(u"UPDATE 患者情報 SET 障害者手帳申請 = -1, 障害年金申請 = 0"));
    c.execute(s(u"UPDATE 入退院情報 SET 退院予約する = -1 WHERE 入退院ID = ?"), {admitted});
    frmInPt* e = open(admitted);
    struct Rule {
        const char* check;
        const char* input;
        bool enabled; // as loaded
    };
    // One row for each pair of tick box and input. A box that steers two inputs, such as Check3 or
    // Check10, has two rows.
    const Rule rules[] = {
        {"Check1", "DTPicker3", true},    {"Check3", "DataCombo11", true}, {"Check3", "DTPicker4", true},
        {"Check2", "DataCombo10", false}, {"Check4", "Text20", false},     {"Check10", "DataCombo15", false},
        {"Check10", "Text47", false},     {"Check8", "Text52", true},
    };
    // Two clicks bring a box back to its loaded state. That matters beyond the row itself: the
    // second row of Check3 expects the state the first row started from.
    for (const Rule& r : rules) {
        EXPECT_EQ(e->control(QString::fromLatin1(r.input))->isEnabled(), r.enabled) << r.input;
        auto* check = e->control<CheckBox>(r.check);
        check->click();
        EXPECT_EQ(e->control(QString::fromLatin1(r.input))->isEnabled(), !r.enabled) << r.input << " clicked";
        check->click();
        EXPECT_EQ(e->control(QString::fromLatin1(r.input))->isEnabled(), r.enabled)
            << r.input << " clicked back";
    }

    // Grayed: Check8 leaves its box as it is, Check1 disables its picker as clear does.
    for (const bool ticked : {true, false}) {
        auto* check8 = e->control<CheckBox>("Check8");
        // Both starting states are needed. From Ticked alone, an enabled Text52 could not show
        // whether Grayed leaves the input alone or enables it.
        check8->setValue(ticked ? CheckBox::Ticked : CheckBox::Clear);
        check8->setValue(CheckBox::Grayed);
        EXPECT_EQ(e->control("Text52")->isEnabled(), ticked);
    }
    // Check1 is ticked at this point, since the loop clicked it twice, so its picker goes from
    // enabled to disabled here.
    e->control<CheckBox>("Check1")->setValue(CheckBox::Grayed);
    EXPECT_FALSE(e->control("DTPicker3")->isEnabled());
}

// Age and era label are recomputed by pickerFocusEvent and not by setValue, so a check after
// setValue alone still sees the old age. Each step below sets a date first and then raises the
// event by hand.
TEST_F(InPt, APickerFocusEventRefreshesItsEraLabelAndTheAge) {
    frmInPt* e = open(admitted);
    e->DTPicker1->setValue(QDate(2023, 7, 31));
    EXPECT_EQ(e->Text37->text(), QStringLiteral("50")); // not at each change of the date
    // From 2023-07-31 to 2024-07-31 is exactly one year, and a birthday that falls today already
    // counts, hence 1.
    e->pickerFocusEvent(e->DTPicker1);
    EXPECT_EQ(e->Text37->text(), QStringLiteral("1"));
    EXPECT_EQ(e->control<QLabel>("Label65")->text(), s(u"(令和5年)"));
    // The years differ by 1, but 1 August comes after today's 31 July, so one is taken off and the
    // age is 0.
    e->DTPicker1->setValue(QDate(2023, 8, 1)); // the birthday still ahead this year
    e->pickerFocusEvent(e->DTPicker1);
    EXPECT_EQ(e->Text37->text(), QStringLiteral("0"));
    // A null value means no date. Age and label must then be blank, not 0 or what the previous
    // date left behind.
    e->DTPicker1->setValue(QVariant());
    e->pickerFocusEvent(e->DTPicker1);
    EXPECT_EQ(e->Text37->text(), QString());
    EXPECT_EQ(e->control<QLabel>("Label65")->text(), QString());

    // Leaving the picker is such an event.
    auto* picker = e->control<DTPicker>("DTPicker7");
    // This is the first day of Reiwa. The label writes the first year as the number 1 (2019 -
    // 2018).
    picker->setValue(QDate(2019, 5, 1));
    e->activateWindow();
    // Focus moves between widgets depend on an active window; without one, the picker would get no
    // focus to lose and the label check would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    picker->dateEdit()->setFocus();
    e->Text2->setFocus();
    EXPECT_EQ(e->control<QLabel>("Label70")->text(), s(u"(令和1年)"));
}

// 生年月日 holds 1974/07/19; a whole date is typed with real keys however the clerk entered the box.
TEST_F(InPt, AWholeBirthDateTypedAsTheTipShowsIsTakenHoweverTheBoxWasEntered) {
    // Turns a character position into a click: the width of the text before it, plus 3 pixels to
    // land inside the next character. In 1974/07/19, position 1 falls in the year, 6 in the month
    // and 9 in the day.
    const auto clickInto = [](QLineEdit* text, int position) {
        const QFontMetrics m = text->fontMetrics();
        const int x = text->contentsRect().left() + m.horizontalAdvance(text->text().left(position)) + 3;
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
    };
    // The focused widget is looked up again at each press, because a Tab may have moved the focus
    // since the last one.
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    struct Way {
        const char* name;
        std::function<void(frmInPt*, QLineEdit*)> enter;
    };
    const Way ways[] = {
        {"a click into the year", [&](frmInPt*, QLineEdit* t) { clickInto(t, 1); }},
        {"a click into the day", [&](frmInPt*, QLineEdit* t) { clickInto(t, 9); }},
        {"Tab from 性別",
         [&](frmInPt* e, QLineEdit*) {
             // At most two Tabs are pressed, and the loop stops as soon as the date edit has the
             // focus. If it is not reached, the hasFocus assertion after the entry fails.
             e->control<QWidget>("DataCombo2")->setFocus();
             for (int i = 0; i < 2 && !e->DTPicker1->dateEdit()->hasFocus(); ++i)
                 key(Qt::Key_Tab); // the tick box, if it takes the focus, comes first
         }},
        {"Home", [&](frmInPt*, QLineEdit* t) { clickInto(t, 6), key(Qt::Key_Right), key(Qt::Key_Home); }},
        {"End", [&](frmInPt*, QLineEdit* t) { clickInto(t, 1), key(Qt::Key_End); }},
    };
    // Each way gets a newly opened editor, so the section selected by one way cannot influence the
    // next.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        frmInPt* e = open(admitted);
        e->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e));
        auto* text = e->DTPicker1->dateEdit()->findChild<QLineEdit*>();
        way.enter(e, text);
        ASSERT_TRUE(e->DTPicker1->dateEdit()->hasFocus());
        // Month 3 has no leading zero, as in the tip's example, so the typed slash has to end the
        // month before the day begins.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1950/3/15"));
        // Leaving the box completes the entry; date, age and era label are checked after that.
        // 1950 gives Showa 25 (1950 - 1925).
        e->Text2->setFocus();
        EXPECT_EQ(e->DTPicker1->date(), QDate(1950, 3, 15));
        EXPECT_EQ(e->Text37->text(), QStringLiteral("74")); // today 2024-07-31
        EXPECT_EQ(e->control<QLabel>("Label65")->text(), s(u"(昭和25年)"));
        e->mnuFileSave_Click();
        EXPECT_EQ(stored(admitted, s(u"生年月日")).toString(), QStringLiteral("1950-03-15"));
        e->close();
        // The save above stored 1950-03-15. Without this reset the next way would open on the very
        // date it is about to type, and would pass even if its keys did nothing.
        c.execute(QStringLiteral("UPDATE 患者情報 SET 生年月日 = '1974-07-19'"));
    }
}

// The same locking is expected however the clerk reaches the pickers, so the whole sequence runs
// once for each kind of touch, in a new editor.
TEST_F(InPt, TheGuardsLockTheDatesOfADischargedEpisodeByMouseAndByKeyboard) {
    for (const Touch how : {Touch::Mouse, Touch::Keyboard, Touch::Typing}) {
        SCOPED_TRACE(touchName(how));
        frmInPt* e = open(discharged);
        expectFinishedPeriodLocks(
            e->DTPicker5, e->DTPicker6, how,
            QStringLiteral(
                "真正性を確保するため、退院済みの場合は再編集できません。新たに再登録して下さい。"));
        // The refused edit must not linger as a pending change of the admission date, or the save
        // below would include it.
        EXPECT_FALSE(e->binder().isChanged(e->DTPicker5));

        // The rest of the record is still saved.
        e->control<forms::TextBox>("Text13")->setText(s(u"長女"));
        e->mnuFileSave_Click();
        // One save shows both sides: the key person is written although the period is locked, and
        // the admission date keeps its value from SetUp.
        EXPECT_EQ(stored(discharged, s(u"キーパーソン")).toString(), s(u"長女"));
        EXPECT_EQ(stored(discharged, s(u"入院日")).toString(), QStringLiteral("2024-01-10"));
        e->close();
    }
}

TEST_F(InPt, WithoutADischargeDateTheGuardsLetEveryEditThrough) {
    frmInPt* e = open(admitted);
    // The admission picker comes twice, before and after the discharge picker, so that a lock set
    // by touching the discharge picker would be noticed.
    for (DTPicker* p : {e->DTPicker5, e->DTPicker6, e->DTPicker5}) {
        touch(p, Touch::Mouse);
        EXPECT_TRUE(p->isEnabled());
    }
    touch(e->DTPicker5, Touch::Keyboard);
    // Confirms that the keyboard touch really changed the date. Otherwise the absence of a message
    // box would prove nothing.
    EXPECT_NE(e->DTPicker5->date(), QDate(2024, 7, 1));
    EXPECT_TRUE(fx.boxes.isEmpty());
}

TEST_F(InPt, TheNameBoxFeedsTheReadingBoxAndLosesItsFullWidthSpaces) {
    frmInPt* e = open(admitted);
    e->Text2->clear();
    e->Text4->clear();
    // The focus events are sent directly to the box, so this test needs no active window.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(e->Text2, &in);
    // Imitates one input-method step: first the kana being composed, then the committed text. An
    // empty kana stands for a commit with no composition before it.
    auto compose = [&](const QString& kana, const QString& commit) {
        testing_support::typeConverted(e->Text2, kana, commit);
    };
    compose(s(u"やまだ"), s(u"山田"));
    compose(QString(), s(u"　"));
    compose(s(u"たろう"), s(u"太郎"));
    EXPECT_EQ(e->Text2->text(), s(u"山田　太郎"));
    EXPECT_EQ(e->Text4->text(), s(u"やまだ　たろう"));
    // A reading goes where the name text goes. With the cursor at the start, the new reading is
    // put in front, and katakana カワ arrives as hiragana かわ.
    e->Text2->setCursorPosition(0);
    compose(s(u"カワ"), s(u"川"));
    EXPECT_EQ(e->Text4->text(), s(u"かわやまだ　たろう"));
    e->Text2->end(false);
    // Half-width kana are widened and turned into hiragana; the pair ｼ and ﾞ joins into the single
    // じ, so ｼﾞｭﾆｱ becomes じゅにあ.
    compose(QString(), s(u"ｼﾞｭﾆｱ")); // a commit without conversion is its own reading
    EXPECT_EQ(e->Text4->text(), s(u"かわやまだ　たろうじゅにあ"));

    QFocusEvent out(QEvent::FocusOut);
    // Leaving the name box takes the full-width spaces out of both boxes. The half-width kana in
    // the name stay as typed; only the reading was converted.
    QApplication::sendEvent(e->Text2, &out);
    EXPECT_EQ(e->Text2->text(), s(u"川山田太郎ｼﾞｭﾆｱ"));
    EXPECT_EQ(e->Text4->text(), s(u"かわやまだたろうじゅにあ"));

    // Emptying the name box and pressing a key there empties the reading box.
    e->Text2->clear();
    // Shift enters no text, so it is the key event itself, meeting an empty name box, that clears
    // the reading.
    QTest::keyClick(e->Text2, Qt::Key_Shift);
    EXPECT_EQ(e->Text4->text(), QString());
}

TEST_F(InPt, ANameCutAwayIsSavedWithoutItsOldReading) {
    frmInPt* e = open(admitted);
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    e->Text2->setFocus();
    QTest::keySequence(e->Text2, QKeySequence::SelectAll);
    QTest::keySequence(e->Text2, QKeySequence::Cut);
    // Saved with the focus still in the name box: the test does not leave the box first, so the
    // reading has to go without that step.
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(admitted, s(u"氏名")).toString(), QString());
    EXPECT_EQ(stored(admitted, s(u"かな氏名")).toString(), QString());
}

TEST_F(InPt, AnEpisodeWithoutItsExaminationRowGetsItAndOpens) {
    // The last argument, false, leaves out the 検査情報 row that the other episodes get.
    const qlonglong key = addEpisode(7, {{s(u"入院日"), s(u"2024-07-20")}}, false);
    frmInPt* e = open(key);
    EXPECT_EQ(e->Text2->text(), s(u"山田　太郎"));
    // Exactly one row: opening must add the missing row, and add it once.
    EXPECT_EQ(c.scalar(s(u"SELECT count(*) FROM 検査情報 WHERE 入退院ID = ?"), {key}).toInt(), 1);
    e->control<forms::MemoBox>("Text23")->setPlainText(s(u"異常なし"));
    // Saving a value into the new row shows that it is bound like one that existed before the
    // load.
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(key, s(u"検査(脳波)0")).toString(), s(u"異常なし"));
}

TEST_F(InPt, AFailedLoadShowsTheFatalMessageUnloadsTheListAndEndsTheProgram) {
    // Without this table the load cannot finish, which drives it into its fatal path.
    c.execute(s(u"DROP TABLE 時間外頻度"));
    QWidget list;
    list.setObjectName(QStringLiteral("frmInPts"));
    list.show();
    auto* e = new frmInPt(&list);
    // The QPointer turns null when the editor is destroyed, so it can be tested after the object
    // is gone.
    QPointer<frmInPt> guard = e;
    EXPECT_THROW(e->load(admitted), ProgramEnded);
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes[0].style, 16);
    EXPECT_TRUE(fx.boxes[0].text.startsWith(s(u"問題が発生したため")));
    EXPECT_FALSE(list.isVisible());
    // Order matters: the message has to be shown before the program ends, and nothing else may be
    // logged.
    EXPECT_EQ(fx.events, (QStringList{QStringLiteral("box"), QStringLiteral("end")}));
    QApplication::processEvents();
    // processEvents does not carry out a deleteLater posted at this level, so the deferred
    // deletions are sent explicitly. The parent window is still alive here, so the editor was not
    // removed merely as its child.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()); // unloaded
}

TEST_F(InPt, ThePrintMenuOffersItsTwentyForms) {
    frmInPt* e = open(admitted);
    int forms = 0;
    for (QAction* a : e->mnuReport->findChildren<QAction*>()) {
        // The search goes through submenus too. Separators, entries that open a submenu and
        // actions without a name are no forms and are left out of the count.
        if (a->isSeparator() || a->menu() != nullptr || a->objectName().isEmpty())
            continue;
        ++forms;
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    }
    EXPECT_EQ(forms, 20);
    EXPECT_EQ(e->findChild<QMenu*>(QStringLiteral("mnuReportIhoCondition"))->actions().size(), 2);
}

TEST_F(InPt, OpeningFromTheListShowsTheEditorModallyOnThatRowAndReturnsWhenItCloses) {
    QStringList seen;
    for (const qlonglong key : {discharged, admitted}) {
        // OpenRecordEditor returns only after the editor closes, so the work inside it is queued
        // beforehand and runs from the modal window's own event loop.
        QTimer::singleShot(0, [&] {
            auto* e = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(e, nullptr);
            seen.append(e->windowTitle() + u' ' + e->findChild<TextBox*>(QStringLiteral("Text1"))->text());
            e->findChild<forms::TextBox*>(QStringLiteral("Text11"))->setText(s(u"大阪府"));
            // Command2 both saves and closes: the address reaches the table, and the blocked call
            // below returns.
            e->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
        editors::OpenRecordEditor(editors::RecordEditorKind::InPt, key, nullptr);
    }
    // Two episodes of one patient have the same caption, so the key from Text1 is what tells them
    // apart and proves that each call opened its own row.
    EXPECT_EQ(seen, (QStringList{s(u"山田　太郎 - ソルメア （入院中の患者） ") + QString::number(discharged),
                                 s(u"山田　太郎 - ソルメア （入院中の患者） ") + QString::number(admitted)}));
    EXPECT_EQ(stored(admitted, s(u"住所")).toString(), s(u"大阪府"));
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr); // unloaded with the editor
}

} // namespace
} // namespace editor_tests
