// The palliative-care editor: what its load shows (the case kind that the binding order leaves,
// the application boxes, era labels and age), the guards of a finished case, free texts kept as
// typed, saving and closing, its print menu, opening from the outpatient list, and pictures of its
// tabs (build/screenshots/frmKanwaPt_*.png). Its forms' fields are in printing_test.

#include "editors/editorfixture.h"

#include "editors/frmkanwapt.h"
#include "editors/frmkanwapt_tables.h"
#include "lists/launch.h"
#include "lists/listfixture.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "tools/generator.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace editor_tests {
namespace {

using editors::frmKanwaPt;
using forms::CheckBox;
using forms::DTPicker;

// Chart 7 has three outpatient episodes, each flagged palliative: one ongoing, one that is also a
// liaison case, and one with an end date. They share the patient row, so patient columns changed
// in a test apply to all three.
class KanwaPt : public EditorTest {
protected:
    void SetUp() override {
        // The birthday of 19 August is still ahead on 2024-07-31, which gives age 49, not 50. The
        // postal code is stored without its hyphen, and 障害年金申請 is the one application flag set to
        // yes.
        addPatient(7, {{s(u"氏名"), s(u"山田　太郎")},
                       {s(u"生年月日"), s(u"1974-08-19")},
                       {s(u"郵便番号"), s(u"2230061")},
                       {s(u"障害年金申請"), -1}});
        // Has no 終診日, so its period stays editable, and no department discharge date, so that era
        // label stays empty.
        palliative = addEpisode(7, {{s(u"外入の別"), -1},
                                    {s(u"緩和チェック"), -1},
                                    {s(u"初診日"), s(u"2024-07-01")},
                                    {s(u"緩和依頼科入院日"), s(u"2024-06-20")}});
        // Carries both case flags and no dates; the case-kind test uses it to see which of the two
        // rules has the last word.
        both = addEpisode(7, {{s(u"外入の別"), -1}, {s(u"緩和チェック"), -1}, {s(u"リエゾン"), -1}});
        // The 終診日 makes this the case whose dates the guards lock.
        finished = addEpisode(7, {{s(u"外入の別"), -1},
                                  {s(u"緩和チェック"), -1},
                                  {s(u"初診日"), s(u"2024-05-01")},
                                  {s(u"終診日"), s(u"2024-06-30")}});
    }
    frmKanwaPt* openKanwa(qlonglong key) { return openAs<frmKanwaPt>(key); }

