/*
 * Builds the data that makes one window design into three: columns, display modes and menus, plus
 * the key filter of the search box. Small builders fill single columns and menu entries, inPts,
 * outPts and allPts assemble them, and windowTable hands out the finished tables. A menu is a flat
 * list whose order and depth numbers form the tree. Modes and menu are linked both ways, by the
 * index in a mode entry and by the menu item name in the mode, so a change to one needs the
 * matching change to the other.
 */
#include "lists/tables.h"

#include "lists/launch.h"
#include "lists/statements.h"
#include "lists/texts.h"

namespace lists {

namespace {

using namespace Qt::StringLiterals;
namespace t = texts;

constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// The false at the end of the grid part marks the column as visible; hidden passes true there. The
// sort field is separate from the field shown: 氏名 sorts by かな氏名, which puts names in the order of
// their reading and not of their characters.
Column shown(const QString& field, const QString& caption, int width, Qt::Alignment align, const char* button,
             const QString& sortField, forms::DisplayFormat format = {}, const QString& buttonCaption = {}) {
    return {forms::GridColumn{field, caption, width, align, format, false}, button, sortField, buttonCaption};
}
// Width 0 and no header button. This is how a grid lists fields the user does not see, such as
// 入退院ID, the key openRecordEditor reads from the current row.
Column hidden(const QString& field) {
    return {forms::GridColumn{field, field, 0, kLeft, {}, true}, nullptr, {}, {}};
}

// Entries every window shares.
MenuEntry fileOpen() {
    return {1, "mnuFileOpen", u"この患者の診療情報を開く(&O)"_s, 0, Act::Open, 0, &commands::openRecordEditor};
}
MenuEntry fileNew() {
    return {1, "mnuFileNew", u"診療情報の新規登録(&N)"_s, 'N', Act::Command, 0, &commands::createNewRecord};
}
MenuEntry separator(int depth, const char* name) {
    return {depth, name, u"-"_s};
}
// Leaves the command slot null and fills the launcher slot; Act::Launcher tells which of the two
// pointers is valid.
MenuEntry report(const char* name, const QString& caption, reports::Launcher* l) {
    return {1, name, caption, 0, Act::Launcher, 0, nullptr, l};
}
// The key comes last here, unlike in MenuEntry, so that entries without a shortcut can leave it
// out.
MenuEntry command(int depth, const char* name, const QString& caption, ListCommand* c, char key = 0) {
    return {depth, name, caption, key, Act::Command, 0, c};
}
// The index is a position in the window's modes list. No entry carries 0, since the default mode
// has no menu item of its own.
MenuEntry mode(int depth, const char* name, const QString& caption, int index) {
    return {depth, name, caption, 0, Act::Mode, index};
}
MenuEntry switchTo(const char* name, const QString& caption, char key, Kind target) {
    return {1, name, caption, key, Act::Switch, static_cast<int>(target)};
}
// The caller names the separator because the name becomes an objectName and the windows already
// use different ones in their report menus: outPts has a mnuReportStep2 of its own and so passes
// mnuReportStep4.
QList<MenuEntry> deadlineReports(const char* lastSeparator) {
    return {
        report("mnuReport32NewList", u"通院医療費公費負担申請者の一覧"_s, &reports::showRpt32Alert),
        report("mnuReportTechoList", u"精神障害者保健福祉手帳申請者の一覧"_s, &reports::showRptWelfareAlert),
        report("mnuReportGenkyoList", u"障害年金現況届の期限一覧"_s, &reports::showRptGenkyoAlert),
        separator(1, lastSeparator),
        report("mnuReportCaution", u"対応に注意を要する患者の一覧"_s, &reports::showRptPtCaution),
    };
}
// Sits in the tools menu but is built as a report, because the statistics window is also opened
// through a launcher.
MenuEntry statistics() {
    return report("mnuToolDx", u"簡易診断集計(&S)"_s, &reports::openStatistics);
}
QList<MenuEntry> helpMenu(const QString& indexCaption) {
    return {
        {0, "mnuHelp", u"ヘルプ(&H)"_s},
        {1, "mnuHelpIndex", indexCaption, 0, Act::Help},
        separator(1, "mnuHelpStep"),
        {1, "mnuHelpKovLu", u"バージョン情報(&V)"_s, 0, Act::About},
    };
}

WindowTable inPts() {
    // The flags follow the member order of WindowTable: this window sets the frame caption, shows
    // the averages, does not end the program on a load error, disables the open command after a
    // change of mode, and has no search strip.
    WindowTable w{Kind::InPts, "frmInPts", {}, {}, {}, true, true, false, true, false, t::kEnterChartId};
    const auto yymmdd = forms::DisplayFormat::date(u"yy/MM/dd"_s);
    w.columns = {
        shown(u"病室番号"_s, u"病室"_s, 795, kCentre, "Command8", u"病室番号"_s),
        shown(u"カルテID"_s, u"カルテID"_s, 1215, kCentre, "Command2", u"カルテID"_s),
        shown(u"氏名"_s, u"氏名"_s, 1500, kCentre, "Command3", u"かな氏名"_s),
        shown(u"年齢"_s, u"年齢"_s, 495, kCentre, "Command9", u"年齢"_s),
        shown(u"入院日"_s, u"入院日"_s, 1005, kCentre, "Command5", u"入院日"_s, yymmdd),
        hidden(u"かな氏名"_s),
        shown(u"主治医"_s, u"主治医"_s, 795, kCentre, "Command4", u"主治医"_s),
        shown(u"一時診断名"_s, u"一時診断名"_s, 2955, kLeft, "Command7", {}),
        hidden(u"入退院ID"_s),
    };
    // Statements are stored as functions, so the SQL text is built when it is asked for. Each
    // averages function must filter on the same condition as its list statement, or the averages
    // would describe other patients than the rows shown.
    w.modes = {
        {t::kModeInPts, sql::inPtsCurrent, sql::inPtsCurrentAverages},
        {t::kModeDischarged, sql::inPtsDischarged, sql::inPtsDischargedAverages, "mnuMoveAdmWithDis"},
        {t::kModePlannedDischarge, sql::inPtsPlannedDischarge, sql::inPtsPlannedDischargeAverages,
         "mnuMoveDisPlan"},
    };
    // An entry belongs to the nearest earlier one of smaller depth, so moving a row can move it
    // into another menu. The list stops inside mnuReport on purpose, with a separator, for the
    // entries appended next.
    w.menu = {
        {0, "mnuFile", u"診療情報(&F)"_s},
        fileOpen(),
        fileNew(),
        separator(1, "mnuFileStep"),
        {1, "mnuFileClose", u"ソルメアの終了(&Q)"_s, 'Q', Act::Close},
        {0, "mnuReport", u"表示と印刷(&P)"_s},
        command(1, "mnuReportAdmNew2", u"入退院記録（最近1週間のうごき）"_s, &commands::admDisRecord),
        command(1, "mnuReportAdmDisPts", u"入退院予定一覧"_s, &commands::admDisPlanList),
        separator(1, "mnuReportStep4"),
        report("mnuReportAdmPsy", u"入院精神療法チェックシート"_s, &reports::showRptAdmPsy),
        report("mnuReportTreatment", u"処置伝票"_s, &reports::showRptTreatment),
        separator(1, "mnuReportStep"),
    };
    // Must be added before mnuTool: these entries have depth 1 and would otherwise fall under the
    // tools menu.
    w.menu += deadlineReports("mnuReportStep2");
    // The list type is spelled out because += on a QList takes either one entry or a whole list.
    w.menu += QList<MenuEntry>{
        {0, "mnuTool", u"ツール(&T)"_s},
        statistics(),
        separator(1, "mnuToolStep"),
        {1, "mnuToolData", u"データ一括エクスポート（CSV形式）"_s},
        command(2, "mnuToolDataExCsv", u"入院中の患者"_s, &commands::exportInPtsCsv, 'E'),
        command(2, "mnuToolDataAllExCsv", u"退院済みの患者"_s, &commands::exportDischargedCsv),
        {1, "frmToolOptions", u"初期設定"_s, 0, Act::Settings},
        {0, "mnuMove", u"表示モード(&M)"_s},
        {1, "mnuMoveAdm", u"入院中の患者"_s},
        mode(2, "mnuMoveAdmWithDis", u"退院済みの患者"_s, 1),
        separator(2, "mnuMoveStep"),
        mode(2, "mnuMoveDisPlan", u"退院予定の患者"_s, 2),
        switchTo("mnuMoveAmbu", u"通院（他科入院）中の患者"_s, 'O', Kind::OutPts),
        switchTo("mnuMoveAll", u"すべての患者"_s, 'A', Kind::AllPts),
    };
    w.menu += helpMenu(u"オンラインヘルプ(I)"_s);
    return w;
}

WindowTable outPts() {
    // Differs from inPts in three flags: no averages, a load error ends the program, and a change
    // of mode leaves the open command as it is.
    WindowTable w{Kind::OutPts, "frmOutPts", {}, {}, {}, true, false, true, false, false, t::kEnterChartId};
    // かな氏名 is a sort field here without being a column; the statement selects it, so a sort field
    // need not appear in this list.
    w.columns = {
        shown(u"カルテID"_s, u"カルテID"_s, 1215, kCentre, "Command2", u"カルテID"_s),
        shown(u"氏名"_s, u"氏名"_s, 1500, kCentre, "Command3", u"かな氏名"_s),
        shown(u"年齢"_s, u"年齢"_s, 495, kCentre, "Command9", u"年齢"_s),
        shown(u"診療科"_s, u"診療科"_s, 1500, kCentre, "Command10", u"診療科"_s),
        shown(u"主治医"_s, u"主治医"_s, 795, kCentre, "Command4", u"主治医"_s),
        shown(u"一時診断名"_s, u"一時診断名"_s, 3255, kLeft, "Command7", {}),
        hidden(u"入退院ID"_s),
        hidden(u"緩和チェック"_s),
    };
    // Position is what counts here, not menu order: mnuSelectEtc passes 4 although it stands after
    // the entries for 5 and 6. Inserting a mode in the middle shifts the numbers of those behind
    // it. The null keeps the averages slot empty so that the menu item name lands in the next
    // member.
    w.modes = {
        {t::kModeOutPts, sql::outPtsOutpatient},
        {t::kModePlannedAdmission, sql::outPtsPlannedAdmission, nullptr, "mnuMoveAdmPlan"},
        {t::kModeOngoingLiaison, sql::outPtsOngoingLiaison, nullptr, "mnuSelectCon"},
        {t::kModeFinishedLiaison, sql::outPtsFinishedLiaison, nullptr, "mnuSelectCon2"},
        {t::kModeOther, sql::outPtsOther, nullptr, "mnuSelectEtc"},
        {t::kModeOngoingPalliative, sql::outPtsOngoingPalliative, nullptr, "mnuSelectKanwa"},
        {t::kModeFinishedPalliative, sql::outPtsFinishedPalliative, nullptr, "mnuSelectKanwa2"},
    };
    w.menu = {
        {0, "mnuFile", u"診療情報(&F)"_s},
        fileOpen(),
        fileNew(),
        separator(1, "mnuFileStep"),
        {1, "mnuFileClose", u"ソルメアの終了(&Q)"_s, 'Q', Act::Close},
        {0, "mnuReport", u"表示と印刷(&P)"_s},
        command(1, "mnuReportConsultationNew", u"コンサルテーションリエゾンケース記録（最近1週間のうごき）"_s,
                &commands::liaisonCaseRecord),
        command(1, "mnuReportKanwa", u"緩和ケアチームケース記録（最近1週間のうごき）"_s,
                &commands::palliativeCaseRecord),
        command(1, "mnuReportAdmDisPts", u"入退院予定一覧"_s, &commands::admDisPlanList),
        separator(1, "mnuReportStep2"),
    };
    w.menu += deadlineReports("mnuReportStep4");
    // The window's own entry, mnuMoveAmbu, is a submenu of modes, while the other two windows are
    // reached by switchTo. The liaison and palliative modes lie one level deeper, at depth 3.
    w.menu += QList<MenuEntry>{
        {0, "mnuTool", u"ツール(&T)"_s},
        {1, "mnuShindan", u"診断書作成(&C)"_s},
        command(2, "mnuTool32New", u"この患者の通院医療費公費負担診断書(旧)"_s,
                &commands::open32NewCertificate),
        command(2, "mnuToolTecho", u"この患者の精神障害者保健福祉手帳診断書(旧)"_s,
                &commands::openWelfareCertificate),
        {2, "mnuToolIkensho", u"この患者の自立支援医療(精神通院)診断書"_s, 0, Act::Never},
        statistics(),
        separator(1, "mnuToolStep"),
        {1, "mnuToolData", u"データ一括エクスポート（CSV形式）"_s},
        command(2, "mnuToolDataExCsv", u"通院（他科入院）中の患者"_s, &commands::exportOutPtsCsv, 'E'),
        command(2, "mnuToolDataLiaisonNow", u"進行中のコンサルテーションリエゾンケース"_s,
                &commands::exportLiaisonNowCsv),
        command(2, "mnuToolDataLiaisonAll", u"すべてのコンサルテーションリエゾンケース"_s,
                &commands::exportLiaisonAllCsv),
        command(2, "mnuToolDataKanwaNow", u"進行中の緩和ケアケース"_s, &commands::exportKanwaNowCsv),
        command(2, "mnuToolDataKanwaNowKeitai", u"進行中の緩和ケアケース（携帯用）"_s,
                &commands::exportKanwaNowKeitaiCsv),
        command(2, "mnuToolDataKanwaAll", u"すべての緩和ケアケース"_s, &commands::exportKanwaAllCsv),
        separator(2, "mnuToolDataStep"),
        command(2, "mnuToolDataResearchConsultCsv", u"コンサルテーションリエゾン新患調査票"_s,
                &commands::exportResearchConsultCsv),
        {1, "mnuToolOptions", u"初期設定"_s, 0, Act::Settings},
        {0, "mnuMove", u"表示モード(&M)"_s},
        switchTo("mnuMoveAdm", u"入院中の患者"_s, 'I', Kind::InPts),
        {1, "mnuMoveAmbu", u"通院（他科入院）中の患者"_s},
        {2, "mnuSelectCon1", u"コンサルテーションリエゾン"_s},
        mode(3, "mnuSelectCon", u"進行中のコンサルテーションリエゾケース"_s, 2),
        mode(3, "mnuSelectCon2", u"終了済みのコンサルテーションリエゾンケース"_s, 3),
        {2, "mnuSelectKanwa1", u"緩和ケア"_s},
        mode(3, "mnuSelectKanwa", u"進行中の緩和ケアケース"_s, 5),
        mode(3, "mnuSelectKanwa2", u"終了済みの緩和ケアケース"_s, 6),
        mode(2, "mnuSelectEtc", u"通院・診断書作成などの患者"_s, 4),
        separator(2, "mnuMoveStep"),
        mode(2, "mnuMoveAdmPlan", u"入院予定の患者"_s, 1),
        switchTo("mnuMoveAll", u"すべての患者"_s, 'A', Kind::AllPts),
    };
    w.menu += helpMenu(u"オンラインヘルプ(&I)"_s);
    return w;
}

WindowTable allPts() {
    // Of the five flags only the last, the search strip, is set.
    WindowTable w{Kind::AllPts, "frmAllPts",           {}, {}, {}, false, false, false, false,
                  true,         t::kEnterChartIdAllPts};
    // 入院, リエゾン1 and 緩和1 show texts computed in the SELECT but sort by the stored number behind
    // them. Sorting 入院 by 外入の別 therefore separates inpatient episodes from the others, while 在院,
    // 退院 and 未治 all have the value 0 and are not told apart.
    w.columns = {
        shown(u"カルテID"_s, u"カルテID"_s, 1215, kCentre, "Command2", u"カルテID"_s),
        shown(u"氏名"_s, u"氏名"_s, 1500, kCentre, "Command3", u"かな氏名"_s),
        shown(u"年齢"_s, u"年齢"_s, 495, kCentre, "Command4", u"年齢"_s),
        shown(u"入院"_s, u"入院"_s, 555, kCentre, "Command5", u"外入の別"_s),
        shown(u"リエゾン1"_s, u"リエゾン1"_s, 555, kCentre, "Command6", u"リエゾン"_s, {}, u"他科"_s),
        shown(u"緩和1"_s, u"緩和1"_s, 555, kCentre, "Command9", u"緩和チェック"_s, {}, u"緩和"_s),
        hidden(u"かな氏名"_s),
        shown(u"主治医"_s, u"主治医"_s, 795, kCentre, "Command8", u"主治医"_s),
        shown(u"一時診断名"_s, u"一時診断名"_s, 3090, kLeft, "Command7", {}),
        hidden(u"入退院ID"_s),
    };
    // A single mode needs no menu item; the menu shows this window as a plain Act::Current entry
    // instead of a submenu.
    w.modes = {{t::kModeAllPts, sql::allPtsAll}};
    w.menu = {
        {0, "mnuFile", u"診療情報(&F)"_s},
        fileOpen(),
        fileNew(),
        {1, "mnuFileAdmHisDelete", u"この患者の診療情報を削除(&D)"_s, 0, Act::Delete},
        separator(1, "mnuFileStep"),
        {1, "mnuFileClose", u"ソルメアを終了(&Q)"_s, 'Q', Act::Close},
        {0, "mnuReport", u"表示と印刷(&P)"_s},
    };
    w.menu += deadlineReports("mnuReportStep3");
    w.menu += QList<MenuEntry>{
        {0, "mnuTool", u"ツール(&T)"_s},
        statistics(),
        separator(1, "mnuToolStep2"),
        {1, "mnuToolData", u"データ一括エクスポート（CSV形式）"_s},
        command(2, "mnuToolDataExCsv", u"すべての患者"_s, &commands::exportAllPtsCsv, 'E'),
        command(2, "mnuToolDataRawCsv", u"すべての生データ"_s, &commands::exportRawDataCsv),
        {1, "mnuToolOptions", u"初期設定"_s, 0, Act::Settings},
        {0, "mnuMove", u"表示モード(&M)"_s},
        switchTo("mnuMoveAdm", u"入院中の患者"_s, 'I', Kind::InPts),
        switchTo("mnuMoveAmbu", u"通院（他科入院）中の患者"_s, 'O', Kind::OutPts),
        {1, "mnuMoveAll", u"すべての患者"_s, 'A', Act::Current},
    };
    w.menu += helpMenu(u"オンラインヘルプ(&I)"_s);
    return w;
}

} // namespace

// The tables are built once, at the first call, and the reference stays valid until the program
// ends. The array order must equal the numeric order of Kind, and the index is not checked.
const WindowTable& windowTable(Kind kind) {
    static const WindowTable tables[3] = {inPts(), outPts(), allPts()};
    return tables[static_cast<int>(kind)];
}

// Decides on one UTF-16 unit at a time. Katakana, Latin letters, blanks and control characters
// other than Backspace are refused.
bool searchKeyAccepts(QChar c) {
    static const QString kana =
        u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゐゆゑよらりるれろわをん"
        u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょ"_s;
    const char16_t u = c.unicode();
    // Digits are compared by code, so "7" passes while the full-width "７" lies outside the range,
    // is not in the kana string and is refused.
    return u == 8 || u == u'*' || u == u'/' || (u >= u'0' && u <= u'9') || kana.contains(c);
}

} // namespace lists
