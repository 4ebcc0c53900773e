#pragma once
// Statements of the ward printouts, translated from Jet SQL: right joins written as left joins with
// the tables swapped (innermost first), Left/Right as JetLeft/JetRight. Each statement is its pieces
// joined in order, as the printout opens it (OpenWardQuery).

#include "core/statements.h"
#include "platform/data/namedstatement.h"

// Statement texts keep their own line breaks, close to the Jet originals.
// clang-format off

namespace printouts::sql {

using db::sqlText;
using namespace Qt::StringLiterals;

// Current admissions (EpisodeState) as the schedule list's counts write it.
inline constexpr char16_t kWhereCurrentAdmission[] =
    u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND (DateDiff('d', 入退院情報.退院日, Now()) <= 0 OR "
    u"DateDiff('d', 入退院情報.退院日, Now()) Is Null) AND (入退院情報.外入の別=0)";

// ---- schedule list (AdmDisPlanList, 入退院予定一覧) -------------------------------------------

// 1. Reserved admissions.
inline QString planReservedAdmissions() {
    return u"SELECT 入退院情報.カルテID AS カルテ, 患者情報.氏名 AS 氏名, "_s + sqlText(core::sql::kAge) +
           u" AS 年齢, 主治医.主治医 AS 主治医, IIf(入退院情報.入院予約緊急 = -1, '○', '×') AS 緊急, "
           u"IIf(入退院情報.入院予約個室 = -1, '○', '×') AS 個室, 入退院情報.一時診断名 AS 病名, "
           u"入退院情報.入院予約予定日 AS 希望日, 入退院情報.入院予約日 AS 予約日, 性別.性別 AS 性別 "
           // "FROM 性別 right JOIN (主治医 right JOIN (患者情報 INNER JOIN 入退院情報 ON ...) ON ...) ON ..."
           u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
           u"LEFT JOIN 主治医 ON 主治医.主治医ID = 入退院情報.主治医① "
           u"LEFT JOIN 性別 ON 性別.性別ID = 患者情報.性別 "
           u"WHERE (入退院情報.外入の別=-1) AND (入退院情報.入院予約する=-1) "
           u"ORDER BY 入退院情報.入院予約日 ASC;"_s;
}
// 2. Planned discharges, in the order of the room key.
inline QString planDischarges() {
    return u"SELECT 入退院情報.カルテID AS カルテ, 患者情報.氏名 AS 氏名, "_s + sqlText(core::sql::kAge) +
           u" AS 年齢, 主治医.主治医 AS 主治医, 入退院情報.一時診断名 AS 病名, 性別.性別 AS 性別, "
           u"病室番号.病室番号 AS 病室番号, 入退院情報.退院日 AS 退院日, 入退院情報.退院予約予定日 AS 予定日 "
           // "FROM 病室番号 right JOIN (性別 right JOIN (主治医 right JOIN (患者情報 INNER JOIN 入退院情報 ...)))"
           u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
           u"LEFT JOIN 主治医 ON 主治医.主治医ID = 入退院情報.主治医① "
           u"LEFT JOIN 性別 ON 性別.性別ID = 患者情報.性別 "
           u"LEFT JOIN 病室番号 ON 病室番号.病室ID = 入退院情報.病室番号 "
           u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND (DateDiff('d', 入退院情報.退院日, Now()) <= 0 OR "
           u"DateDiff('d', 入退院情報.退院日, Now()) Is Null) AND (入退院情報.外入の別=0) AND (入退院情報.退院予約する=-1) "
           u"ORDER BY 入退院情報.病室番号 ASC;"_s;
}
// 3. Total of current inpatients.
inline QString planTotal() {
    return u"SELECT COUNT(患者情報.カルテID) AS 入院総数 "
           u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "_s +
           sqlText(kWhereCurrentAdmission) + u";"_s;
}
// 4. Current inpatients by sex.
inline QString planBySex() {
    return u"SELECT 性別.性別 AS 性別, COUNT(患者情報.カルテID) AS 性別入院数 "
           u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
           u"LEFT JOIN 性別 ON 性別.性別ID = 患者情報.性別 "_s +
           sqlText(kWhereCurrentAdmission) + u" GROUP BY 性別.性別 COLLATE ja;"_s;
}
// 5. Current inpatients by room.
inline QString planByRoom() {
    return u"SELECT 病室番号.病室番号 AS 病室, COUNT(患者情報.カルテID) AS 病室別入院数 "
           u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
           u"LEFT JOIN 病室番号 ON 病室番号.病室ID = 入退院情報.病室番号 "_s +
           sqlText(kWhereCurrentAdmission) + u" GROUP BY 病室番号.病室番号 COLLATE ja;"_s;
}

// ---- weekly admission and discharge record (AdmDisRecord, 入退院記録) ------------------------

// Select list A (admissions, current inpatients) or B (discharges: 退院日 and the length of stay).
inline QString recordSelect(bool discharges) {
    return u"SELECT ベッド番号.ベッド番号, 病室番号.病室番号, 入退院情報.カルテID AS カルテID, 患者情報.氏名 AS 氏名, "
           u"患者情報.生年月日 AS 生年月日, "_s +
           sqlText(core::sql::kAge) + u" AS 年齢, 入院形態.略称 AS 入院形態, "_s +
           (discharges ? u"入退院情報.退院日 AS 退院日, DateDiff('d',入退院情報.入院日,入退院情報.退院日) AS 入院日数, "_s
                       : u"入退院情報.入院日 AS 入院日, DateDiff('d',入退院情報.入院日,Now()) AS 入院日数, "_s) +
           u"入退院情報.一時診断名 AS 一時診断名, 入退院情報.現病歴 AS 現病歴, 主治医.主治医 AS 主治医 "_s;
}
// "FROM 主治医 right JOIN (主治医 AS 主治医_1 right JOIN (病室番号 right JOIN (入院形態 right JOIN
// (ベッド番号 right JOIN (患者情報 inner JOIN 入退院情報 ON ...) ON ...) ON ...) ON ...) ON ...) ON ..."
inline constexpr char16_t kRecordFrom[] =
    u"FROM 患者情報 inner JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
    u"LEFT JOIN ベッド番号 ON ベッド番号.ベッドID = 入退院情報.ベッド番号 "
    u"LEFT JOIN 入院形態 ON 入院形態.入院形態ID = 入退院情報.入院形態 "
    u"LEFT JOIN 病室番号 ON 病室番号.病室ID = 入退院情報.病室番号 "
    u"LEFT JOIN 主治医 AS 主治医_1 ON 入退院情報.主治医② = 主治医_1.主治医ID "
    u"LEFT JOIN 主治医 ON 主治医.主治医ID = 入退院情報.主治医① ";
inline QString recordAdmissions() {
    return recordSelect(false) + sqlText(kRecordFrom) +
           u"WHERE DateDiff('d', 入退院情報.入院日, Now()) <= 7 AND DateDiff('d', 入退院情報.入院日, Now()) > -14 AND "
           u"入退院情報.外入の別=0 ORDER BY 入退院情報.入院日 ASC;"_s;
}
inline QString recordDischarges() {
    return recordSelect(true) + sqlText(kRecordFrom) +
           u"WHERE DateDiff('d', 入退院情報.退院日, Now()) <= 7 AND DateDiff('d', 入退院情報.退院日, Now()) > -14 AND "
           u"入退院情報.外入の別=0 ORDER BY 入退院情報.退院日 ASC;"_s;
}
inline QString recordCurrentInpatients() {
    return recordSelect(false) + sqlText(kRecordFrom) +
           u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND (DateDiff('d', 入退院情報.退院日, Now()) <= 0 OR "
           u"DateDiff('d', 入退院情報.退院日, Now()) Is Null) AND 入退院情報.外入の別=0 "
           u"ORDER BY 病室番号.病室番号 COLLATE ja ASC, ベッド番号.ベッド番号 COLLATE ja ASC;"_s;
}

// ---- weekly case records (CaseRecord): consultation-liaison and palliative-care team ---------

// Select list A (started, ongoing: days from 初診日 to today) or B (finished: 初診日 to 終診日).
inline QString caseSelect(bool finished) {
    return u"SELECT 患者情報.氏名, 患者情報.かな氏名, 入退院情報.カルテID, 入退院情報.入退院ID, 入退院情報.一時診断名, "_s +
           sqlText(core::sql::kAge) +
           u" AS 年齢, 診療科.診療科, 主治医.主治医, 入退院情報.緩和チェック, 入退院情報.初診日, "_s +
           (finished ? u"DateDiff('d',入退院情報.初診日,入退院情報.終診日) AS 日数, "_s
                     : u"DateDiff('d',入退院情報.初診日,Now()) AS 日数, "_s) +
           u"入退院情報.現病歴, 入退院情報.終診日 "_s;
}
// "FROM 主治医 right JOIN (診療科 right JOIN (入退院情報 inner JOIN 患者情報 ON ...) ON ...) ON ..."
inline constexpr char16_t kCaseFrom[] =
    u"FROM 入退院情報 inner JOIN 患者情報 ON 入退院情報.カルテID = 患者情報.カルテID "
    u"LEFT JOIN 診療科 ON 診療科.診療科ID = 入退院情報.診療科 "
    u"LEFT JOIN 主治医 ON 主治医.主治医ID = 入退院情報.主治医① ";

inline QString liaisonStarted() {
    return caseSelect(false) + sqlText(kCaseFrom) +
           u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.リエゾン=-1 AND 入退院情報.外入の別=-1 AND "
           u"DateDiff('d', 入退院情報.初診日, Now()) <= 7 AND DateDiff('d', 入退院情報.初診日, Now()) > -14 "
           u"ORDER BY 入退院情報.初診日 ASC;"_s;
}
inline QString liaisonFinished() {
    return caseSelect(true) + sqlText(kCaseFrom) +
           u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.リエゾン=-1 AND 入退院情報.外入の別=-1 AND "
           u"DateDiff('d', 入退院情報.終診日, Now()) <= 7 AND DateDiff('d', 入退院情報.終診日, Now()) > -14 "
           u"ORDER BY 入退院情報.終診日 ASC;"_s;
}
inline QString liaisonOngoing() {
    return caseSelect(false) + sqlText(kCaseFrom) +
           u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.リエゾン=-1 AND 入退院情報.外入の別=-1 AND "
           u"DateDiff('d', 入退院情報.初診日, Now()) >= 0 AND (DateDiff('d', 入退院情報.終診日, Now()) <= 0 OR "
           u"DateDiff('d', 入退院情報.終診日, Now()) Is Null) "
           u"ORDER BY 診療科.表示順 COLLATE ja ASC;"_s;
}
inline QString palliativeStarted() {
    return caseSelect(false) + sqlText(kCaseFrom) +
           u"WHERE 患者情報.カルテID=入退院情報.カルテID AND 入退院情報.緩和チェック=-1 AND 入退院情報.外入の別=-1 AND "
           u"DateDiff('d', 入退院情報.初診日, Now()) <= 7 AND DateDiff('d', 入退院情報.初診日, Now()) > -14 "
           u"ORDER BY 入退院情報.初診日 ASC;"_s;
}
inline QString palliativeFinished() {
    return caseSelect(true) + sqlText(kCaseFrom) +
           u"WHERE 患者情報.カルテID=入退院情報.カルテID AND 入退院情報.緩和チェック=-1 AND 入退院情報.外入の別=-1 AND "
           u"DateDiff('d', 入退院情報.終診日, Now()) <= 7 AND DateDiff('d', 入退院情報.終診日, Now()) > -14 "
           u"ORDER BY 入退院情報.終診日 ASC;"_s;
}
inline QString palliativeOngoing() {
    return caseSelect(false) + sqlText(kCaseFrom) +
           u"WHERE 患者情報.カルテID=入退院情報.カルテID AND 入退院情報.緩和チェック=-1 AND 入退院情報.外入の別=-1 AND "
           u"DateDiff('d', 入退院情報.初診日, Now()) >= 0 AND (DateDiff('d', 入退院情報.終診日, Now()) <= 0 OR "
           u"DateDiff('d', 入退院情報.終診日, Now()) Is Null) "
           u"ORDER BY 診療科.表示順 COLLATE ja ASC;"_s;
}

inline db::StatementList allStatements() {
    return {
        {QStringLiteral("planReservedAdmissions"), planReservedAdmissions(), 0},
        {QStringLiteral("planDischarges"), planDischarges(), 0},
        {QStringLiteral("planTotal"), planTotal(), 0},
        {QStringLiteral("planBySex"), planBySex(), 0},
        {QStringLiteral("planByRoom"), planByRoom(), 0},
        {QStringLiteral("recordAdmissions"), recordAdmissions(), 0},
        {QStringLiteral("recordDischarges"), recordDischarges(), 0},
        {QStringLiteral("recordCurrentInpatients"), recordCurrentInpatients(), 0},
        {QStringLiteral("liaisonStarted"), liaisonStarted(), 0},
        {QStringLiteral("liaisonFinished"), liaisonFinished(), 0},
        {QStringLiteral("liaisonOngoing"), liaisonOngoing(), 0},
        {QStringLiteral("palliativeStarted"), palliativeStarted(), 0},
        {QStringLiteral("palliativeFinished"), palliativeFinished(), 0},
        {QStringLiteral("palliativeOngoing"), palliativeOngoing(), 0},
    };
}

} // namespace printouts::sql

// clang-format on
