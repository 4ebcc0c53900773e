// The new-record editor on episodes made by hand: the episode it binds and the examination row it
// adds, the registration pair and the case-type boxes, the application pairs, the name and the
// caption, saving, and a failing load.

#include "editors/editorfixture.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "editors/frmnewpt.h"
#include "editors/frmnewpt_tables.h"
#include "platform/context/appcontext.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace editor_tests {
namespace {

using editors::frmNewPt;
using forms::CheckBox;

// Works the new-record editor against a database that each test fills with a patient and a bare
// episode, and checks what the editor shows, stores and reports. A test opens the editor on the
// episode's key, clicks or types in its controls, and then reads the outcome from the controls,
// from the stored rows or from the recorded message boxes. Whole groups of controls are judged
// through the editor's own name tables. The connection and the recorded boxes come from the base
// fixture. Opened editors are collected on a list and deleted before the base fixture is torn
// down.
const QString kOutpatientMessage = QStringLiteral("通院（他科入院）中の患者として登録します。");
const QString kInpatientMessage =
    QStringLiteral("入院中の患者として登録します。入院日を必ず記入してください。");

class NewPtTest : public EditorTest {
protected:
    // An editor that was closed may already have deleted itself. Its guarded pointer is then null,
    // and deleting null does nothing. The remaining editors go before the base class tears down
    // what they were opened on.
    void TearDown() override {
        for (const QPointer<frmNewPt>& e : newEditors_)
            delete e.data();
        EditorTest::TearDown();
    }

    // A key-only episode, as the new-record command writes it.
    qlonglong addNewEpisode(int chart) { return addEpisode(chart, {}, false); }

    // The editor goes on the list before load, because load can throw and TearDown must still find
    // it. It is shown only once its episode is bound.
    frmNewPt* openNew(qlonglong key) {
        auto* e = new frmNewPt;
        newEditors_.append(e);
        e->load(key);
        e->show();
        return e;
    }

    // Counts by episode key, so a test can tell a missing row (0) from the single expected one (1)
    // and from a duplicate (2).
    int examinationRows(qlonglong key) {
        return c.scalar(QStringLiteral("SELECT count(*) FROM 検査情報 WHERE 入退院ID = ?"), {key}).toInt();
    }

    // A column name cannot be a bound parameter, so it is put into the statement between quotes,
    // while the key is bound. Pass only fixed column names.
    QVariant episodeColumn(qlonglong key, const QString& column) {
        return c.scalar(QStringLiteral("SELECT \"%1\" FROM 入退院情報 WHERE 入退院ID = ?").arg(column),
                        {key});
    }

    // The texts in the order the boxes appeared. Comparing them with a one-element list checks the
    // wording and also that no second box came up.
    QStringList boxTexts() const {
        QStringList t;
        for (const core_tests::Box& b : fx.boxes)
            t.append(b.text);
        return t;
    }

    // Shown by the rules (a control on another tab is never visible while that tab is behind).
    static bool shown(frmNewPt* e, const char* name) { return !e->control(name)->isHidden(); }

    // True only if every control of the group is shown. It is not the opposite of admissionHidden:
    // with the group half switched both return false, which is why the tests ask for both.
    static bool admissionShown(frmNewPt* e) {
        for (const char* name : editors::newpt::kAdmissionGroup)
            if (!shown(e, name))
                return false;
        return true;
    }
    static bool admissionHidden(frmNewPt* e) {
        for (const char* name : editors::newpt::kAdmissionGroup)
            if (shown(e, name))
                return false;
        return true;
    }
    // Works as admissionShown does, on the case group: a single hidden member makes it false.
    static bool caseShown(frmNewPt* e) {
        for (const char* name : editors::newpt::kCaseGroup)
            if (!shown(e, name))
                return false;
        return true;
    }
    static bool caseHidden(frmNewPt* e) {
        for (const char* name : editors::newpt::kCaseGroup)
            if (shown(e, name))
                return false;
        return true;
    }

