/*
 * Builds lists of ControlSpec rows from fixed tables, filling the caller's frame and control names
 * into the places where the editors differ. The order of a list is the order of its controls, and
 * the flag in an entry's eighth place puts a control beside the one before it. Three of the runs
 * pass through unbound as their last step, which can strip their columns. The examinations are
 * instead picked from a table in the order the caller names, and a list of names that does not fit
 * throws std::logic_error.
 */
#include "editors/sharedrows.h"

#include "editors/texts.h"

#include <algorithm>
#include <stdexcept>

namespace editors::rows {

namespace {

using K = ControlKind;

// Works on its own copy of the list. With Unbound only the column of each control becomes null;
// labels, tips, flags and order stay as they were, so both variants look the same on screen. With
// Bound the list comes back unchanged.
QList<ControlSpec> unbound(QList<ControlSpec> specs, Columns columns) {
    if (columns == Columns::Unbound)
        for (ControlSpec& c : specs)
            c.column = nullptr;
    return specs;
}

} // namespace

// clang-format off
QList<ControlSpec> applications(const char* frame, const ApplicationNames& n, const char16_t* comboTip,
                                Columns columns) {
    // The date and the grade are built ahead of the list because their order varies. Both carry
    // the flag that keeps them beside the control before, so either order stays on the row of
    // Check3.
    const ControlSpec handbookDate = {frame, "DTPicker4", K::Date, u"最新の申請日", nullptr, u"患者情報.手帳申請日", nullptr, true, n.handbookEra};
    const ControlSpec handbookGrade = {frame, "DataCombo11", K::Combo, u"（等級", u"）", u"患者情報.障害者等級", comboTip, true};
    // With handbookDateFirst the list runs Check3, DTPicker4, DataCombo11; without it Check3,
    // DataCombo11, DTPicker4. The two conditions must stay opposite, or one control would appear
    // twice and the other not at all.
    return unbound({
        {frame, "Check1", K::Check, u"通院医療費公費負担", nullptr, u"患者情報.32条申請"},
        {frame, "DTPicker3", K::Date, u"最新の申請日", nullptr, u"患者情報.通院公費申請日", nullptr, true, n.fundingEra},
        {frame, "Check3", K::Check, u"精神障害者保健福祉手帳", nullptr, u"患者情報.障害者手帳申請"},
        n.handbookDateFirst ? handbookDate : handbookGrade,
        n.handbookDateFirst ? handbookGrade : handbookDate,
        {frame, "Check2", K::Check, u"介護保険", nullptr, u"患者情報.介護保険申請"},
        {frame, "DataCombo10", K::Combo, u"（介護度", u"）", u"患者情報.介護度", comboTip, true},
        {frame, "Check4", K::Check, u"特定疾患", nullptr, u"患者情報.特定疾患申請"},
        {frame, "Text20", K::Text, u"内容：", nullptr, u"患者情報.特定疾患内容", nullptr, true},
        {frame, n.pension, K::Check, u"障害年金", nullptr, u"患者情報.障害年金申請"},
        {frame, n.pensionKind, K::Text, u"種類：", nullptr, u"患者情報.障害年金種類", nullptr, true},
        {frame, "DataCombo15", K::Combo, u"（等級", u"）", u"患者情報.障害年金等級", comboTip, true},
    }, columns);
}

// The phone takes its place flag from the caller: true puts it beside the postal code, false on a
// row of its own. Its position in the list is the same either way.
QList<ControlSpec> contacts(const char* frame, const ContactNames& n, Columns columns) {
    return unbound({
        {frame, "Text10", K::Text, u"郵便番号", nullptr, u"患者情報.郵便番号"},
        {frame, "Text12", K::Text, u"電話番号", nullptr, u"患者情報.電話番号", nullptr, n.phoneBesidePostalCode},
        {frame, "Text11", K::Text, u"住所", nullptr, u"患者情報.住所"},
        {frame, n.caseworker, K::Text, u"生活保護担当者", nullptr, u"患者情報.生活保護"},
        {frame, n.careManager, K::Text, u"ケアマネージャー", nullptr, u"患者情報.老人介護"},
        {frame, "Text13", K::Text, u"キーパーソン", nullptr, u"患者情報.キーパーソン"},
        {frame, n.socialWorker, K::Text, u"ソーシャルワーカー", nullptr, u"患者情報.ソーシャルワーカー"},
    }, columns);
}

// Both family boxes are in the list whatever the order; only their sequence changes. The remarks
// come last, in a frame of their own and without a label.
QList<ControlSpec> familyAndRemarks(const char* familyFrame, const char* remarksFrame, Family order,
                                    Columns columns) {
    const ControlSpec history = {familyFrame, "Text14", K::Memo, u"家族歴・家族構成・遺伝負因", nullptr, u"患者情報.家族歴・家族構成・遺伝負因"};
    const ControlSpec relations = {familyFrame, "Text74", K::Memo, u"家族関係（患者の役割、入院による影響、連絡・面会）", nullptr, u"患者情報.家族関係"};
    // HistoryFirst gives Text14, Text74, Text21; RelationsFirst gives Text74, Text14, Text21.
    return unbound({
        order == Family::HistoryFirst ? history : relations,
        order == Family::HistoryFirst ? relations : history,
        {remarksFrame, "Text21", K::Memo, nullptr, nullptr, u"患者情報.備考"},
    }, columns);
}

// Takes no Columns, so these rows always carry their columns.
QList<ControlSpec> diagnoses(const char* frame) {
    return {
        {frame, "DataCombo7", K::Combo, u"ICD-10", nullptr, u"患者情報.診断名①", texts::kTipDiagnosis},
        {frame, "DataCombo8", K::Combo, u"DSM-IV", nullptr, u"患者情報.診断名②", texts::kTipDiagnosis},
        {frame, "DataCombo9", K::Combo, u"予備", nullptr, u"患者情報.診断名③", texts::kTipDiagnosis},
    };
}

// The table ties each box name to its label and column, so the caller's order moves whole rows and
// cannot pair a box with another's column.
QList<ControlSpec> examinations(const char* frame, const QList<const char*>& order) {
    const QList<ControlSpec> all = {
        {frame, "Text22", K::Memo, u"血液検査・尿検査・心電図など", nullptr, u"検査情報.検査(血液・生化・尿他)0"},
        {frame, "Text23", K::Memo, u"脳波検査", nullptr, u"検査情報.検査(脳波)0"},
        {frame, "Text24", K::Memo, u"レントゲン", nullptr, u"検査情報.検査(レントゲン)0"},
        {frame, "Text25", K::Memo, u"CT", nullptr, u"検査情報.検査(CT)0"},
        {frame, "Text26", K::Memo, u"MRI", nullptr, u"検査情報.検査(MRI)0"},
        {frame, "Text27", K::Memo, u"核医学検査", nullptr, u"検査情報.検査(SPECT)0"},
        {frame, "Text28", K::Memo, u"心理検査", nullptr, u"検査情報.検査(心理検査)0"},
        {frame, "Text29", K::Memo, u"その他", nullptr, u"検査情報.検査(その他)0"},
    };
    // Tested before anything is picked, so that a list one name short throws instead of quietly
    // dropping an examination from the editor.
    if (order.size() != all.size())
        throw std::logic_error("the examinations are eight");
    QList<ControlSpec> out;
    for (const char* name : order) {
        // Compares the characters, not the pointers: equal literals from different source files
        // need not share an address.
        const auto c = std::find_if(all.begin(), all.end(), [name](const ControlSpec& s) { return qstrcmp(s.name, name) == 0; });
        // A name outside Text22 to Text29 ends here, with the name in the message.
        if (c == all.end())
            throw std::logic_error(std::string(name) + " is no examination");
        out.append(*c);
    }
    return out;
}

// The list is built at the first call and lives until the program ends, so the reference may be
// kept. It has the same order as the table in examinations, which therefore comes back unchanged
// when given it.
const QList<const char*>& examinationOrder() {
    static const QList<const char*> order = {"Text22", "Text23", "Text24", "Text25", "Text26", "Text27", "Text28", "Text29"};
    return order;
}

// The start date has its place flag written out as false only to reach the next value, the era
// label.
QList<ControlSpec> cautions(const char* frame, const CautionNames& n) {
    return {
        {frame, n.listed, K::Check, u"リストに登録", nullptr, u"入退院情報.注意患者チェック"},
        {frame, "DTPicker7", K::Date, u"注意開始日", nullptr, u"入退院情報.注意開始日", nullptr, false, n.startEra},
        {frame, n.visits, K::Combo, u"時間外の来院頻度", nullptr, u"入退院情報.時間外頻度", texts::kTipMaster},
        {frame, n.cautions, K::Memo, u"患者固有の注意事項（指示、対応、禁忌など）", nullptr, u"入退院情報.個別注意事項"},
    };
}

// Counselling has no place flag and so begins a new row under the course; the three controls after
// it carry the flag and follow on that row.
QList<ControlSpec> caseCourse(const char* frame, const CourseNames& n) {
    return {
        {frame, "Text36", K::Memo, nullptr, nullptr, u"入退院情報.入院後経過"},
        {frame, n.counselling, K::Check, u"カウンセリング", nullptr, u"入退院情報.カウンセリング"},
        {frame, "Text7", K::Text, u"（心理士", u"）", u"入退院情報.心理士", nullptr, true},
        {frame, n.medication, K::Check, u"服薬指導", nullptr, u"入退院情報.服薬指導", nullptr, true},
        {frame, n.nutrition, K::Check, u"栄養指導", nullptr, u"入退院情報.栄養指導", nullptr, true},
    };
}

// The first two boxes share a row by the flag of the second. The four memos carry one of two tips,
// depending on which printed forms need them.
QList<ControlSpec> caseSummary(const char* frame, const SummaryNames& n) {
    return {
        {frame, "DataCombo3", K::Combo, u"転帰", nullptr, u"入退院情報.転帰"},
        {frame, "DataCombo4", K::Combo, u"扱別", nullptr, u"入退院情報.扱別", nullptr, true},
        {frame, n.plan, K::Memo, u"終了後の治療・療養計画", nullptr, u"入退院情報.退院計画", texts::kTipForPlanAndHistory},
        {frame, n.prescription, K::Memo, u"終了時の処方・注射・処置", nullptr, u"入退院情報.退院時処方", texts::kTipForPlanAndHistory},
        {frame, n.cautions, K::Memo, u"終了後の治療・療養上の注意点", nullptr, u"入退院情報.退院後留意点", texts::kTipForPlan},
        {frame, n.services, K::Memo, u"終了後に必要な保健福祉サービス", nullptr, u"入退院情報.退院後サービス", texts::kTipForPlan},
    };
}
// clang-format on

QList<ime::BoxMode> inputModes(const QList<ime::BoxMode>& own) {
    return QList<ime::BoxMode>{
               {"Text3", ime::Mode::Untouched}, // the chart ID, shown only
               {"Text4", ime::Mode::On},        // the reading: hiragana, the first mode
               {"Text10", ime::Mode::Off},      // the postal code
               {"Text12", ime::Mode::Off},      // the telephone
               {"Text18", ime::Mode::Off},      // the number of admissions
           } +
           own;
}

} // namespace editors::rows