    // Sums up the visibility of the controls in the case block: 1 when all are shown, 0 when all
    // are hidden, -1 when it is a mixture.
    static int blockShown(frmKanwaPt* e) { return groupShown(e, editors::kanwa::caseBlock()); }

public:
    // These keys are public because the case-kind test takes pointers to them as
    // &KanwaPt::palliative, which C++ refuses for a protected member even inside a derived test
    // class.
    qlonglong palliative = 0;
    qlonglong both = 0;
    qlonglong finished = 0;
};

TEST_F(KanwaPt, EveryBoundControlIsBoundOnceThirteenOfThemLookups) {
    frmKanwaPt* e = openKanwa(palliative);
    const QStringList fields = e->binder().fields();
    EXPECT_EQ(fields.size(), 95);
    // The set drops repeated names, so equal sizes mean that no field is bound twice. On failure
    // the whole list is printed.
    EXPECT_EQ(QSet<QString>(fields.begin(), fields.end()).size(), fields.size())
        << fields.join(u' ').toStdString();
    int combos = 0;
    // Counted from the editor's own control table. A combo without a column is not bound and does
    // not count.
    for (const editors::ControlSpec& entry : editors::kanwa::controls())
        if (entry.column != nullptr && entry.kind == editors::ControlKind::Combo)
            ++combos;
    EXPECT_EQ(combos, 13);
}

TEST_F(KanwaPt, LoadShowsTheCaseUnderItsCaptionWithItsTabsLabelsAgeAndHospitalBoxes) {
    // Written before the editor opens, because the hidden hospital boxes are filled during the
    // load.
    c.execute(s(u"UPDATE 病院名 SET 所在地 = '横浜市', 電話番号 = '045-123-4567'"));
    frmKanwaPt* e = openKanwa(palliative);
    EXPECT_EQ(e->windowTitle(), s(u"山田　太郎 - ソルメア （緩和ケアの患者）"));
    EXPECT_EQ(e->Text1->value().toLongLong(), palliative);
    EXPECT_TRUE(e->Text1->isHidden());
    EXPECT_EQ(e->control<forms::TextBox>("Text3")->text(), s(u"カルテID: 7"));
    // The hyphen belongs to the display: the stored 2230061 is shown as 223-0061.
    EXPECT_EQ(e->control<forms::TextBox>("Text10")->text(), s(u"223-0061"));
    QStringList tabs;
    for (int i = 0; i < e->SSTab1->count(); ++i)
        tabs.append(e->SSTab1->tabText(i));
    EXPECT_EQ(tabs,
              s(u"基本情報 患者・家族情報 診療情報 緩和基本 緩和治療 治療経過 検査結果 サマリー 注意事項")
                  .split(u' '));
    EXPECT_EQ(e->SSTab1->currentIndex(), 0);
    EXPECT_EQ(e->Text5->text(), QStringLiteral("49")); // born 1974-08-19, today 2024-07-31
    EXPECT_EQ(e->control<QLabel>("Label68")->text(), s(u"(昭和49年)"));
    // Both dates behind these two labels lie in 2024, so each reads Reiwa 6 (2024 - 2018).
    EXPECT_EQ(e->control<QLabel>("Label70")->text(), s(u"(令和6年)"));
    EXPECT_EQ(e->control<QLabel>("Label101")->text(), s(u"(令和6年)"));
    EXPECT_EQ(e->control<QLabel>("Label100")->text(), QString()); // no discharge in the department
    // The hospital's data in the hidden boxes, address and telephone in this editor's own pair.
    EXPECT_EQ(e->control<forms::TextBox>("Text33")->text(), s(u"横浜市"));
    EXPECT_EQ(e->control<forms::TextBox>("Text32")->text(), s(u"045-123-4567"));
    EXPECT_TRUE(e->control("Text33")->isHidden());
    EXPECT_TRUE(e->Check15->isHidden());
    EXPECT_EQ(e->mnuFileSave->text(), s(u"保存する(&S)"));
    EXPECT_EQ(e->control("DataCombo5")->toolTip(), s(u"オプションで編集可能"));
    EXPECT_EQ(e->control("Text41")->toolTip(), s(u"退院療養計画書の印刷に必須"));
    EXPECT_TRUE(fx.boxes.isEmpty());
    // Formatting the postal code, filling the hospital boxes and running the case rules must not
    // leave the record marked as edited.
    EXPECT_FALSE(e->binder().isChanged());

    // The caption keeps the name it was opened with; a case without a name has none in it.
    e->Text2->setText(s(u"山田次郎"));
    EXPECT_EQ(e->windowTitle(), s(u"山田　太郎 - ソルメア （緩和ケアの患者）"));
    // With no name, the caption begins with the space that otherwise separates name and title.
    // With no birth date, age and era label are blank.
    c.execute(s(u"UPDATE 患者情報 SET 氏名 = NULL, 生年月日 = NULL"));
    e = openKanwa(palliative);
    EXPECT_EQ(e->windowTitle(), s(u" - ソルメア （緩和ケアの患者）"));
    EXPECT_EQ(e->Text5->text(), QString());
    EXPECT_EQ(e->control<QLabel>("Label68")->text(), QString());
}

// The two case boxes' rules run as each is bound (リエゾン before 緩和チェック), then the load
// settles which of them may be used.
TEST_F(KanwaPt, TheCaseKindIsWhatTheBindingOrderAndTheLoadLeave) {
    // An outpatient episode with neither flag, needed to see the form when no case rule has run.
    const qlonglong neither = addEpisode(7, {{s(u"外入の別"), -1}});
    const struct {
        const char* name;
        // The fixture's keys are named through member pointers; the local key has no member to
        // point to, so its row holds null here and the value in plain.
        qlonglong KanwaPt::*key;
        qlonglong plain;
        int block;
        QString label;
        bool liaisonTicked, liaisonEnabled, palliativeEnabled;
    } cases[] = {
        {"palliative", &KanwaPt::palliative, 0, 1, s(u"緩和ケア患者"), false, false, true},
        // Check15's rule runs last: the label is the palliative one although Check5 is ticked.
        {"both", &KanwaPt::both, 0, 1, s(u"緩和ケア患者"), true, true, false},
        // No rule ran: the block as built, half hidden, and the label as built.
        {"neither", nullptr, neither, -1, s(u"通院患者"), false, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A non-null member pointer is read from this fixture; otherwise the plain key is used.
        frmKanwaPt* e = openKanwa(k.key ? this->*k.key : k.plain);
        EXPECT_EQ(blockShown(e), k.block);
        EXPECT_EQ(e->Label1->text(), k.label);
        EXPECT_EQ(e->Check5->isTicked(), k.liaisonTicked);
        EXPECT_EQ(e->Check5->isEnabled(), k.liaisonEnabled);
        // Ticking the liaison box locks the palliative one, so in the row for both kinds Check5
        // stays usable while Check15 does not.
        EXPECT_EQ(e->Check15->isEnabled(), k.palliativeEnabled);
        EXPECT_TRUE(e->Check15->isHidden());
    }

    // Unticking the liaison box of a case that is both hides the block and keeps the label;
    // ticking it again shows the block as a liaison case's.
    frmKanwaPt* e = openKanwa(both);
    // Unticking runs only the liaison rule. It hides the block and frees Check15, but leaves the
    // label that the load ended with.
    e->Check5->click();
    EXPECT_EQ(blockShown(e), 0);
    EXPECT_EQ(e->Label1->text(), s(u"緩和ケア患者"));
    EXPECT_TRUE(e->Check15->isEnabled());
    // A second click is not a plain undo: the block returns, but the label now names a liaison
    // case, where the load had left the palliative one.
    e->Check5->click();
    EXPECT_EQ(blockShown(e), 1);
    EXPECT_EQ(e->Label1->text(), s(u"リエゾン患者"));
    EXPECT_FALSE(e->Check15->isEnabled());
    // Neither rule clears the palliative flag: saved, the case stays a palliative one.
    e->Check5->click();
    // Saved with the liaison box unticked and the block hidden, to show that hiding controls does
    // not alter the palliative flag in the table.
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(both, s(u"緩和チェック")).toInt(), -1);
    EXPECT_EQ(stored(both, s(u"リエゾン")).toInt(), 0);
}

TEST_F(KanwaPt, TheApplicationBoxesEnableTheirInputsWithoutClearingThem) {
    // 特定疾患内容 gets a text although its application flag is off, so the load has to show a filled
    // input that is disabled.
    c.execute(s(u"UPDATE 患者情報 SET 特定疾患内容 = 'パーキンソン病', 障害年金種類 = '障害基礎年金'"));
    frmKanwaPt* e = openKanwa(palliative);
    // Pairs of tick box and input, with the state the load must leave. A box with two inputs has
    // two rows.
    const struct {
        const char* check;
        const char* input;
        bool enabled; // as loaded: only 障害年金申請 holds yes
    } rules[] = {
        {"Check1", "DTPicker3", false},   {"Check3", "DataCombo11", false}, {"Check3", "DTPicker4", false},
        {"Check2", "DataCombo10", false}, {"Check4", "Text20", false},      {"Check13", "DataCombo15", true},
        {"Check13", "Text52", true},
    };
    // After two clicks the box is back where it began, so rows that share a box do not disturb
    // each other.
    for (const auto& r : rules) {
        EXPECT_EQ(e->control(r.input)->isEnabled(), r.enabled) << r.input;
        e->control<CheckBox>(r.check)->click();
        EXPECT_EQ(e->control(r.input)->isEnabled(), !r.enabled) << r.input << " clicked";
        e->control<CheckBox>(r.check)->click();
        EXPECT_EQ(e->control(r.input)->isEnabled(), r.enabled) << r.input << " clicked back";
    }
    e->control<CheckBox>("Check13")->click(); // disables 種類, keeps its text
    EXPECT_FALSE(e->control("Text52")->isEnabled());
    // Text20 has been disabled since the load, apart from the moment when its box was clicked on,
    // and still holds its text: the rule changes the enabled state and not the content.
    EXPECT_EQ(e->control<forms::TextBox>("Text20")->text(), s(u"パーキンソン病"));
    e->mnuFileSave_Click();
    // A disabled input is still saved with its content. The flag goes to 0 while the pension kind
    // stays, so ticking the box later brings it back into use.
    EXPECT_EQ(stored(palliative, s(u"障害年金種類")).toString(), s(u"障害基礎年金"));
    EXPECT_EQ(stored(palliative, s(u"障害年金申請")).toInt(), 0);
}

// In this editor a change of the picker's value is enough: label and age are read directly after
// setValue, with no focus event between.
TEST_F(KanwaPt, EraLabelsAndTheAgeFollowThePickersDates) {
    frmKanwaPt* e = openKanwa(palliative);
    // 2024 - 2023 is 1, less one because 1 August has not been reached on 31 July, so the age is
    // 0.
    e->DTPicker1->setValue(QDate(2023, 8, 1)); // the birthday still ahead this year
    EXPECT_EQ(e->Text5->text(), QStringLiteral("0"));
    EXPECT_EQ(e->control<QLabel>("Label68")->text(), s(u"(令和5年)"));
    // Born exactly one year before today: the birthday itself already counts, so the age is 1.
    e->DTPicker1->setValue(QDate(2023, 7, 31));
    EXPECT_EQ(e->Text5->text(), QStringLiteral("1"));
    e->DTPicker1->setValue(QVariant());
    EXPECT_EQ(e->Text5->text(), QString());
    EXPECT_EQ(e->control<QLabel>("Label68")->text(), QString());
    // The first day of Heisei. One day earlier would still be Showa, so this date shows that the
    // era changes by day and not by calendar year (1989 - 1988 = 1).
    e->control<DTPicker>("DTPicker9")->setValue(QDate(1989, 1, 8));
    EXPECT_EQ(e->control<QLabel>("Label100")->text(), s(u"(平成1年)"));
}

TEST_F(KanwaPt, TheGuardsLockTheDatesOfAFinishedCase) {
    for (const Touch how : {Touch::Mouse, Touch::Keyboard, Touch::Typing}) {
        SCOPED_TRACE(touchName(how));
        // Opened anew for each kind of touch, so that the pickers locked in one round are not the
        // ones tried in the next.
        frmKanwaPt* e = openKanwa(finished);
        expectFinishedPeriodLocks(
            e->DTPicker5, e->DTPicker6, how,
            s(u"真正性を確保するため、終了済みの場合は再編集できません。新たに再登録して下さい。"));
        e->close();
    }

    // Without an end date, or with it cleared before the start is touched, both stay editable.
    fx.boxes.clear();
    // Round one uses the case without an end date. Round two opens the finished case and empties
    // its end date first, which shows that the guard goes by what the end picker holds now, not by
    // the stored date.
    for (const bool clearEnd : {false, true}) {
        frmKanwaPt* e = openKanwa(clearEnd ? finished : palliative);
        if (clearEnd)
            e->DTPicker6->setValue(QVariant());
        touch(e->DTPicker5, Touch::Keyboard);
        // The end picker is touched after the start picker was edited, so a lock triggered by that
        // first edit would show here.
        touch(e->DTPicker6, Touch::Keyboard);
        EXPECT_TRUE(e->DTPicker5->isEnabled() && e->DTPicker6->isEnabled());
        EXPECT_TRUE(fx.boxes.isEmpty());
        e->close();
    }
}

// Notes of the palliative tabs are free text: what reads as a date is kept as it was typed.
TEST_F(KanwaPt, FreeTextsKeepWhatWasTyped) {
    frmKanwaPt* e = openKanwa(palliative);
    // 1/2 and 2024/7/1 would be rewritten by a box that formats dates. Each row names the column
    // too, so the same table serves the check of the box and that of the saved value.
    const struct {
        const char* box;
        const char16_t* typed;
        const char16_t* column;
    } notes[] = {
        {"Text60", u"1/2", u"緩和依頼科Dr"},
        {"Text62", u"2024/7/1", u"緩和麻酔Dr"},
        {"Text55", u"K-12", u"緩和カルテID"},
    };
    for (const auto& n : notes) {
        auto* box = e->control<forms::TextBox>(n.box);
        box->setFocus();
        box->selectAll();
        // Typed as real keys over the selected old text, since setText would bypass whatever the
        // box does with keyboard input.
        QTest::keyClicks(box, s(n.typed));
    }
    auto* note = e->control<forms::MemoBox>("Text58");
    note->setPlainText(s(u"3/4 本人に説明"));
    // Takes the focus away from the boxes, so that any reformatting done on leaving would have
    // happened before the texts are compared.
    e->Text2->setFocus();
    for (const auto& n : notes)
        EXPECT_EQ(e->control<forms::TextBox>(n.box)->text(), s(n.typed)) << n.box;
    // The boxes were checked before this save and the columns are checked after it, so a failure
    // shows whether the display or the storing changed the text.
    e->mnuFileSave_Click();
    for (const auto& n : notes)
        EXPECT_EQ(stored(palliative, s(n.column)).toString(), s(n.typed)) << n.box;
    EXPECT_EQ(stored(palliative, s(u"緩和告知pt")).toString(), s(u"3/4 本人に説明"));
}

TEST_F(KanwaPt, SavingKeepsTheWindowOpenAndClosingWithoutSavingDropsTheEdits) {
    frmKanwaPt* e = openKanwa(palliative);
    auto* request = e->control<forms::MemoBox>("Text65");
    request->setPlainText(s(u"疼痛コントロール"));
    // The button is followed by another edit and the menu's save. The later text must be the one
    // stored, so the window has to remain usable after the first click.
    e->Command3->click();
    request->setPlainText(s(u"疼痛コントロールと不眠"));
    e->mnuFileSave_Click();
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(stored(palliative, s(u"緩和依頼内容")).toString(), s(u"疼痛コントロールと不眠"));

    // This text is left unsaved on purpose. After Escape the table must still hold the text of the
    // last save.
    request->setPlainText(s(u"書きかけ"));
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(stored(palliative, s(u"緩和依頼内容")).toString(), s(u"疼痛コントロールと不眠"));
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr); // unloaded with the editor
}

