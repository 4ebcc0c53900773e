#include "editors/reportfields.h"

#include "editors/officialform.h"
#include "platform/context/appcontext.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

namespace editors {

namespace {

QString formDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy年MM月dd日"));
}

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
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out.append(u'\r');
        out.append(text[i]);
    }
    return out;
}

// The engine draws a text object whose text begins with these as the picture file they name.
QString withoutPictureCommand(QString text) {
    if (text.startsWith(u"#BMP=") || text.startsWith(u"#WMF="))
        text[0] = u'＃';
    return text;
}

} // namespace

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
        return withoutPictureCommand(combo ? combo->text() : QString());
    }
    case FieldRule::Check: {
        const auto* check = qobject_cast<const forms::CheckBox*>(control);
        if (check && check->value() == forms::CheckBox::Grayed)
            return std::nullopt;
        return check && check->isTicked() ? QStringLiteral("○") : QString();
    }
    }
    return QString();
}

void SendReportFields(const QList<ReportField>& fields, const std::function<QWidget*(const char*)>& control,
                      const ReportTexts& out) {
    const QDate today = app::now().date();
    for (const ReportField& f : fields) {
        const std::optional<QString> text =
            ReportFieldValueRules(f.rule, f.control ? control(f.control) : nullptr, today);
        if (text)
            out.setText(QString::fromUtf16(f.name), *text);
    }
}

namespace inpt {

// clang-format off
const QList<ReportField>& reportFields() {
    using R = FieldRule;
    static const QList<ReportField> f = {
        {u"今日", R::Today, nullptr},
        {u"病院名", R::Text, "Text38"},
        {u"診療科名", R::Text, "Text44"},
        {u"病院郵便番号", R::Text, "Text49"},
        {u"病院所在地", R::Text, "Text50"},
        {u"病院電話番号", R::Text, "Text51"},
        {u"カルテID", R::Text, "Text3"},
        {u"かな", R::Text, "Text4"},
        {u"氏名", R::Text, "Text2"},
        {u"生年月日", R::Date, "DTPicker1"},
        {u"性別", R::Combo, "DataCombo2"},
        {u"初診日", R::Date, "DTPicker2"},
        {u"入院回数", R::Text, "Text18"},
        {u"年齢", R::Text, "Text37"},
        {u"郵便番号", R::Text, "Text10"},
        {u"住所", R::Text, "Text11"},
        {u"電話番号", R::Text, "Text12"},
        {u"生保担当者", R::Text, "Text45"},
        {u"ケアマネ", R::Text, "Text46"},
        {u"キーパーソン", R::Text, "Text13"},
        {u"ワーカー", R::Text, "Text5"},
        {u"健康保険", R::Text, "Text19"},
        {u"32条C", R::Check, "Check1"},
        {u"32条申請日", R::Date, "DTPicker3"},
        {u"手帳C", R::Check, "Check3"},
        {u"手帳申請日", R::Date, "DTPicker4"},
        {u"手帳等級", R::Combo, "DataCombo11"},
        {u"介護保険C", R::Check, "Check2"},
        {u"介護度", R::Combo, "DataCombo10"},
        {u"特定疾患C", R::Check, "Check4"},
        {u"特定疾患内容", R::Text, "Text20"},
        {u"障害年金C", R::Check, "Check10"},
        {u"障害年金種類", R::Text, "Text47"},
        {u"障害年金等級", R::Combo, "DataCombo15"},
        {u"社会資源", R::Text, "Text48"},
        {u"職業", R::Text, "Text6"},
        {u"生育歴", R::Text, "Text15"},
        {u"性格", R::Text, "Text16"},
        {u"身体活動", R::Text, "Text76"},
        {u"社会心理", R::Text, "Text75"},
        {u"内服薬", R::Text, "Text77"},
        {u"既往歴", R::Text, "Text17"},
        {u"家族歴", R::Text, "Text14"},
        {u"家族関係", R::Text, "Text74"},
        {u"備考", R::Text, "Text21"},
        {u"主治医①", R::Combo, "DataCombo5"},
        {u"主治医②", R::Combo, "DataCombo6"},
        {u"入院日", R::Date, "DTPicker5"},
        {u"退院日", R::Date, "DTPicker6"},
        {u"入院形態", R::Combo, "DataCombo1"},
        {u"部屋番号", R::Combo, "DataCombo3"},
        {u"ベッド番号", R::Combo, "DataCombo4"},
        {u"一時診断", R::Text, "Text8"},
        {u"現病歴", R::Text, "Text9"},
        {u"自殺企図C", R::Check, "Check5"},
        {u"保護室使用C", R::Check, "Check6"},
        {u"ECT使用C", R::Check, "Check7"},
        {u"現在の治療", R::Text, "Text36"},
        {u"カウンセC", R::Check, "Check13"},
        {u"心理士", R::Text, "Text7"},
        {u"服薬指導C", R::Check, "Check14"},
        {u"栄養指導C", R::Check, "Check16"},
        {u"診断名①", R::Combo, "DataCombo7"},
        {u"診断名②", R::Combo, "DataCombo8"},
        {u"診断名③", R::Combo, "DataCombo9"},
        {u"血液検査", R::Text, "Text22"},
        {u"脳波検査", R::Text, "Text23"},
        {u"レントゲン", R::Text, "Text24"},
        {u"心理検査", R::Text, "Text28"},
        {u"CT", R::Text, "Text25"},
        {u"MRI", R::Text, "Text26"},
        {u"核医学検査", R::Text, "Text27"},
        {u"その他", R::Text, "Text29"},
        {u"注意C", R::Check, "Check11"},
        {u"注意開始日", R::Date, "DTPicker7"},
        {u"来院頻度", R::Combo, "DataCombo14"},
        {u"注意事項", R::Text, "Text30"},
        {u"書類上の病名", R::Text, "Text31"},
        {u"予定入院期間", R::Text, "Text35"},
        {u"入院時主訴", R::Text, "Text32"},
        {u"入院治療計画", R::Text, "Text33"},
        {u"入院検査予定", R::Text, "Text34"},
        {u"転帰", R::Combo, "DataCombo12"},
        {u"扱別", R::Combo, "DataCombo13"},
        {u"退院計画", R::Text, "Text39"},
        {u"診断書発行", R::Text, "Text43"},
        {u"退院時処方", R::Text, "Text40"},
        {u"退院注意点", R::Text, "Text41"},
        {u"退院サービス", R::Text, "Text42"},
    };
    return f;
}
// clang-format on

} // namespace inpt

} // namespace editors
