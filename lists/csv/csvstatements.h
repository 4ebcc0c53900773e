/*
 * Builds the SQL text of the CSV exports by joining string pieces; nothing is run here. The
 * kExports table in csvexport.cpp points at the export functions, and writeCsvExport calls the
 * chosen one and prepares the text it returns. csvColumns then takes the column names of the
 * result for the file, so renaming an alias here renames a CSV column. The pieces meet without any
 * separator being added, so the blanks and commas at their ends are part of the syntax. Aliases
 * such as 主治医_1 exist only through kCsvFrom, so column sets and joins must change together.
 */
#pragma once
// Statements of the CSV exports (ExportCsv). Each is the column set's select list, the joins and
// the WHERE of the row selection; the "INTO [Text;Database=...]" target of the Jet text driver is
// no part of the text: the rows are written to <folder><base>.CSV by our own writer.
// Included by lists/statements.h.

#include "core/statements.h"
#include "platform/data/namedstatement.h"

// Statement texts keep their own line breaks, close to the Jet originals.
// clang-format off

namespace lists::sql {

using db::sqlText;
using namespace Qt::StringLiterals;

// ---- column sets ---------------------------------------------------------------------------

inline QString csvPatientHead() {
    // Ends in a comma and a blank, so a further column has to follow. Format turns the date into
    // text; being an expression it has no schema column, and csvColumns leaves its kind to be told
    // from the values.
    return u"SELECT 患者情報.カルテID, 患者情報.かな氏名, 患者情報.氏名, 性別.性別 AS 性別, "
           u"Format(患者情報.生年月日, 'yyyy/mm/dd') AS 生年月日, "_s +
           sqlText(core::sql::kAge) +
           u" AS 年齢, \"診断名(ICD10)\".ICDコード AS 確定診断①, \"診断名(ICD10)_1\".ICDコード AS 確定診断②, "_s;
}
// Has no comma at either end: the caller supplies both. The column names need their double quotes
// because they contain brackets and digits.
inline constexpr char16_t kCsvExaminations[] =
    u"検査情報.\"検査(血液・生化・尿他)0\", 検査情報.\"検査(脳波)0\", 検査情報.\"検査(レントゲン)0\", "
    u"検査情報.\"検査(CT)0\", 検査情報.\"検査(MRI)0\", 検査情報.\"検査(SPECT)0\", 検査情報.\"検査(画像その他)0\", "
    u"検査情報.\"検査(心理検査)0\", 検査情報.\"検査(その他)0\"";
// Unlike kCsvExaminations this ends in a comma and a blank, so it can stand only before another
// column.
inline constexpr char16_t kCsvAdmission[] =
    u"入院形態.略称 AS 入院形態, Format(入退院情報.入院日, 'yyyy/mm/dd') AS 入院日, "
    u"Format(入退院情報.退院日, 'yyyy/mm/dd') AS 退院日, 主治医.主治医 AS 主治医①, 主治医_1.主治医 AS 主治医②, "
    u"病室番号.病室番号 AS 病室番号, ベッド番号.ベッド番号 AS ベッド番号, 入退院情報.一時診断名, 入退院情報.現病歴, "
    u"入退院情報.入院後経過, ";

// CsvColumnsAdm (29 columns).
inline QString csvColumnsAdm() {
    // 8 head columns + 10 of the admission + 9 examinations + 2 = 29. The closing blank keeps the
    // last alias apart from FROM.
    return csvPatientHead() + sqlText(kCsvAdmission) + sqlText(kCsvExaminations) +
           u", 転帰.転帰 AS 転帰, 扱別.扱別 AS 扱別 "_s;
}
// CsvColumnsAll (38 columns).
inline QString csvColumnsAll() {
    // Takes inpatient and outpatient columns together, since its rows are of both sorts; 外入の別 is
    // written out so that the reader can tell them apart.
    return csvPatientHead() + sqlText(kCsvAdmission) +
           u"入退院情報.外入の別, 入退院情報.リエゾン, 診療科.診療科 AS 診療科, "
           u"Format(入退院情報.初診日, 'yyyy/mm/dd') AS 初診日, Format(入退院情報.終診日, 'yyyy/mm/dd') AS 終診日, "_s +
           sqlText(kCsvExaminations) +
           u", 介護度.介護度 AS 介護度, 障害者等級.障害者等級 AS 障害者等級, 転帰.転帰 AS 転帰, 扱別.扱別 AS 扱別, "
           u"時間外頻度.時間外頻度 AS 時間外頻度, 障害者等級_1.障害者等級 AS 障害年金等級 "_s;
}
// CsvColumnsOut (28 columns), without the closing blank so that the longer sets can go on.
inline QString csvColumnsOutList() {
    // Here 入院後経過 is given the name 治療経過, while the inpatient sets write the same stored column
    // under its own name.
    return csvPatientHead() +
           u"主治医.主治医 AS 主治医①, 主治医_1.主治医 AS 主治医②, 入退院情報.一時診断名, 入退院情報.現病歴, "
           u"入退院情報.入院後経過 AS 治療経過, 入退院情報.リエゾン, 診療科.診療科 AS 診療科, "
           u"Format(入退院情報.初診日, 'yyyy/mm/dd') AS 初診日, Format(入退院情報.終診日, 'yyyy/mm/dd') AS 終診日, "_s +
           sqlText(kCsvExaminations) + u", 転帰.転帰 AS 転帰, 扱別.扱別 AS 扱別"_s;
}
// Without this blank the last alias would run into the join text as 扱別FROM.
inline QString csvColumnsOut() { return csvColumnsOutList() + u" "_s; }
// CsvColumnsKanwa (50 columns): CsvColumnsOut and the palliative columns.
inline QString csvColumnsKanwa() {
    // Goes on from the open list with a leading comma: 28 + 22 = 50 columns.
    return csvColumnsOutList() +
           u", 入退院情報.緩和チェック, 入退院情報.緩和カルテID, 入退院情報.緩和麻酔Dr, 入退院情報.緩和NS, "
           u"Format(入退院情報.緩和依頼科入院日, 'yyyy/mm/dd') AS 依頼科入院日, "
           u"Format(入退院情報.緩和依頼科退院日, 'yyyy/mm/dd') AS 依頼科退院日, 入退院情報.緩和依頼科Dr, "
           u"入退院情報.緩和依頼科NS, 入退院情報.緩和依頼内容, 入退院情報.緩和告知pt, 入退院情報.緩和告知家族, "
           u"入退院情報.緩和予後, 入退院情報.緩和退院あり, 入退院情報.緩和退院なし, 入退院情報.緩和退院未定, "
           u"入退院情報.緩和治療方針, 入退院情報.緩和疼痛部位, 入退院情報.緩和疼痛介入時鎮痛薬, "
           u"入退院情報.緩和疼痛現在鎮痛薬, 入退院情報.緩和精神内容, 入退院情報.緩和精神治療, 入退院情報.緩和下剤 "_s;
}
// CsvColumnsResearch (50 columns): CsvColumnsOut and the liaison research columns.
inline QString csvColumnsResearch() {
    // The same 28 columns first, then 22 of its own, closed by the blank that FROM needs.
    return csvColumnsOutList() +
           u", 入退院情報.事前説明, 入退院情報.患者同意, 入退院情報.家族同意, 入退院情報.事前説明対象, "
           u"入退院情報.事前説明内容, 入退院情報.依頼科, 入退院情報.依頼医師, 入退院情報.依頼主体, 入退院情報.依頼理由, "
           u"入退院情報.情報提供内容, 入退院情報.依頼緊急性, 入退院情報.依頼科診断名, 入退院情報.意識状態, "
           u"入退院情報.初診時診断, 入退院情報.理解不十分理由, 入退院情報.診察場所, 入退院情報.診察時間, "
           u"入退院情報.初診後方針, 入退院情報.既往内容, 入退院情報.診察時理解, 入退院情報.治療必要性, "
           u"入退院情報.精神科既往歴 "_s;
}
// CsvColumnsKanwaKeitai (17 columns, the mobile form).
inline QString csvColumnsKanwaKeitai() {
    // Does not start from csvPatientHead, so no chart ID is written. 入院日 is here the date from
    // 緩和依頼科入院日, not the episode's own 入院日. Each IIf gives ○ for a stored -1 and × for anything
    // else, Null included; 退院予定 looks at 緩和退院あり alone, so "no" and "undecided" both come out as ×.
    return u"SELECT 診療科.診療科 AS 入院科, 患者情報.氏名 AS 患者名, "_s + sqlText(core::sql::kAge) +
           u" AS 年齢, Format(入退院情報.緩和依頼科入院日, 'yyyy/mm/dd') AS 入院日, "
           u"Format(入退院情報.初診日, 'yyyy/mm/dd') AS 開始日, 入退院情報.一時診断名 AS 診断名, "
           u"入退院情報.緩和治療方針 AS 治療方針, 入退院情報.緩和疼痛部位 AS 疼痛症状, "
           u"入退院情報.緩和疼痛介入時鎮痛薬 AS もとの鎮痛薬, 入退院情報.緩和疼痛現在鎮痛薬 AS 現在の鎮痛薬, "
           u"入退院情報.緩和精神内容 AS 精神症状, 入退院情報.緩和精神治療 AS 精神的治療, 入退院情報.緩和下剤 AS 下剤・整腸剤, "
           u"IIf(入退院情報.緩和退院あり = -1, '○', '×') AS 退院予定, IIf(入退院情報.カウンセリング = -1, '○', '×') AS 心理士, "
           u"IIf(入退院情報.栄養指導 = -1, '○', '×') AS 栄養指導, 入退院情報.入院後経過 AS \"特記事項（治療経過）\" "_s;
}
// CsvColumnsRaw: every stored column of the three tables with the master texts between them.
inline QString csvColumnsRaw() {
    // The stars pick up a column added to one of these tables without a change here. They also
    // make names repeat: カルテID comes from both 患者情報 and 入退院情報, and 性別 is both a stored ID and a
    // master text. csvColumns tells the numeric ones apart by their table, as in 患者情報.カルテID. Dates
    // are read as stored, not through Format.
    return u"SELECT 患者情報.*, 性別.性別 AS 性別, "_s + sqlText(core::sql::kAge) +
           u" AS 年齢, 入院形態.略称 AS 入院形態, 入退院情報.*, 主治医.主治医 AS 主治医①, 主治医_1.主治医 AS 主治医②, "
           u"\"診断名(ICD10)\".ICDコード AS 確定診断①, \"診断名(ICD10)_1\".ICDコード AS 確定診断②, "
           u"ベッド番号.ベッド番号 AS ベッド番号, 病室番号.病室番号 AS 病室番号, 診療科.診療科 AS 診療科, "
           u"介護度.介護度 AS 介護度, 障害者等級.障害者等級 AS 障害者等級, 転帰.転帰 AS 転帰, 扱別.扱別 AS 扱別, "
           u"時間外頻度.時間外頻度 AS 時間外頻度, 障害者等級_1.障害者等級 AS 障害年金等級, 検査情報.* "_s;
}

// Every export reads the episodes with their patients; masters and the examination row are optional.
inline constexpr char16_t kCsvFrom[] =
    u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
    u"LEFT JOIN 性別 ON 患者情報.性別 = 性別.性別ID "
    u"LEFT JOIN \"診断名(ICD10)\" ON 患者情報.診断名① = \"診断名(ICD10)\".診断ID "
    u"LEFT JOIN \"診断名(ICD10)\" AS \"診断名(ICD10)_1\" ON 患者情報.診断名② = \"診断名(ICD10)_1\".診断ID "
    u"LEFT JOIN 介護度 ON 患者情報.介護度 = 介護度.介護度ID "
    u"LEFT JOIN 障害者等級 ON 患者情報.障害者等級 = 障害者等級.障害者等級ID "
    u"LEFT JOIN 障害者等級 AS 障害者等級_1 ON 患者情報.障害年金等級 = 障害者等級_1.障害者等級ID "
    u"LEFT JOIN 入院形態 ON 入退院情報.入院形態 = 入院形態.入院形態ID "
    u"LEFT JOIN 主治医 ON 入退院情報.主治医① = 主治医.主治医ID "
    u"LEFT JOIN 主治医 AS 主治医_1 ON 入退院情報.主治医② = 主治医_1.主治医ID "
    u"LEFT JOIN 病室番号 ON 入退院情報.病室番号 = 病室番号.病室ID "
    u"LEFT JOIN ベッド番号 ON 入退院情報.ベッド番号 = ベッド番号.ベッドID "
    u"LEFT JOIN 診療科 ON 入退院情報.診療科 = 診療科.診療科ID "
    u"LEFT JOIN 転帰 ON 入退院情報.転帰 = 転帰.転帰ID "
    u"LEFT JOIN 扱別 ON 入退院情報.扱別 = 扱別.扱別ID "
    u"LEFT JOIN 時間外頻度 ON 入退院情報.時間外頻度 = 時間外頻度.時間外頻度ID "
    u"LEFT JOIN 検査情報 ON 入退院情報.入退院ID = 検査情報.入退院ID ";

// ---- row selections ------------------------------------------------------------------------

inline constexpr char16_t kCsvWhereCurrentInpatients[] =
    u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND (DateDiff('d', 入退院情報.退院日, Now()) <= 0 OR "
    u"DateDiff('d', 入退院情報.退院日, Now()) Is Null) AND 入退院情報.外入の別=0;";
// A discharge today gives a difference of 0, which passes both this test and the one for current
// inpatients, so that episode is in both exports on that day. A Null 退院日 makes the comparison Null
// and drops the row.
inline constexpr char16_t kCsvWhereDischargedInpatients[] =
    u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND DateDiff('d', 入退院情報.退院日, Now()) >= 0 AND "
    u"入退院情報.外入の別=0;";
// Repeats the condition of the inner join, so it removes no row; a patient with three episodes
// gives at least three rows, one without episodes none.
inline constexpr char16_t kCsvWhereAllEpisodes[] = u"WHERE 患者情報.カルテID=入退院情報.カルテID;";
// -1 is the stored "yes" of a Yes/No column. No date is tested, so closed episodes are written
// too.
inline constexpr char16_t kCsvWhereOutpatientEpisodes[] = u"WHERE 入退院情報.外入の別=-1;";
// DateDiff counts the days from the stored date to today: a first visit two days ago gives 2 and
// passes, one tomorrow gives -1 and does not. A last visit today (0) or later still counts as
// ongoing, and so does a missing one, which needs the Is Null branch. A missing 初診日 drops the row.
inline constexpr char16_t kCsvWhereOngoingLiaison[] =
    u"WHERE 入退院情報.リエゾン=-1 AND 入退院情報.外入の別=-1 AND DateDiff('d', 入退院情報.初診日, Now()) >= 0 AND "
    u"(DateDiff('d', 入退院情報.終診日, Now()) <= 0 OR DateDiff('d', 入退院情報.終診日, Now()) Is Null);";
inline constexpr char16_t kCsvWhereAllLiaison[] = u"WHERE 入退院情報.リエゾン=-1 AND 入退院情報.外入の別=-1;";
// The same date window as for ongoing liaison, but chosen by 緩和チェック; an episode with both flags
// set is in both exports.
inline constexpr char16_t kCsvWhereOngoingPalliative[] =
    u"WHERE 入退院情報.緩和チェック=-1 AND 入退院情報.外入の別=-1 AND DateDiff('d', 入退院情報.初診日, Now()) >= 0 AND "
    u"(DateDiff('d', 入退院情報.終診日, Now()) <= 0 OR DateDiff('d', 入退院情報.終診日, Now()) Is Null);";
inline constexpr char16_t kCsvWhereAllPalliative[] =
    u"WHERE 患者情報.カルテID=入退院情報.カルテID AND 入退院情報.緩和チェック=-1 AND 入退院情報.外入の別=-1;";

// ---- the eleven exports --------------------------------------------------------------------

inline QString csvExport(const QString& columns, const char16_t* where) {
    // `columns` must end in a blank; kCsvFrom brings its own, and `where` closes the statement
    // with its semicolon. There is no ORDER BY, so the order of the rows is not fixed.
    return columns + sqlText(kCsvFrom) + sqlText(where);
}
// frmInPts: 入院中の患者, 退院済みの患者.
inline QString exportInPtsCsv() { return csvExport(csvColumnsAdm(), kCsvWhereCurrentInpatients); }
inline QString exportDischargedCsv() { return csvExport(csvColumnsAdm(), kCsvWhereDischargedInpatients); }
// frmAllPts: すべての患者, すべての生データ.
inline QString exportAllPtsCsv() { return csvExport(csvColumnsAll(), kCsvWhereAllEpisodes); }
inline QString exportRawDataCsv() { return csvExport(csvColumnsRaw(), kCsvWhereAllEpisodes); }
// frmOutPts: the seven exports of its submenu, in menu order.
inline QString exportOutPtsCsv() { return csvExport(csvColumnsOut(), kCsvWhereOutpatientEpisodes); }
inline QString exportLiaisonNowCsv() { return csvExport(csvColumnsOut(), kCsvWhereOngoingLiaison); }
inline QString exportLiaisonAllCsv() { return csvExport(csvColumnsOut(), kCsvWhereAllLiaison); }
inline QString exportKanwaNowCsv() { return csvExport(csvColumnsKanwa(), kCsvWhereOngoingPalliative); }
// Same rows as exportKanwaNowCsv, in the shorter column set.
inline QString exportKanwaNowKeitaiCsv() { return csvExport(csvColumnsKanwaKeitai(), kCsvWhereOngoingPalliative); }
inline QString exportKanwaAllCsv() { return csvExport(csvColumnsKanwa(), kCsvWhereAllPalliative); }
// Selects by the liaison flag like exportLiaisonAllCsv, finished cases included; only the columns
// differ.
inline QString exportResearchConsultCsv() { return csvExport(csvColumnsResearch(), kCsvWhereAllLiaison); }

// Kept by hand beside kExports, which is not derived from it: a new export has to be entered in
// both.
inline db::StatementList csvStatements() {
    return {
        {QStringLiteral("exportInPtsCsv"), exportInPtsCsv(), 0},
        {QStringLiteral("exportDischargedCsv"), exportDischargedCsv(), 0},
        {QStringLiteral("exportAllPtsCsv"), exportAllPtsCsv(), 0},
        {QStringLiteral("exportRawDataCsv"), exportRawDataCsv(), 0},
        {QStringLiteral("exportOutPtsCsv"), exportOutPtsCsv(), 0},
        {QStringLiteral("exportLiaisonNowCsv"), exportLiaisonNowCsv(), 0},
        {QStringLiteral("exportLiaisonAllCsv"), exportLiaisonAllCsv(), 0},
        {QStringLiteral("exportKanwaNowCsv"), exportKanwaNowCsv(), 0},
        {QStringLiteral("exportKanwaNowKeitaiCsv"), exportKanwaNowKeitaiCsv(), 0},
        {QStringLiteral("exportKanwaAllCsv"), exportKanwaAllCsv(), 0},
        {QStringLiteral("exportResearchConsultCsv"), exportResearchConsultCsv(), 0},
    };
}

} // namespace lists::sql

// clang-format on
