#pragma once
// What the layout checks hold every report layout (rpts/*.TVR) to: which editors print it with
// which fields, and the longest value a real department sends in each field.
//
// Adding a layout: the editor's print menu names it, and its fields are then known. A field's
// value: a row of kLongest below, for one layout (its name) or for every layout (nullptr); the
// row of the layout wins. A one-line value is given as it is sent; a free text as what a doctor
// writes on the paper form: a number of characters, or a number of lines of the form's own box
// (full lines of its width). A check box's mark needs no row.
// The layout checks fill each field with its value and read back what the engine drew: every
// character of it must be on the page.
#include "certificates/tables.h"
#include "editors/frminpt_tables.h"
#include "editors/frmkanwapt_tables.h"
#include "editors/frmoutpt_tables.h"
#include "editors/officialform.h"
#include "editors/reportfields.h"
#include "reports/certificatelongest.h"

#include <QList>
#include <QString>

#include <iterator>

namespace layout_tests {

// An editor that prints forms: its print menu, the fields its fill routine sends, and where their
// texts come from: its controls with their columns, its combos' lists and its hidden boxes of the
// hospital's data (in HospitalData's order).
struct FormPrinter {
    const char* editor;
    const QList<editors::PrintMenuItem>& (*menu)();
    const QList<editors::ReportField>& (*fields)();
    const QList<editors::ControlSpec>& (*controls)();
    const QList<editors::Lookup>& (*lookups)();
    const char* const* hospitalBoxes;
};

// The certificate windows keep their hidden hospital boxes under the inpatient editor's names.
inline const QList<FormPrinter>& formPrinters() {
    static const QList<FormPrinter> p = {
        {"frmInPt", &editors::inpt::reportMenu, &editors::inpt::reportFields, &editors::inpt::controls,
         &editors::inpt::lookups, editors::inpt::kHospitalBoxes},
        {"frmOutPt", &editors::outpt::reportMenu, &editors::outpt::reportFields, &editors::outpt::controls,
         &editors::outpt::lookups, editors::outpt::kHospitalBoxes},
        {"frmKanwaPt", &editors::kanwa::reportMenu, &editors::kanwa::reportFields, &editors::kanwa::controls,
         &editors::kanwa::lookups, editors::kanwa::kHospitalBoxes},
        {"frm32New", &certificates::reportMenu32New, &certificates::reportFields32New,
         []() -> const QList<editors::ControlSpec>& { return certificates::frm32NewDesign().controls; },
         []() -> const QList<editors::Lookup>& { return certificates::frm32NewDesign().lookups; },
         editors::inpt::kHospitalBoxes},
        {"frmWelfare", &certificates::reportMenuWelfare, &certificates::reportFieldsWelfare,
         []() -> const QList<editors::ControlSpec>& { return certificates::frmWelfareDesign().controls; },
         []() -> const QList<editors::Lookup>& { return certificates::frmWelfareDesign().lookups; },
         editors::inpt::kHospitalBoxes},
    };
    return p;
}

struct Longest {
    const char* layout; // nullptr: every layout without a row of its own
    const char16_t* field;
    const char16_t* text; // the value as sent; nullptr for a free text
    int chars = 0;        // a free text of that many characters
    int lines = 0;        // a free text of that many full lines of the field's box
    // A memo of the certificates, whatever the row's lines say: what a doctor writes into it at
    // its column's size (the certificate pages' longest texts), by its column of 32条診断書.
    const char16_t* memo = nullptr;
};

// The names, addresses and masters of a real department at their longest: a hospital name of 40
// characters, addresses of 60 with a 方書, a department of 20, telephones with their extension.
inline constexpr char16_t kPatientName[] = u"長宗我部　左衛門三郎太";
inline constexpr char16_t kPersonName[] = u"長宗我部　左衛門三郎"; // doctors, nurses, psychologists
inline constexpr char16_t kDiagnosis[] =
    u"F19.2 多剤使用及びその他の精神作用物質使用による精神及び行動の障害 依存症候群";
inline constexpr char16_t kDate[] = u"2008年04月01日";

// clang-format off
inline constexpr Longest kLongest[] = {
    // Dates, numbers and codes.
    {nullptr, u"今日", kDate},
    {nullptr, u"生年月日", kDate},
    {nullptr, u"初診日", kDate},
    {nullptr, u"32条申請日", kDate},
    {nullptr, u"手帳申請日", kDate},
    {nullptr, u"入院日", kDate},
    {nullptr, u"退院日", kDate},
    {nullptr, u"注意開始日", kDate},
    {nullptr, u"開始日", kDate},
    {nullptr, u"終了日", kDate},
    {nullptr, u"緩和入院日", kDate},
    {nullptr, u"緩和退院日", kDate},
    {nullptr, u"年齢", u"103"},
    {nullptr, u"入院回数", u"28"},
    {nullptr, u"カルテID", u"カルテID: 1234567"},
    {nullptr, u"緩和カルテID", u"K-2007-01234"},
    {nullptr, u"郵便番号", u"048-1511"},
    {nullptr, u"病院郵便番号", u"190-1221"},
    {nullptr, u"電話番号", u"0422-33-4455（内線：２０１・夜間直通）"},
    {nullptr, u"病院電話番号", u"042-394-7777（代表）内線1234"},
    // The hospital.
    {nullptr, u"病院名", u"社会医療法人社団青葉会　北多摩中央メンタルヘルス総合病院附属こころの医療センター"},
    {nullptr, u"診療科名", u"精神科・神経科・心療内科・児童思春期外来"},
    {nullptr, u"病院所在地", u"東京都西多摩郡瑞穂町大字箱根ケ崎字狭山二丁目１２３４番地の５６　青葉会北多摩メディカルセンタービル本館３階（精神科外来）"},
    // The patient and the people around.
    {nullptr, u"氏名", kPatientName},
    {nullptr, u"かな", u"ちょうそがべ　さえもんのじょうさぶろうたろうきちじ"},
    {nullptr, u"住所", u"東京都西多摩郡日の出町大字平井字グリーンヒル日の出２丁目３４５番地の６　東京都西多摩ハイツ東棟１２０３号室（鈴木一郎方）"},
    {nullptr, u"生保担当者", u"瑞穂町福祉事務所　長宗我部　左衛門"},
    {nullptr, u"ケアマネ", u"ひだまりケアプラン　長宗我部　花子"},
    {nullptr, u"キーパーソン", u"長女　長宗我部　花子（同居・日中不在）"},
    {nullptr, u"ワーカー", kPersonName},
    {nullptr, u"健康保険", u"国民健康保険（退職者医療・本人）"},
    {nullptr, u"特定疾患内容", u"パーキンソン病（ヤール重症度３度）"},
    {nullptr, u"障害年金種類", u"障害基礎年金・障害厚生年金"},
    {nullptr, u"職業", u"無職（元会社員・営業職）"},
    {nullptr, u"心理士", kPersonName},
    {nullptr, u"一時診断", u"幻覚妄想状態（統合失調症の疑い、アルコール依存症の合併）"},
    {nullptr, u"書類上の病名", u"統合失調症（妄想型）、アルコール依存症、２型糖尿病"},
    {nullptr, u"予定入院期間", u"約３か月（病状により延長の可能性あり）"},
    // Master texts as the combos show them.
    {nullptr, u"性別", u"不明"},
    {nullptr, u"手帳等級", u"３級"},
    {nullptr, u"障害年金等級", u"２級"},
    {nullptr, u"介護度", u"要介護５"},
    {nullptr, u"主治医①", kPersonName},
    {nullptr, u"主治医②", kPersonName},
    {nullptr, u"入院形態", u"緊急措置入院"},
    {nullptr, u"部屋番号", u"東３病棟１２０５号室"},
    {nullptr, u"ベッド番号", u"Ｂ－２（窓側）"},
    {nullptr, u"診断名①", kDiagnosis},
    {nullptr, u"診断名②", kDiagnosis},
    {nullptr, u"診断名③", kDiagnosis},
    {nullptr, u"来院頻度", u"月に１回以上（夜間）"},
    {nullptr, u"転帰", u"転医・転院"},
    {nullptr, u"扱別", u"医療保護入院"},
    {nullptr, u"診療科", u"消化器内科・肝胆膵外科・化学療法センター"},
    // The palliative-care team's.
    {nullptr, u"緩和麻酔科医", kPersonName},
    {nullptr, u"緩和NS", kPersonName},
    {nullptr, u"緩和依頼医", kPersonName},
    {nullptr, u"緩和依頼NS", kPersonName},
    // The certificates.
    {nullptr, u"主病名", kDiagnosis},
    {nullptr, u"従病名", kDiagnosis},
    {nullptr, u"身体合併症", u"２型糖尿病（内服加療中）、高血圧症、脂質異常症、逆流性食道炎、腰椎椎間板ヘルニア"},
    {nullptr, u"発病年月", u"平成１５年の春頃から"},
    {nullptr, u"抑うつ他", u"希死念慮、罪業妄想、日内変動（朝方に増悪）、早朝覚醒"},
    {nullptr, u"そう他", u"誇大的な言動、浪費、睡眠欲求の減少、観念奔逸、易怒性"},
    {nullptr, u"幻妄他", u"注察念慮、被害関係念慮、思考伝播、作為体験、体感幻覚"},
    {nullptr, u"興奮昏迷他", u"緘黙、常同姿勢、反響言語、拒食、衒奇症、命令自動"},
    {nullptr, u"残遺他", u"思考の貧困、社会的ひきこもり、無為、自発性の著しい低下"},
    {nullptr, u"情動行動他", u"自傷行為（リストカット）、器物損壊、万引き、家出の反復"},
    {nullptr, u"不安他", u"パニック発作、広場恐怖、心気的な訴え、離人感、予期不安"},
    {nullptr, u"痙攣意識他", u"複雑部分発作（月２回程度）、もうろう状態、発作後の健忘"},
    {nullptr, u"依存他", u"ベンゾジアゼピン系睡眠薬、市販の鎮咳薬、ガス（ライター）"},
    {nullptr, u"施設名", u"社会福祉法人北多摩福祉会　グループホームひだまりの家　第二棟"},
    {nullptr, u"生活他", u"知人宅に寄宿（家賃の半分を本人が負担）"},
    {nullptr, u"診断医", kPersonName},
    // Free texts, in lines of the paper form's box.
    {nullptr, u"社会資源", nullptr, 0, 3},
    {nullptr, u"生育歴", nullptr, 0, 5},
    {nullptr, u"性格", nullptr, 0, 3},
    {nullptr, u"身体活動", nullptr, 0, 3},
    {nullptr, u"社会心理", nullptr, 0, 3},
    {nullptr, u"内服薬", nullptr, 0, 4},
    {nullptr, u"既往歴", nullptr, 0, 4},
    {nullptr, u"家族歴", nullptr, 0, 4},
    {nullptr, u"家族関係", nullptr, 0, 4},
    {nullptr, u"備考", nullptr, 0, 3},
    {nullptr, u"現病歴", nullptr, 0, 8},
    {nullptr, u"現在の治療", nullptr, 0, 16},
    {nullptr, u"血液検査", nullptr, 0, 15},
    {nullptr, u"脳波検査", nullptr, 0, 15},
    {nullptr, u"レントゲン", nullptr, 0, 15},
    {nullptr, u"心理検査", nullptr, 0, 15},
    {nullptr, u"CT", nullptr, 0, 15},
    {nullptr, u"MRI", nullptr, 0, 15},
    {nullptr, u"核医学検査", nullptr, 0, 15},
    {nullptr, u"その他", nullptr, 0, 15},
    {nullptr, u"注意事項", nullptr, 0, 2},
    {nullptr, u"入院時主訴", nullptr, 0, 4},
    {nullptr, u"入院治療計画", nullptr, 0, 6},
    {nullptr, u"入院検査予定", nullptr, 0, 3},
    {nullptr, u"退院計画", nullptr, 0, 4},
    {nullptr, u"診断書発行", nullptr, 0, 3},
    {nullptr, u"退院時処方", nullptr, 0, 6},
    {nullptr, u"退院注意点", nullptr, 0, 3},
    {nullptr, u"退院サービス", nullptr, 0, 3},
    {nullptr, u"緩和依頼内容", nullptr, 0, 4},
    {nullptr, u"緩和告知患者", nullptr, 0, 3},
    {nullptr, u"緩和告知家族", nullptr, 0, 3},
    {nullptr, u"緩和予後", nullptr, 0, 3},
    {nullptr, u"緩和治療方針", nullptr, 0, 5},
    {nullptr, u"緩和疼痛部位", nullptr, 0, 3},
    {nullptr, u"緩和もと鎮痛", nullptr, 0, 3},
    {nullptr, u"緩和現在鎮痛", nullptr, 0, 3},
    {nullptr, u"緩和精神内容", nullptr, 0, 3},
    {nullptr, u"緩和精神治療", nullptr, 0, 3},
    {nullptr, u"緩和下剤", nullptr, 0, 2},
    {nullptr, u"病歴", nullptr, 0, 14, u"病歴および経過など0"},
    {nullptr, u"状態像", nullptr, 0, 8, u"状態の程度0"},
    {nullptr, u"投薬内容", nullptr, 0, 6, u"投薬内容"},
    {nullptr, u"精神療法", nullptr, 0, 4, u"精神療法"},
    {nullptr, u"治療方針", nullptr, 0, 4, u"治療方針"},
    {nullptr, u"福祉サービス", nullptr, 0, 4, u"福祉サービス"},
    // The admission plan: what a doctor writes in each of its plan fields.
    {"ReportAdmPlan", u"入院時主訴", nullptr, 400},
    {"ReportAdmPlan", u"入院治療計画", nullptr, 400},
    {"ReportAdmPlan", u"入院検査予定", nullptr, 400},
    // Forms that give a field more or less room than elsewhere.
    {"ReportAdmSum", u"現病歴", nullptr, 0, 12},
    {"ReportAdmSum", u"生育歴", nullptr, 0, 4},
    {"ReportAdmSum", u"性格", nullptr, 0, 4},
    {"ReportGenoEco", u"家族歴", nullptr, 0, 5},
    {"ReportIhoAdm1", u"生育歴", nullptr, 0, 4},
    {"ReportIhoAdm2", u"生育歴", nullptr, 0, 4},
    {"ReportIhoCondition_1", u"生育歴", nullptr, 0, 4},
    {"ReportIhoCondition_1", u"現在の治療", nullptr, 0, 18},
    {"ReportSochiCertificate_1", u"生育歴", nullptr, 0, 4},
    {"ReportSochiCondition_1", u"生育歴", nullptr, 0, 4},
    {"ReportSochiCondition_1", u"現在の治療", nullptr, 0, 18},
    {"ReportIhoDis", u"退院サービス", nullptr, 0, 5},
    {"Report32_2", u"備考", nullptr, 0, 4, u"備考0"},
    {"ReportWelfare_2", u"備考", nullptr, 0, 3, u"備考0"},
    {"ReportKanwaProf_1", u"緩和依頼内容", nullptr, 0, 5},
    {"ReportKanwaProf_1", u"緩和告知患者", nullptr, 0, 5},
    {"ReportKanwaProf_1", u"緩和告知家族", nullptr, 0, 5},
    {"ReportKanwaProf_1", u"緩和予後", nullptr, 0, 5},
    {"ReportKanwaSum_2", u"退院計画", nullptr, 0, 5},
    {"ReportKanwaSum_2", u"退院時処方", nullptr, 0, 5},
    {"ReportKanwaSum_2", u"退院注意点", nullptr, 0, 4},
    {"ReportKanwaSum_2", u"退院サービス", nullptr, 0, 4},
    {"ReportKanwaPsySum", u"緩和依頼内容", nullptr, 0, 3},
    {"ReportKanwaPsySum", u"現病歴", nullptr, 0, 6},
    {"ReportKanwaPsySum", u"緩和精神内容", nullptr, 0, 5},
    {"ReportKanwaPsySum", u"緩和精神治療", nullptr, 0, 5},
    {"ReportKanwaPsySum", u"現在の治療", nullptr, 0, 10},
    {"ReportKanwaPsySum", u"退院計画", nullptr, 0, 4},
    {"ReportKanwaPsySum", u"退院時処方", nullptr, 0, 4},
    {"ReportKanwaPsySum", u"退院注意点", nullptr, 0, 2},
    {"ReportKanwaPsySum", u"退院サービス", nullptr, 0, 2},
};
// clang-format on

// A free text as a doctor writes it: clinical sentences, all full-width, cut to `chars`.
inline QString freeText(int chars) {
    static const char16_t* const kSentences[] = {
        u"２００５年頃より不眠と被害的な訴えが出現し、近医精神科で抗精神病薬の内服を開始した。",
        u"服薬は不規則で、本年２月頃より「隣人に監視されている」と訴え、夜間に大声を出すようになった。",
        u"食事量が減り、体重が３か月で５ｋｇ減少したため、家族に付き添われて当院外来を受診した。",
        u"入院後は病棟での生活に徐々に慣れ、睡眠も改善し、作業療法への参加が見られるようになった。",
        u"幻聴は軽減したが被害的な解釈はなお残っており、服薬の必要性について繰り返し説明している。",
    };
    QString out;
    for (int i = 0; out.size() < chars; ++i)
        out += QString::fromUtf16(kSentences[i % std::size(kSentences)]);
    return out.left(chars);
}

} // namespace layout_tests
