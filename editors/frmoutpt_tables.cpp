/*
 * Describes one editor window as constant tables from which it can be built, bound and wired. Each
 * function fills a function-local static list at its first call and returns a reference that stays
 * valid until the program ends. controls() is the centre: its rows sit in the frames of frames(),
 * those sit on the tabs of tabCaptions(), and lookups(), eraPairs() and enablingRules() are
 * computed from it. bindingOrder(), caseBlock(), dateTipFrames() and inputModes() repeat names by
 * hand. Names are plain strings, so the compiler does not notice one that is changed in a single
 * table.
 */
#include "editors/frmoutpt_tables.h"

#include "editors/rules.h"
#include "editors/sharedrows.h"
#include "editors/texts.h"

namespace editors::outpt {

namespace {

using K = ControlKind;

// Tips.
constexpr const char16_t* kMaster = texts::kTipMaster;

} // namespace

// A caption's position is its tab number: サマリー stands at index 5, and Frame6 in frames() starts
// with 5. Inserting a caption anywhere but at the end shifts the later tabs, so the first numbers
// in frames() and the 7 that places the frameless Label41 must move with it.
const QList<QString>& tabCaptions() {
    static const QList<QString> t = {
        QStringLiteral("基本情報"), QStringLiteral("患者・家族情報"), QStringLiteral("診療情報"),
        QStringLiteral("治療経過"), QStringLiteral("検査結果"),       QStringLiteral("サマリー"),
        QStringLiteral("注意事項"), QStringLiteral("リエゾン調査票"),
    };
    return t;
}

// The first number is the tab, so Frame8 with 2 lands on 診療情報. Frame16 and Frame1 both start with
// 0, 0, so the name alone tells them apart; the rows of controls() and the rows:: calls there
// refer to a frame by that name.
const QList<FrameSpec>& frames() {
    // The trailing 2 on Frame2 and Frame13 gives them two columns of controls.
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
    // Literal rows and the shared rows:: pieces are joined with +, which is why the braces close
    // and reopen around each piece. Names in bindingOrder() that have no literal here, such as
    // Text10 and DTPicker3, come from those pieces. Label43 and Text60 have no column, so they are
    // absent from bindingOrder(). Mind 初診日: that caption belongs to DTPicker2, which holds
    // 患者情報.外来初診日, while the column 入退院情報.初診日 belongs to DTPicker5 beside the caption 開始日.
    static const QList<ControlSpec> c = QList<ControlSpec>{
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
    } + rows::contacts("Frame1", {"Text50", "Text51", "Text5", false}) + QList<ControlSpec>{
        // Frame4
        {"Frame4", "Text19", K::Memo, u"健康保険", nullptr, u"患者情報.保険"},
    } + rows::applications("Frame4", {"Label72", "Label73", "Check13", "Text52", true}, kMaster) + QList<ControlSpec>{
        {"Frame4", "Text53", K::Memo, u"社会資源の利用", nullptr, u"患者情報.社会資源利用"},
        // Tab 1: the profile in two columns.
        {"Frame2", "Text31", K::Text, u"現在の職業", nullptr, u"入退院情報.緩和SW"},
        {"Frame2", "Text75", K::Memo, u"社会・心理的状況（生きがい・趣味・信仰・健康感）", nullptr, u"患者情報.社会心理的状況"},
        {"Frame2", "Text76", K::Memo, u"身体活動状況（食事・排泄・睡眠・清潔・移動など）", nullptr, u"患者情報.身体活動状況"},
        {"Frame2", "Text77", K::Memo, u"現在の内服薬・注射・処置", nullptr, u"患者情報.現在の内服薬"},
        {"Frame2", "Text15", K::Memo, u"生育歴・学歴・職歴", nullptr, u"患者情報.生育歴・学歴・職歴"},
        {"Frame2", "Text16", K::Memo, u"性格・気質", nullptr, u"患者情報.性格・気質"},
        {"Frame2", "Text17", K::Memo, u"既往歴・アレルギー（禁忌薬剤）・ハンディキャップ", nullptr, u"患者情報.既往歴"},
    } + rows::familyAndRemarks("Frame24", "Frame5", rows::Family::HistoryFirst) + QList<ControlSpec>{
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
    }
        + rows::caseCourse("Frame14", {"Check16", "Check17", "Check18"}) + rows::diagnoses("Frame3")
        // Tab 4: two columns, the left one first.
        + rows::examinations("Frame13", {"Text22", "Text23", "Text24", "Text28", "Text25", "Text26", "Text27", "Text29"})
        // Tab 5
        + rows::caseSummary("Frame6", {"Text30", "Text32", "Text33", "Text54"})
        // Tab 6
        + rows::cautions("Frame12", {"Check14", "Label74", "DataCombo1", "Text6"})
        + QList<ControlSpec>{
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
    // Frame17 holds dates too but is not listed: DTPicker8 there has a tip of its own in
    // controls(), and DTPicker5 and DTPicker6 have no caption in their rows, their captions being
    // the separate Label42 and Label46.
    static const QList<QString> f = {QStringLiteral("Frame16"), QStringLiteral("Frame4"),
                                     QStringLiteral("Frame12")};
    return f;
}

const QList<Lookup>& lookups() {
    // Computed from the control table, so a combo's column is written in one place only.
    // controls() must never call this function or the other derived lists while it fills its own
    // list, because that would re-enter a static still being initialised.
    static const QList<Lookup> l = comboLookups(controls());
    return l;
}

// Not derived from controls(), so a control that gains a column there has to be entered here by
// hand. The order differs from the table's: Text15 comes before Text76 here and after Text77
// there.
const QList<const char*>& bindingOrder() {
    // The head boxes of the enabling rules come before their inputs where the reservation row is
    // concerned: Check19 precedes DTPicker8, Check20, Check21 and Text61. Keep such a head first,
    // so that its rule has run by the time its inputs are bound.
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
    // The label names come from the date rows of controls(): DTPicker5 names Label70 and DTPicker6
    // names Label71. DTPicker8 names none and so has no era label to fill.
    static const QList<EraPair> p = eraPairsOf(controls());
    return p;
}

// Rules are written with column names and matched to controls through controls(), so a column
// renamed there must be renamed here as well. For the reservation row, 入退院情報.入院予約する is Check19,
// and its four inputs are Check20, Check21, Text61 and DTPicker8.
const QList<EnablingRule>& enablingRules() {
    // The closing true is the grayed exception. If Check19 goes from ticked to grayed, its four
    // inputs stay enabled; if it goes from clear to grayed, they stay disabled.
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

// Label70 and Label71 have no row of their own in controls(); they are the era labels named in the
// rows of DTPicker5 and DTPicker6. They must be listed beside their pickers, or an era label would
// not follow its date when the block is shown or hidden.
const QList<const char*>& caseBlock() {
    static const QList<const char*> b = {"DataCombo12", "Label45",   "Label42", "Label46",
                                         "DTPicker5",   "DTPicker6", "Label70", "Label71"};
    return b;
}

// The last field names the report to print and is separate from the menu item's own name:
// mnuReportSocial leads to ReportProf, so neither can be worked out from the other.
const QList<PrintMenuItem>& reportMenu() {
    static const QList<PrintMenuItem> m = {
        {0, "mnuReportInspection", u"各種検査結果*", "ReportInspection"},
        {0, "mnuReportSocial", u"プロフィール*", "ReportProf"},
        {0, "mnuReportGenoEco", u"ジェノグラム・エコマップ作成（手書き）*", "ReportGenoEco"},
    };
    return m;
}

// The null last field means that no report belongs to the entry, unlike the items of reportMenu().
const QList<PrintMenuItem>& hiddenReportItems() {
    static const QList<PrintMenuItem> m = {
        {0, "mnuReportStep", u"-", nullptr},
        {0, "mnuReportKanwaProf", u"緩和ケア患者プロフィール", nullptr},
        {0, "mnuReportKanwaSum", u"緩和ケア終了時サマリー", nullptr},
    };
    return m;
}

// Only exceptions belong here. A text box for ordinary Japanese text needs no row, while one for
// times or figures does, or the input method is switched on when it gets the focus.
const QList<ime::BoxMode>& inputModes() {
    // The shared helper receives this editor's own two rows as its argument and returns the whole
    // list, so boxes common to the record editors are not repeated here.
    static const QList<ime::BoxMode> m = rows::inputModes({
        {"Text60", ime::Mode::Untouched}, // the age, which takes no input method at all
        {"Text40", ime::Mode::Off},       // 診察時間, a time
    });
    return m;
}

} // namespace editors::outpt
