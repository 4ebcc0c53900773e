// The all-patients editor: the layout its load builds from the episode's kind and case flags,
// the switch between admission and outpatient course with its one message, the liaison and
// palliative boxes kept apart, the data of the other kind kept through a switch, the guards of
// finished periods, the application boxes, opening from the all-patients list, and pictures of
// its tabs (build/screenshots/frmAllPt_*.png).

#include "editors/editorfixture.h"

#include "editors/frmallpt.h"
#include "lists/launch.h"
#include "lists/listfixture.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/textbox.h"
#include "tools/generator.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <tuple>
#include <utility>

namespace editor_tests {
namespace {

using editors::frmAllPt;
using forms::CheckBox;
using forms::DTPicker;

// The messages of an episode changing its kind.
const QString kBecomesAdmission =
    QStringLiteral("入院中の患者として再登録します。詳細な情報の編集は各々のモードで行ってください。");
// The tests compare whole strings, so any change to the editor's wording has to be made here as
// well.
const QString kBecomesOutpatient = QStringLiteral(
    "通院（他科入院）中の患者として再登録します。詳細な情報の編集は各々のモードで行ってください。");

// Control names of the admission block: the dates, the admission form, the room and the bed with
// their labels. The tests pass the whole list to groupShown and expect 1 where the block is shown
// and 0 where it is hidden.
const char* const kInpatientGroup[] = {"Label5",    "DTPicker5",  "Label71",    "Label10",
                                       "DTPicker6", "Label67",    "DataCombo1", "Label7",
                                       "Label8",    "DataCombo3", "Label9",     "DataCombo4"};
// The block for a liaison or palliative case: its start and end dates, its department and their
// labels. It is expected only while one of the two case boxes is ticked on an outpatient course.
const char* const kCaseBlock[] = {"Label57",   "DTPicker7", "Label75", "Label74",
                                  "DTPicker8", "Label73",   "Label72", "DataCombo16"};

// One patient with six episodes, each a different mix of kind, case flags and dates, so that a
// test picks its starting state by key. A stored flag is -1 when set; 外入の別 at -1 makes the episode
// an outpatient course, and 0 or no value an admission.
class AllPt : public EditorTest {
protected:
    void SetUp() override {
        addPatient(7, {{s(u"氏名"), s(u"山田　太郎")}, {s(u"生年月日"), s(u"1974-08-19")}});
        const QVariantMap admissionData = {{s(u"入院日"), s(u"2024-01-10")},
                                           {s(u"退院日"), s(u"2024-03-01")},
                                           {s(u"入院形態"), 2},
                                           {s(u"病室番号"), 2},
                                           {s(u"ベッド番号"), 2}};
        // A finished admission: having both dates is what makes the guard lock it, and the form,
        // room and bed give the switching tests hidden values to look for.
        discharged = addEpisode(7, admissionData);
        // Still running: without 退院日 the start date stays editable until a test enters an end.
        admitted = addEpisode(7, {{s(u"入院日"), s(u"2024-07-01")}});
        outpatient = addEpisode(7, {{s(u"外入の別"), -1}});
        // A finished case with both dates and a department, so it serves the guard test and the
        // test that only the flag is lost.
        liaison = addEpisode(7, {{s(u"外入の別"), -1},
                                 {s(u"リエゾン"), -1},
                                 {s(u"初診日"), s(u"2024-06-01")},
                                 {s(u"終診日"), s(u"2024-07-20")},
                                 {s(u"診療科"), 2}});
        // The palliative counterpart has a start but no end, so its start date is not locked on
        // opening.
        palliative =
            addEpisode(7, {{s(u"外入の別"), -1}, {s(u"緩和チェック"), -1}, {s(u"初診日"), s(u"2024-07-01")}});
        // An admission flagged as a liaison case, as older data may be.
        inconsistent = addEpisode(7, {{s(u"入院日"), s(u"2024-05-01")}, {s(u"リエゾン"), -1}});
    }
    frmAllPt* openAllPt(qlonglong key) { return openAs<frmAllPt>(key); }

