/*
 * Describes the fields of the outpatient forms once, apart from any editor, and turns that
 * description into the list one editor prints from. outptFields() puts the shared hospital fields
 * in front of its own table and keeps the result for the whole run. resolveFields() walks a field
 * list in order and gives an entry the name of its control, found by the bound column or taken
 * from the editor's unbound boxes. Names and rules pass through unchanged, so the order of the
 * table is the order of the output.
 */
#include "editors/outptfields.h"

#include <stdexcept>

namespace editors {

namespace {

// Today and the hospital's five, as every editor's forms begin.
QList<ColumnField> headFields() {
    QList<ColumnField> out;
    // The first shared field is today's date and the rest are the hospital's texts, so the item is
    // the index less one: index 1 becomes item 0, the name, and index 5 becomes item 4, the
    // telephone. Today gets -1, which resolveFields() does not read. Reordering hospitalFields()
    // changes what these numbers point at.
    const QList<ReportField>& head = hospitalFields();
    for (qsizetype i = 0; i < head.size(); ++i)
        out.append({head[i].name, head[i].rule, i == 0 ? FieldSource::Today : FieldSource::Hospital, nullptr,
                    int(i) - 1});
    return out;
}

} // namespace

// clang-format off
const QList<ColumnField>& outptFields() {
    using R = FieldRule;
    constexpr FieldSource C = FieldSource::Column;
    // Built on the first call and shared by reference from then on. Six head fields and the 68
    // entries up to the caution notes make the 74 of kOutptFieldsBeforeSummary, and the summary's
    // six bring the list to eighty. Adding or removing an entry before the summary means changing
    // that constant too, since nothing here checks it.
    static const QList<ColumnField> f = headFields() + QList<ColumnField>{
        {u"カルテID", R::Text, C, u"患者情報.カルテID"},
        {u"かな", R::Text, C, u"患者情報.かな氏名"},
        {u"氏名", R::Text, C, u"患者情報.氏名"},
        {u"生年月日", R::Date, C, u"患者情報.生年月日"},
        {u"性別", R::Combo, C, u"患者情報.性別"},
        {u"初診日", R::Date, C, u"患者情報.外来初診日"},
        {u"入院回数", R::Text, C, u"患者情報.入院回数"},
        {u"年齢", R::Text, FieldSource::Age},
        {u"郵便番号", R::Text, C, u"患者情報.郵便番号"},
        {u"住所", R::Text, C, u"患者情報.住所"},
        {u"電話番号", R::Text, C, u"患者情報.電話番号"},
        {u"生保担当者", R::Text, C, u"患者情報.生活保護"},
        {u"ケアマネ", R::Text, C, u"患者情報.老人介護"},
        {u"キーパーソン", R::Text, C, u"患者情報.キーパーソン"},
        {u"ワーカー", R::Text, C, u"患者情報.ソーシャルワーカー"},
        {u"健康保険", R::Text, C, u"患者情報.保険"},
        {u"32条C", R::Check, C, u"患者情報.32条申請"},
        {u"32条申請日", R::Date, C, u"患者情報.通院公費申請日"},
        {u"手帳C", R::Check, C, u"患者情報.障害者手帳申請"},
        {u"手帳申請日", R::Date, C, u"患者情報.手帳申請日"},
        {u"手帳等級", R::Combo, C, u"患者情報.障害者等級"},
        {u"介護保険C", R::Check, C, u"患者情報.介護保険申請"},
        {u"介護度", R::Combo, C, u"患者情報.介護度"},
        {u"特定疾患C", R::Check, C, u"患者情報.特定疾患申請"},
        {u"特定疾患内容", R::Text, C, u"患者情報.特定疾患内容"},
        {u"障害年金C", R::Check, C, u"患者情報.障害年金申請"},
        {u"障害年金種類", R::Text, C, u"患者情報.障害年金種類"},
        {u"障害年金等級", R::Combo, C, u"患者情報.障害年金等級"},
        {u"社会資源", R::Text, C, u"患者情報.社会資源利用"},
        {u"職業", R::Text, C, u"入退院情報.緩和SW"},
        {u"生育歴", R::Text, C, u"患者情報.生育歴・学歴・職歴"},
        {u"性格", R::Text, C, u"患者情報.性格・気質"},
        {u"身体活動", R::Text, C, u"患者情報.身体活動状況"},
        {u"社会心理", R::Text, C, u"患者情報.社会心理的状況"},
        {u"内服薬", R::Text, C, u"患者情報.現在の内服薬"},
        {u"既往歴", R::Text, C, u"患者情報.既往歴"},
        {u"家族歴", R::Text, C, u"患者情報.家族歴・家族構成・遺伝負因"},
        {u"家族関係", R::Text, C, u"患者情報.家族関係"},
        {u"備考", R::Text, C, u"患者情報.備考"},
        {u"主治医①", R::Combo, C, u"入退院情報.主治医①"},
        {u"主治医②", R::Combo, C, u"入退院情報.主治医②"},
        {u"開始日", R::Date, C, u"入退院情報.初診日"},
        {u"終了日", R::Date, C, u"入退院情報.終診日"},
        {u"リエゾンC", R::Check, C, u"入退院情報.リエゾン"},
        {u"緩和C", R::Check, C, u"入退院情報.緩和チェック"},
        {u"診療科", R::Combo, C, u"入退院情報.診療科"},
        {u"一時診断", R::Text, C, u"入退院情報.一時診断名"},
        {u"現病歴", R::Text, C, u"入退院情報.現病歴"},
        {u"現在の治療", R::Text, C, u"入退院情報.入院後経過"},
        {u"カウンセC", R::Check, C, u"入退院情報.カウンセリング"},
        {u"心理士", R::Text, C, u"入退院情報.心理士"},
        {u"服薬指導C", R::Check, C, u"入退院情報.服薬指導"},
        {u"栄養指導C", R::Check, C, u"入退院情報.栄養指導"},
        {u"診断名①", R::Combo, C, u"患者情報.診断名①"},
        {u"診断名②", R::Combo, C, u"患者情報.診断名②"},
        {u"診断名③", R::Combo, C, u"患者情報.診断名③"},
        {u"血液検査", R::Text, C, u"検査情報.検査(血液・生化・尿他)0"},
        {u"脳波検査", R::Text, C, u"検査情報.検査(脳波)0"},
        {u"レントゲン", R::Text, C, u"検査情報.検査(レントゲン)0"},
        {u"心理検査", R::Text, C, u"検査情報.検査(心理検査)0"},
        {u"CT", R::Text, C, u"検査情報.検査(CT)0"},
        {u"MRI", R::Text, C, u"検査情報.検査(MRI)0"},
        {u"核医学検査", R::Text, C, u"検査情報.検査(SPECT)0"},
        {u"その他", R::Text, C, u"検査情報.検査(その他)0"},
        {u"注意C", R::Check, C, u"入退院情報.注意患者チェック"},
        {u"注意開始日", R::Date, C, u"入退院情報.注意開始日"},
        {u"来院頻度", R::Combo, C, u"入退院情報.時間外頻度"},
        {u"注意事項", R::Text, C, u"入退院情報.個別注意事項"},
        // The summary at the end of the case.
        {u"転帰", R::Combo, C, u"入退院情報.転帰"},
        {u"扱別", R::Combo, C, u"入退院情報.扱別"},
        {u"退院計画", R::Text, C, u"入退院情報.退院計画"},
        {u"退院時処方", R::Text, C, u"入退院情報.退院時処方"},
        {u"退院注意点", R::Text, C, u"入退院情報.退院後留意点"},
        {u"退院サービス", R::Text, C, u"入退院情報.退院後サービス"},
    };
    return f;
}
// clang-format on

QList<ReportField> resolveFields(const QList<ColumnField>& fields, const QList<ControlSpec>& controls,
                                 const UnboundBoxes& boxes) {
    QList<ReportField> out;
    out.reserve(fields.size());
    for (const ColumnField& f : fields) {
        // Stays null for Today, which has no control; in the column search below null also means
        // that no match has been found yet.
        const char* control = nullptr;
        switch (f.source) {
        case FieldSource::Today:
            break;
        case FieldSource::Hospital:
            // The item indexes the five names unchecked, so it must lie between 0 and 4.
            control = boxes.hospital[f.item];
            break;
        case FieldSource::Age:
            control = boxes.age;
            break;
        case FieldSource::Column: {
            const QString column = QString::fromUtf16(f.column);
            // The search goes on after a match, because a second control on the same column has to
            // be noticed. Texts are compared, not pointers: equal literals in two tables need not
            // share an address.
            for (const ControlSpec& c : controls) {
                if (c.column == nullptr || QString::fromUtf16(c.column) != column)
                    continue;
                if (control != nullptr)
                    throw std::logic_error("two controls are bound to " + column.toStdString());
                control = c.name;
            }
            // A column spelt differently in the two tables ends here, when the list is resolved,
            // and not as an empty field on paper.
            if (control == nullptr)
                throw std::logic_error("no control is bound to " + column.toStdString());
            break;
        }
        }
        out.append({f.name, f.rule, control});
    }
    return out;
}

} // namespace editors