TEST_F(KanwaPt, ThePrintMenuOffersItsEightFormsInTwoSubmenusAndThree) {
    frmKanwaPt* e = openKanwa(palliative);
    QStringList forms;
    for (QAction* a : e->mnuReport->findChildren<QAction*>()) {
        // The search also returns separators, submenu entries and unnamed actions; what is left
        // are the printable forms.
        if (a->isSeparator() || a->menu() != nullptr || a->objectName().isEmpty())
            continue;
        forms.append(a->objectName());
        EXPECT_TRUE(a->isEnabled() && a->isVisible()) << a->objectName().toStdString();
        EXPECT_TRUE(a->shortcut().isEmpty());
    }
    EXPECT_EQ(forms.size(), 8);
    // Both submenus have the same shape: two entries, the first being page one. Their existence is
    // asserted first because the pointer is used right after.
    for (const char* submenu : {"mnuReportKanwaProf", "mnuReportKanwaSum"}) {
        const QMenu* m = e->findChild<QMenu*>(QString::fromLatin1(submenu));
        ASSERT_NE(m, nullptr) << submenu;
        ASSERT_EQ(m->actions().size(), 2);
        EXPECT_EQ(m->actions()[0]->text(), s(u"1枚目*"));
    }
}

// ---- Opening from the outpatient list -----------------------------------------------------------

