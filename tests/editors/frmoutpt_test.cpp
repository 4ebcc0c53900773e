// The outpatient editor: what its load binds and shows for an outpatient course and a liaison case,
// the head boxes enabling their rows, the two case-type boxes, the guards of a finished case, what
// a save writes and what closing drops, the print menu, opening from the list, and its tabs as a
// user sees them (pictures in build/screenshots/frmOutPt_*.png).

#include "editors/editorfixture.h"

#include "core/hospitaldata.h"
#include "editors/frmoutpt.h"
#include "editors/frmoutpt_tables.h"
#include "editors/launch.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "tools/generator.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace editor_tests {
namespace {

using editors::frmOutPt;
using forms::CheckBox;
using forms::DTPicker;
using forms::TextBox;

// Checks the outpatient editor on two episodes of one patient: an outpatient course and a finished
// liaison case. SetUp stores them, a test may change the rows by SQL, and then the editor is
// opened on one key and its controls are read or worked. What a save wrote is read back from the
// stored columns, and warnings are read from the recorded message boxes. Rows changed by SQL must
// be changed before the editor opens, since it shows what it loaded. One test needs no editor and
// checks only the binding tables.
class OutPt : public EditorTest {
protected:
    void SetUp() override {
        // The values are chosen for what the load does with them: a postal code without its
        // hyphen, dates for the era labels, and one application stored as ticked (-1).
        addPatient(7, {{s(u"氏名"), s(u"山田　太郎")},
                       {s(u"かな氏名"), s(u"やまだ　たろう")},
                       {s(u"生年月日"), s(u"1974-07-19")},
                       {s(u"郵便番号"), QStringLiteral("1234567")},
                       {s(u"住所"), s(u"東京都")},
                       {s(u"32条申請"), -1},
                       {s(u"通院公費申請日"), s(u"2024-04-01")},
                       {s(u"性別"), 2}});
        // The course has no case type and no start or end date, so it opens with the case block
        // hidden and an empty era label.
        course = addEpisode(7, {{s(u"外入の別"), -1}, {s(u"緩和SW"), s(u"会社員")}});
        // The end date makes this case finished, which is what the guards on its two dates react
        // to.
        liaison = addEpisode(7, {{s(u"外入の別"), -1},
                                 {s(u"リエゾン"), -1},
                                 {s(u"初診日"), s(u"2024-06-01")},
                                 {s(u"終診日"), s(u"2024-07-20")},
                                 {s(u"診療科"), 2}});
    }
    frmOutPt* openOutPt(qlonglong key) { return openAs<frmOutPt>(key); }
    // The tests compare the result with 1 when the whole block should be shown and with 0 when it
    // should be hidden.
    static int caseBlockShown(frmOutPt* e) { return groupShown(e, editors::outpt::caseBlock()); }

