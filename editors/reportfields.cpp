/*
 * Turns the contents of an editor's controls into named texts for a printed form, and holds the
 * lists that say which control feeds which name. The lists give their sources by database column,
 * save for today's date and the age box; resolveFields swaps these for control names when an
 * editor's list is first asked for. SendReportFields then walks a resolved list, finds the
 * controls through the caller's function, has ReportFieldValueRules make the text and hands it to
 * ReportTexts. Segments are shared between editors, so a change in one alters the forms of all the
 * editors built from it.
 */
#include "editors/reportfields.h"

#include "editors/frminpt_tables.h"
#include "editors/frmkanwapt_tables.h"
#include "editors/frmoutpt_tables.h"
#include "editors/officialform.h"
#include "editors/rules.h"
#include "platform/context/appcontext.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <stdexcept>

namespace editors {

namespace {

// Month and day are padded to two digits: 5 March 2024 gives 2024年03月05日. An invalid date gives
// the empty text, as QDate::toString does.
QString formDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy年MM月dd日"));
}

// qobject_cast gives null for a null pointer as well as for another class, so a missing control,
// or one that is neither kind of box, falls through to the empty text.
QString boxText(const QWidget* control) {
    if (const auto* box = qobject_cast<const forms::TextBox*>(control))
        return box->text();
    if (const auto* memo = qobject_cast<const forms::MemoBox*>(control))
        return memo->text();
    return {};
}

// The engine breaks lines at a carriage return, as the text boxes of Windows end their lines;
// ours end them with a line feed alone.
QString withEngineLineEnds(const QString& text) {
    QString out;
    // A lower bound: each carriage return added below makes the result one character longer than
    // the input.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A line feed that already follows a carriage return is left alone, so "a\nb\r\nc" becomes
        // "a\r\nb\r\nc" and a second pass would change nothing. The test of i == 0 comes first
        // because a text may begin with a line feed, with no character before it to look at.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out.append(u'\r');
        out.append(text[i]);
    }
    return out;
}

// The engine draws a text object whose text begins with these as the picture file they name.
QString withoutPictureCommand(QString text) {
    // Only the very beginning counts, so the same letters further on stay as typed. Swapping one
    // character keeps the length: "#BMP=a" is sent as "＃BMP=a".
    if (text.startsWith(u"#BMP=") || text.startsWith(u"#WMF="))
        text[0] = u'＃';
    return text;
}

} // namespace

// The two kinds of nothing differ: the empty text is sent and blanks the object, while nullopt
// makes the caller skip it. A null or wrongly typed control gives the empty text under every rule
// but Today, which does not look at the control.
std::optional<QString> ReportFieldValueRules(FieldRule rule, const QWidget* control, const QDate& today) {
    switch (rule) {
    case FieldRule::Today:
        return formDate(today);
    case FieldRule::Text:
        return withoutPictureCommand(withEngineLineEnds(boxText(control)));
    case FieldRule::Date: {
        const auto* picker = qobject_cast<const forms::DTPicker*>(control);
        return picker && picker->hasDate() ? formDate(picker->date()) : QString();
    }
    case FieldRule::Combo: {
        const auto* combo = qobject_cast<const forms::DataCombo*>(control);
        // Line ends are not converted here as they are for Text, but the picture prefix still has
        // to be defused, since a combo's text reaches the same engine.
        return withoutPictureCommand(combo ? combo->text() : QString());
    }
    case FieldRule::Check:
    case FieldRule::Tick: {
        const auto* check = qobject_cast<const forms::CheckBox*>(control);
        // Grayed has to be singled out before the clear case, whose empty text would overwrite
        // what the layout holds.
        if (check && check->value() == forms::CheckBox::Grayed)
            return std::nullopt;
        if (!check || !check->isTicked())
            return QString();
        // Check and Tick share the grayed and clear handling above and part only here, on the
        // mark.
        return rule == FieldRule::Tick ? QStringLiteral("レ") : QStringLiteral("○");
    }
    }
    // Every case above returns, so this is reached only with a value outside the enumeration.
    return QString();
}

