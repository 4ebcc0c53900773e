/*
 * Holds everything frmAllPt needs to build, bind and switch its form, as lists made at the first
 * call and shared from then on. The control table is the base: lookups, era pairs and enabling
 * rules are computed from it, while the binding order and the show and hide groups repeat its
 * names by hand. A control renamed in the table must therefore be renamed in those lists as well.
 * The editor reads the layout tables first, then the groups and rules while wiring, and the
 * binding order at load.
 */
#include "editors/frmallpt_tables.h"

#include "editors/rules.h"
#include "editors/sharedrows.h"
#include "editors/texts.h"

namespace editors::allpt {

namespace {
using K = ControlKind;
} // namespace

// The position in this list is the tab number used by frames(): 0, 1 and 2. Here and below, a
// function-local static is built at first use, so one table can call another without depending on
// start-up order, and the returned reference stays valid while the program runs.
const QList<QString>& tabCaptions() {
    static const QList<QString> t = {QStringLiteral("基本情報"), QStringLiteral("患者・家族情報"),
                                     QStringLiteral("診療情報")};
    return t;
}

// Each entry gives tab, row, name and caption, with an optional column count. Frame9 and Frame1
// share row 0 of tab 0 and so stand side by side, with Frame4 below them. Frame14 spreads its
// seven controls over two columns, the left one filled first.
const QList<FrameSpec>& frames() {
    static const QList<FrameSpec> f = {
        {0, 0, "Frame9", u"基本情報"},
        {0, 0, "Frame1", u"連絡先"},
        {0, 1, "Frame4", u"社会資源など"},
        {1, 0, "Frame14", u"患者プロフィール", 2},
        {1, 1, "Frame5", u"備考"},
        {1, 1, "Frame2", u"家族構成・家族関係（ジェノグラムは 表示と印刷 から作成できます）"},
        {2, 0, "Frame8", u"これまでの経過（現病歴）"},
        {2, 0, "Frame10", u"今回の診療情報"},
    };
    return f;
}

// The date labels of Frame9 and Frame4 get the date example from the builder; in Frame10 only
// 退院日 has it, so the labels there are captions of their own.
// clang-format off
const QList<ControlSpec>& controls() {
    // The order of entries is the order on screen, and the rows:: calls insert their controls at
    // the point where they are added. Fields are positional: label, suffix, column, tip, sameRow,
    // eraLabel. A true in sameRow keeps a control on the current row: Label5 starts one, and
    // DTPicker5, Label57 and DTPicker7 join it, so the admission date and the case's start date
    // take turns in one place. Loose controls leave the tab at its default of 0.
    static const QList<ControlSpec> c = QList<ControlSpec>{
        // Tab 0, loose: the chart ID, the kind of the episode and the hidden key.
        {nullptr, "Text3", K::Text, nullptr, nullptr, u"患者情報.カルテID"},
        {nullptr, "Check8", K::Check, u"通院患者", nullptr, u"入退院情報.外入の別", nullptr, true},
        {nullptr, "Check9", K::Check, u"入院患者", nullptr, nullptr, nullptr, true},
        {nullptr, "Text1", K::Text, nullptr, nullptr, u"入退院情報.入退院ID", nullptr, true},
        // Frame9
        {"Frame9", "Text4", K::Text, u"かな", nullptr, u"患者情報.かな氏名"},
        {"Frame9", "Text2", K::Text, u"氏名", nullptr, u"患者情報.氏名"},
        {"Frame9", "DTPicker1", K::Date, u"生年月日", nullptr, u"患者情報.生年月日", nullptr, false, "Label65"},
        {"Frame9", "Text5", K::Age, nullptr, u"歳", nullptr, nullptr, true},
        {"Frame9", "DataCombo2", K::Combo, u"性別", nullptr, u"患者情報.性別"},
        {"Frame9", "DTPicker2", K::Date, u"初診日", nullptr, u"患者情報.外来初診日", nullptr, false, "Label66"},
        {"Frame9", "Text18", K::Text, u"入院回数", nullptr, u"患者情報.入院回数"},
        // Frame1
    } + rows::contacts("Frame1", {"Text45", "Text46", "Text6", false}) + QList<ControlSpec>{
        // Frame4
        {"Frame4", "Text19", K::Memo, u"健康保険", nullptr, u"患者情報.保険"},
    } + rows::applications("Frame4", {"Label68", "Label69", "Check10", "Text47", true}, nullptr) + QList<ControlSpec>{
        {"Frame4", "Text48", K::Memo, u"社会資源の利用", nullptr, u"患者情報.社会資源利用"},
        // Tab 1
        {"Frame14", "Text37", K::Text, u"現在の職業", nullptr, u"入退院情報.緩和SW"},
        {"Frame14", "Text75", K::Memo, u"社会・心理的状況（生きがい・趣味・信仰・健康感）", nullptr, u"患者情報.社会心理的状況"},
        {"Frame14", "Text15", K::Memo, u"生育歴・学歴・職歴", nullptr, u"患者情報.生育歴・学歴・職歴"},
        {"Frame14", "Text76", K::Memo, u"身体活動状況（食事・排泄・睡眠・清潔・移動など）", nullptr, u"患者情報.身体活動状況"},
        {"Frame14", "Text16", K::Memo, u"性格・気質", nullptr, u"患者情報.性格・気質"},
        {"Frame14", "Text77", K::Memo, u"現在の内服薬・注射・処置", nullptr, u"患者情報.現在の内服薬"},
        {"Frame14", "Text17", K::Memo, u"既往歴・アレルギー（禁忌薬剤）・ハンディキャップ", nullptr, u"患者情報.既往歴"},
    } + rows::familyAndRemarks("Frame2", "Frame5", rows::Family::HistoryFirst) + QList<ControlSpec>{
        // Tab 2
        {"Frame8", "Text9", K::Memo, nullptr, nullptr, u"入退院情報.現病歴"},
        {"Frame10", "DataCombo5", K::Combo, u"主治医", nullptr, u"入退院情報.主治医①"},
        {"Frame10", "DataCombo6", K::Combo, nullptr, nullptr, u"入退院情報.主治医②", nullptr, true},
        {"Frame10", "Text8", K::Text, u"一時診断", nullptr, u"入退院情報.一時診断名"},
        // The case controls share the rows of the admission's inputs: only one of them is shown.
        {"Frame10", "Label5", K::Caption, u"入院日"},
        {"Frame10", "DTPicker5", K::Date, nullptr, nullptr, u"入退院情報.入院日", nullptr, true, "Label71"},
        {"Frame10", "Label57", K::Caption, u"開始日", nullptr, nullptr, nullptr, true},
        {"Frame10", "DTPicker7", K::Date, nullptr, nullptr, u"入退院情報.初診日", nullptr, true, "Label75"},
        {"Frame10", "Label10", K::Caption, u"退院日", nullptr, nullptr, texts::kTipDateExample},
        {"Frame10", "DTPicker6", K::Date, nullptr, nullptr, u"入退院情報.退院日", nullptr, true, "Label67"},
        {"Frame10", "Label74", K::Caption, u"終了日", nullptr, nullptr, nullptr, true},
        {"Frame10", "DTPicker8", K::Date, nullptr, nullptr, u"入退院情報.終診日", nullptr, true, "Label73"},
        {"Frame10", "Label7", K::Caption, u"入院形態"},
        {"Frame10", "DataCombo1", K::Combo, nullptr, nullptr, u"入退院情報.入院形態", nullptr, true},
        {"Frame10", "Check12", K::Check, u"コンサルテーションリエゾンケースに登録", nullptr, u"入退院情報.リエゾン", nullptr, true},
        {"Frame10", "Label8", K::Caption, u"部屋番号"},
        {"Frame10", "DataCombo3", K::Combo, nullptr, nullptr, u"入退院情報.病室番号", nullptr, true},
        {"Frame10", "Check15", K::Check, u"緩和ケアケースに登録", nullptr, u"入退院情報.緩和チェック", nullptr, true},
        {"Frame10", "Label9", K::Caption, u"ベッド番号"},
        {"Frame10", "DataCombo4", K::Combo, nullptr, nullptr, u"入退院情報.ベッド番号", nullptr, true},
        {"Frame10", "Label72", K::Caption, u"診療科", nullptr, nullptr, nullptr, true},
        {"Frame10", "DataCombo16", K::Combo, nullptr, nullptr, u"入退院情報.診療科", nullptr, true},
    };
    return c;
}
// clang-format on

const QList<Lookup>& lookups() {
    // Computed once; the first call also builds controls() if nothing has asked for it yet.
    static const QList<Lookup> l = comboLookups(controls());
    return l;
}

// Check8 leads, so an outpatient's layout is in place before the other values arrive. Check12
// comes before Check15, and a tick in either runs its handler during the load. Check9 and Text5
// are missing because they have no column: afterCaption() sets the first, and the turn of
// DTPicker1 fills the second. A new bound control needs an entry here as well as in controls().
const QList<const char*>& bindingOrder() {
    static const QList<const char*> order = {
        "Check8",     "Text1",       "Text2",      "Text3",       "Text4",       "DTPicker1",   "DTPicker5",
        "DataCombo1", "DataCombo2",  "DataCombo3", "DataCombo4",  "DTPicker6",   "DataCombo5",  "DataCombo6",
        "Text8",      "Text9",       "DTPicker2",  "DTPicker7",   "DTPicker8",   "DataCombo16", "Check12",
        "Text10",     "Text11",      "Text12",     "Text13",      "Text14",      "Text15",      "Text16",
        "Text17",     "Text45",      "Text46",     "DataCombo10", "DataCombo11", "Text18",      "Text19",
        "Text20",     "Text21",      "Check1",     "Check2",      "Check3",      "Check4",      "DTPicker3",
        "DTPicker4",  "DataCombo15", "Check10",    "Text47",      "Text48",      "Text75",      "Text76",
        "Text77",     "Text74",      "Check15",    "Text6",       "Text37",
    };
    return order;
}

const QList<EraPair>& eraPairs() {
    // Pairs come from the eraLabel field, for instance DTPicker5 with Label71. The editor connects
    // focus events only for pickers in this list, so one left out would get neither era label nor
    // age updates.
    static const QList<EraPair> p = eraPairsOf(controls());
    return p;
}

const QList<EnablingRule>& enablingRules() {
    // Applies applicationRules() to this editor's own control table; wire() hands the result to
    // wireEnablingRules().
    static const QList<EnablingRule> r = enablingRulesOf(applicationRules(), controls());
    return r;
}

// Captions and era labels are separate widgets, so each input is listed together with its own; one
// left out would stay on screen alone for an outpatient. Since these rows are shared with the case
// block, the two groups must not have a name in common.
const QList<const char*>& inpatientGroup() {
    static const QList<const char*> g = {"Label5",    "DTPicker5",  "Label71", "Label10",
                                         "DTPicker6", "Label67",    "Label7",  "DataCombo1",
                                         "Label8",    "DataCombo3", "Label9",  "DataCombo4"};
    return g;
}

// Check12 and Check15 stay out of this group: they have to remain visible while the block is
// hidden, because ticking one of them is what brings it up.
const QList<const char*>& caseBlock() {
    static const QList<const char*> g = {"Label57",   "DTPicker7", "Label75", "Label74",
                                         "DTPicker8", "Label73",   "Label72", "DataCombo16"};
    return g;
}

// A subset of caseBlock(): the two pickers and their era labels. The captions and the department
// combo are hidden with the full block, when a ticked case box is cleared.
const QList<const char*>& caseDates() {
    static const QList<const char*> g = {"DTPicker7", "Label75", "DTPicker8", "Label73"};
    return g;
}

const QList<ime::BoxMode>& inputModes() {
    // The argument adds this editor's own entry to the shared ones: the age box switches the input
    // method off at focus.
    static const QList<ime::BoxMode> m = rows::inputModes({{"Text5", ime::Mode::Off}}); // the age
    return m;
}

} // namespace editors::allpt
