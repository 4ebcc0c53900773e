/*
 * Holds what frm32New and frmWelfare print as data: for each window a menu list and an ordered
 * field list. A field row pairs the name a value is sent under with the rule that turns a control
 * into that value and with the control itself. Both field lists are joined in one sequence: head()
 * gives hospital and patient, kConditions gives the shared block of ③, and the window's own rows
 * go before and after that block. The lists are static objects built at the first call, so that
 * call must come after static initialization has filled kConditions.
 */
#include "certificates/tables.h"
#include "certificates/texts.h"

namespace certificates {

using editors::PrintMenuItem;
using editors::ReportField;
using R = editors::FieldRule;

namespace {

// clang-format off
// The ten condition groups of ③, as both certificates send them: each head, its items, its
// "その他" box and text. 意欲の減退 sends its mark under another name than its empty text.
const QList<ReportField> kConditions = {
    {u"抑うつC", R::Check, "Check1"},
    {u"運動抑制C", R::Check, "Check11"},
    {u"刺激性C", R::Check, "Check12"},
    {u"憂うつC", R::Check, "Check13"},
    {u"抑うつ他C", R::Check, "Check14"},
    {u"抑うつ他", R::Text, "Text10"},
    {u"そうC", R::Check, "Check2"},
    {u"行為心迫C", R::Check, "Check21"},
    {u"多弁C", R::Check, "Check22"},
    {u"高揚C", R::Check, "Check23"},
    {u"そう他C", R::Check, "Check24"},
    {u"そう他", R::Text, "Text11"},
    {u"幻妄C", R::Check, "Check3"},
    {u"幻覚C", R::Check, "Check31"},
    {u"妄想C", R::Check, "Check32"},
    {u"幻妄他C", R::Check, "Check33"},
    {u"幻妄他", R::Text, "Text12"},
    {u"興奮昏迷C", R::Check, "Check4"},
    {u"興奮C", R::Check, "Check41"},
    {u"昏迷C", R::Check, "Check42"},
    {u"拒絶C", R::Check, "Check43"},
    {u"興奮昏迷他C", R::Check, "Check44"},
    {u"興奮昏迷他", R::Text, "Text13"},
    {u"残遺C", R::Check, "Check7"},
    {u"自閉C", R::Check, "Check71"},
    {u"感情鈍麻C", R::Check, "Check72"},
    {u"意欲減退C", R::Check, "Check73", u"意欲残遺C"},
    {u"残遺他C", R::Check, "Check74"},
    {u"残遺他", R::Text, "Text15"},
    {u"情動行動C", R::Check, "Check9"},
    {u"爆発C", R::Check, "Check10"},
    {u"暴力C", R::Check, "Check15"},
    {u"多動C", R::Check, "Check16"},
    {u"食行動C", R::Check, "Check18"},
    {u"情動行動他C", R::Check, "Check17"},
    {u"情動行動他", R::Text, "Text7"},
    {u"不安C", R::Check, "Check19"},
    {u"恐怖C", R::Check, "Check20"},
    {u"強迫C", R::Check, "Check25"},
    {u"不安他C", R::Check, "Check26"},
    {u"不安他", R::Text, "Text9"},
    {u"痙攣意識C", R::Check, "Check5"},
    {u"痙攣C", R::Check, "Check51"},
    {u"意識障害C", R::Check, "Check52"},
    {u"痙攣意識他C", R::Check, "Check56"},
    {u"痙攣意識他", R::Text, "Text14"},
    {u"依存C", R::Check, "Check8"},
    {u"酒C", R::Check, "Check81"},
    {u"覚醒剤C", R::Check, "Check82"},
    {u"シンナーC", R::Check, "Check83"},
    {u"依存他C", R::Check, "Check27"},
    {u"依存他", R::Text, "Text16"},
    {u"知能C", R::Check, "Check6"},
    {u"遅滞C", R::Check, "Check61"},
    {u"軽度C", R::Check, "Check65"},
    {u"中等度C", R::Check, "Check64"},
    {u"重度C", R::Check, "Check63"},
    {u"痴呆C", R::Check, "Check62"},
};

// The hospital, then the patient: the head of both certificates. `birthPicker` differs.
QList<ReportField> head(const char* birthPicker) {
    // The birth date is the one row that needs a parameter, because the picker names differ:
    // frm32New has it in DTPicker1, while frmWelfare has it in DTPicker2 and uses DTPicker1 for
    // 初診日. The other ten patient rows rely on both windows using the same control names, so
    // renaming one of these controls in a single window breaks its certificate.
    return editors::hospitalFields() + QList<ReportField>{
        {u"カルテID", R::Text, "Text1"},
        {u"氏名", R::Text, "Text2"},
        {u"生年月日", R::Date, birthPicker},
        {u"性別", R::Combo, "DataCombo3"},
        {u"年齢", R::Text, "Text25"},
        {u"郵便番号", R::Text, "Text4"},
        {u"住所", R::Text, "Text5"},
        {u"主病名", R::Combo, "DataCombo1"},
        {u"従病名", R::Combo, "DataCombo2"},
        {u"身体合併症", R::Text, "Text6"},
        {u"発病年月", R::Text, "Text24"},
    };
}
// clang-format on

} // namespace

const QList<PrintMenuItem>& reportMenu32New() {
    // The leading number is the depth: the two rows at 1 belong under mnuReport32, the row at 0
    // just before them, so a row put between them would change their parent. Only these two name a
    // report. The two rows at 0 share one title, and just the object name tells them apart.
    static const QList<PrintMenuItem> m = {
        {0, "mnuReport32New", texts::kTitle32New, nullptr}, // the preview of the stored certificate
        {0, "mnuReport32", texts::kTitle32New, nullptr},
        {1, "mnuReport32_1", texts::kSheet1, "Report32_1"},
        {1, "mnuReport32_2", texts::kSheet2, "Report32_2"},
    };
    // frm32NewDesign keeps the address of this list, not a copy, so it has to stay a static
    // object.
    return m;
}

const QList<PrintMenuItem>& reportMenuWelfare() {
    // Same layout as the menu of frm32New: a preview row that stands alone, then a parent row
    // followed directly by its two sheets.
    static const QList<PrintMenuItem> m = {
        {0, "mnuReportTecho", texts::kTitleWelfare, nullptr}, // the preview of the stored certificate
        {0, "mnuReportWelfare", texts::kTitleWelfare, nullptr},
        {1, "mnuReportWelfare_1", texts::kSheet1, "ReportWelfare_1"},
        {1, "mnuReportWelfare_2", texts::kSheet2, "ReportWelfare_2"},
    };
    return m;
}

// clang-format off
const QList<ReportField>& reportFields32New() {
    // The sum makes a new list, so kConditions itself stays unchanged for the other certificate.
    // Nine of its ten groups end with an "other" box and its text; the last one, 知能C, has neither.
    static const QList<ReportField> f = head("DTPicker1") + QList<ReportField>{
        {u"病歴", R::Text, "Text8"},
    } + kConditions + QList<ReportField>{
        // ④ to ⑥: statements ticked in their squares.
        {u"精神病C", R::Tick, "Check29"},
        {u"通院希望C", R::Tick, "Check30"},
        {u"非精神病C", R::Tick, "Check34"},
        {u"状態像", R::Text, "Text18"},
        {u"訪問看護C", R::Tick, "Check28"},
        {u"投薬内容", R::Text, "Text19"},
        {u"精神療法", R::Text, "Text17"},
        {u"通院必須C", R::Tick, "Check35"},
        {u"通院必要無C", R::Tick, "Check36"},
        {u"治療方針", R::Text, "Text20"},
        {u"福祉サービス", R::Text, "Text21"},
        {u"備考", R::Text, "Text22"},
        {u"診断医", R::Text, "Text23"},
    };
    // This list too is held by address in the design of frm32New, and a reference to it stays
    // valid until the program ends.
    return f;
}

const QList<ReportField>& reportFieldsWelfare() {
    // Control names mean something else here than in frm32New: Check28 is 指定医C instead of 訪問看護C,
    // and Text18 is 施設名 instead of 状態像, so rows can't be copied between the two lists by control
    // name. The box numbers also jump inside an item where kConditions has taken the ones between:
    // 清潔3C is Check40 but 清潔4C is Check45, since Check41 to Check44 belong to the 興奮昏迷 group.
    static const QList<ReportField> f = head("DTPicker2") + QList<ReportField>{
        {u"初診日", R::Date, "DTPicker1"},
        {u"病歴", R::Text, "Text8"},
    } + kConditions + QList<ReportField>{
        // ⑤ 1. the living environment.
        {u"入院C", R::Check, "Check91"},
        {u"入所C", R::Check, "Check92"},
        {u"施設名", R::Text, "Text18"},
        {u"在宅C", R::Check, "Check93"},
        {u"生活他C", R::Check, "Check94"},
        {u"生活他", R::Text, "Text19"},
        // ⑤ 2. the eight daily-life items, four levels each; 通院と服薬 needed or not.
        {u"食事1C", R::Check, "Check34"},
        {u"食事2C", R::Check, "Check35"},
        {u"食事3C", R::Check, "Check36"},
        {u"食事4C", R::Check, "Check37"},
        {u"清潔1C", R::Check, "Check38"},
        {u"清潔2C", R::Check, "Check39"},
        {u"清潔3C", R::Check, "Check40"},
        {u"清潔4C", R::Check, "Check45"},
        {u"金銭1C", R::Check, "Check46"},
        {u"金銭2C", R::Check, "Check47"},
        {u"金銭3C", R::Check, "Check48"},
        {u"金銭4C", R::Check, "Check49"},
        {u"服薬必須C", R::Check, "Check57", u"通院必須C"},
        {u"通院1C", R::Check, "Check50"},
        {u"通院2C", R::Check, "Check53"},
        {u"通院3C", R::Check, "Check54"},
        {u"通院4C", R::Check, "Check55"},
        {u"対人1C", R::Check, "Check58"},
        {u"対人2C", R::Check, "Check59"},
        {u"対人3C", R::Check, "Check60"},
        {u"対人4C", R::Check, "Check66"},
        {u"安全1C", R::Check, "Check67"},
        {u"安全2C", R::Check, "Check68"},
        {u"安全3C", R::Check, "Check69"},
        {u"安全4C", R::Check, "Check70"},
        {u"手続1C", R::Check, "Check75"},
        {u"手続2C", R::Check, "Check76"},
        {u"手続3C", R::Check, "Check77"},
        {u"手続4C", R::Check, "Check78"},
        {u"関心1C", R::Check, "Check79"},
        {u"関心2C", R::Check, "Check80"},
        {u"関心3C", R::Check, "Check84"},
        {u"関心4C", R::Check, "Check85"},
        // ⑤ 3. the overall degree.
        {u"生活能力1C", R::Check, "Check86"},
        {u"生活能力2C", R::Check, "Check87"},
        {u"生活能力3C", R::Check, "Check88"},
        {u"生活能力4C", R::Check, "Check89"},
        {u"生活能力5C", R::Check, "Check90"},
        // ④, ⑥, ⑦ and the certifying physician, whose kind is ticked in its square.
        {u"状態像", R::Text, "Text17"},
        {u"福祉サービス", R::Text, "Text21"},
        {u"備考", R::Text, "Text22"},
        {u"診断医", R::Text, "Text23"},
        {u"指定医C", R::Tick, "Check28"},
        {u"精神科医C", R::Tick, "Check29"},
        {u"非精神科医C", R::Tick, "Check30"},
    };
    return f;
}
// clang-format on

} // namespace certificates