    // Guarded pointers, since an editor may be gone before the test ends, as after Esc.
    QList<QPointer<frmNewPt>> newEditors_;
};

// ---- The episode and its examination row ------------------------------------------------------

TEST_F(NewPtTest, BindsTheEpisodeHandedOverNotTheNewestAndAddsItsOneExaminationRow) {
    addPatient(7, {{QStringLiteral("氏名"), QStringLiteral("既存患者")}});
    addEpisode(7); // an earlier episode with its row
    addPatient(8);
    // This PC's command adds its episode; another PC adds one before this editor loads.
    const qlonglong mine = addNewEpisode(7);
    // Added after the first episode, so an editor that looked up the newest episode instead of
    // using its key would bind this one and fail the next checks.
    const qlonglong theirs = addNewEpisode(8);

    frmNewPt* e = openNew(mine);
    EXPECT_EQ(e->Text1->value().toLongLong(), mine);
    EXPECT_EQ(e->Text2->text(), QStringLiteral("既存患者"));
    EXPECT_EQ(examinationRows(mine), 1);
    // Loading one episode must not add a row for another.
    EXPECT_EQ(examinationRows(theirs), 0);

    frmNewPt* other = openNew(theirs);
    EXPECT_EQ(other->Text1->value().toLongLong(), theirs);
    EXPECT_EQ(examinationRows(theirs), 1);

    // An episode that has its row already gets no second one.
    frmNewPt* again = openNew(mine);
    EXPECT_EQ(again->Text1->value().toLongLong(), mine);
    EXPECT_EQ(examinationRows(mine), 1);
    EXPECT_TRUE(fx.boxes.isEmpty());
}

TEST_F(NewPtTest, ALoadThatFindsNoEpisodeEndsTheProgramAfterUnloadingTheListsAndItself) {
    addPatient(7);
    const qlonglong orphan = addNewEpisode(7);
    // Only the patient goes. The episode's key still exists, but the load has no patient to go
    // with it and must fail.
    c.execute(QStringLiteral("DELETE FROM 患者情報 WHERE カルテID = 7"));
    // A plain widget under the list window's object name. With WA_DeleteOnClose, closing it also
    // deletes it, so the guarded pointer shows whether it was unloaded.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("frmAllPts"));
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->show();
    QPointer<QWidget> listAlive = list;
    // Made without openNew, because load is expected to throw here and the editor must already be
    // on screen when it does.
    auto* e = new frmNewPt(list);
    QPointer<frmNewPt> editorAlive = e;
    e->show();
    EXPECT_THROW(e->load(orphan), ProgramEnded);
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes.at(0).text, QStringLiteral("問題が発生したため、ソルメアを終了します。") + u'\n' +
                                       QStringLiteral("ご不便をおかけして申し訳ありません。"));
    EXPECT_EQ(fx.boxes.at(0).style, 16);
    // Deletion on close is only posted, and no event loop runs in the test. Without this call both
    // pointers would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(listAlive.isNull());
    EXPECT_TRUE(editorAlive.isNull());
}

// ---- The window as it opens -------------------------------------------------------------------