    // Asks isHidden, not isVisible: a control on a tab that is not in front is not visible in Qt,
    // though the editor never hid it. This way the answer reflects the layout and not the current
    // tab.
    static bool shown(frmAllPt* e, const char* name) { return !e->control(name)->isHidden(); }

public: // the cases' tables point at them
    // These are public because a TEST_F body is a class derived from AllPt, and C++ does not let
    // it form &AllPt::admitted for a protected member. SetUp fills them afresh for each test.
    qlonglong discharged = 0;
    qlonglong admitted = 0;
    qlonglong outpatient = 0;
    qlonglong liaison = 0;
    qlonglong palliative = 0;
    qlonglong inconsistent = 0;
};

// Covers what load derives as well as what it copies: the caption from the name, the age from the
// birth date, and the era years beside the dates. It then changes the name and the birth date to
// see which of these follow.
TEST_F(AllPt, LoadShowsTheEpisodeUnderItsCaptionWithItsTabsLabelsAndAge) {
    frmAllPt* e = openAllPt(discharged);
    EXPECT_EQ(e->windowTitle(), s(u"山田　太郎 - ソルメア （すべての患者）"));
    // The episode's key travels in a text box that the user never sees; the next check holds it
    // hidden.
    EXPECT_EQ(e->Text1->value().toLongLong(), discharged);
    EXPECT_TRUE(e->Text1->isHidden());
    EXPECT_EQ(e->control<forms::TextBox>("Text3")->text(), QStringLiteral("7"));
    ASSERT_EQ(e->SSTab1->count(), 3);
    EXPECT_EQ(e->SSTab1->tabText(2), s(u"診療情報"));
    EXPECT_EQ(e->Text5->text(), QStringLiteral("49")); // born 1974-08-19, today 2024-07-31
    // Each era label follows its own date: 1974 is 昭和49, and the admission in 2024 is 令和6. A date
    // that is not set leaves its label empty, as Label75 shows.
    EXPECT_EQ(e->control<QLabel>("Label65")->text(), s(u"(昭和49年)"));
    EXPECT_EQ(e->control<QLabel>("Label71")->text(), s(u"(令和6年)"));
    EXPECT_EQ(e->control<QLabel>("Label75")->text(), QString()); // no case start
    EXPECT_EQ(e->mnuFileSave->text(), s(u"保存する(&S)"));
    EXPECT_EQ(e->findChild<QMenu*>(QStringLiteral("mnuReport")), nullptr);
    // The date example on 退院日's label, not on 入院日's.
    EXPECT_EQ(e->control("Label10")->toolTip(), QStringLiteral("入力例: 1974/7/19"));
    EXPECT_EQ(e->control("Label5")->toolTip(), QString());
    EXPECT_TRUE(fx.boxes.isEmpty());
    // Filling the boxes and deriving the age and era labels must not count as an edit, or a record
    // that was merely opened would look changed.
    EXPECT_FALSE(e->binder().isChanged());

    // The caption keeps the name it was opened with.
    e->Text2->setText(s(u"山田次郎"));
    EXPECT_EQ(e->windowTitle(), s(u"山田　太郎 - ソルメア （すべての患者）"));
    // The age follows the birth date at the picker's focus event.
    e->DTPicker1->setValue(QDate(2023, 7, 31));
    // The handler is called directly, without moving the real focus. With today at 2024-07-31, a
    // birth date of 2023-07-31 gives 1, so the birthday itself already counts as a full year.
    e->pickerFocusEvent(e->DTPicker1);
    EXPECT_EQ(e->Text5->text(), QStringLiteral("1"));
    EXPECT_EQ(e->control<QLabel>("Label65")->text(), s(u"(令和5年)"));
}

// Opens each kind of episode and compares the whole layout with a table row. The last row is the
// odd one: its liaison flag is stored, yet it must look exactly like a plain admission.
TEST_F(AllPt, LoadLaysOutTheEpisodeByItsKindAndCaseFlagsWithoutAMessage) {
    struct Case {
        const char* what;
        // A pointer to the fixture's field, resolved with this->* when the row is run, so the
        // table names the episode and not a key value.
        qlonglong AllPt::*key;
        bool outpatientCourse; // Check8
        // An int, not a bool, because it is compared directly with the result of groupShown;
        // caseBlock is the same.
        int inpatientGroup;
        bool caseBoxes;
        int caseBlock;
        bool liaisonTicked;
        bool palliativeTicked;
        bool liaisonEnabled;
        // A ticked case box stays enabled so it can be unticked, while the other one is disabled.
        // With neither ticked, both are enabled.
        bool palliativeEnabled;
    };
    const Case cases[] = {
        {"admission", &AllPt::admitted, false, 1, false, 0, false, false, true, true},
        {"outpatient course", &AllPt::outpatient, true, 0, true, 0, false, false, true, true},
        {"liaison case", &AllPt::liaison, true, 0, true, 1, true, false, true, false},
        {"palliative case", &AllPt::palliative, true, 0, true, 1, false, true, false, true},
        {"admission flagged as liaison", &AllPt::inconsistent, false, 1, false, 0, false, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        frmAllPt* e = openAllPt(this->*k.key);
        EXPECT_EQ(e->Check8->isTicked(), k.outpatientCourse);
        EXPECT_EQ(e->Check9->isTicked(), !k.outpatientCourse);
        EXPECT_EQ(groupShown(e, kInpatientGroup), k.inpatientGroup);
        EXPECT_EQ(shown(e, "Check12"), k.caseBoxes);
        EXPECT_EQ(shown(e, "Check15"), k.caseBoxes);
        EXPECT_EQ(groupShown(e, kCaseBlock), k.caseBlock);
        EXPECT_EQ(e->Check12->isTicked(), k.liaisonTicked);
        EXPECT_EQ(e->Check15->isTicked(), k.palliativeTicked);
        EXPECT_EQ(e->Check12->isEnabled(), k.liaisonEnabled);
        EXPECT_EQ(e->Check15->isEnabled(), k.palliativeEnabled);
        // Load sets the same boxes that a user clicks, so this check makes sure that setting them
        // from the record does not announce a change of kind.
        EXPECT_TRUE(fx.boxes.isEmpty());
        e->close();
    }
}

// Load leaves the liaison box unticked on an admission, and the save writes that state back.
// Opening and saving therefore turns the stored -1 into 0 without any edit by the user.
TEST_F(AllPt, AnAdmissionFlaggedAsACaseIsSavedWithoutTheFlag) {
    frmAllPt* e = openAllPt(inconsistent);
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(inconsistent, s(u"リエゾン")).toInt(), 0);
    EXPECT_EQ(stored(inconsistent, s(u"外入の別")).toInt(), 0);
}

// Check8 and Check9 are opposites, and clicking either one also changes the other. Exactly one
// message means that this second change does not announce the switch again. Example: an admission
// is stored as 0; unticking Check9 ticks Check8, shows the outpatient message, and the save stores
// -1.
TEST_F(AllPt, EachSwitchOfTheKindShowsExactlyOneMessageAndTheNewLayout) {
    struct Action {
        const char* what;
        bool becomesOutpatient; // else the episode starts as a course
        const char* box;        // clicked by the user
    };
    const Action actions[] = {
        {"ticking 通院患者", true, "Check8"},
        {"unticking 入院患者", true, "Check9"},
        {"unticking 通院患者", false, "Check8"},
        {"ticking 入院患者", false, "Check9"},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        // Every action gets a new episode that starts as the opposite of its goal, so no row
        // depends on what an earlier one saved.
        const qlonglong key = addEpisode(7, {{s(u"外入の別"), a.becomesOutpatient ? 0 : -1}});
        fx.boxes.clear();
        frmAllPt* e = openAllPt(key);
        e->control<CheckBox>(a.box)->click();
        ASSERT_EQ(fx.boxes.size(), 1);
        EXPECT_EQ(fx.boxes[0].text, a.becomesOutpatient ? kBecomesOutpatient : kBecomesAdmission);
        EXPECT_EQ(fx.boxes[0].style, forms::vbInformation);
        EXPECT_EQ(fx.boxes[0].title, forms::productTitle());
        EXPECT_EQ(e->Check8->isTicked(), a.becomesOutpatient);
        EXPECT_EQ(e->Check9->isTicked(), !a.becomesOutpatient);
        EXPECT_EQ(groupShown(e, kInpatientGroup), a.becomesOutpatient ? 0 : 1);
        EXPECT_EQ(shown(e, "Check12"), a.becomesOutpatient);
        EXPECT_EQ(groupShown(e, kCaseBlock), 0);

        // Nothing is stored before a save.
        EXPECT_EQ(stored(key, s(u"外入の別")).toInt(), a.becomesOutpatient ? 0 : -1);
        e->mnuFileSave_Click();
        EXPECT_EQ(stored(key, s(u"外入の別")).toInt(), a.becomesOutpatient ? -1 : 0);
        // Still one: saving the new kind must not repeat the message.
        EXPECT_EQ(fx.boxes.size(), 1);
        e->close();
    }
}

// Follows the admission's data twice: through two switches in the open editor, then through a save
// as a course. In both cases the hidden fields must keep their values and not be cleared with the
// layout.
TEST_F(AllPt, AnAdmissionKeepsItsDatesThroughACourseAndBack) {
    frmAllPt* e = openAllPt(discharged);
    e->Check8->click();
    // The second click on the same box unticks it, which makes the episode an admission again;
    // hence two messages, one for each direction.
    e->Check8->click();
    ASSERT_EQ(fx.boxes.size(), 2);
    EXPECT_EQ(fx.boxes[0].text, kBecomesOutpatient);
    EXPECT_EQ(fx.boxes[1].text, kBecomesAdmission);
    EXPECT_EQ(groupShown(e, kInpatientGroup), 1);
    EXPECT_EQ(e->DTPicker5->date(), QDate(2024, 1, 10));
    EXPECT_EQ(e->DTPicker6->date(), QDate(2024, 3, 1));
    e->mnuFileClose_Click();
    EXPECT_EQ(stored(discharged, s(u"入院日")).toString(), QStringLiteral("2024-01-10"));
    EXPECT_EQ(stored(discharged, s(u"退院日")).toString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(stored(discharged, s(u"外入の別")).toInt(), 0);

    // Saved as a course, the admission's data stays, hidden.
    e = openAllPt(discharged);
    // Check9 is ticked for an admission, so this click unticks it and makes the episode a course.
    e->Check9->click();
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(discharged, s(u"外入の別")).toInt(), -1);
    // Values are compared as text so that dates and numbers can share one loop; the number 2 is
    // compared as "2".
    for (const auto& [column, value] :
         {std::pair{u"入院日", QVariant(QStringLiteral("2024-01-10"))},
          std::pair{u"退院日", QVariant(QStringLiteral("2024-03-01"))}, std::pair{u"入院形態", QVariant(2)},
          std::pair{u"病室番号", QVariant(2)}, std::pair{u"ベッド番号", QVariant(2)}})
        EXPECT_EQ(stored(discharged, s(column)).toString(), value.toString()) << s(column).toStdString();
}

// Becoming an admission unticks the liaison box, and returning to a course does not tick it again.
// The case's dates and department are only hidden, so the save still writes them back unchanged.
TEST_F(AllPt, ACaseBecomingAnAdmissionLosesOnlyItsFlag) {
    frmAllPt* e = openAllPt(liaison);
    e->Check8->click();
    EXPECT_FALSE(e->Check12->isTicked());
    EXPECT_TRUE(e->Check15->isEnabled()); // enabled again with the liaison flag cleared
    e->Check8->click();
    EXPECT_EQ(groupShown(e, kCaseBlock), 0); // back as a course without a case
    EXPECT_TRUE(shown(e, "Check12"));
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(liaison, s(u"外入の別")).toInt(), -1);
    EXPECT_EQ(stored(liaison, s(u"リエゾン")).toInt(), 0);
    EXPECT_EQ(stored(liaison, s(u"初診日")).toString(), QStringLiteral("2024-06-01"));
    EXPECT_EQ(stored(liaison, s(u"終診日")).toString(), QStringLiteral("2024-07-20"));
    EXPECT_EQ(stored(liaison, s(u"診療科")).toInt(), 2);
}

// The steps run on one open editor and each starts from the state the previous one left, so their
// order matters. Ticking Check12 disables Check15, which makes the second step a click without
// effect; unticking Check12 in the third enables both again. The last three steps repeat this with
// the roles exchanged.
TEST_F(AllPt, TheLiaisonAndPalliativeBoxesExcludeEachOther) {
    frmAllPt* e = openAllPt(outpatient);
    struct Step {
        const char* box;
        bool liaison;
        bool palliative;
        bool liaisonEnabled;
        bool palliativeEnabled;
        int caseBlock;
    };
    const Step steps[] = {
        {"Check12", true, false, true, false, 1},
        {"Check15", true, false, true, false, 1}, // disabled: no effect
        {"Check12", false, false, true, true, 0},
        {"Check15", false, true, false, true, 1},
        {"Check12", false, true, false, true, 1},
        {"Check15", false, false, true, true, 0},
    };
    for (const Step& st : steps) {
        e->control<CheckBox>(st.box)->click();
        SCOPED_TRACE(st.box);
        EXPECT_EQ(e->Check12->isTicked(), st.liaison);
        EXPECT_EQ(e->Check15->isTicked(), st.palliative);
        EXPECT_EQ(e->Check12->isEnabled(), st.liaisonEnabled);
        EXPECT_EQ(e->Check15->isEnabled(), st.palliativeEnabled);
        EXPECT_EQ(groupShown(e, kCaseBlock), st.caseBlock);
    }
    // Ticking a case box changes the case but not the kind of episode, so no message is due.
    EXPECT_TRUE(fx.boxes.isEmpty());

    // Registered as palliative and saved; the switch to an admission clears it and frees the other box.
    e->Check15->click();
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(outpatient, s(u"緩和チェック")).toInt(), -1);
    EXPECT_EQ(stored(outpatient, s(u"リエゾン")).toInt(), 0);
    e->Check9->click();
    EXPECT_FALSE(e->Check15->isTicked());
    EXPECT_TRUE(e->Check12->isEnabled());
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(outpatient, s(u"緩和チェック")).toInt(), 0);
    EXPECT_EQ(stored(outpatient, s(u"外入の別")).toInt(), 0);
}