    qlonglong course = 0;
    qlonglong liaison = 0;
};

TEST(OutPtTables, EveryBoundControlIsBoundOnceAndTheKindsAddUp) {
    QSet<QString> ordered;
    for (const char* name : editors::outpt::bindingOrder())
        EXPECT_FALSE(ordered.contains(QString::fromLatin1(name))) << name << " bound twice";
    for (const char* name : editors::outpt::bindingOrder())
        ordered.insert(QString::fromLatin1(name));
    QHash<editors::ControlKind, int> kinds;
    // Controls without a column are not bound to data and are left out of the count.
    for (const editors::ControlSpec& c : editors::outpt::controls())
        if (c.column != nullptr) {
            EXPECT_TRUE(ordered.contains(QString::fromLatin1(c.name))) << c.name << " never bound";
            // A memo is counted as text, so the figures below know four kinds, not five.
            ++kinds[c.kind == editors::ControlKind::Memo ? editors::ControlKind::Text : c.kind];
        }
    // The four kinds add up to the same number: 59 + 21 + 8 + 13 = 101. A newly bound control
    // changes this figure and that of its kind.
    EXPECT_EQ(ordered.size(), 101);
    EXPECT_EQ(kinds[editors::ControlKind::Text], 59);
    EXPECT_EQ(kinds[editors::ControlKind::Check], 21);
    EXPECT_EQ(kinds[editors::ControlKind::Date], 8);
    EXPECT_EQ(kinds[editors::ControlKind::Combo], 13);
}

TEST_F(OutPt, LoadShowsTheCourseWithItsCaptionLabelsAgeAndHospitalBoxes) {
    frmOutPt* e = openOutPt(course);
    EXPECT_EQ(e->windowTitle(), s(u"山田　太郎 - ソルメア （通院中の患者）"));
    EXPECT_EQ(e->SSTab1->count(), 8);
    EXPECT_EQ(e->SSTab1->currentIndex(), 0);
    EXPECT_EQ(e->Text1->value().toLongLong(), course);
    EXPECT_FALSE(e->Text1->isVisible());
    EXPECT_EQ(e->control<TextBox>("Text3")->text(), s(u"カルテID: 7"));
    // Stored as 1234567. The editor puts the hyphen after the third digit.
    EXPECT_EQ(e->control<TextBox>("Text10")->text(), QStringLiteral("123-4567"));
    EXPECT_EQ(e->control<TextBox>("Text31")->text(), s(u"会社員")); // the episode's 緩和SW
    EXPECT_EQ(e->Text60->text(), QStringLiteral("50"));             // on 2024-07-31
    // Showa 1 is 1926, so 1974 gives 1974 - 1925 = 49. In the next line Reiwa 1 is 2019, so 2024
    // gives 6.
    EXPECT_EQ(e->control<QLabel>("Label68")->text(), s(u"(昭和49年)"));
    EXPECT_EQ(e->control<QLabel>("Label72")->text(), s(u"(令和6年)"));
    EXPECT_EQ(e->control<QLabel>("Label70")->text(), QString()); // no start date
    EXPECT_EQ(e->control<forms::DataCombo>("DataCombo2")->value().toInt(), 2);
    // The hospital's name is filled in although the box itself stays hidden.
    EXPECT_EQ(e->control<TextBox>("Text55")->text(), core::HospitalData().name);
    EXPECT_FALSE(e->control<TextBox>("Text55")->isVisible());
    // Neither case box ticked: the block hidden, both boxes free, the kind an outpatient.
    EXPECT_EQ(caseBlockShown(e), 0);
    EXPECT_TRUE(e->Check5->isEnabled());
    EXPECT_TRUE(e->Check15->isEnabled());
    EXPECT_EQ(e->Label43->text(), s(u"通院患者"));
    // Tab stops: not the chart ID, the reading or the age.
    for (const char* name : {"Text3", "Text4", "Text60"})
        EXPECT_FALSE(e->control(name)->focusPolicy() & Qt::TabFocus) << name;
    // Filling labels, age and hospital boxes during the load must not count as an edit by the
    // user.
    EXPECT_FALSE(e->binder().isChanged());
    e->Text1->setValue(course); // as the list writes it after the load
    EXPECT_FALSE(e->binder().isChanged());
}

TEST_F(OutPt, ALiaisonCaseOpensWithItsCaptionCaseBlockAndKind) {
    frmOutPt* e = openOutPt(liaison);
    EXPECT_EQ(e->windowTitle(), s(u"山田　太郎 - ソルメア （コンサルテーションリエゾンの患者）"));
    EXPECT_EQ(caseBlockShown(e), 1);
    EXPECT_TRUE(e->Check5->isEnabled());
    // In this editor Check5 is the liaison box and Check15 the palliative one. The ticked one
    // disables the other already at load.
    EXPECT_FALSE(e->Check15->isEnabled());
    EXPECT_EQ(e->Label43->text(), s(u"リエゾン患者"));
    EXPECT_EQ(e->control<QLabel>("Label70")->text(), s(u"(令和6年)"));
    EXPECT_EQ(e->control<forms::DataCombo>("DataCombo12")->value().toInt(), 2);
    EXPECT_TRUE(e->DTPicker5->isEnabled()); // the guards have not acted yet
    EXPECT_TRUE(e->DTPicker6->isEnabled());
}

TEST_F(OutPt, TheCaseBoxesShowTheBlockExcludeEachOtherAndLeaveTheCaption) {
    frmOutPt* e = openOutPt(liaison);
    const QString caption = e->windowTitle();
    // The case opened with Check5 ticked, so this click unticks it, which hides the block and
    // frees Check15.
    e->Check5->click();
    EXPECT_EQ(caseBlockShown(e), 0);
    EXPECT_TRUE(e->Check15->isEnabled());
    EXPECT_EQ(e->Label43->text(), s(u"通院患者"));
    e->Check15->click();
    EXPECT_EQ(caseBlockShown(e), 1);
    EXPECT_FALSE(e->Check5->isEnabled());
    EXPECT_EQ(e->Label43->text(), s(u"緩和ケア患者"));
    e->Check15->click();
    EXPECT_EQ(caseBlockShown(e), 0);
    EXPECT_TRUE(e->Check5->isEnabled());
    e->Text2->setText(s(u"山田　次郎"));
    // The caption is the one set at load: neither the case boxes nor a new name in Text2 has
    // changed it.
    EXPECT_EQ(e->windowTitle(), caption);

    // Hidden, the case's dates and department are kept and saved.
    e->mnuFileSave_Click();
    // Both case boxes ended unticked, so the liaison mark is stored as 0 while the rest of the
    // case stays.
    EXPECT_EQ(stored(liaison, s(u"リエゾン")).toInt(), 0);
    EXPECT_EQ(stored(liaison, s(u"初診日")).toString(), QStringLiteral("2024-06-01"));
    EXPECT_EQ(stored(liaison, s(u"終診日")).toString(), QStringLiteral("2024-07-20"));
    EXPECT_EQ(stored(liaison, s(u"診療科")).toInt(), 2);
}

TEST_F(OutPt, AHeadBoxEnablesItsRowAndNeverClearsIt) {
    // No WHERE is needed, as the test's database holds a single patient.
    c.execute(s(u"UPDATE 患者情報 SET 障害者手帳申請 = -1, 障害者等級 = 3, 手帳申請日 = '2024-05-01', "
                u"特定疾患内容 = 'パーキンソン病'"));
    c.execute(s(u"UPDATE 入退院情報 SET 入院予約する = -1, 入院予約予定日 = '来週' WHERE 入退院ID = ?"),
              {course});
    frmOutPt* e = openOutPt(course);
    struct Rule {
        const char* check;
        const char* input;
        bool enabled; // as loaded
    };
    // The state at load follows the stored marks: Check1 is ticked by SetUp, Check3 and Check19 by
    // the two updates above, and the other heads are clear.
    const Rule rules[] = {
        {"Check1", "DTPicker3", true},    {"Check3", "DataCombo11", true}, {"Check3", "DTPicker4", true},
        {"Check2", "DataCombo10", false}, {"Check4", "Text20", false},     {"Check13", "DataCombo15", false},
        {"Check13", "Text52", false},     {"Check19", "Check20", true},    {"Check19", "Check21", true},
        {"Check19", "Text61", true},      {"Check19", "DTPicker8", true},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.input);
        EXPECT_EQ(e->control(r.input)->isEnabled(), r.enabled);
        auto* check = e->control<CheckBox>(r.check);
        // Two clicks bring the box back to its loaded state, so the next rule for the same head
        // starts from the value in the table.
        check->click();
        EXPECT_EQ(e->control(r.input)->isEnabled(), !r.enabled);
        check->click();
        EXPECT_EQ(e->control(r.input)->isEnabled(), r.enabled);
    }
    // A grayed head: the reservation row stays as it is, a head of the social data disables.
    auto* check19 = e->control<CheckBox>("Check19");
    check19->setValue(CheckBox::Grayed);
    EXPECT_TRUE(e->control("Text61")->isEnabled());
    e->control<CheckBox>("Check1")->setValue(CheckBox::Grayed);
    EXPECT_FALSE(e->control("DTPicker3")->isEnabled());