TEST_F(NewPtTest, OpensInTheAdmissionStateWithItsCaptionAndFiftyTwoBoundControls) {
    addPatient(7);
    frmNewPt* e = openNew(addNewEpisode(7));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("診療情報の新規登録 - ソルメア （新しい患者）"));
    EXPECT_EQ(editors::newpt::bindings().size(), 52);
    EXPECT_EQ(e->SSTab1->count(), 3);
    EXPECT_EQ(e->SSTab1->tabText(0), QStringLiteral("基本情報"));
    EXPECT_EQ(e->SSTab1->tabText(1), QStringLiteral("患者・家族情報"));
    EXPECT_EQ(e->SSTab1->tabText(2), QStringLiteral("診療情報"));
    EXPECT_EQ(e->SSTab1->currentIndex(), 0);
    EXPECT_EQ(e->Text3->text(), QStringLiteral("カルテID: 7"));

    EXPECT_FALSE(e->Check5->isTicked());
    // The key-only episode holds no kind, and the editor opens it as an inpatient, with Check6
    // ticked and Check5 clear.
    EXPECT_TRUE(e->Check6->isTicked());
    EXPECT_TRUE(admissionShown(e));
    EXPECT_FALSE(shown(e, "Check7"));
    EXPECT_FALSE(shown(e, "Check15"));
    EXPECT_TRUE(caseHidden(e));
    EXPECT_FALSE(shown(e, "Text1"));
    // These inputs belong to the application boxes. The new patient has no application stored, so
    // all of them start disabled.
    for (const char* name :
         {"DTPicker3", "DTPicker4", "DataCombo10", "DataCombo11", "DataCombo15", "Text20", "Text47"})
        EXPECT_FALSE(e->control(name)->isEnabled()) << name;

    EXPECT_EQ(e->mnuFileSave->text(), QStringLiteral("保存する(&S)"));
    EXPECT_EQ(e->mnuFileSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(e->mnuFileClose->shortcut().isEmpty());
    EXPECT_TRUE(fx.boxes.isEmpty());
}

TEST_F(NewPtTest, StoredApplicationsEnableTheirInputsAtLoad) {
    // A ticked box is stored as -1. Two applications are set here and the others left empty, so
    // the checks below can tell enabled inputs from one that must stay disabled.
    addPatient(7, {{QStringLiteral("32条申請"), -1}, {QStringLiteral("障害年金申請"), -1}});
    frmNewPt* e = openNew(addNewEpisode(7));
    EXPECT_TRUE(e->control("DTPicker3")->isEnabled());
    EXPECT_TRUE(e->control("DataCombo15")->isEnabled());
    EXPECT_TRUE(e->control("Text47")->isEnabled());
    EXPECT_FALSE(e->control("DataCombo11")->isEnabled());
}

// ---- The registration pair and the case-type boxes --------------------------------------------

TEST_F(NewPtTest, EachClickOfTheRegistrationPairShowsItsMessageOnce) {
    struct Case {
        const char* name;
        QList<const char*> clicks; // the last click's message and state are checked
        QString message;
        bool outpatient;
    };
    // Check6 starts ticked, so one click on it unticks it and makes the patient an outpatient.
    // Check5 starts clear, so it takes two clicks to come back to inpatient.
    const Case cases[] = {
        {"tick 通院患者", {"Check5"}, kOutpatientMessage, true},
        {"untick 入院患者", {"Check6"}, kOutpatientMessage, true},
        {"untick 通院患者", {"Check5", "Check5"}, kInpatientMessage, false},
        {"tick 入院患者", {"Check5", "Check6"}, kInpatientMessage, false},
        {"tick 入院患者 with a liaison case", {"Check5", "Check7", "Check6"}, kInpatientMessage, false},
    };
    addPatient(7);
    // Each case gets a fresh episode and editor, so no ticks carry over from the case before.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        frmNewPt* e = openNew(addNewEpisode(7));
        for (const char* name : k.clicks) {
            // Emptied before every click, so that only the last click's boxes are left to compare.
            fx.boxes.clear();
            e->control<CheckBox>(name)->click();
        }
        // One click changes both boxes of the pair, yet exactly one message may appear. A second
        // one from the partner's own change would make this list longer.
        EXPECT_EQ(boxTexts(), QStringList{k.message});
        EXPECT_EQ(fx.boxes.value(0).style, 64);
        EXPECT_EQ(e->Check5->isTicked(), k.outpatient);
        EXPECT_EQ(e->Check6->isTicked(), !k.outpatient);
        EXPECT_EQ(admissionShown(e), !k.outpatient);
        EXPECT_EQ(admissionHidden(e), k.outpatient);
        EXPECT_EQ(shown(e, "Check7"), k.outpatient);
        EXPECT_EQ(shown(e, "Check15"), k.outpatient);
        // The last case had ticked Check7 before returning to inpatient, so this also proves that
        // the return clears the case type and frees both boxes.
        EXPECT_FALSE(e->Check7->isTicked());
        EXPECT_FALSE(e->Check15->isTicked());
        EXPECT_TRUE(caseHidden(e));
        EXPECT_TRUE(e->Check7->isEnabled());
        EXPECT_TRUE(e->Check15->isEnabled());
    }
}