// Sends the press to the date field inside the picker, where a user would click, so the guard is
// reached by a real mouse event. Once the picker is disabled the same press has no effect, which
// the guard test relies on.
void press(DTPicker* picker) {
    QTest::mousePress(picker->dateEdit(), Qt::LeftButton);
    QTest::mouseRelease(picker->dateEdit(), Qt::LeftButton);
}

// The start date is the lock's trigger: pressing it on a period that has an end disables it and
// shows the message. The end date is locked only by a press that comes after that, and without a
// message of its own.
TEST_F(AllPt, TheGuardsLockAFinishedAdmissionAndAFinishedCase) {
    struct Guarded {
        const char* what;
        qlonglong AllPt::*key;
        const char* start;
        const char* end;
        // A reference can be held here because the table is brace-initialized as an aggregate,
        // which keeps each temporary string alive as long as the table. Giving Guarded a
        // constructor would end that.
        const QString& message;
    };
    const Guarded cases[] = {
        {"admission", &AllPt::discharged, "DTPicker5", "DTPicker6",
         QStringLiteral("真正性を確保するため、退院済みの場合は再編集できません。新たに再登録して下さい。")},
        {"liaison case", &AllPt::liaison, "DTPicker7", "DTPicker8",
         QStringLiteral("真正性を確保するため、終了済みの場合は再編集できません。新たに再登録して下さい。")},
    };
    for (const Guarded& g : cases) {
        SCOPED_TRACE(g.what);
        fx.boxes.clear();
        frmAllPt* e = openAllPt(this->*g.key);
        auto* start = e->control<DTPicker>(g.start);
        auto* end = e->control<DTPicker>(g.end);
        // The order of the presses is the point of the test: the same press on the end does
        // nothing here, but locks it once the start is locked.
        press(end); // the end stays editable until the start is locked
        EXPECT_TRUE(end->isEnabled());
        EXPECT_TRUE(fx.boxes.isEmpty());

        press(start);
        EXPECT_FALSE(start->isEnabled());
        ASSERT_EQ(fx.boxes.size(), 1);
        EXPECT_EQ(fx.boxes[0].text, g.message);
        EXPECT_EQ(fx.boxes[0].style, forms::vbInformation);
        press(start);
        press(end);
        EXPECT_FALSE(end->isEnabled());
        // Three presses have followed the first message-free one, yet there is one message: the
        // locked start ignores its second press, and the end locks silently.
        EXPECT_EQ(fx.boxes.size(), 1);

        // Switching the kind there and back unlocks nothing.
        e->Check8->click();
        e->Check8->click();
        EXPECT_FALSE(start->isEnabled());
        EXPECT_FALSE(end->isEnabled());
        e->close();
    }
}