    // Unticked heads keep their rows' values, which are saved.
    e->control<CheckBox>("Check3")->click();
    // Check19 is still grayed from the step above, so it is set to clear directly and not clicked.
    e->control<CheckBox>("Check19")->setValue(CheckBox::Clear);
    EXPECT_FALSE(e->control("DataCombo11")->isEnabled());
    EXPECT_FALSE(e->control("Text61")->isEnabled());
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(course, s(u"障害者手帳申請")).toInt(), 0);
    // The mark is now 0, but the grade and the date under it are saved as they were loaded.
    EXPECT_EQ(stored(course, s(u"障害者等級")).toInt(), 3);
    EXPECT_EQ(stored(course, s(u"手帳申請日")).toString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(stored(course, s(u"入院予約する")).toInt(), 0);
    EXPECT_EQ(stored(course, s(u"入院予約予定日")).toString(), s(u"来週"));
}

TEST_F(OutPt, ThePickersUpdateTheirEraLabelsAndTheAgeAtEachChange) {
    frmOutPt* e = openOutPt(course);
    // From 2023-08-01 to 2024-07-31 the years differ by 1, but the birthday is one day away, so
    // the age is 0.
    e->DTPicker1->setValue(QDate(2023, 8, 1)); // the birthday still ahead this year
    EXPECT_EQ(e->Text60->text(), QStringLiteral("0"));
    EXPECT_EQ(e->control<QLabel>("Label68")->text(), s(u"(令和5年)"));
    // An empty date has to empty the age and the label, or those of the former date would stay on
    // screen.
    e->DTPicker1->setValue(QVariant());
    EXPECT_EQ(e->Text60->text(), QString());
    EXPECT_EQ(e->control<QLabel>("Label68")->text(), QString());
    e->control<DTPicker>("DTPicker7")->setValue(QDate(2019, 5, 1));
    EXPECT_EQ(e->control<QLabel>("Label74")->text(), s(u"(令和1年)"));
}

