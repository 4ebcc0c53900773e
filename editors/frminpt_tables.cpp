/*
 * Describes the inpatient record window as constant data: its tabs, the frames on them, the
 * controls in the frames and the database column behind each bound control. The tables are tied
 * together by position and by text: a frame gives the index of its tab, a control the name of its
 * frame, and the binding order and rules repeat control or column names. The compiler checks none
 * of these links, so a renamed item has to be changed in every table that mentions it. Lookups,
 * era pairs and enabling rules are derived from controls(), once, at their first use.
 */
#include "editors/frminpt_tables.h"

#include "editors/rules.h"
#include "editors/sharedrows.h"
#include "editors/texts.h"

namespace editors::inpt {

namespace {

using K = ControlKind;

// Tips.
constexpr char16_t kRequired[] = u"必須";
// A second name for the shared tip, not a copy, so a change in texts reaches this window too. Each
// combo spelled out in controls() carries it, and the application rows receive it as an argument.
constexpr const char16_t* kMaster = texts::kTipMaster;
constexpr char16_t kTipDischargeHistory[] = u"退院病歴の印刷に必須";

} // namespace

// The position in this list is the tab number that frames() uses: 入院時計画 is the fourth caption, so
// its frame carries the number 3. A caption inserted in the middle shifts the later tabs by one,
// and the numbers in frames() have to follow.
const QList<QString>& tabCaptions() {
    // Being local to the function, the list is built at the first call and not at program start,
    // so a caller in another source file gets a finished list however early it runs. The other
    // tables here work the same way.
    static const QList<QString> t = {
        QStringLiteral("基本情報"),   QStringLiteral("患者・家族情報"), QStringLiteral("診療情報"),
        QStringLiteral("入院時計画"), QStringLiteral("治療経過"),       QStringLiteral("検査結果"),
        QStringLiteral("サマリー"),   QStringLiteral("注意事項"),
    };
    return t;
}

// Each row starts with the tab's index and a number that groups the frames within that tab: on tab
// 1, Frame14 has group 0 while Frame2 and Frame5 share group 1. The name after them is the key
// that controls() and dateTipFrames() repeat.
const QList<FrameSpec>& frames() {
    static const QList<FrameSpec> f = {
        {0, 0, "Frame9", u"基本情報"},
        {0, 0, "Frame1", u"連絡先"},
        {0, 1, "Frame4", u"社会資源など"},
        {1, 0, "Frame14", u"患者プロフィール", 2},
        {1, 1, "Frame2", u"家族構成・家族関係（ジェノグラムは 表示と印刷 から作成できます）"},
        {1, 1, "Frame5", u"備考"},
        {2, 0, "Frame8", u"入院までの経過（現病歴）"},
        {2, 0, "Frame10", u"今回の診療情報"},
        {3, 0, "Frame6", u"入院診療計画 （入院診療計画書と入院時サマリーで使用します）"},
        {4, 0, "Frame3", u"確定診断名"},
        {4, 1, "Frame11", u"入院後の経過／現在の治療"},
        {5, 0, "Frame12", u"検査結果", 2},
        {6, 0, "Frame7", u"退院療養計画 （退院療養計画書と退院時サマリーで使用します）"},
        {7, 0, "Frame13", u"対応に注意を要する患者"},
    };
    return f;
}

// clang-format off
const QList<ControlSpec>& controls() {
    // A null frame puts a control outside the frames, and a null column leaves it unbound: Text37
    // shows the age with 歳 behind it and has no column. When looking for the data, go by the
    // column and not by the label, since the two can differ: Text6 is labelled as the current
    // occupation and bound to 入退院情報.緩和SW.
    static const QList<ControlSpec> c = QList<ControlSpec>{
        // Tab 0, loose: the title, the chart ID and the hidden key.
        {nullptr, "Label43", K::Title, u"入院患者"},
        {nullptr, "Text3", K::Text, nullptr, nullptr, u"患者情報.カルテID", u"必須（変更不可）", true},
        {nullptr, "Text1", K::Text, nullptr, nullptr, u"入退院情報.入退院ID", nullptr, true},
        // Frame9
        {"Frame9", "Text2", K::Text, u"氏名", nullptr, u"患者情報.氏名", kRequired},
        {"Frame9", "Text4", K::Text, u"かな", nullptr, u"患者情報.かな氏名", kRequired},
        {"Frame9", "DataCombo2", K::Combo, u"性別", nullptr, u"患者情報.性別", kMaster},
        {"Frame9", "DTPicker1", K::Date, u"生年月日", nullptr, u"患者情報.生年月日", nullptr, false, "Label65"},
        {"Frame9", "Text37", K::Age, nullptr, u"歳", nullptr, nullptr, true},
        {"Frame9", "DTPicker2", K::Date, u"初診日", nullptr, u"患者情報.外来初診日", nullptr, false, "Label69"},
        {"Frame9", "Text18", K::Text, u"入院回数", nullptr, u"患者情報.入院回数"},
        // Frame1
        {"Frame1", "Text5", K::Text, u"ソーシャルワーカー", nullptr, u"患者情報.ソーシャルワーカー"},
        {"Frame1", "Text10", K::Text, u"郵便番号", nullptr, u"患者情報.郵便番号"},
        {"Frame1", "Text11", K::Text, u"住所", nullptr, u"患者情報.住所"},
        {"Frame1", "Text12", K::Text, u"電話番号", nullptr, u"患者情報.電話番号"},
        {"Frame1", "Text13", K::Text, u"キーパーソン", nullptr, u"患者情報.キーパーソン"},
        {"Frame1", "Text45", K::Text, u"生活保護担当者", nullptr, u"患者情報.生活保護"},
        {"Frame1", "Text46", K::Text, u"ケアマネージャー", nullptr, u"患者情報.老人介護"},
        // Frame4
    } + rows::applications("Frame4", {"Label45", "Label57", "Check10", "Text47", false}, kMaster) + QList<ControlSpec>{
        {"Frame4", "Text19", K::Text, u"健康保険", nullptr, u"患者情報.保険"},
        {"Frame4", "Text48", K::Text, u"社会資源の利用", nullptr, u"患者情報.社会資源利用"},
        // Tab 1
        {"Frame14", "Text6", K::Text, u"現在の職業", nullptr, u"入退院情報.緩和SW"},
        {"Frame14", "Text17", K::Memo, u"既往歴・アレルギー（禁忌薬剤）・ハンディキャップ", nullptr, u"患者情報.既往歴"},
        {"Frame14", "Text75", K::Memo, u"社会・心理的状況（生きがい・趣味・信仰・健康感）", nullptr, u"患者情報.社会心理的状況"},
        {"Frame14", "Text76", K::Memo, u"身体活動状況（食事・排泄・睡眠・清潔・移動など）", nullptr, u"患者情報.身体活動状況"},
        {"Frame14", "Text77", K::Memo, u"現在の内服薬・注射・処置", nullptr, u"患者情報.現在の内服薬"},
        {"Frame14", "Text16", K::Memo, u"性格・気質", nullptr, u"患者情報.性格・気質"},
        {"Frame14", "Text15", K::Memo, u"生育歴・学歴・職歴", nullptr, u"患者情報.生育歴・学歴・職歴"},
    } + rows::familyAndRemarks("Frame2", "Frame5", rows::Family::RelationsFirst) + QList<ControlSpec>{
        // Tab 2
        {"Frame8", "Text9", K::Memo, nullptr, nullptr, u"入退院情報.現病歴"},
        {"Frame10", "DTPicker5", K::Date, u"入院日", nullptr, u"入退院情報.入院日", nullptr, false, "Label13"},
        {"Frame10", "DTPicker6", K::Date, u"退院日", nullptr, u"入退院情報.退院日", nullptr, false, "Label44"},
        {"Frame10", "DataCombo1", K::Combo, u"入院形態", nullptr, u"入退院情報.入院形態", kMaster},
        {"Frame10", "DataCombo3", K::Combo, u"部屋番号", nullptr, u"入退院情報.病室番号", kMaster},
        {"Frame10", "DataCombo4", K::Combo, u"ベッド番号", nullptr, u"入退院情報.ベッド番号", kMaster, true},
        {"Frame10", "DataCombo5", K::Combo, u"主治医", nullptr, u"入退院情報.主治医①", kMaster},
        {"Frame10", "DataCombo6", K::Combo, u"主治医", nullptr, u"入退院情報.主治医②", kMaster},
        {"Frame10", "Text8", K::Text, u"一時診断", nullptr, u"入退院情報.一時診断名", u"入退院記録、入院時サマリー、退院病歴の印刷に必須"},
        {"Frame10", "Label_Check8", K::Caption, u"退院予約"},
        {"Frame10", "Check8", K::Check, u"する", nullptr, u"入退院情報.退院予約する", nullptr, true},
        {"Frame10", "Text52", K::Text, u"予定", nullptr, u"入退院情報.退院予約予定日", nullptr, true},
        // Tab 3
        {"Frame6", "Text31", K::Text, u"書類上の病名", nullptr, u"入退院情報.入院計画病名", u"入院診療計画書の印刷に必須"},
        {"Frame6", "Text32", K::Memo, u"症状・主訴", nullptr, u"入退院情報.主訴・症状", u"入院時サマリー、入院診療計画書の印刷に必須"},
        {"Frame6", "Text33", K::Memo, u"治療計画", nullptr, u"入退院情報.入院計画", u"入院時サマリー、入院診療計画書の印刷に必須"},
        {"Frame6", "Text34", K::Memo, u"検査予定", nullptr, u"入退院情報.検査内容", u"入院診療計画書の印刷に必須"},
        {"Frame6", "Text35", K::Text, u"予定入院期間", nullptr, u"入退院情報.推定入院期間", u"入院診療計画書の印刷に必須"},
        // Tab 4
    } + rows::diagnoses("Frame3") + QList<ControlSpec>{
        {"Frame11", "Text36", K::Memo, nullptr, nullptr, u"入退院情報.入院後経過", kTipDischargeHistory},
        {"Frame11", "Check13", K::Check, u"カウンセリング", nullptr, u"入退院情報.カウンセリング"},
        {"Frame11", "Text7", K::Text, u"（心理士", u"）", u"入退院情報.心理士", nullptr, true},
        {"Frame11", "Check14", K::Check, u"服薬指導", nullptr, u"入退院情報.服薬指導"},
        {"Frame11", "Check16", K::Check, u"栄養指導", nullptr, u"入退院情報.栄養指導", nullptr, true},
        {"Frame11", "Check5", K::Check, u"入院中の自殺企図", nullptr, u"入退院情報.入院中の自殺企図", kTipDischargeHistory},
        {"Frame11", "Check6", K::Check, u"入院中の保護室使用", nullptr, u"入退院情報.入院中の保護室使用", kTipDischargeHistory, true},
        {"Frame11", "Check7", K::Check, u"入院中のECT", nullptr, u"入退院情報.入院中のＥＳＴ", kTipDischargeHistory, true},
        // Tab 5
    } + rows::examinations("Frame12", rows::examinationOrder()) + QList<ControlSpec>{
        // Tab 6
        {"Frame7", "Text39", K::Memo, u"退院後の治療計画", nullptr, u"入退院情報.退院計画", texts::kTipForPlanAndHistory},
        {"Frame7", "Text40", K::Memo, u"退院時の処方", nullptr, u"入退院情報.退院時処方", texts::kTipForPlanAndHistory},
        {"Frame7", "Text41", K::Memo, u"退院時の療養上の注意点", nullptr, u"入退院情報.退院後留意点", texts::kTipForPlan},
        {"Frame7", "Text42", K::Memo, u"退院後に必要な保健福祉サービス", nullptr, u"入退院情報.退院後サービス", texts::kTipForPlan},
        {"Frame7", "Text43", K::Memo, u"入院中の診断書の発行（発行先・日付・病名など）", nullptr, u"入退院情報.入院中の診断書発行", kTipDischargeHistory},
        {"Frame7", "DataCombo12", K::Combo, u"転帰", nullptr, u"入退院情報.転帰", kMaster},
        {"Frame7", "DataCombo13", K::Combo, u"扱別", nullptr, u"入退院情報.扱別", kMaster, true},
        // Tab 7
    } + rows::cautions("Frame13", {"Check11", "Label70", "DataCombo14", "Text30"});
    // The plus operator joins the pieces in the order written, so shared rows land where they are
    // called: in Frame4 the application rows precede Text19. The first piece needs its type
    // spelled out because the operator cannot take a bare brace list. Names handed to the helpers,
    // such as Check10 and Text47, have to be unique in the window like those written out here.
    return c;
}
// clang-format on

const QList<QString>& dateTipFrames() {
    // Frame9 and Frame10 have their date pickers spelled out in controls(); Frame4 and Frame13 get
    // rows from the application and caution helpers.
    static const QList<QString> f = {QStringLiteral("Frame9"), QStringLiteral("Frame10"),
                                     QStringLiteral("Frame4"), QStringLiteral("Frame13")};
    return f;
}

const QList<Lookup>& lookups() {
    // The call inside the initializer completes controls() first. controls() must therefore never
    // call back into a list derived from it, since re-entering the initialization of a local
    // static is undefined behavior.
    static const QList<Lookup> l = comboLookups(controls());
    return l;
}

// The sequence is independent of the layout: Text35 is loaded before Text32 although it is the
// last row of Frame6. Check8 precedes Text52, so the planned discharge date is loaded after the
// box that governs it. Controls without a column, such as Text37 and Label_Check8, are left out,
// while names like DTPicker3 and Text20 belong to rows added by the helpers.
const QList<const char*>& bindingOrder() {
    static const QList<const char*> order = {
        "Text1",       "Text2",       "Text3",       "Text4",      "DTPicker1", "DTPicker2",  "DTPicker5",
        "DataCombo1",  "DataCombo2",  "DataCombo3",  "DataCombo4", "DTPicker6", "DataCombo5", "DataCombo6",
        "Text8",       "Text9",       "Text10",      "Text11",     "Text12",    "Text13",     "Text14",
        "Text15",      "Text16",      "Text17",      "Text45",     "Text46",    "DataCombo7", "DataCombo8",
        "DataCombo9",  "DataCombo10", "DataCombo11", "Text18",     "Text19",    "Text20",     "Text21",
        "Check1",      "Check2",      "Check3",      "Check4",     "DTPicker3", "DTPicker4",  "DataCombo15",
        "Check10",     "Text47",      "Text48",      "Text31",     "Text35",    "Text32",     "Text33",
        "Text34",      "Text36",      "Check5",      "Check6",     "Check7",    "Text22",     "Text23",
        "Text24",      "Text25",      "Text26",      "Text27",     "Text28",    "Text29",     "DataCombo12",
        "DataCombo13", "Text43",      "Text39",      "Text40",     "Text41",    "Text42",     "DataCombo14",
        "Text30",      "DTPicker7",   "Check11",     "Text75",     "Text76",    "Text77",     "Text74",
        "Check13",     "Text7",       "Check14",     "Check16",    "Text5",     "Text6",      "Check8",
        "Text52",
    };
    return order;
}

// Among the rows spelled out in controls(), only dates fill the last field: DTPicker1 names
// Label65 there and DTPicker6 names Label44. Deriving the pairs keeps a picker and its era label
// in one row instead of two tables.
const QList<EraPair>& eraPairs() {
    static const QList<EraPair> p = eraPairsOf(controls());
    return p;
}

// Rules are written in columns and resolved to controls through controls(). 退院予約する is the column
// of Check8 and 退院予約予定日 that of Text52, so the added rule makes Check8 the head of Text52. Columns
// let the shared application rules serve windows that give the same field different control names,
// but their spelling has to match controls(), table name included.
const QList<EnablingRule>& enablingRules() {
    static const QList<EnablingRule> r =
        enablingRulesOf(applicationRules() +
                            QList<ColumnRule>{
                                // The planned discharge: a grayed head leaves its date as it is.
                                {u"入退院情報.退院予約する", {u"入退院情報.退院予約予定日"}, true},
                            },
                        controls());
    return r;
}

// A null layout marks a separator, whose caption is a dash, or the head of a form printed on two
// sheets: 措置入院に関する診断書 has none, and the two rows starting with 1 after it name the layouts of its
// sheets. Order matters, as a sheet is tied to its head only by following it. Captions of rows
// with a layout end in an asterisk, the others do not.
const QList<PrintMenuItem>& reportMenu() {
    static const QList<PrintMenuItem> m = {
        {0, "mnuReportInspection", u"各種検査結果*", "ReportInspection"},
        {0, "mnuReportSocial", u"プロフィール*", "ReportProf"},
        {0, "mnuReportGenoEco", u"ジェノグラム・エコマップ作成（手書き）*", "ReportGenoEco"},
        {0, "mnuReportStep", u"-", nullptr},
        {0, "mnuReportAdmSum", u"入院時サマリー*", "ReportAdmSum"},
        {0, "mnuReportAdmissionPlan", u"入院診療計画書*", "ReportAdmPlan"},
        {0, "mnuReportDischargeHis", u"退院時サマリー*", "ReportDisSum"},
        {0, "mnuReportDischargePlan", u"退院療養計画書*", "ReportDisPlan"},
        {0, "mnuReportStep2", u"-", nullptr},
        {0, "mnuReportNinniGI", u"入院（任意入院）に際してのお知らせ*", "ReportNinniGI"},
        {0, "mnuReportNinniLOI", u"任意入院同意書*", "ReportNinniLOI"},
        {0, "mnuReportStep3", u"-", nullptr},
        {0, "mnuReportIhoGI", u"入院（医療保護入院）に際してのお知らせ*", "ReportIhoGI"},
        {0, "mnuReportIhoLOI", u"医療保護入院同意書*", "ReportIhoLOI"},
        {0, "mnuReportIhoAdm2", u"医療保護入院者（第33条第2項）の入院届*", "ReportIhoAdm2"},
        {0, "mnuReportIhoAdm1", u"医療保護入院者の入院届*", "ReportIhoAdm1"},
        {0, "mnuReportIhoCondition", u"医療保護入院者の定期病状報告書", nullptr},
        {1, "mnuReportIhoCondition_1", u"1枚目(左)*", "ReportIhoCondition_1"},
        {1, "mnuReportIhoCondition_2", u"2枚目(右)*", "ReportIhoCondition_2"},
        {0, "mnuReportIhoDis", u"医療保護入院者の退院届*", "ReportIhoDis"},
        {0, "mnuReportStep4", u"-", nullptr},
        {0, "mnuReportSochiCertificate", u"措置入院に関する診断書", nullptr},
        {1, "mnuReportSochiCertificate_1", u"1枚目(左)*", "ReportSochiCertificate_1"},
        {1, "mnuReportSochiCertificate_2", u"2枚目(右)*", "ReportSochiCertificate_2"},
        {0, "mnuReportSochiCondition", u"措置入院者の定期病状報告書", nullptr},
        {1, "mnuReportSochiCondition_1", u"1枚目(左)*", "ReportSochiCondition_1"},
        {1, "mnuReportSochiCondition_2", u"2枚目(右)*", "ReportSochiCondition_2"},
    };
    return m;
}

const QList<ime::BoxMode>& inputModes() {
    // The age box is passed as an extra because its name is not common to the editors: the
    // palliative window shows the age in Text5, which here holds the social worker.
    static const QList<ime::BoxMode> m = rows::inputModes({{"Text37", ime::Mode::Off}}); // the age
    return m;
}

} // namespace editors::inpt