// The guard has to read the date now in the picker, not the stored one. Both episodes are stored
// without an end, so the first press leaves the start enabled; after 2024-07-30 is entered, and
// with nothing saved, the second press locks it.
TEST_F(AllPt, AnEndDateEnteredBeforeTheSaveLocksTheStartAtOnce) {
    for (const auto& [key, start, end] : {std::tuple{&AllPt::admitted, "DTPicker5", "DTPicker6"},
                                          std::tuple{&AllPt::palliative, "DTPicker7", "DTPicker8"}}) {
        SCOPED_TRACE(start);
        fx.boxes.clear();
        frmAllPt* e = openAllPt(this->*key);
        press(e->control<DTPicker>(start));
        EXPECT_TRUE(e->control(start)->isEnabled());
        e->control<DTPicker>(end)->setValue(QDate(2024, 7, 30));
        press(e->control<DTPicker>(start));
        EXPECT_FALSE(e->control(start)->isEnabled());
        EXPECT_EQ(fx.boxes.size(), 1);
        e->close();
    }
}

// Each application box controls the inputs that belong to it. Every box is clicked once from its
// loaded state, so both directions are covered, and the save then shows that a disabled input
// still writes its value.
TEST_F(AllPt, UntickingAnApplicationBoxDisablesItsInputsAndKeepsTheirValues) {
    // There is no WHERE, so every patient row is changed. 特定疾患内容 gets a text although its box is
    // off, to show that a value behind an unticked box survives loading and saving.
    c.execute(s(u"UPDATE 患者情報 SET \"32条申請\" = -1, 通院公費申請日 = '2024-04-01', 障害者手帳申請 = -1, "
                u"障害者等級 = 2, 特定疾患申請 = 0, 特定疾患内容 = 'パーキンソン病'"));
    frmAllPt* e = openAllPt(admitted);
    struct Rule {
        const char* check;
        QList<const char*> inputs;
        bool ticked; // as loaded
    };
    // Loaded, an input is enabled exactly when its box is ticked; after the click it is the
    // reverse. Check1 starts ticked, so DTPicker3 goes from enabled to disabled, while Text20
    // under Check4 goes the other way.
    const Rule rules[] = {
        {"Check1", {"DTPicker3"}, true},
        {"Check3", {"DataCombo11", "DTPicker4"}, true},
        {"Check2", {"DataCombo10"}, false},
        {"Check4", {"Text20"}, false},
        {"Check10", {"DataCombo15", "Text47"}, false},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.check);
        for (const char* input : r.inputs)
            EXPECT_EQ(e->control(input)->isEnabled(), r.ticked) << input;
        e->control<CheckBox>(r.check)->click();
        for (const char* input : r.inputs)
            EXPECT_EQ(e->control(input)->isEnabled(), !r.ticked) << input;
    }
    // DTPicker3 is disabled by now, but its date is still there and is saved below beside a flag
    // of 0.
    EXPECT_EQ(e->control<DTPicker>("DTPicker3")->date(), QDate(2024, 4, 1));
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(admitted, s(u"32条申請")).toInt(), 0);
    EXPECT_EQ(stored(admitted, s(u"通院公費申請日")).toString(), QStringLiteral("2024-04-01"));
    EXPECT_EQ(stored(admitted, s(u"障害者等級")).toInt(), 2);
    EXPECT_EQ(stored(admitted, s(u"特定疾患申請")).toInt(), -1);
    EXPECT_EQ(stored(admitted, s(u"特定疾患内容")).toString(), s(u"パーキンソン病"));
}