TEST_F(OutPt, TheGuardsLockTheDatesOfAFinishedCaseByMouseAndByKeyboard) {
    // Every way of touching gets a newly opened editor, because a picker that is locked stays
    // disabled. Nothing is saved in between, so each round loads the same finished case.
    for (const Touch how : {Touch::Mouse, Touch::Keyboard, Touch::Typing}) {
        SCOPED_TRACE(touchName(how));
        frmOutPt* e = openOutPt(liaison);
        expectFinishedPeriodLocks(
            e->DTPicker5, e->DTPicker6, how,
            s(u"真正性を確保するため、終了済みの場合は再編集できません。新たに再登録して下さい。"));
        e->close();
    }
}

TEST_F(OutPt, AnUnsavedEndDateLocksTheStartAndACaseWithoutOneNeverLocks) {
    c.execute(s(u"UPDATE 入退院情報 SET 終診日 = NULL WHERE 入退院ID = ?"), {liaison});
    frmOutPt* e = openOutPt(liaison);
    // The start is touched a second time after the end, to show that touching the end picker does
    // not set off the lock while it holds no date.
    for (DTPicker* p : {e->DTPicker5, e->DTPicker6, e->DTPicker5}) {
        touch(p, Touch::Mouse);
        EXPECT_TRUE(p->isEnabled());
    }
    EXPECT_TRUE(fx.boxes.isEmpty());
    // Set in the picker only. The stored end date is still null, so the lock that follows must
    // come from what the editor shows and not from the row.
    e->DTPicker6->setValue(QDate(2024, 7, 30));
    const QDate start = e->DTPicker5->date();
    touch(e->DTPicker5, Touch::Keyboard);
    EXPECT_FALSE(e->DTPicker5->isEnabled());
    // The key press that met the lock must not have moved the date, and only one message may have
    // appeared.
    EXPECT_EQ(e->DTPicker5->date(), start);
    EXPECT_EQ(fx.boxes.size(), 1);
}