TEST(KanwaPtOpening, TheOutpatientListOpensAPalliativeRowInThisEditorAndSeesTheSave) {
    // Uses the list's own fixture and data in place of the KanwaPt cases, since the path under
    // test starts in the outpatient list.
    list_tests::ListFixture f;
    lists::registerCommands();
    lists::ListForm* w = f.open(lists::Kind::OutPts);
    // Episode 9: the ongoing palliative case K2 of chart 1.
    ASSERT_TRUE(list_tests::selectEpisode(w, 9));

    QString seen;
    // The key press below does not return while the modal editor is open, so the steps inside the
    // editor are queued first and run from its event loop.
    QTimer::singleShot(0, [&] {
        // The cast gives null for any other kind of window, so this also checks that a palliative
        // row leads to this editor and not to a different one.
        auto* e = dynamic_cast<frmKanwaPt*>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        seen =
            e->windowTitle() + u' ' + e->Text1->text() + u' ' + e->control<forms::TextBox>("Text55")->text();
        e->control<forms::TextBox>("Text63")->setText(s(u"看護師A"));
        // Saves and closes, which lets the blocked key press return to the test.
        e->Command2->click();
    });
    w->DataGrid1->setFocus();
    // Return on the grid opens the selected row. By the time this call is over, the editor has
    // closed and the queued steps have filled seen.
    QTest::keyClick(w->DataGrid1, Qt::Key_Return);
    EXPECT_EQ(seen, s(u"田中一郎 - ソルメア （緩和ケアの患者） 9 K2"));

    // Read through a connection opened afterwards, so the value must have reached the database and
    // not just the editor's controls.
    const db::Connection c = f.folder.open();
    EXPECT_EQ(c.scalar(s(u"SELECT 緩和NS FROM 入退院情報 WHERE 入退院ID = 9")).toString(), s(u"看護師A"));
    // With the editor gone, the list must accept activation again and still show its grid.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(w->DataGrid1->isVisible());
}