// As a user sees it (pictures in build/screenshots/frmAllPt_<tab>.png): every text whole, no
// control outside its frame or over another.
TEST_F(AllPt, EveryTabShowsItsTextsWholeAndItsControlsApart) {
    gen::Options o;
    o.patients = 30;
    // A fixed seed gives the same records on each run, so the pictures can be compared from one
    // run to the next.
    o.seed = 5;
    gen::generate(c, o);
    // Picks the record with the longest 現病歴, the hardest one to fit on the page. The ifnull calls
    // make a missing flag count as 0 and a missing note as length 0.
    const QString pick = QStringLiteral(
        "SELECT 入退院ID FROM 入退院情報 WHERE ifnull(外入の別, 0) = ? AND ifnull(リエゾン, 0) = ? "
        "ORDER BY length(ifnull(現病歴, '')) DESC LIMIT 1");
    const qlonglong admission = c.scalar(pick, {0, 0}).toLongLong();
    const qlonglong liaisonCase = c.scalar(pick, {-1, -1}).toLongLong();
    ASSERT_GT(admission, 0);
    ASSERT_GT(liaisonCase, 0);
    frmAllPt* e = openAllPt(admission);
    expectTabsLaidOut(e, e->SSTab1, QStringLiteral("frmAllPt"));
    e->close();
    e = openAllPt(liaisonCase);
    // Only the tab at index 2, 診療情報, is checked for the liaison case, and its own picture name
    // keeps it apart from the admission's.
    expectTabLaidOut(e, e->SSTab1, 2, QStringLiteral("frmAllPt_liaison"));
}

