#pragma once
// What the layout checks hold every report layout (rpts/*.TVR) to: which editors print it with
// which fields, and how much text each field's object must hold.
//
// Adding a layout: the editor's print menu names it, and its fields are then known. Sizing a
// field: a row of kRealistic below, for one layout (its name) or for every layout (nullptr); the
// row of the layout wins. Chars: that many full-width characters on the object's lines (a date
// "2008年04月01日" is 7, a "○" is 1); HalfWidth: that many half-width ones (digits, "-");
// Lines: that many full lines of the object's own width. A check box's mark is one character
// without a row.
// The engine's own line fitting and capacity decide whether the object holds them.

#include "certificates/tables.h"
#include "editors/frminpt_tables.h"
#include "editors/frmkanwapt_tables.h"
#include "editors/frmoutpt_tables.h"
#include "editors/officialform.h"
#include "editors/reportfields.h"

#include <QList>

namespace layout_tests {

// An editor that prints forms: its print menu and the fields its fill routine sends.
struct FormPrinter {
    const char* editor;
    const QList<editors::PrintMenuItem>& (*menu)();
    const QList<editors::ReportField>& (*fields)();
};

inline const QList<FormPrinter>& formPrinters() {
    static const QList<FormPrinter> p = {
        {"frmInPt", &editors::inpt::reportMenu, &editors::inpt::reportFields},
        {"frmOutPt", &editors::outpt::reportMenu, &editors::outpt::reportFields},
        {"frmKanwaPt", &editors::kanwa::reportMenu, &editors::kanwa::reportFields},
        {"frm32New", &certificates::reportMenu32New, &certificates::reportFields32New},
        {"frmWelfare", &certificates::reportMenuWelfare, &certificates::reportFieldsWelfare},
    };
    return p;
}

enum class Size { Chars, HalfWidth, Lines };

struct Realistic {
    const char* layout; // nullptr: every layout without a row of its own
    const char16_t* field;
    Size size;
    int count;
};

// clang-format off
inline constexpr Realistic kRealistic[] = {
    // Dates, marks, numbers and codes.
    {nullptr, u"今日", Size::Chars, 7},
    {nullptr, u"生年月日", Size::Chars, 7},
    {nullptr, u"初診日", Size::Chars, 7},
    {nullptr, u"32条申請日", Size::Chars, 7},
    {nullptr, u"手帳申請日", Size::Chars, 7},
    {nullptr, u"入院日", Size::Chars, 7},
    {nullptr, u"退院日", Size::Chars, 7},
    {nullptr, u"注意開始日", Size::Chars, 7},
    {nullptr, u"開始日", Size::Chars, 7},
    {nullptr, u"終了日", Size::Chars, 7},
    {nullptr, u"32条C", Size::Chars, 1},
    {nullptr, u"手帳C", Size::Chars, 1},
    {nullptr, u"介護保険C", Size::Chars, 1},
    {nullptr, u"特定疾患C", Size::Chars, 1},
    {nullptr, u"障害年金C", Size::Chars, 1},
    {nullptr, u"自殺企図C", Size::Chars, 1},
    {nullptr, u"保護室使用C", Size::Chars, 1},
    {nullptr, u"ECT使用C", Size::Chars, 1},
    {nullptr, u"カウンセC", Size::Chars, 1},
    {nullptr, u"服薬指導C", Size::Chars, 1},
    {nullptr, u"栄養指導C", Size::Chars, 1},
    {nullptr, u"注意C", Size::Chars, 1},
    {nullptr, u"リエゾンC", Size::Chars, 1},
    {nullptr, u"緩和C", Size::Chars, 1},
    {nullptr, u"年齢", Size::HalfWidth, 3},        // "103"
    {nullptr, u"入院回数", Size::HalfWidth, 2},
    {nullptr, u"カルテID", Size::Chars, 8},         // "カルテID: 123456"
    {nullptr, u"郵便番号", Size::HalfWidth, 8},
    {nullptr, u"病院郵便番号", Size::HalfWidth, 8},
    {nullptr, u"電話番号", Size::HalfWidth, 13},   // "090-1234-5678"
    {nullptr, u"病院電話番号", Size::HalfWidth, 12},
    // Names and one-line texts.
    {nullptr, u"病院名", Size::Chars, 16},
    {nullptr, u"診療科名", Size::Chars, 6},
    {nullptr, u"病院所在地", Size::Chars, 24},
    {nullptr, u"かな", Size::Chars, 12},
    {nullptr, u"氏名", Size::Chars, 8},
    {nullptr, u"住所", Size::Chars, 28},
    {nullptr, u"生保担当者", Size::Chars, 12},
    {nullptr, u"ケアマネ", Size::Chars, 12},
    {nullptr, u"キーパーソン", Size::Chars, 12},
    {nullptr, u"ワーカー", Size::Chars, 8},
    {nullptr, u"健康保険", Size::Chars, 10},
    {nullptr, u"特定疾患内容", Size::Chars, 12},
    {nullptr, u"障害年金種類", Size::Chars, 8},
    {nullptr, u"職業", Size::Chars, 12},
    {nullptr, u"心理士", Size::Chars, 6},
    {nullptr, u"一時診断", Size::Chars, 16},
    {nullptr, u"書類上の病名", Size::Chars, 16},
    {nullptr, u"予定入院期間", Size::Chars, 8},
    // Master texts as the combos show them.
    {nullptr, u"性別", Size::Chars, 2},
    {nullptr, u"手帳等級", Size::Chars, 2},
    {nullptr, u"障害年金等級", Size::Chars, 2},
    {nullptr, u"介護度", Size::Chars, 4},
    {nullptr, u"主治医①", Size::Chars, 6},
    {nullptr, u"主治医②", Size::Chars, 6},
    {nullptr, u"入院形態", Size::Chars, 6},
    {nullptr, u"部屋番号", Size::Chars, 3},          // "保護室"
    {nullptr, u"ベッド番号", Size::Chars, 2},
    {nullptr, u"診断名①", Size::Chars, 21},       // "F10 アルコール使用による精神及び行動の障害"
    {nullptr, u"診断名②", Size::Chars, 21},
    {nullptr, u"診断名③", Size::Chars, 21},
    {nullptr, u"来院頻度", Size::Chars, 8},
    {nullptr, u"転帰", Size::Chars, 4},
    {nullptr, u"扱別", Size::Chars, 6},
    {nullptr, u"診療科", Size::Chars, 6},
    // Notes, in lines of their box.
    {nullptr, u"社会資源", Size::Lines, 3},
    {nullptr, u"生育歴", Size::Lines, 5},
    {nullptr, u"性格", Size::Lines, 3},
    {nullptr, u"身体活動", Size::Lines, 3},
    {nullptr, u"社会心理", Size::Lines, 3},
    {nullptr, u"内服薬", Size::Lines, 4},
    {nullptr, u"既往歴", Size::Lines, 4},
    {nullptr, u"家族歴", Size::Lines, 4},
    {nullptr, u"家族関係", Size::Lines, 4},
    {nullptr, u"備考", Size::Lines, 3},
    {nullptr, u"現病歴", Size::Lines, 8},
    {nullptr, u"現在の治療", Size::Lines, 16},
    {nullptr, u"血液検査", Size::Lines, 15},
    {nullptr, u"脳波検査", Size::Lines, 15},
    {nullptr, u"レントゲン", Size::Lines, 15},
    {nullptr, u"心理検査", Size::Lines, 15},
    {nullptr, u"CT", Size::Lines, 15},
    {nullptr, u"MRI", Size::Lines, 15},
    {nullptr, u"核医学検査", Size::Lines, 15},
    {nullptr, u"その他", Size::Lines, 15},
    {nullptr, u"注意事項", Size::Lines, 2},
    {nullptr, u"入院時主訴", Size::Lines, 4},
    {nullptr, u"入院治療計画", Size::Lines, 6},
    {nullptr, u"入院検査予定", Size::Lines, 3},
    {nullptr, u"退院計画", Size::Lines, 4},
    {nullptr, u"診断書発行", Size::Lines, 3},
    {nullptr, u"退院時処方", Size::Lines, 6},
    {nullptr, u"退院注意点", Size::Lines, 3},
    {nullptr, u"退院サービス", Size::Lines, 3},
    // The palliative-care team's own.
    {nullptr, u"緩和カルテID", Size::HalfWidth, 12},  // "K-2007-0123"
    {nullptr, u"緩和麻酔科医", Size::Chars, 12},
    {nullptr, u"緩和NS", Size::Chars, 12},
    {nullptr, u"緩和入院日", Size::Chars, 7},
    {nullptr, u"緩和退院日", Size::Chars, 7},
    {nullptr, u"緩和依頼医", Size::Chars, 12},     // "消化器内科　松本　浩二"
    {nullptr, u"緩和依頼NS", Size::Chars, 12},
    {nullptr, u"緩和依頼内容", Size::Lines, 4},
    {nullptr, u"緩和告知患者", Size::Lines, 3},
    {nullptr, u"緩和告知家族", Size::Lines, 3},
    {nullptr, u"緩和予後", Size::Lines, 3},
    {nullptr, u"緩和治療方針", Size::Lines, 5},
    {nullptr, u"緩和疼痛部位", Size::Lines, 3},
    {nullptr, u"緩和もと鎮痛", Size::Lines, 3},
    {nullptr, u"緩和現在鎮痛", Size::Lines, 3},
    {nullptr, u"緩和精神内容", Size::Lines, 3},
    {nullptr, u"緩和精神治療", Size::Lines, 3},
    {nullptr, u"緩和下剤", Size::Lines, 2},
    // The certificates.
    {nullptr, u"主病名", Size::Chars, 21},
    {nullptr, u"従病名", Size::Chars, 21},
    {nullptr, u"身体合併症", Size::Chars, 42},     // the window's limit
    {nullptr, u"発病年月", Size::Chars, 10},       // "平成１５年の春"
    {nullptr, u"抑うつ他", Size::Chars, 20},
    {nullptr, u"そう他", Size::Chars, 20},
    {nullptr, u"幻妄他", Size::Chars, 20},
    {nullptr, u"興奮昏迷他", Size::Chars, 20},
    {nullptr, u"残遺他", Size::Chars, 20},
    {nullptr, u"情動行動他", Size::Chars, 20},
    {nullptr, u"不安他", Size::Chars, 20},
    {nullptr, u"痙攣意識他", Size::Chars, 20},
    {nullptr, u"依存他", Size::Chars, 20},
    {nullptr, u"施設名", Size::Chars, 14},
    {nullptr, u"生活他", Size::Chars, 14},
    {nullptr, u"診断医", Size::Chars, 10},
    {nullptr, u"病歴", Size::Lines, 14},
    {nullptr, u"状態像", Size::Lines, 8},
    {nullptr, u"投薬内容", Size::Lines, 6},
    {nullptr, u"精神療法", Size::Lines, 4},
    {nullptr, u"治療方針", Size::Lines, 4},
    {nullptr, u"福祉サービス", Size::Lines, 4},
    // Forms that give a field more or less room than elsewhere.
    {"ReportAdmSum", u"現病歴", Size::Lines, 12},
    {"ReportAdmSum", u"生育歴", Size::Lines, 4},
    {"ReportAdmSum", u"性格", Size::Lines, 4},
    {"ReportGenoEco", u"家族歴", Size::Lines, 5},
    {"ReportIhoAdm1", u"生育歴", Size::Lines, 4},
    {"ReportIhoAdm2", u"生育歴", Size::Lines, 4},
    {"ReportIhoCondition_1", u"生育歴", Size::Lines, 4},
    {"ReportIhoCondition_1", u"現在の治療", Size::Lines, 18},
    {"ReportSochiCertificate_1", u"生育歴", Size::Lines, 4},
    {"ReportSochiCondition_1", u"生育歴", Size::Lines, 4},
    {"ReportSochiCondition_1", u"現在の治療", Size::Lines, 18},
    {"ReportIhoDis", u"退院サービス", Size::Lines, 5},
    {"Report32_2", u"備考", Size::Lines, 4},
    {"ReportWelfare_1", u"病歴", Size::Lines, 12},
    {"ReportWelfare_1", u"状態像", Size::Lines, 10},
    {"ReportKanwaProf_1", u"緩和依頼内容", Size::Lines, 5},
    {"ReportKanwaProf_1", u"緩和告知患者", Size::Lines, 5},
    {"ReportKanwaProf_1", u"緩和告知家族", Size::Lines, 5},
    {"ReportKanwaProf_1", u"緩和予後", Size::Lines, 5},
    {"ReportKanwaSum_2", u"退院計画", Size::Lines, 5},
    {"ReportKanwaSum_2", u"退院時処方", Size::Lines, 5},
    {"ReportKanwaSum_2", u"退院注意点", Size::Lines, 4},
    {"ReportKanwaSum_2", u"退院サービス", Size::Lines, 4},
    {"ReportKanwaPsySum", u"緩和依頼内容", Size::Lines, 3},
    {"ReportKanwaPsySum", u"現病歴", Size::Lines, 6},
    {"ReportKanwaPsySum", u"緩和精神内容", Size::Lines, 5},
    {"ReportKanwaPsySum", u"緩和精神治療", Size::Lines, 5},
    {"ReportKanwaPsySum", u"現在の治療", Size::Lines, 10},
    {"ReportKanwaPsySum", u"退院計画", Size::Lines, 4},
    {"ReportKanwaPsySum", u"退院時処方", Size::Lines, 4},
    {"ReportKanwaPsySum", u"退院注意点", Size::Lines, 2},
    {"ReportKanwaPsySum", u"退院サービス", Size::Lines, 2},
};
// clang-format on

} // namespace layout_tests