void SendReportFields(const QList<ReportField>& fields, const std::function<QWidget*(const char*)>& control,
                      const ReportTexts& out) {
    // Read once before the loop, so that a run crossing midnight cannot put two different dates on
    // one form.
    const QDate today = app::now().date();
    for (const ReportField& f : fields) {
        // A field without a control name skips the lookup. The null source is allowed, and so is a
        // null returned by the caller's function: the rules turn either into the date or the empty
        // text.
        QWidget* source = f.control ? control(f.control) : nullptr;
        const std::optional<QString> text = ReportFieldValueRules(f.rule, source, today);
        if (!text)
            continue;
        const auto* check = qobject_cast<const forms::CheckBox*>(source);
        // With a tickedName, a ticked box sends its mark under that name and a clear one sends the
        // empty text under `name`. Only one call is made either way, so the other object is not
        // touched. A source that is no check box leaves `check` null and selects `name`.
        const bool ticked = f.tickedName && check && check->isTicked();
        out.setText(QString::fromUtf16(ticked ? f.tickedName : f.name), *text);
    }
}

namespace {

// The columns of 病院名 in HospitalData's order, which is the order of an editor's hidden boxes.
constexpr const char16_t* kHospitalColumns[5] = {u"病院名.病院名0", u"病院名.診療担当科名",
                                                 u"病院名.郵便番号", u"病院名.所在地", u"病院名.電話番号"};

// Hospital columns are matched before the control table is searched, so they need no entry in it;
// a null source is left for the age box at the end.
const char* sourceControl(const EpisodeField& f, const QList<ControlSpec>& controls,
                          const char* const (&hospitalBoxes)[5]) {
    // This has to come first: Today's source is null like the age box's, and would otherwise end
    // in the search for that box, which throws for hospitalFields with its empty control table.
    if (f.rule == FieldRule::Today)
        return nullptr;
    const QString source = f.source ? QString::fromUtf16(f.source) : QString();
    // The index ties the two arrays together: 病院名.所在地 is entry 3 and yields hospitalBoxes[3].
    // Reordering one array without the other would print a value under the wrong name.
    for (int i = 0; i < 5; ++i)
        if (source == QString::fromUtf16(kHospitalColumns[i]))
            return hospitalBoxes[i];
    if (f.source != nullptr)
        return boundControl(f.source, controls);
    // A null source that is not Today means the age, found by its kind because no column is given
    // for it. The first control of that kind is taken.
    for (const ControlSpec& c : controls)
        if (c.kind == ControlKind::Age)
            return c.name;
    throw std::logic_error("an editor without its age box");
}

// Fields the episode editors send alike, in segments between those of their own.
using R = FieldRule;

// clang-format off
// Today and the hospital: the fields every editor's form begins with.
const QList<EpisodeField> kHospitalFields = {
    {u"今日", R::Today, nullptr},
    {u"病院名", R::Text, u"病院名.病院名0"},
    {u"診療科名", R::Text, u"病院名.診療担当科名"},
    {u"病院郵便番号", R::Text, u"病院名.郵便番号"},
    {u"病院所在地", R::Text, u"病院名.所在地"},
    {u"病院電話番号", R::Text, u"病院名.電話番号"},
};

// The patient, the contacts, the social resources, the profile, the family, the remarks and the
// attending physicians.
const QList<EpisodeField> kPatientFields = {
    {u"カルテID", R::Text, u"患者情報.カルテID"},
    {u"かな", R::Text, u"患者情報.かな氏名"},
    {u"氏名", R::Text, u"患者情報.氏名"},
    {u"生年月日", R::Date, u"患者情報.生年月日"},
    {u"性別", R::Combo, u"患者情報.性別"},
    {u"初診日", R::Date, u"患者情報.外来初診日"},
    {u"入院回数", R::Text, u"患者情報.入院回数"},
    {u"年齢", R::Text, nullptr},
    {u"郵便番号", R::Text, u"患者情報.郵便番号"},
    {u"住所", R::Text, u"患者情報.住所"},
    {u"電話番号", R::Text, u"患者情報.電話番号"},
    {u"生保担当者", R::Text, u"患者情報.生活保護"},
    {u"ケアマネ", R::Text, u"患者情報.老人介護"},
    {u"キーパーソン", R::Text, u"患者情報.キーパーソン"},
    {u"ワーカー", R::Text, u"患者情報.ソーシャルワーカー"},
    {u"健康保険", R::Text, u"患者情報.保険"},
    {u"32条C", R::Check, u"患者情報.32条申請"},
    {u"32条申請日", R::Date, u"患者情報.通院公費申請日"},
    {u"手帳C", R::Check, u"患者情報.障害者手帳申請"},
    {u"手帳申請日", R::Date, u"患者情報.手帳申請日"},
    {u"手帳等級", R::Combo, u"患者情報.障害者等級"},
    {u"介護保険C", R::Check, u"患者情報.介護保険申請"},
    {u"介護度", R::Combo, u"患者情報.介護度"},
    {u"特定疾患C", R::Check, u"患者情報.特定疾患申請"},
    {u"特定疾患内容", R::Text, u"患者情報.特定疾患内容"},
    {u"障害年金C", R::Check, u"患者情報.障害年金申請"},
    {u"障害年金種類", R::Text, u"患者情報.障害年金種類"},
    {u"障害年金等級", R::Combo, u"患者情報.障害年金等級"},
    {u"社会資源", R::Text, u"患者情報.社会資源利用"},
    {u"職業", R::Text, u"入退院情報.緩和SW"},
    {u"生育歴", R::Text, u"患者情報.生育歴・学歴・職歴"},
    {u"性格", R::Text, u"患者情報.性格・気質"},
    {u"身体活動", R::Text, u"患者情報.身体活動状況"},
    {u"社会心理", R::Text, u"患者情報.社会心理的状況"},
    {u"内服薬", R::Text, u"患者情報.現在の内服薬"},
    {u"既往歴", R::Text, u"患者情報.既往歴"},
    {u"家族歴", R::Text, u"患者情報.家族歴・家族構成・遺伝負因"},
    {u"家族関係", R::Text, u"患者情報.家族関係"},
    {u"備考", R::Text, u"患者情報.備考"},
    {u"主治医①", R::Combo, u"入退院情報.主治医①"},
    {u"主治医②", R::Combo, u"入退院情報.主治医②"},
};

// Kept apart from the course because the inpatient list puts three check boxes between the two. It
// has to stay above kOutpatientEpisode: objects at namespace scope are built in the order they are
// written, and that list copies this one.
const QList<EpisodeField> kDiagnosisAndHistory = {
    {u"一時診断", R::Text, u"入退院情報.一時診断名"},
    {u"現病歴", R::Text, u"入退院情報.現病歴"},
};

// The course, the diagnoses, the examinations and the cautions.
const QList<EpisodeField> kCourseAndCautions = {
    {u"現在の治療", R::Text, u"入退院情報.入院後経過"},
    {u"カウンセC", R::Check, u"入退院情報.カウンセリング"},
    {u"心理士", R::Text, u"入退院情報.心理士"},
    {u"服薬指導C", R::Check, u"入退院情報.服薬指導"},
    {u"栄養指導C", R::Check, u"入退院情報.栄養指導"},
    {u"診断名①", R::Combo, u"患者情報.診断名①"},
    {u"診断名②", R::Combo, u"患者情報.診断名②"},
    {u"診断名③", R::Combo, u"患者情報.診断名③"},
    {u"血液検査", R::Text, u"検査情報.検査(血液・生化・尿他)0"},
    {u"脳波検査", R::Text, u"検査情報.検査(脳波)0"},
    {u"レントゲン", R::Text, u"検査情報.検査(レントゲン)0"},
    {u"心理検査", R::Text, u"検査情報.検査(心理検査)0"},
    {u"CT", R::Text, u"検査情報.検査(CT)0"},
    {u"MRI", R::Text, u"検査情報.検査(MRI)0"},
    {u"核医学検査", R::Text, u"検査情報.検査(SPECT)0"},
    {u"その他", R::Text, u"検査情報.検査(その他)0"},
    {u"注意C", R::Check, u"入退院情報.注意患者チェック"},
    {u"注意開始日", R::Date, u"入退院情報.注意開始日"},
    {u"来院頻度", R::Combo, u"入退院情報.時間外頻度"},
    {u"注意事項", R::Text, u"入退院情報.個別注意事項"},
};

// Kept apart from kAfterTheEnd because the inpatient list sends 診断書発行 between them; the other two
// editors send them back to back.
const QList<EpisodeField> kOutcome = {
    {u"転帰", R::Combo, u"入退院情報.転帰"},
    {u"扱別", R::Combo, u"入退院情報.扱別"},
    {u"退院計画", R::Text, u"入退院情報.退院計画"},
};

const QList<EpisodeField> kAfterTheEnd = {
    {u"退院時処方", R::Text, u"入退院情報.退院時処方"},
    {u"退院注意点", R::Text, u"入退院情報.退院後留意点"},
    {u"退院サービス", R::Text, u"入退院情報.退院後サービス"},
};

// An outpatient episode as its forms show it: the fields before the summary's, which the
// palliative-care editor sends before its own.
const QList<EpisodeField> kOutpatientEpisode = kHospitalFields + kPatientFields + QList<EpisodeField>{
    {u"開始日", R::Date, u"入退院情報.初診日"},
    {u"終了日", R::Date, u"入退院情報.終診日"},
    {u"リエゾンC", R::Check, u"入退院情報.リエゾン"},
    {u"緩和C", R::Check, u"入退院情報.緩和チェック"},
    {u"診療科", R::Combo, u"入退院情報.診療科"},
} + kDiagnosisAndHistory + kCourseAndCautions;
// clang-format on

} // namespace