TEST_F(NewPtTest, ACaseTypeBoxShowsTheCaseGroupAndDisablesTheOther) {
    addPatient(7);
    frmNewPt* e = openNew(addNewEpisode(7));
    // The case-type boxes are hidden in the admission state, so the patient is made an outpatient
    // first.
    e->Check5->click();
    // The second round swaps the roles. It can start straight away because the first round ends
    // with its box unticked and the other enabled.
    for (auto [ticked, other] : {std::pair{e->Check7, e->Check15}, std::pair{e->Check15, e->Check7}}) {
        ticked->click();
        EXPECT_TRUE(caseShown(e));
        EXPECT_FALSE(other->isEnabled());
        ticked->click();
        EXPECT_TRUE(caseHidden(e));
        EXPECT_TRUE(other->isEnabled());
    }
}

TEST_F(NewPtTest, SavingStoresTheKindAndKeepsWhatHiddenControlsHold) {
    addPatient(7);
    const qlonglong key = addNewEpisode(7);
    frmNewPt* e = openNew(key);
    auto* admitted = e->control<forms::DTPicker>("DTPicker5");
    // Entered before the switch to outpatient. The save further down must still write this date
    // although the patient no longer counts as admitted.
    admitted->setValue(QDate(2024, 7, 1));
    e->Check5->click();
    e->Check7->click();
    e->Command3->click();
    EXPECT_EQ(episodeColumn(key, QStringLiteral("外入の別")).toInt(), -1);
    EXPECT_EQ(episodeColumn(key, QStringLiteral("リエゾン")).toInt(), -1);
    EXPECT_EQ(episodeColumn(key, QStringLiteral("緩和チェック")).toInt(), 0);
    EXPECT_EQ(episodeColumn(key, QStringLiteral("入院日")).toString(), QStringLiteral("2024-07-01"));
    EXPECT_TRUE(e->isVisible());

    // Going back to inpatient clears the liaison tick as well, so the second save turns both
    // stored values from -1 to 0.
    e->Check6->click();
    e->Command3->click();
    EXPECT_EQ(episodeColumn(key, QStringLiteral("外入の別")).toInt(), 0);
    EXPECT_EQ(episodeColumn(key, QStringLiteral("リエゾン")).toInt(), 0);
}

// Clicks the box three times: on, off, on. The text is entered while the box is on and read while
// it is off, which shows that disabling does not empty the input.
TEST_F(NewPtTest, AnApplicationBoxDisablesItsInputsButKeepsTheirValues) {
    addPatient(7);
    frmNewPt* e = openNew(addNewEpisode(7));
    auto* pension = e->control<CheckBox>("Check10");
    auto* kind = e->control<forms::TextBox>("Text47");
    pension->click();
    EXPECT_TRUE(kind->isEnabled());
    kind->setText(QStringLiteral("障害基礎年金"));
    pension->click();
    EXPECT_FALSE(kind->isEnabled());
    EXPECT_FALSE(e->control("DataCombo15")->isEnabled());
    EXPECT_EQ(kind->text(), QStringLiteral("障害基礎年金"));
    pension->click();
    EXPECT_TRUE(kind->isEnabled());
}

TEST_F(NewPtTest, EscClosesWithoutSavingAndTheEpisodeStays) {
    addPatient(7);
    const qlonglong key = addNewEpisode(7);
    core::HospitalData(); // the list windows have the settings window loaded
    frmNewPt* e = openNew(key);
    e->Text2->setText(QStringLiteral("保存しない"));
    QTest::keyClick(e, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stored(key, QStringLiteral("氏名")).isNull());
    // The row was added by the load itself, not by a save, so closing without saving does not take
    // it back.
    EXPECT_EQ(examinationRows(key), 1);
    EXPECT_NE(core::loadedSettingsWindow(), nullptr); // this editor leaves it alone
}