TEST_F(OutPt, ASaveWritesThePatientForEveryEpisodeAndLeavesUntouchedNullsNull) {
    // A second episode of the same patient. Reading the address through it shows that the address
    // is kept with the patient, while the requesting department belongs to one episode.
    const qlonglong other = addEpisode(7, {{s(u"入院日"), s(u"2023-01-10")}});
    frmOutPt* e = openOutPt(course);
    // 転帰 and 扱別 hold no master row: the combos show nothing and are not rewritten.
    EXPECT_EQ(e->control<forms::DataCombo>("DataCombo3")->value(), QVariant());
    e->control<TextBox>("Text11")->setText(s(u"大阪府"));
    e->control<TextBox>("Text41")->setText(s(u"第2内科"));
    e->control<forms::MemoBox>("Text29")->setPlainText(s(u"骨密度 正常"));
    // Command3 saves and leaves the editor open. Command2, used further down, saves and closes it.
    e->Command3->click();
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(stored(other, s(u"住所")).toString(), s(u"大阪府"));
    EXPECT_EQ(stored(course, s(u"依頼科")).toString(), s(u"第2内科"));
    EXPECT_EQ(stored(course, s(u"検査(その他)0")).toString(), s(u"骨密度 正常"));
    // Compared with an empty QVariant, because a 0 or an empty text written by an untouched combo
    // would also count as a change.
    EXPECT_EQ(stored(course, s(u"転帰")), QVariant());
    EXPECT_EQ(stored(course, s(u"扱別")), QVariant());
    EXPECT_EQ(stored(other, s(u"依頼科")), QVariant()); // the episode's own column
}

TEST_F(OutPt, EscDiscardsTheEditsAndAnOverlongValueEndsTheProgramUnsaved) {
    QPointer<frmOutPt> e = openOutPt(course);
    e->control<TextBox>("Text11")->setText(s(u"大阪府"));
    QTest::keyClick(e->control<TextBox>("Text11"), Qt::Key_Escape);
    // The close only posts the deletion, so it has to be delivered before the pointer can be
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(stored(course, s(u"住所")).toString(), s(u"東京都"));
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr); // unloaded with the editor

    e = openOutPt(course);
    e->control<TextBox>("Text11")->setText(s(u"大阪府"));
    // One character more than the column takes: 101 against 100.
    e->control<TextBox>("Text34")->setText(QString(101, u'娘')); // 事前説明対象 holds 100
    EXPECT_THROW(e->mnuFileSave_Click(), ProgramEnded);
    // The list was not emptied after the first half, so a count of one also proves that Esc closed
    // the editor without any message.
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes[0].text, QStringLiteral("いくつかのデータが定義サイズ超えました。\nご不便をおかけしま"
                                               "すが、作業中のデータは保存されませんでした。"));
    EXPECT_EQ(fx.boxes[0].style, 48);
    // The new address was short enough by itself, but the save is all or nothing: one value that
    // is too long keeps the others from being written.
    EXPECT_EQ(stored(course, s(u"住所")).toString(), s(u"東京都"));
}

TEST_F(OutPt, ThePrintMenuShowsItsThreeFormsAndHidesThePalliativeOnes) {
    frmOutPt* e = openOutPt(course);
    QStringList visible;
    for (QAction* a : e->mnuReport->actions()) {
        if (!a->isVisible())
            continue;
        visible.append(a->text());
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    }
    EXPECT_EQ(visible, (QStringList{s(u"各種検査結果*"), s(u"プロフィール*"),
                                    s(u"ジェノグラム・エコマップ作成（手書き）*")}));
    // Three of the six entries are visible. The others stay in the menu as hidden actions, so they
    // can still be found by object name and triggered.
    EXPECT_EQ(e->mnuReport->actions().size(), 6);
    // The palliative entries do nothing, even when triggered.
    for (const char* name : {"mnuReportKanwaProf", "mnuReportKanwaSum"})
        e->mnuReport->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    EXPECT_TRUE(fx.boxes.isEmpty());
    const QList<QAction*> bar = e->menuBar->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[1]->menu(), e->mnuReport);
}