// ---- Opening from the all-patients list ---------------------------------------------------------

TEST(AllPtOpening, TheAllPatientsListOpensTheEditorOnItsCurrentRowAndSeesTheSave) {
    list_tests::ListFixture f;
    lists::registerCommands();
    lists::ListForm* w = f.open(lists::Kind::AllPts);
    // Episode 7: the ongoing liaison case of chart 120.
    ASSERT_TRUE(list_tests::selectEpisode(w, 7));

    QString seen;
    // The editor opens modally, so the key press below does not return until it is closed. The
    // checks are therefore queued first and run inside the editor's event loop, while it is the
    // active modal window.
    QTimer::singleShot(0, [&] {
        auto* e = dynamic_cast<frmAllPt*>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        // Read before the switch, since becoming an admission unticks Check12 and the word
        // "liaison" would be lost.
        seen = e->windowTitle() + u' ' + e->Text1->text() +
               (e->Check12->isTicked() ? s(u" liaison") : QString());
        e->Check9->click(); // becomes an admission
        // This click has to end the editor, or the key press that opened it would not return; the
        // stored values checked below show that it also saves.
        e->Command2->click();
    });
    w->DataGrid1->setFocus();
    QTest::keyClick(w->DataGrid1, Qt::Key_Return);
    EXPECT_EQ(seen, s(u"高橋次郎 - ソルメア （すべての患者） 7 liaison"));
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text, kBecomesAdmission);

    // Reads through a connection opened after the editor has closed, so the values come from the
    // database and not from the editor's state.
    const db::Connection c = f.folder.open();
    EXPECT_EQ(c.scalar(s(u"SELECT 外入の別 FROM 入退院情報 WHERE 入退院ID = 7")).toInt(), 0);
    EXPECT_EQ(c.scalar(s(u"SELECT リエゾン FROM 入退院情報 WHERE 入退院ID = 7")).toInt(), 0);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(w->DataGrid1->isVisible());
}

} // namespace
} // namespace editor_tests
