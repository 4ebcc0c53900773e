#include "editors/frmoutpt_tables.h"

#include "editors/rules.h"
#include "editors/texts.h"

namespace editors::outpt {

namespace {

using K = ControlKind;

// Tips.
constexpr const char16_t* kMaster = texts::kTipMaster;
constexpr const char16_t* kDiagnosis = texts::kTipDiagnosis;
constexpr const char16_t* kForPlanAndHistory = texts::kTipForPlanAndHistory;
constexpr const char16_t* kForPlan = texts::kTipForPlan;

} // namespace

const QList<QString>& tabCaptions() {
    static const QList<QString> t = {
        QStringLiteral("基本情報"), QStringLiteral("患者・家族情報"), QStringLiteral("診療情報"),
        QStringLiteral("治療経過"), QStringLiteral("検査結果"),       QStringLiteral("サマリー"),
        QStringLiteral("注意事項"), QStringLiteral("リエゾン調査票"),
    };
    return t;
}

const QList<FrameSpec>& frames() {
    static const QList<FrameSpec> f = {
        {0, 0, "Frame16", u"基本情報"},
        {0, 0, "Frame1", u"連絡先"},
        {0, 1, "Frame4", u"社会資源など"},
        {1, 0, "Frame2", u"患者プロフィール", 2},
        {1, 1, "Frame24", u"家族構成・家族関係（ジェノグラムは 表示と印刷 から作成できます）"},
        {1, 1, "Frame5", u"備考"},
        {2, 0, "Frame17", u"今回の診療情報"},
        {2, 1, "Frame8", u"これまでの経過（現病歴）"},
        {3, 0, "Frame14", u"通院後の経過／コンサルテーションリエゾン介入後の経過／現在の治療"},
        {3, 1, "Frame3", u"確定診断名"},
        {4, 0, "Frame13", u"検査結果", 2},
        {5, 0, "Frame6", u"コンサルテーションリエゾン終了時サマリー"},
        {6, 0, "Frame12", u"対応に注意を要する患者"},
        {7, 0, "Frame9", u"コンサルテーションリエゾン新患調査票 - 事前説明と同意"},
        {7, 1, "Frame11", u"コンサルテーションリエゾン新患調査票 - 依頼"},
        {7, 2, "Frame10", u"コンサルテーションリエゾン新患調査票 - 診察と既往"},
    };
    return f;
}

// clang-format off
const QList<ControlSpec>& controls() {
    static const QList<ControlSpec> c = {
        // Tab 0, loose: the chart ID, the kind of patient and the hidden key.
        {nullptr, "Text3", K::Text, nullptr, nullptr, u"患者情報.カルテID"},
        {nullptr, "Label43", K::Title, u"通院患者", nullptr, nullptr, nullptr, true},
        {nullptr, "Text1", K::Text, nullptr, nullptr, u"入退院情報.入退院ID", nullptr, true},
        // Frame16
        {"Frame16", "Text4", K::Text, u"かな", nullptr, u"患者情報.かな氏名"},
        {"Frame16", "Text2", K::Text, u"氏名", nullptr, u"患者情報.氏名"},
        {"Frame16", "DTPicker1", K::Date, u"生年月日", nullptr, u"患者情報.生年月日", nullptr, false, "Label68"},
        {"Frame16", "Text60", K::Age, nullptr, u"歳", nullptr, nullptr, true},
        {"Frame16", "DataCombo2", K::Combo, u"性別", nullptr, u"患者情報.性別", kMaster},
        {"Frame16", "DTPicker2", K::Date, u"初診日", nullptr, u"患者情報.外来初診日", nullptr, false, "Label69"},
        {"Frame16", "Text18", K::Text, u"入院回数", nullptr, u"患者情報.入院回数"},
        // Frame1
        {"Frame1", "Text10", K::Text, u"郵便番号", nullptr, u"患者情報.郵便番号"},
        {"Frame1", "Text12", K::Text, u"電話番号", nullptr, u"患者情報.電話番号"},
        {"Frame1", "Text11", K::Text, u"住所", nullptr, u"患者情報.住所"},
        {"Frame1", "Text50", K::Text, u"生活保護担当者", nullptr, u"患者情報.生活保護"},
        {"Frame1", "Text51", K::Text, u"ケアマネージャー", nullptr, u"患者情報.老人介護"},
        {"Frame1", "Text13", K::Text, u"キーパーソン", nullptr, u"患者情報.キーパーソン"},
        {"Frame1", "Text5", K::Text, u"ソーシャルワーカー", nullptr, u"患者情報.ソーシャルワーカー"},
        // Frame4
        {"Frame4", "Text19", K::Memo, u"健康保険", nullptr, u"患者情報.保険"},
        {"Frame4", "Check1", K::Check, u"通院医療費公費負担", nullptr, u"患者情報.32条申請"},
        {"Frame4", "DTPicker3", K::Date, u"最新の申請日", nullptr, u"患者情報.通院公費申請日", nullptr, true, "Label72"},
        {"Frame4", "Check3", K::Check, u"精神障害者保健福祉手帳", nullptr, u"患者情報.障害者手帳申請"},
        {"Frame4", "DTPicker4", K::Date, u"最新の申請日", nullptr, u"患者情報.手帳申請日", nullptr, true, "Label73"},
        {"Frame4", "DataCombo11", K::Combo, u"（等級", u"）", u"患者情報.障害者等級", kMaster, true},
        {"Frame4", "Check2", K::Check, u"介護保険", nullptr, u"患者情報.介護保険申請"},
        {"Frame4", "DataCombo10", K::Combo, u"（介護度", u"）", u"患者情報.介護度", kMaster, true},
        {"Frame4", "Check4", K::Check, u"特定疾患", nullptr, u"患者情報.特定疾患申請"},
        {"Frame4", "Text20", K::Text, u"内容：", nullptr, u"患者情報.特定疾患内容", nullptr, true},
        {"Frame4", "Check13", K::Check, u"障害年金", nullptr, u"患者情報.障害年金申請"},
        {"Frame4", "Text52", K::Text, u"種類：", nullptr, u"患者情報.障害年金種類", nullptr, true},
        {"Frame4", "DataCombo15", K::Combo, u"（等級", u"）", u"患者情報.障害年金等級", kMaster, true},
        {"Frame4", "Text53", K::Memo, u"社会資源の利用", nullptr, u"患者情報.社会資源利用"},
        // Tab 1: the profile in two columns.
        {"Frame2", "Text31", K::Text, u"現在の職業", nullptr, u"入退院情報.緩和SW"},
        {"Frame2", "Text75", K::Memo, u"社会・心理的状況（生きがい・趣味・信仰・健康感）", nullptr, u"患者情報.社会心理的状況"},
        {"Frame2", "Text76", K::Memo, u"身体活動状況（食事・排泄・睡眠・清潔・移動など）", nullptr, u"患者情報.身体活動状況"},
        {"Frame2", "Text77", K::Memo, u"現在の内服薬・注射・処置", nullptr, u"患者情報.現在の内服薬"},
        {"Frame2", "Text15", K::Memo, u"生育歴・学歴・職歴", nullptr, u"患者情報.生育歴・学歴・職歴"},
        {"Frame2", "Text16", K::Memo, u"性格・気質", nullptr, u"患者情報.性格・気質"},
        {"Frame2", "Text17", K::Memo, u"既往歴・アレルギー（禁忌薬剤）・ハンディキャップ", nullptr, u"患者情報.既往歴"},
        {"Frame24", "Text14", K::Memo, u"家族歴・家族構成・遺伝負因", nullptr, u"患者情報.家族歴・家族構成・遺伝負因"},
        {"Frame24", "Text74", K::Memo, u"家族関係（患者の役割、入院による影響、連絡・面会）", nullptr, u"患者情報.家族関係"},
        {"Frame5", "Text21", K::Memo, nullptr, nullptr, u"患者情報.備考"},
        // Tab 2: the case block's labels are named, as they are shown and hidden with it.
        {"Frame17", "DataCombo5", K::Combo, u"主治医", nullptr, u"入退院情報.主治医①", kMaster},
        {"Frame17", "DataCombo6", K::Combo, nullptr, nullptr, u"入退院情報.主治医②", kMaster, true},
        {"Frame17", "Check5", K::Check, u"コンサルテーションリエゾンケースに登録", nullptr, u"入退院情報.リエゾン"},
        {"Frame17", "Label42", K::Caption, u"開始日", nullptr, nullptr, nullptr, true},
        {"Frame17", "DTPicker5", K::Date, nullptr, nullptr, u"入退院情報.初診日", nullptr, true, "Label70"},
        {"Frame17", "Check15", K::Check, u"緩和ケアケースに登録", nullptr, u"入退院情報.緩和チェック"},
        {"Frame17", "Label46", K::Caption, u"終了日", nullptr, nullptr, nullptr, true},
        {"Frame17", "DTPicker6", K::Date, nullptr, nullptr, u"入退院情報.終診日", nullptr, true, "Label71"},
        {"Frame17", "Label45", K::Caption, u"診療科"},
        {"Frame17", "DataCombo12", K::Combo, nullptr, nullptr, u"入退院情報.診療科", nullptr, true},
        {"Frame17", "Label_Check19", K::Caption, u"入院予約"},
        {"Frame17", "Check19", K::Check, u"する", nullptr, u"入退院情報.入院予約する", nullptr, true},
        {"Frame17", "DTPicker8", K::Date, u"予約日", nullptr, u"入退院情報.入院予約日", u"入院予約をした日です（たとえば、今日）", true},
        {"Frame17", "Check20", K::Check, u"緊急", nullptr, u"入退院情報.入院予約緊急", nullptr, true},
        {"Frame17", "Check21", K::Check, u"個室", nullptr, u"入退院情報.入院予約個室", nullptr, true},
        {"Frame17", "Text61", K::Text, u"希望", nullptr, u"入退院情報.入院予約予定日", u"希望する入院予定日です", true},
        {"Frame17", "Text8", K::Text, u"一時診断", nullptr, u"入退院情報.一時診断名"},
        {"Frame8", "Text9", K::Memo, nullptr, nullptr, u"入退院情報.現病歴"},
        // Tab 3
        {"Frame14", "Text36", K::Memo, nullptr, nullptr, u"入退院情報.入院後経過"},
        {"Frame14", "Check16", K::Check, u"カウンセリング", nullptr, u"入退院情報.カウンセリング"},
        {"Frame14", "Text7", K::Text, u"（心理士", u"）", u"入退院情報.心理士", nullptr, true},
        {"Frame14", "Check17", K::Check, u"服薬指導", nullptr, u"入退院情報.服薬指導", nullptr, true},
        {"Frame14", "Check18", K::Check, u"栄養指導", nullptr, u"入退院情報.栄養指導", nullptr, true},
        {"Frame3", "DataCombo7", K::Combo, u"ICD-10", nullptr, u"患者情報.診断名①", kDiagnosis},
        {"Frame3", "DataCombo8", K::Combo, u"DSM-IV", nullptr, u"患者情報.診断名②", kDiagnosis},
        {"Frame3", "DataCombo9", K::Combo, u"予備", nullptr, u"患者情報.診断名③", kDiagnosis},
        // Tab 4: two columns, the left one first.
        {"Frame13", "Text22", K::Memo, u"血液検査・尿検査・心電図など", nullptr, u"検査情報.検査(血液・生化・尿他)0"},
        {"Frame13", "Text23", K::Memo, u"脳波検査", nullptr, u"検査情報.検査(脳波)0"},
        {"Frame13", "Text24", K::Memo, u"レントゲン", nullptr, u"検査情報.検査(レントゲン)0"},
        {"Frame13", "Text28", K::Memo, u"心理検査", nullptr, u"検査情報.検査(心理検査)0"},
        {"Frame13", "Text25", K::Memo, u"CT", nullptr, u"検査情報.検査(CT)0"},
        {"Frame13", "Text26", K::Memo, u"MRI", nullptr, u"検査情報.検査(MRI)0"},
        {"Frame13", "Text27", K::Memo, u"核医学検査", nullptr, u"検査情報.検査(SPECT)0"},
        {"Frame13", "Text29", K::Memo, u"その他", nullptr, u"検査情報.検査(その他)0"},
        // Tab 5
        {"Frame6", "DataCombo3", K::Combo, u"転帰", nullptr, u"入退院情報.転帰"},
        {"Frame6", "DataCombo4", K::Combo, u"扱別", nullptr, u"入退院情報.扱別", nullptr, true},
        {"Frame6", "Text30", K::Memo, u"終了後の治療・療養計画", nullptr, u"入退院情報.退院計画", kForPlanAndHistory},
        {"Frame6", "Text32", K::Memo, u"終了時の処方・注射・処置", nullptr, u"入退院情報.退院時処方", kForPlanAndHistory},
        {"Frame6", "Text33", K::Memo, u"終了後の治療・療養上の注意点", nullptr, u"入退院情報.退院後留意点", kForPlan},
        {"Frame6", "Text54", K::Memo, u"終了後に必要な保健福祉サービス", nullptr, u"入退院情報.退院後サービス", kForPlan},
        // Tab 6
        {"Frame12", "Check14", K::Check, u"リストに登録", nullptr, u"入退院情報.注意患者チェック"},
        {"Frame12", "DTPicker7", K::Date, u"注意開始日", nullptr, u"入退院情報.注意開始日", nullptr, false, "Label74"},
        {"Frame12", "DataCombo1", K::Combo, u"時間外の来院頻度", nullptr, u"入退院情報.時間外頻度", kMaster},
        {"Frame12", "Text6", K::Memo, u"患者固有の注意事項（指示、対応、禁忌など）", nullptr, u"入退院情報.個別注意事項"},
        // Tab 7: the liaison survey.
        {nullptr, "Label41", K::Caption, u"臨床研究目的の詳しい情報を収集したい時に使用してください。", nullptr, nullptr, nullptr, false, nullptr, 7},
        {"Frame9", "Check6", K::Check, u"事前説明あり", nullptr, u"入退院情報.事前説明"},
        {"Frame9", "Text34", K::Text, u"対象", nullptr, u"入退院情報.事前説明対象", nullptr, true},
        {"Frame9", "Text35", K::Text, u"内容", nullptr, u"入退院情報.事前説明内容", nullptr, true},
        {"Frame9", "Check7", K::Check, u"患者の同意あり", nullptr, u"入退院情報.患者同意"},
        {"Frame9", "Check8", K::Check, u"家族の同意あり", nullptr, u"入退院情報.家族同意", nullptr, true},
        {"Frame11", "Text41", K::Text, u"依頼科", nullptr, u"入退院情報.依頼科"},
        {"Frame11", "Text42", K::Text, u"依頼医師", nullptr, u"入退院情報.依頼医師", nullptr, true},
        {"Frame11", "Text43", K::Text, u"依頼主体", nullptr, u"入退院情報.依頼主体"},
        {"Frame11", "Text44", K::Text, u"依頼理由", nullptr, u"入退院情報.依頼理由", nullptr, true},
        {"Frame11", "Text45", K::Memo, u"情報提供内容", nullptr, u"入退院情報.情報提供内容"},
        {"Frame11", "Check11", K::Check, u"依頼の緊急性あり", nullptr, u"入退院情報.依頼緊急性"},
        {"Frame11", "Text47", K::Text, u"依頼科診断名", nullptr, u"入退院情報.依頼科診断名", nullptr, true},
        {"Frame10", "Text37", K::Text, u"意識状態", nullptr, u"入退院情報.意識状態"},
        {"Frame10", "Text49", K::Text, u"初診時診断", nullptr, u"入退院情報.初診時診断", nullptr, true},
        {"Frame10", "Check9", K::Check, u"診察時の理解あり ・・・", nullptr, u"入退院情報.診察時理解"},
        {"Frame10", "Text38", K::Text, u"理解不十分の理由", nullptr, u"入退院情報.理解不十分理由", nullptr, true},
        {"Frame10", "Text39", K::Text, u"診察場所", nullptr, u"入退院情報.診察場所"},
        {"Frame10", "Text40", K::Text, u"診察時間", nullptr, u"入退院情報.診察時間", nullptr, true},
        {"Frame10", "Check10", K::Check, u"治療の必要性あり", nullptr, u"入退院情報.治療必要性"},
        {"Frame10", "Text46", K::Text, u"初診後方針", nullptr, u"入退院情報.初診後方針", nullptr, true},
        {"Frame10", "Check12", K::Check, u"精神科既往あり", nullptr, u"入退院情報.精神科既往歴"},
        {"Frame10", "Text48", K::Text, u"既往内容（診断名）", nullptr, u"入退院情報.既往内容", nullptr, true},
    };
    return c;
}
// clang-format on

const QList<QString>& dateTipFrames() {
    static const QList<QString> f = {QStringLiteral("Frame16"), QStringLiteral("Frame4"),
                                     QStringLiteral("Frame12")};
    return f;
}

const QList<Lookup>& lookups() {
    static const QList<Lookup> l = comboLookups(controls());
    return l;
}

const QList<const char*>& bindingOrder() {
    static const QList<const char*> order = {
        "Text3",      "Text1",       "Text4",      "Text2",       "DTPicker1",  "DataCombo2", "DTPicker2",
        "Text18",     "Text10",      "Text12",     "Text11",      "Text50",     "Text51",     "Text13",
        "Text5",      "Text19",      "Check1",     "DTPicker3",   "Check3",     "DTPicker4",  "DataCombo11",
        "Check2",     "DataCombo10", "Check4",     "Text20",      "Check13",    "Text52",     "DataCombo15",
        "Text53",     "Text31",      "Text75",     "Text15",      "Text76",     "Text16",     "Text77",
        "Text17",     "Text14",      "Text74",     "Text21",      "DataCombo5", "DataCombo6", "Check5",
        "DTPicker5",  "Check15",     "DTPicker6",  "DataCombo12", "Check19",    "DTPicker8",  "Check20",
        "Check21",    "Text61",      "Text8",      "Text9",       "Text36",     "Check16",    "Text7",
        "Check17",    "Check18",     "DataCombo7", "DataCombo8",  "DataCombo9", "Text22",     "Text25",
        "Text23",     "Text26",      "Text24",     "Text27",      "Text28",     "Text29",     "DataCombo3",
        "DataCombo4", "Text30",      "Text32",     "Text33",      "Text54",     "Check14",    "DTPicker7",
        "DataCombo1", "Text6",       "Check6",     "Text34",      "Text35",     "Check7",     "Check8",
        "Text41",     "Text42",      "Text43",     "Text44",      "Text45",     "Check11",    "Text47",
        "Text37",     "Text49",      "Check9",     "Text38",      "Text39",     "Text40",     "Check10",
        "Text46",     "Check12",     "Text48",
    };
    return order;
}

const QList<EraPair>& eraPairs() {
    static const QList<EraPair> p = eraPairsOf(controls());
    return p;
}

const QList<EnablingRule>& enablingRules() {
    static const QList<EnablingRule> r =
        enablingRulesOf(applicationRules() +
                            QList<ColumnRule>{
                                // The reservation row: a grayed head leaves it as it is.
                                {u"入退院情報.入院予約する",
                                 {u"入退院情報.入院予約緊急", u"入退院情報.入院予約個室",
                                  u"入退院情報.入院予約予定日", u"入退院情報.入院予約日"},
                                 true},
                            },
                        controls());
    return r;
}

const QList<const char*>& caseBlock() {
    static const QList<const char*> b = {"DataCombo12", "Label45",   "Label42", "Label46",
                                         "DTPicker5",   "DTPicker6", "Label70", "Label71"};
    return b;
}

const QList<PrintMenuItem>& reportMenu() {
    static const QList<PrintMenuItem> m = {
        {0, "mnuReportInspection", u"各種検査結果*", "ReportInspection"},
        {0, "mnuReportSocial", u"プロフィール*", "ReportProf"},
        {0, "mnuReportGenoEco", u"ジェノグラム・エコマップ作成（手書き）*", "ReportGenoEco"},
    };
    return m;
}

const QList<PrintMenuItem>& hiddenReportItems() {
    static const QList<PrintMenuItem> m = {
        {0, "mnuReportStep", u"-", nullptr},
        {0, "mnuReportKanwaProf", u"緩和ケア患者プロフィール", nullptr},
        {0, "mnuReportKanwaSum", u"緩和ケア終了時サマリー", nullptr},
    };
    return m;
}

} // namespace editors::outpt
