/*
 * Holds the layout and binding data that the new-patient window reads while it is built and
 * loaded. Controls are tied together by name alone: a name placed by controls(), or by the window
 * itself, is used again in bindings(), eraPairs() and applicationPairs(), so renaming one means
 * changing each list that holds it. The lists are function-local statics, built at the first call
 * and then shared by reference, so callers can keep pointers into them.
 */
#include "editors/frmnewpt_tables.h"

#include "editors/sharedrows.h"
#include "editors/statements.h"
#include "editors/texts.h"

namespace editors::newpt {

namespace {

using K = ControlKind;

constexpr char16_t kRequired[] = u"必須";
constexpr const char16_t* kMaster = texts::kTipMaster;

} // namespace

// The position of a caption is the tab number that frames() uses in its first field, so reordering
// these moves frames to other tabs.
const QList<QString>& tabCaptions() {
    static const QList<QString> t = {
        QStringLiteral("基本情報"),
        QStringLiteral("患者・家族情報"),
        QStringLiteral("診療情報"),
    };
    return t;
}

const QList<FrameSpec>& frames() {
    // The first two numbers are the tab and the column: Frame7 and Frame1 share column 0 of tab 0,
    // with Frame4 beside them in column 1. Frame9 gets no rows from controls(), but must be listed
    // because the window looks it up and fills it.
    static const QList<FrameSpec> f = {
        {0, 0, "Frame7", u"基本情報"},
        {0, 0, "Frame1", u"連絡先"},
        {0, 1, "Frame4", u"社会資源の活用"},
        {1, 0, "Frame3", u"患者プロフィール", 2},
        {1, 1, "Frame2", u"家族構成・家族関係（ジェノグラムは 表示と印刷 から作成できます）"},
        {1, 1, "Frame5", u"備考"},
        {2, 0, "Frame9", u"今回の診療情報"},
        {2, 1, "Frame8", u"これまでの経過（現病歴）"},
    };
    return f;
}

// The chart-ID strip of the first tab and the controls of 今回の診療情報 are laid out by the window.
// clang-format off
const QList<ControlSpec>& controls() {
    // The list is joined from this editor's own rows and row sets shared with other editors. The
    // type is spelled out at each piece because a bare braced list cannot be an operand of +.
    // Columns::Unbound goes with bindings(), which names the columns for this window instead. The
    // control names handed to the shared rows, such as Label30 and Check10, must match those in
    // the lists below.
    static const QList<ControlSpec> c = QList<ControlSpec>{
        // 基本情報
        {"Frame7", "Text4", K::Text, u"かな", nullptr, nullptr, kRequired},
        {"Frame7", "Text2", K::Text, u"氏名", nullptr, nullptr, kRequired},
        {"Frame7", "DTPicker1", K::Date, u"生年月日", nullptr, nullptr, nullptr, false, "Label65"},
        {"Frame7", "Text6", K::Age, nullptr, u"歳", nullptr, nullptr, true},
        {"Frame7", "DTPicker2", K::Date, u"初診日", nullptr, nullptr, nullptr, false, "Label10"},
        {"Frame7", "DataCombo2", K::Combo, u"性別", nullptr, nullptr, kMaster},
        {"Frame7", "Text18", K::Text, u"入院回数", nullptr, nullptr, nullptr, true},
        // 連絡先
    } + rows::contacts("Frame1", {"Text45", "Text46", "Text5", true}, rows::Columns::Unbound) + QList<ControlSpec>{
        // 社会資源の活用
        {"Frame4", "Text19", K::Memo, u"健康保険"},
    } + rows::applications("Frame4", {"Label30", "Label31", "Check10", "Text47", false}, kMaster, rows::Columns::Unbound) + QList<ControlSpec>{
        {"Frame4", "Text48", K::Memo, u"社会資源の利用"},
        // 患者プロフィール
        {"Frame3", "Text31", K::Text, u"現在の職業"},
        {"Frame3", "Text15", K::Memo, u"生育歴・学歴・職歴"},
        {"Frame3", "Text16", K::Memo, u"性格・気質"},
        {"Frame3", "Text17", K::Memo, u"既往歴・アレルギー（禁忌薬剤）・ハンディキャップ"},
        {"Frame3", "Text75", K::Memo, u"社会・心理的状況（生きがい・趣味・信仰・健康感）"},
        {"Frame3", "Text76", K::Memo, u"身体活動状況（食事・排泄・睡眠・清潔・移動など）"},
        {"Frame3", "Text77", K::Memo, u"現在の内服薬・注射・処置"},
        // 家族構成・家族関係, 備考
    } + rows::familyAndRemarks("Frame2", "Frame5", rows::Family::HistoryFirst, rows::Columns::Unbound) + QList<ControlSpec>{
        // これまでの経過（現病歴）
        {"Frame8", "Text9", K::Memo},
    };
    return c;
}

const QList<Binding>& bindings() {
    using namespace editors::sql;
    // Order matters because bound values run the rules. Check5 comes before Check7 and Check15,
    // and each application box before the inputs it enables, as Check3 before DTPicker4 and
    // DataCombo11. Entries with five values are combos: DataCombo3 keeps a 病室ID in the record's
    // 病室番号 and shows the list's 病室番号. DTPicker2 and DTPicker6 are easily confused: the first holds
    // 外来初診日, the second 初診日. Check6 and Text6 are absent because they are derived from Check5 and
    // the birth date.
    static const QList<Binding> b = {
        {"Text3", u"患者情報.カルテID"},
        {"Text1", u"入退院ID"},
        {"Check5", u"外入の別"},
        {"Text4", u"かな氏名"},
        {"Text2", u"氏名"},
        {"DTPicker1", u"生年月日"},
        {"DTPicker2", u"外来初診日"},
        {"DataCombo2", u"性別", kSexes, u"性別ID", u"性別"},
        {"Text18", u"入院回数"},
        {"Text10", u"郵便番号"},
        {"Text12", u"電話番号"},
        {"Text11", u"住所"},
        {"Text45", u"生活保護"},
        {"Text46", u"老人介護"},
        {"Text13", u"キーパーソン"},
        {"Text5", u"ソーシャルワーカー"},
        {"Text19", u"保険"},
        {"Check1", u"32条申請"},
        {"DTPicker3", u"通院公費申請日"},
        {"Check3", u"障害者手帳申請"},
        {"DTPicker4", u"手帳申請日"},
        {"DataCombo11", u"障害者等級", kDisabilityGrades, u"障害者等級ID", u"障害者等級"},
        {"Check2", u"介護保険申請"},
        {"DataCombo10", u"介護度", kCareLevels, u"介護度ID", u"介護度"},
        {"Check4", u"特定疾患申請"},
        {"Text20", u"特定疾患内容"},
        {"Check10", u"障害年金申請"},
        {"Text47", u"障害年金種類"},
        {"DataCombo15", u"障害年金等級", kDisabilityGrades, u"障害者等級ID", u"障害者等級"},
        {"Text48", u"社会資源利用"},
        {"Text31", u"緩和SW"},
        {"Text15", u"生育歴・学歴・職歴"},
        {"Text16", u"性格・気質"},
        {"Text17", u"既往歴"},
        {"Text75", u"社会心理的状況"},
        {"Text76", u"身体活動状況"},
        {"Text77", u"現在の内服薬"},
        {"Text14", u"家族歴・家族構成・遺伝負因"},
        {"Text74", u"家族関係"},
        {"Text21", u"備考"},
        {"DataCombo5", u"主治医①", kDoctors, u"主治医ID", u"主治医"},
        {"DataCombo6", u"主治医②", kDoctors, u"主治医ID", u"主治医"},
        {"DTPicker5", u"入院日"},
        {"DTPicker6", u"初診日"},
        {"DataCombo1", u"入院形態", kAdmissionForms, u"入院形態ID", u"入院形態"},
        {"DataCombo3", u"病室番号", kRooms, u"病室ID", u"病室番号"},
        {"DataCombo4", u"ベッド番号", kBeds, u"ベッドID", u"ベッド番号"},
        {"DataCombo12", u"診療科", kDepartments, u"診療科ID", u"診療科"},
        {"Check7", u"リエゾン"},
        {"Check15", u"緩和チェック"},
        {"Text8", u"一時診断名"},
        {"Text9", u"現病歴"},
    };
    return b;
}
// clang-format on

const QList<EraPair>& eraPairs() {
    // Each date picker with the label that shows its era. The window reads this list twice, to
    // connect the changes and to fill the labels after loading. Label29 and Label32 are created by
    // the window's episode frame, the others by the form rows.
    static const QList<EraPair> p = {
        {"DTPicker1", "Label65"}, {"DTPicker2", "Label10"}, {"DTPicker3", "Label30"},
        {"DTPicker4", "Label31"}, {"DTPicker5", "Label29"}, {"DTPicker6", "Label32"},
    };
    return p;
}

const QList<ApplicationPair>& applicationPairs() {
    // One box may govern several inputs: ticking Check3 enables both the grade and the date, while
    // Check1 enables a date alone. Each input appears under one box, so no two rules compete for
    // it.
    static const QList<ApplicationPair> p = {
        {"Check1", {"DTPicker3"}},
        {"Check2", {"DataCombo10"}},
        {"Check3", {"DataCombo11", "DTPicker4"}},
        {"Check4", {"Text20"}},
        {"Check10", {"DataCombo15", "Text47"}},
    };
    return p;
}

const QList<ime::BoxMode>& inputModes() {
    // Adds the age box to the modes common to the record editors. Boxes missing from the result
    // get the default that the window passes to ime::setModes.
    static const QList<ime::BoxMode> m = rows::inputModes({{"Text6", ime::Mode::Off}}); // the age
    return m;
}

} // namespace editors::newpt