// ---- Name, caption, dates ---------------------------------------------------------------------

TEST_F(NewPtTest, LeavingTheNameBoxDropsFullWidthSpacesAndSetsTheCaption) {
    addPatient(7);
    frmNewPt* e = openNew(addNewEpisode(7));
    e->activateWindow();
    // Leaving a box is noticed through focus changes, which Qt delivers only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    e->Text2->setFocus();
    e->Text2->setText(QStringLiteral("山田　太郎"));
    e->Text4->setText(QStringLiteral("やまだ　たろう"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("診療情報の新規登録 - ソルメア （新しい患者）"));
    // The caption has not followed the typing so far. Moving the focus away is what triggers the
    // clean-up and the new caption.
    e->control("Text18")->setFocus();
    EXPECT_EQ(e->Text2->text(), QStringLiteral("山田太郎"));
    // Only Text2 gains and loses the focus here. Text4 is filled by code alone, yet its full-width
    // space is gone too.
    EXPECT_EQ(e->Text4->text(), QStringLiteral("やまだたろう"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("山田太郎 - ソルメア （新しい患者）"));

    e->Text2->setFocus();
    e->Text2->clear();
    e->control("Text18")->setFocus();
    // An empty name leaves the bare suffix. The opening title does not come back.
    EXPECT_EQ(e->windowTitle(), QStringLiteral(" - ソルメア （新しい患者）"));
}

TEST_F(NewPtTest, ChangingADateSetsItsEraLabelAndTheBirthDateTheAge) {
    addPatient(7);
    frmNewPt* e = openNew(addNewEpisode(7));
    EXPECT_TRUE(e->Text6->text().isEmpty());
    EXPECT_TRUE(e->control<QLabel>("Label65")->text().isEmpty());
    const QDate today = app::now().date();
    e->DTPicker1->setValue(QDate(1990, 1, 1));
    // The expected age comes from the same rule and the same clock the application uses, so this
    // check does not depend on a fixed date.
    EXPECT_EQ(e->Text6->text(), QString::number(core::AgeRule(QDate(1990, 1, 1), today)));
    // Heisei 1 is 1989, so 1990 gives 1990 - 1988 = 2.
    EXPECT_EQ(e->control<QLabel>("Label65")->text(), QStringLiteral("(平成2年)"));
    // The first day of Reiwa. One day earlier would still be Heisei 31, so this checks the change
    // of era at its edge.
    e->control<forms::DTPicker>("DTPicker6")->setValue(QDate(2019, 5, 1));
    EXPECT_EQ(e->control<QLabel>("Label32")->text(), QStringLiteral("(令和1年)"));
    e->DTPicker1->setValue(QVariant());
    EXPECT_TRUE(e->Text6->text().isEmpty());
}

// A birth date for a new patient as a clerk types it: tick the box, Tab into the date, type.
TEST_F(NewPtTest, ABirthDateTypedAfterTheTickAndTabIsTaken) {
    addPatient(7);
    const qlonglong key = addNewEpisode(7);
    frmNewPt* e = openNew(key);
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    QTest::mouseClick(e->DTPicker1->tickBox(), Qt::LeftButton);
    ASSERT_TRUE(e->DTPicker1->tickBox()->hasFocus());
    // Keys go to whichever widget has the focus, not to a named one, because the way the focus
    // travels is part of what is tested.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(e->DTPicker1->dateEdit()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1974/07/19"));
    // Leaving the picker ends the typing, so the date and the age are read only after this.
    e->control("Text18")->setFocus();
    EXPECT_EQ(e->DTPicker1->date(), QDate(1974, 7, 19));
    EXPECT_EQ(e->Text6->text(), QStringLiteral("50")); // today 2024-07-31
    e->mnuFileSave_Click();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 生年月日 FROM 患者情報 WHERE カルテID = 7")).toString(),
              QStringLiteral("1974-07-19"));
}

} // namespace
} // namespace editor_tests