// Entry i of the result comes from entry i of `fields`. The result holds bare pointers, so the
// field names, the control table's names and the box names must live as long as it does. The first
// source not found throws, and no partial list is returned.
QList<ReportField> resolveFields(const QList<EpisodeField>& fields, const QList<ControlSpec>& controls,
                                 const char* const (&hospitalBoxes)[5]) {
    QList<ReportField> out;
    out.reserve(fields.size());
    // The three values given leave tickedName at its null default, so a field resolved here goes
    // out under one name, ticked or not.
    for (const EpisodeField& f : fields)
        out.append({f.name, f.rule, sourceControl(f, controls, hospitalBoxes)});
    return out;
}

// The certificate windows name their hidden hospital boxes as the inpatient editor does.
const QList<ReportField>& hospitalFields() {
    // An empty control table is enough because the six fields are today and the five hospital
    // columns, none of which consults it. A bound column added to kHospitalFields would make this
    // throw.
    static const QList<ReportField> f = resolveFields(kHospitalFields, {}, inpt::kHospitalBoxes);
    return f;
}
namespace inpt {

// clang-format off
const QList<ReportField>& reportFields() {
    // Built at the first call and kept; if resolving throws, the next call tries again. The
    // segments add up in order as 6 + 41 + 5 + 2 + 3 + 20 + 5 + 3 + 1 + 3 = 89.
    static const QList<ReportField> f = resolveFields(
        kHospitalFields + kPatientFields + QList<EpisodeField>{
            {u"入院日", R::Date, u"入退院情報.入院日"},
            {u"退院日", R::Date, u"入退院情報.退院日"},
            {u"入院形態", R::Combo, u"入退院情報.入院形態"},
            {u"部屋番号", R::Combo, u"入退院情報.病室番号"},
            {u"ベッド番号", R::Combo, u"入退院情報.ベッド番号"},
        } + kDiagnosisAndHistory + QList<EpisodeField>{
            {u"自殺企図C", R::Check, u"入退院情報.入院中の自殺企図"},
            {u"保護室使用C", R::Check, u"入退院情報.入院中の保護室使用"},
            {u"ECT使用C", R::Check, u"入退院情報.入院中のＥＳＴ"},
        } + kCourseAndCautions + QList<EpisodeField>{
            {u"書類上の病名", R::Text, u"入退院情報.入院計画病名"},
            {u"予定入院期間", R::Text, u"入退院情報.推定入院期間"},
            {u"入院時主訴", R::Text, u"入退院情報.主訴・症状"},
            {u"入院治療計画", R::Text, u"入退院情報.入院計画"},
            {u"入院検査予定", R::Text, u"入退院情報.検査内容"},
        } + kOutcome + QList<EpisodeField>{
            {u"診断書発行", R::Text, u"入退院情報.入院中の診断書発行"},
        } + kAfterTheEnd,
        controls(), kHospitalBoxes);
    return f;
}
// clang-format on

} // namespace inpt

