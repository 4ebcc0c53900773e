/*
 * Describes the palliative care team's case window as constant data that frmKanwaPt reads while it
 * is built and while a case is loaded. buildBody hands tabs, frames and controls to the form
 * builder, and arrangeTabs then moves some of them, so several names are also fixed in the
 * window's code. wire takes the enabling rules and era pairs, and bindControls loads the controls
 * in the listed order with their lookups. Control names hold for this window only: Check5 is the
 * liaison box here and records suicide attempts in the inpatient window.
 */
#include "editors/frmkanwapt_tables.h"

#include "editors/frmoutpt_tables.h"
#include "editors/rules.h"
#include "editors/sharedrows.h"
#include "editors/texts.h"

namespace editors::kanwa {

namespace {

using K = ControlKind;

// Tips.
constexpr const char16_t* kMaster = texts::kTipMaster;

} // namespace

// The two palliative tabs stand at positions 3 and 4, so 治療経過 has number 5 here but 4 in the
// inpatient window. Frame rows therefore cannot be copied between the two tables without adjusting
// their first number.
const QList<QString>& tabCaptions() {
    static const QList<QString> t = {
        QStringLiteral("基本情報"), QStringLiteral("患者・家族情報"), QStringLiteral("診療情報"),
        QStringLiteral("緩和基本"), QStringLiteral("緩和治療"),       QStringLiteral("治療経過"),
        QStringLiteral("検査結果"), QStringLiteral("サマリー"),       QStringLiteral("注意事項"),
    };
    return t;
}

// arrangeTabs relies on the grouping on tab 4. Frame21, Frame22 and Frame23 share the second
// number 1, and the layout holding them is taken from the page and put into Frame20, below the
// treatment policy. Frame20 has to keep a group of its own, since it cannot take in the layout it
// stands in itself.
const QList<FrameSpec>& frames() {
    static const QList<FrameSpec> f = {
        {0, 0, "Frame16", u"基本情報"},
        {0, 0, "Frame1", u"連絡先"},
        {0, 1, "Frame4", u"社会資源など"},
        {1, 0, "Frame2", u"患者プロフィール", 2},
        {1, 1, "Frame24", u"家族構成・家族関係（ジェノグラムは 表示と印刷 から作成できます）"},
        {1, 1, "Frame5", u"備考"},
        {2, 0, "Frame17", u"今回の診療情報"},
        {2, 1, "Frame8", u"これまでの経過（現病歴）"},
        {3, 0, "Frame6", u"緩和ケアチームの基本情報"},
        {3, 0, "Frame18", u"依頼科の基本情報"},
        {3, 1, "Frame19", u"依頼内容、告知の有無、予後"},
        {4, 0, "Frame20", u"現在の緩和ケア治療"},
        {4, 1, "Frame21", u"疼痛症状"},
        {4, 1, "Frame22", u"精神症状"},
        {4, 1, "Frame23", u"下剤・整腸剤"},
        {5, 0, "Frame14", u"緩和ケア治療開始後の経過／現在の治療"},
        {5, 1, "Frame3", u"確定診断名"},
        {6, 0, "Frame13", u"検査結果", 2},
        {7, 0, "Frame7",
         u"緩和ケア治療終了時サマリー （緩和ケアチームサマリーと緩和ケア精神科サマリーで使用します）"},
        {8, 0, "Frame12", u"対応に注意を要する患者"},
    };
    return f;
}

// clang-format off
const QList<ControlSpec>& controls() {
    // Label42, Label45 and Label46 are controls of their own, and the fields beside them have no
    // label, because the case rule shows and hides captions by name. Text3 and Label1 come first
    // and outside the frames: arrangeTabs looks for Label1 in the first row of the strip that
    // holds Text3. Text31, the current occupation, is bound to 入退院情報.緩和SW, the column that Text6
    // has in the inpatient window.
    static const QList<ControlSpec> c = QList<ControlSpec>{
        // Tab 0, loose: the chart ID, the kind of case and the hidden key.
        {nullptr, "Text3", K::Text, nullptr, nullptr, u"患者情報.カルテID"},
        {nullptr, "Label1", K::Title, u"通院患者", nullptr, nullptr, nullptr, true},
        {nullptr, "Text1", K::Text, nullptr, nullptr, u"入退院情報.入退院ID", nullptr, true},
        // Frame16
        {"Frame16", "Text2", K::Text, u"氏名", nullptr, u"患者情報.氏名"},
        {"Frame16", "Text4", K::Text, u"かな", nullptr, u"患者情報.かな氏名"},
        {"Frame16", "DTPicker1", K::Date, u"生年月日", nullptr, u"患者情報.生年月日", nullptr, false, "Label68"},
        {"Frame16", "Text5", K::Age, nullptr, u"歳", nullptr, nullptr, true},
        {"Frame16", "DataCombo2", K::Combo, u"性別", nullptr, u"患者情報.性別", kMaster},
        {"Frame16", "DTPicker2", K::Date, u"初診日", nullptr, u"患者情報.外来初診日", nullptr, false, "Label69"},
        {"Frame16", "Text18", K::Text, u"入院回数", nullptr, u"患者情報.入院回数"},
        // Frame1
        {"Frame1", "Text10", K::Text, u"郵便番号", nullptr, u"患者情報.郵便番号"},
        {"Frame1", "Text12", K::Text, u"電話番号", nullptr, u"患者情報.電話番号", nullptr, true},
        {"Frame1", "Text11", K::Text, u"住所", nullptr, u"患者情報.住所"},
        {"Frame1", "Text13", K::Text, u"キーパーソン", nullptr, u"患者情報.キーパーソン"},
        {"Frame1", "Text50", K::Text, u"生活保護担当者", nullptr, u"患者情報.生活保護"},
        {"Frame1", "Text51", K::Text, u"ケアマネージャー", nullptr, u"患者情報.老人介護"},
        {"Frame1", "Text30", K::Text, u"ソーシャルワーカー", nullptr, u"患者情報.ソーシャルワーカー"},
        // Frame4
        {"Frame4", "Text19", K::Memo, u"健康保険", nullptr, u"患者情報.保険"},
    } + rows::applications("Frame4", {"Label72", "Label73", "Check13", "Text52", false}, kMaster) + QList<ControlSpec>{
        {"Frame4", "Text53", K::Memo, u"社会資源の利用", nullptr, u"患者情報.社会資源利用"},
        // Tab 1
        {"Frame2", "Text31", K::Text, u"現在の職業", nullptr, u"入退院情報.緩和SW"},
        {"Frame2", "Text15", K::Memo, u"生育歴・学歴・職歴", nullptr, u"患者情報.生育歴・学歴・職歴"},
        {"Frame2", "Text16", K::Memo, u"性格・気質", nullptr, u"患者情報.性格・気質"},
        {"Frame2", "Text17", K::Memo, u"既往歴・アレルギー（禁忌薬剤）・ハンディキャップ", nullptr, u"患者情報.既往歴"},
        {"Frame2", "Text77", K::Memo, u"現在の内服薬・注射・処置", nullptr, u"患者情報.現在の内服薬"},
        {"Frame2", "Text76", K::Memo, u"身体活動状況（食事・排泄・睡眠・清潔・移動など）", nullptr, u"患者情報.身体活動状況"},
        {"Frame2", "Text75", K::Memo, u"社会・心理的状況（生きがい・趣味・信仰・健康感）", nullptr, u"患者情報.社会心理的状況"},
    } + rows::familyAndRemarks("Frame24", "Frame5", rows::Family::HistoryFirst) + QList<ControlSpec>{
        // Tab 2
        {"Frame17", "DataCombo5", K::Combo, u"主治医", nullptr, u"入退院情報.主治医①", kMaster},
        {"Frame17", "DataCombo6", K::Combo, nullptr, nullptr, u"入退院情報.主治医②", kMaster, true},
        {"Frame17", "Text8", K::Text, u"一時診断", nullptr, u"入退院情報.一時診断名"},
        {"Frame17", "Label42", K::Caption, u"開始日"},
        {"Frame17", "DTPicker5", K::Date, nullptr, nullptr, u"入退院情報.初診日", nullptr, true, "Label70"},
        {"Frame17", "Label46", K::Caption, u"終了日", nullptr, nullptr, nullptr, true},
        {"Frame17", "DTPicker6", K::Date, nullptr, nullptr, u"入退院情報.終診日", nullptr, true, "Label71"},
        {"Frame17", "Label45", K::Caption, u"診療科"},
        {"Frame17", "DataCombo12", K::Combo, nullptr, nullptr, u"入退院情報.診療科", nullptr, true},
        {"Frame17", "Check5", K::Check, u"コンサルテーションリエゾンケースに登録", nullptr, u"入退院情報.リエゾン"},
        {"Frame17", "Check15", K::Check, u"緩和ケアケースに登録", nullptr, u"入退院情報.緩和チェック", nullptr, true},
        {"Frame8", "Text9", K::Memo, nullptr, nullptr, u"入退院情報.現病歴"},
        // Tab 3
        {"Frame6", "Text55", K::Text, u"緩和ケアカルテID", nullptr, u"入退院情報.緩和カルテID"},
        {"Frame6", "Text62", K::Text, u"緩和ケアチーム麻酔科医", nullptr, u"入退院情報.緩和麻酔Dr"},
        {"Frame6", "Text63", K::Text, u"緩和ケアチーム看護師", nullptr, u"入退院情報.緩和NS"},
        {"Frame6", "Label102", K::Caption, u"緩和ケアチーム精神科医は [診療情報] で記載。"},
        {"Frame18", "DTPicker8", K::Date, u"入院日", nullptr, u"入退院情報.緩和依頼科入院日", nullptr, false, "Label101"},
        {"Frame18", "DTPicker9", K::Date, u"退院日", nullptr, u"入退院情報.緩和依頼科退院日", nullptr, false, "Label100"},
        {"Frame18", "Text60", K::Text, u"主治医", nullptr, u"入退院情報.緩和依頼科Dr"},
        {"Frame18", "Text61", K::Text, u"担当看護師", nullptr, u"入退院情報.緩和依頼科NS"},
        {"Frame19", "Label103", K::Caption, u"診断名、現病歴、既往歴については、 [患者・家族情報] および [診療情報] の項で記載してください。"},
        {"Frame19", "Text65", K::Memo, u"依頼内容", nullptr, u"入退院情報.緩和依頼内容"},
        {"Frame19", "Label43", K::Caption, u"医師からの告知の有無　（説明日・病名・反応・家族間での受け止め方の相違について）"},
        {"Frame19", "Text58", K::Memo, u"患者に対して", nullptr, u"入退院情報.緩和告知pt"},
        {"Frame19", "Text67", K::Memo, u"家族に対して", nullptr, u"入退院情報.緩和告知家族"},
        {"Frame19", "Text68", K::Memo, u"治療の方向性と今後の症状変化の予測・推定予後", nullptr, u"入退院情報.緩和予後"},
        {"Frame19", "Label105", K::Caption, u"退院予定の有無"},
        {"Frame19", "Check16", K::Check, u"あり", nullptr, u"入退院情報.緩和退院あり", nullptr, true},
        {"Frame19", "Check18", K::Check, u"なし", nullptr, u"入退院情報.緩和退院なし", nullptr, true},
        {"Frame19", "Check17", K::Check, u"未定", nullptr, u"入退院情報.緩和退院未定", nullptr, true},
        // Tab 4
        {"Frame20", "Label104", K::Caption, u"治療経過については [治療経過] の項で記載してください。"},
        {"Frame20", "Text69", K::Memo, u"治療方針", nullptr, u"入退院情報.緩和治療方針"},
        {"Frame21", "Text59", K::Memo, u"部位・程度", nullptr, u"入退院情報.緩和疼痛部位"},
        {"Frame21", "Text66", K::Memo, u"もとの鎮痛薬", nullptr, u"入退院情報.緩和疼痛介入時鎮痛薬"},
        {"Frame21", "Text70", K::Memo, u"現在の鎮痛薬", nullptr, u"入退院情報.緩和疼痛現在鎮痛薬"},
        {"Frame22", "Text71", K::Memo, u"内容", nullptr, u"入退院情報.緩和精神内容"},
        {"Frame22", "Text72", K::Memo, u"現在の治療", nullptr, u"入退院情報.緩和精神治療"},
        {"Frame23", "Text73", K::Memo, nullptr, nullptr, u"入退院情報.緩和下剤"},
        // Tab 5
    }
        + rows::caseCourse("Frame14", {"Check6", "Check7", "Check8"}) + rows::diagnoses("Frame3")
        // Tab 6
        + rows::examinations("Frame13", rows::examinationOrder())
        // Tab 7
        + rows::caseSummary("Frame7", {"Text39", "Text40", "Text41", "Text42"})
        // Tab 8
        + rows::cautions("Frame12", {"Check14", "Label74", "DataCombo1", "Text6"});
    // The helpers receive this window's own names, for example Check13 and Text52 where the
    // inpatient window passes Check10 and Text47 for the application rows. The list is cut after
    // Text19 so that those rows follow the insurance here instead of preceding it.
    return c;
}
// clang-format on

const QList<QString>& dateTipFrames() {
    // Frame17 and Frame18 hold dates too but are not named, so having a date picker does not by
    // itself put a frame on this list. The pickers in Frame17 have no label of their own, only the
    // captions Label42 and Label46.
    static const QList<QString> f = {QStringLiteral("Frame16"), QStringLiteral("Frame4"),
                                     QStringLiteral("Frame12")};
    return f;
}

const QList<Lookup>& lookups() {
    static const QList<Lookup> l = comboLookups(controls());
    return l;
}

// The place of the case boxes matters because their rules run on the changes that binding causes.
// In a palliative case Check5 is bound clear and Check15, much later, ticked: the last rule then
// shows the case block, disables Check5 and sets the palliative text. With the two exchanged, a
// change of Check5 to clear would come last and hide the block again. Text5 is not listed since
// the age has no column; bindControls fills it from DTPicker1.
const QList<const char*>& bindingOrder() {
    // DataCombo12, DTPicker5 and DTPicker6 precede Check5, so the fields of the case block are
    // loaded before either box's rule runs.
    static const QList<const char*> order = {
        "Text1",       "Text2",       "Text3",   "Text4",      "DTPicker1",  "DTPicker2",   "DataCombo2",
        "DataCombo5",  "DataCombo6",  "Text8",   "Text9",      "DTPicker5",  "DTPicker6",   "DataCombo12",
        "Check5",      "Text10",      "Text11",  "Text12",     "Text13",     "Text14",      "Text15",
        "Text16",      "Text17",      "Text50",  "Text51",     "DataCombo7", "DataCombo8",  "DataCombo9",
        "DataCombo10", "DataCombo11", "Text18",  "Text19",     "Text20",     "Text21",      "Check1",
        "Check2",      "Check3",      "Check4",  "DTPicker3",  "DTPicker4",  "DataCombo15", "Check13",
        "Text52",      "Text53",      "Text36",  "DataCombo3", "DataCombo4", "Text22",      "Text23",
        "Text24",      "Text25",      "Text26",  "Text27",     "Text28",     "Text29",      "DataCombo1",
        "Text6",       "DTPicker7",   "Check14", "Text75",     "Text76",     "Text77",      "Text74",
        "Check15",     "Text55",      "Text62",  "Text63",     "DTPicker8",  "DTPicker9",   "Text60",
        "Text61",      "Text65",      "Text58",  "Text67",     "Text68",     "Check16",     "Check18",
        "Check17",     "Text69",      "Text59",  "Text66",     "Text70",     "Text71",      "Text72",
        "Text73",      "Check6",      "Text7",   "Check7",     "Check8",     "Text30",      "Text31",
        "Text39",      "Text40",      "Text41",  "Text42",
    };
    return order;
}

// DTPicker5 brings Label70 and DTPicker6 brings Label71. caseBlock() names both labels as well, so
// renaming one means changing it there too.
const QList<EraPair>& eraPairs() {
    static const QList<EraPair> p = eraPairsOf(controls());
    return p;
}

// Only the shared application rules apply. Those of Check5 and Check15 are code in caseClick,
// since they also show or hide the case block and change the text of Label1.
const QList<EnablingRule>& enablingRules() {
    static const QList<EnablingRule> r = enablingRulesOf(applicationRules(), controls());
    return r;
}

// caseClick sets the visibility of these controls to the state of the box that changed. They are
// three fields with what belongs to them: the department with Label45, the start date with Label42
// and Label70, the end date with Label46 and Label71. Each name must exist in controls(), because
// the looked-up widget is used without a null check.
const QList<const char*>& caseBlock() {
    static const QList<const char*> g = {"DataCombo12", "Label45",   "Label42", "Label46",
                                         "DTPicker5",   "DTPicker6", "Label70", "Label71"};
    return g;
}

// Items taken from the outpatient menu are filled by SetReportKanwaFields like the team's own, as
// buildPrintMenu gets that one callback for the whole list. The rows added here give 2 + 2 + 1 = 5
// layouts, and the heads of the two-sheet forms have none.
const QList<PrintMenuItem>& reportMenu() {
    // The plus operator builds a new list, so the outpatient menu stays unchanged, and a form
    // added to it appears here as well. Because it is fetched by a call, it is complete whichever
    // source file is initialized first.
    static const QList<PrintMenuItem> m =
        outpt::reportMenu() +
        QList<PrintMenuItem>{
            {0, "mnuReportStep", u"-", nullptr},
            {0, "mnuReportKanwaProf", u"緩和ケア用プロフィール", nullptr},
            {1, "mnuReportKanwaProf_1", u"1枚目*", "ReportKanwaProf_1"},
            {1, "mnuReportKanwaProf_2", u"2枚目*", "ReportKanwaProf_2"},
            {0, "mnuReportKanwaSum", u"緩和ケアチームサマリー", nullptr},
            {1, "mnuReportKanwaSum_1", u"1枚目*", "ReportKanwaSum_1"},
            {1, "mnuReportKanwaSum_2", u"2枚目*", "ReportKanwaSum_2"},
            {0, "mnuReportKanwaPsySum", u"緩和ケア精神科サマリー*", "ReportKanwaPsySum"},
        };
    return m;
}

// setModes receives these entries together with On as the general mode, so a box needs a row only
// if it is to behave differently. The two rows here extend the list shared by the record editors.
const QList<ime::BoxMode>& inputModes() {
    static const QList<ime::BoxMode> m = rows::inputModes({
        {"Text55", ime::Mode::Off}, // the palliative chart ID
        {"Text5", ime::Mode::Off},  // the age
    });
    return m;
}

} // namespace editors::kanwa