// ---- Pictures ---------------------------------------------------------------------------------

// A palliative case as the team writes it, over a generated patient.
struct ColumnText {
    // Both members point to string literals and are converted with s() when used, so the tables
    // need no QString built at start-up.
    const char16_t* column;
    const char16_t* text;
};
// Columns of 患者情報, written to the patient who owns the chosen episode.
const ColumnText kRealisticPatient[] = {
    {u"キーパーソン", u"妻　土屋　和子（同居）"},
    {u"生活保護", u"港北区福祉保健センター　田中"},
    {u"老人介護", u"日吉ケアプラン　佐藤　美和"},
    {u"ソーシャルワーカー", u"医療相談室　中村　健一"},
    {u"保険", u"国民健康保険（本人）"},
    {u"社会資源利用", u"介護保険（要介護１）を申請中。訪問看護の導入を検討している。"},
    {u"生育歴・学歴・職歴", u"神奈川県生まれ。大学卒業後、中学校の教員として定年まで勤めた。"},
    {u"性格・気質", u"几帳面で責任感が強い。人に頼ることが苦手。"},
    {u"既往歴", u"高血圧症（内服中）。ペニシリン系抗菌薬で発疹の既往あり。"},
    {u"現在の内服薬", u"オキシコドン徐放錠20mg 1日2回、アムロジピン錠5mg 1日1回"},
    {u"身体活動状況", u"食事は半量程度。歩行は杖で自立、入浴は一部介助。"},
    {u"社会心理的状況", u"孫の成長を楽しみにしている。自宅で過ごしたいと希望。"},
    {u"家族歴・家族構成・遺伝負因", u"妻と二人暮らし。長男夫婦が近所に住む。父が胃癌で死亡。"},
    {u"家族関係", u"妻が主な介護者。長男は週末に面会に来る。"},
    {u"備考", u"面談は妻の同席のもとで行うこと。"},
};
// Columns of 入退院情報, written to the episode itself. Some texts contain a line break, so the
// pictures also show notes of several lines.
const ColumnText kRealisticCase[] = {
    {u"緩和SW", u"無職（元中学校教員）"},
    {u"緩和カルテID", u"K-2007-0123"},
    {u"緩和麻酔Dr", u"麻酔科　高木　正人"},
    {u"緩和NS", u"緩和ケア認定看護師　森　由美子"},
    {u"緩和依頼科Dr", u"消化器内科　松本　浩二"},
    {u"緩和依頼科NS", u"７階東病棟　石井　真理"},
    {u"緩和依頼内容", u"膵癌（StageIV）、肝転移。心窩部から背部の痛みが強く、夜間も眠れない。\n"
                      u"オピオイドの調整と、不安・不眠への対応をお願いしたい。"},
    {u"緩和告知pt", u"2007/3/2 主治医より膵癌、肝転移と説明。本人は「覚悟はしていた」と冷静に受け止めた。"},
    {u"緩和告知家族", u"妻と長男に同日説明。妻は動揺が強く、本人への予後の説明は控えてほしいと希望。"},
    {u"緩和予後", u"化学療法は中止の方針。症状緩和を中心に、数か月単位の予後と推定される。"},
    {u"緩和治療方針",
     u"疼痛の緩和を最優先とし、オピオイドを増量する。不眠と不安には薬物療法と傾聴で対応する。"},
    {u"緩和疼痛部位", u"心窩部から背部にかけての持続痛、NRS 7/10。体動時に増強。"},
    {u"緩和疼痛介入時鎮痛薬", u"ロキソプロフェン錠60mg 1日3回"},
    {u"緩和疼痛現在鎮痛薬", u"オキシコドン徐放錠20mg 1日2回、レスキュー オキシコドン散5mg"},
    {u"緩和精神内容", u"不眠、予後への不安。抑うつ気分は軽度で、希死念慮はない。"},
    {u"緩和精神治療", u"ゾルピデム錠5mg 就寝前。週2回の面接で不安を傾聴。"},
    {u"緩和下剤", u"酸化マグネシウム錠330mg 1日3回、センノシド錠12mg 就寝前"},
    {u"入院後経過", u"介入後1週間で痛みはNRS 3/10に軽減し、夜間の睡眠も取れるようになった。\n"
                    u"家族面談を行い、在宅療養の希望を確認した。"},
    {u"退院計画", u"在宅緩和ケアへ移行。訪問診療と訪問看護を導入する。"},
    {u"退院時処方", u"オキシコドン徐放錠20mg 1日2回、酸化マグネシウム錠330mg 1日3回"},
    {u"退院後留意点", u"痛みの増強時はレスキューを使用し、効果がなければ連絡する。"},
    {u"退院後サービス", u"訪問診療（週1回）、訪問看護（週2回）、介護保険の申請"},
    {u"個別注意事項", u"妻は本人への予後の説明を望んでいない。面談の際は妻の同席を確認すること。"},
};