namespace outpt {

const QList<ReportField>& reportFields() {
    // kOutpatientEpisode brings 6 + 41 + 5 + 2 + 20 = 74 fields, and the two closing segments 3
    // each, which makes 80.
    static const QList<ReportField> f =
        resolveFields(kOutpatientEpisode + kOutcome + kAfterTheEnd, controls(), kHospitalBoxes);
    return f;
}

} // namespace outpt

namespace kanwa {

// clang-format off
const QList<ReportField>& reportFields() {
    // The shared segments are resolved again, against this editor's own controls, because a column
    // may sit in a differently named control here. 74 shared fields, 21 of its own and 6 closing
    // ones make 101.
    static const QList<ReportField> f = resolveFields(
        kOutpatientEpisode + QList<EpisodeField>{
            {u"緩和カルテID", R::Text, u"入退院情報.緩和カルテID"},
            {u"緩和麻酔科医", R::Text, u"入退院情報.緩和麻酔Dr"},
            {u"緩和NS", R::Text, u"入退院情報.緩和NS"},
            {u"緩和入院日", R::Date, u"入退院情報.緩和依頼科入院日"},
            {u"緩和退院日", R::Date, u"入退院情報.緩和依頼科退院日"},
            {u"緩和依頼医", R::Text, u"入退院情報.緩和依頼科Dr"},
            {u"緩和依頼NS", R::Text, u"入退院情報.緩和依頼科NS"},
            {u"緩和依頼内容", R::Text, u"入退院情報.緩和依頼内容"},
            {u"緩和告知患者", R::Text, u"入退院情報.緩和告知pt"},
            {u"緩和告知家族", R::Text, u"入退院情報.緩和告知家族"},
            {u"緩和予後", R::Text, u"入退院情報.緩和予後"},
            {u"緩和退院有C", R::Check, u"入退院情報.緩和退院あり"},
            {u"緩和退院無C", R::Check, u"入退院情報.緩和退院なし"},
            {u"緩和退院未C", R::Check, u"入退院情報.緩和退院未定"},
            {u"緩和治療方針", R::Text, u"入退院情報.緩和治療方針"},
            {u"緩和疼痛部位", R::Text, u"入退院情報.緩和疼痛部位"},
            {u"緩和もと鎮痛", R::Text, u"入退院情報.緩和疼痛介入時鎮痛薬"},
            {u"緩和現在鎮痛", R::Text, u"入退院情報.緩和疼痛現在鎮痛薬"},
            {u"緩和精神内容", R::Text, u"入退院情報.緩和精神内容"},
            {u"緩和精神治療", R::Text, u"入退院情報.緩和精神治療"},
            {u"緩和下剤", R::Text, u"入退院情報.緩和下剤"},
        } + kOutcome + kAfterTheEnd,
        controls(), kHospitalBoxes);
    return f;
}
// clang-format on

} // namespace kanwa

} // namespace editors