TEST_F(OutPt, OpeningFromTheListShowsTheEditorModallyAndReturnsWhenItCloses) {
    QString seen;
    // OpenRecordEditor returns only when the editor closes, so the work inside the editor is
    // queued beforehand. The timer fires once the modal window's event loop runs.
    QTimer::singleShot(0, [&] {
        auto* e = dynamic_cast<frmOutPt*>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        // Kept outside the lambda, because the editor has closed by the time the texts are
        // compared.
        seen = e->windowTitle() + u' ' + e->Text1->text();
        e->control<TextBox>("Text13")->setText(s(u"長女"));
        // Saves and closes, which ends the modal loop and lets OpenRecordEditor return. Without it
        // the test would wait for ever.
        e->Command2->click();
    });
    editors::OpenRecordEditor(editors::RecordEditorKind::OutPt, liaison, nullptr);
    EXPECT_EQ(seen,
              s(u"山田　太郎 - ソルメア （コンサルテーションリエゾンの患者） ") + QString::number(liaison));
    EXPECT_EQ(stored(liaison, s(u"キーパーソン")).toString(), s(u"長女"));
}

// Every tab of a liaison case and the outpatient tabs of a course: every text whole, no control
// outside its frame or over another.
TEST_F(OutPt, EveryTabShowsItsTextsWholeAndItsControlsApart) {
    // Count and seed are fixed, so that the tabs are judged on the same records at each run. The
    // records are added beside patient 7, whom the queries below leave out.
    gen::Options o;
    o.patients = 30;
    o.seed = 7;
    gen::generate(c, o);
    // The course with the longest history, and a finished liaison case.
    const qlonglong outpatient =
        c.scalar(QStringLiteral("SELECT 入退院ID FROM 入退院情報 WHERE 外入の別 = -1 AND リエゾン = 0 "
                                "AND 緩和チェック = 0 AND カルテID <> 7 "
                                "ORDER BY length(ifnull(現病歴, '')) DESC LIMIT 1"))
            .toLongLong();
    const qlonglong liaisonCase =
        c.scalar(QStringLiteral("SELECT 入退院ID FROM 入退院情報 WHERE リエゾン = -1 AND 終診日 IS NOT NULL "
                                "AND カルテID <> 7 LIMIT 1"))
            .toLongLong();
    // A query that finds no row gives 0 here, so this stops the test before an editor is opened on
    // a key that does not exist.
    ASSERT_GT(outpatient, 0);
    ASSERT_GT(liaisonCase, 0);
    // The survey of the liaison case, which the generator leaves empty, filled as a user would.
    c.execute(s(u"UPDATE 入退院情報 SET 事前説明 = -1, 事前説明対象 = '本人および長女', "
                u"事前説明内容 = '精神科診察の目的と方法', 患者同意 = -1, 依頼医師 = '内科 田中医師', "
                u"依頼主体 = '主治医', 情報提供内容 = '術後せん妄の既往あり', 依頼科診断名 = '大腸癌術後', "
                u"意識状態 = '清明', 初診時診断 = 'せん妄', 診察時理解 = -1, 診察場所 = '病棟個室', "
                u"診察時間 = '14時〜15時', 治療必要性 = -1, 初診後方針 = '薬物療法と環境調整', "
                u"カウンセリング = -1, 心理士 = '佐々木' WHERE 入退院ID = ?"),
              {liaisonCase});
    frmOutPt* e = openOutPt(liaisonCase);
    expectTabsLaidOut(e, e->SSTab1, QStringLiteral("frmOutPt"));
    e->close();
    e = openOutPt(outpatient);
    // Tab numbers count from 0, so these are the first and the third tab. The course picked has
    // the longest history text, the hardest one to show whole.
    for (const int tab : {0, 2})
        expectTabLaidOut(e, e->SSTab1, tab, QStringLiteral("frmOutPt_outpatient"));
}

} // namespace
} // namespace editor_tests