TEST_F(KanwaPt, EveryTabIsDrawnOverAGeneratedCase) {
    // A fixed seed and patient count make the generated data repeatable, so the same case is
    // picked and drawn at each run.
    gen::Options o;
    o.patients = 40;
    o.seed = 11;
    gen::generate(c, o);
    // The palliative case with the longest history.
    const qlonglong key =
        c.scalar(s(u"SELECT 入退院ID FROM 入退院情報 WHERE 緩和チェック <> 0 AND カルテID <> 7 "
                   u"ORDER BY length(ifnull(現病歴, '')) DESC LIMIT 1"))
            .toLongLong();
    // If no generated case is palliative, the query yields no row and the key becomes 0; the test
    // stops here before it updates and opens nothing.
    ASSERT_GT(key, 0);
    // A column name cannot be a bound parameter, so it is put into the statement inside double
    // quotes, which names such as 生育歴・学歴・職歴 need because of the ・. The text itself is bound. The
    // subselect goes from the episode key to its chart.
    for (const auto& v : kRealisticPatient)
        c.execute(QStringLiteral("UPDATE 患者情報 SET \"%1\" = ? WHERE カルテID = "
                                 "(SELECT カルテID FROM 入退院情報 WHERE 入退院ID = ?)")
                      .arg(s(v.column)),
                  {s(v.text), key});
    for (const auto& v : kRealisticCase)
        c.execute(QStringLiteral("UPDATE 入退院情報 SET \"%1\" = ? WHERE 入退院ID = ?").arg(s(v.column)),
                  {s(v.text), key});
    // Keeps the case ongoing and sets the department admission shortly before the 2007/3/2
    // mentioned in the notes, so that dates and texts agree in the pictures.
    c.execute(s(u"UPDATE 入退院情報 SET 緩和依頼科入院日 = '2007-02-20', 終診日 = NULL WHERE 入退院ID = ?"),
              {key});
    // Opened after the last update, since the editor shows what it read during the load.
    frmKanwaPt* e = openKanwa(key);
    expectTabsLaidOut(e, e->SSTab1, QStringLiteral("frmKanwaPt"));
}

} // namespace
} // namespace editor_tests
