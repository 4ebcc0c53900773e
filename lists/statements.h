#pragma once
// Statements of the list windows (frmInPts, frmOutPts, frmAllPts), translated from Jet SQL:
// right joins written as left joins with the tables swapped, Left/Right as JetLeft/JetRight,
// bracketed names in double quotes. A display mode's statement is the window's SELECT, its FROM,
// the mode's WHERE and the ORDER BY, joined in this order. The search narrows the loaded rows with
// a recordset filter; it builds no SQL.

#include "core/statements.h"
#include "platform/data/namedstatement.h"

// Statement texts keep their own line breaks, close to the Jet originals.
// clang-format off

namespace lists::sql {

using db::sqlText;
using namespace Qt::StringLiterals;

// ---- SELECT and FROM of each window --------------------------------------------------------

inline QString inPtsSelect() {
    return u"SELECT 病室番号.病室番号, 患者情報.氏名, 患者情報.かな氏名, 入退院情報.入院日, 入退院情報.退院日, "
           u"入退院情報.一時診断名, 入退院情報.入退院ID, 入退院情報.カルテID, "_s +
           sqlText(core::sql::kAge) + u" AS 年齢, 主治医.主治医 "_s;
}
// "FROM 病室番号 right JOIN (主治医 right JOIN (患者情報 INNER JOIN 入退院情報 ON ...) ON ...) ON ..."
inline constexpr char16_t kInPtsFrom[] =
    u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
    u"LEFT JOIN 主治医 ON 主治医.主治医ID = 入退院情報.主治医① "
    u"LEFT JOIN 病室番号 ON 病室番号.病室ID = 入退院情報.病室番号 ";

// frmOutPts; the two palliative modes also select 緩和カルテID.
inline QString outPtsSelect(bool palliative) {
    return u"SELECT 患者情報.氏名, 患者情報.かな氏名, 入退院情報.カルテID, 入退院情報.入退院ID, "
           u"入退院情報.一時診断名, "_s +
           sqlText(core::sql::kAge) +
           (palliative ? u" AS 年齢, 診療科.診療科, 主治医.主治医, 入退院情報.緩和チェック, 入退院情報.緩和カルテID "_s
                       : u" AS 年齢, 診療科.診療科, 主治医.主治医, 入退院情報.緩和チェック "_s);
}
// "FROM 主治医 right JOIN (診療科 right JOIN (入退院情報 INNER JOIN 患者情報 ON ...) ON ...) ON ..."
inline constexpr char16_t kOutPtsFrom[] =
    u"FROM 入退院情報 INNER JOIN 患者情報 ON 入退院情報.カルテID = 患者情報.カルテID "
    u"LEFT JOIN 診療科 ON 診療科.診療科ID = 入退院情報.診療科 "
    u"LEFT JOIN 主治医 ON 主治医.主治医ID = 入退院情報.主治医① ";

// frmAllPts, with the status texts 入院, リエゾン1 and 緩和1 (they look only at whether dates are set).
inline QString allPtsSelect() {
    return u"SELECT 患者情報.氏名, 患者情報.かな氏名, 入退院情報.カルテID, 入退院情報.入退院ID, 入退院情報.一時診断名, "
           u"入退院情報.外入の別, 主治医.主治医, "_s +
           sqlText(core::sql::kAge) +
           u" AS 年齢, 入退院情報.リエゾン, 入退院情報.緩和チェック, "
           u"IIf(入退院情報.外入の別 = 0, IIf(入退院情報.退院日 Is Not Null, '退院', "
           u"IIf(入退院情報.入院日 Is Not Null, '在院', '未治')), '') AS 入院, "
           u"IIf(入退院情報.リエゾン = -1, IIf(入退院情報.終診日 Is Not Null, '終了', "
           u"IIf(入退院情報.初診日 Is Not Null, '進行', '未治')), '') AS リエゾン1, "
           u"IIf(入退院情報.緩和チェック = -1, IIf(入退院情報.終診日 Is Not Null, '終了', "
           u"IIf(入退院情報.初診日 Is Not Null, '進行', '未治')), '') AS 緩和1 "_s;
}
// "FROM 主治医 RIGHT JOIN (入退院情報 INNER JOIN 患者情報 ON ...) ON 入退院情報.主治医① = 主治医.主治医ID"
inline constexpr char16_t kAllPtsFrom[] =
    u"FROM 入退院情報 INNER JOIN 患者情報 ON 入退院情報.カルテID = 患者情報.カルテID "
    u"LEFT JOIN 主治医 ON 入退院情報.主治医① = 主治医.主治医ID ";

// ---- WHERE of each display mode ------------------------------------------------------------

inline constexpr char16_t kWhereCurrentAdmission[] =
    u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND (DateDiff('d', 入退院情報.退院日, Now()) <= 0 OR "
    u"DateDiff('d', 入退院情報.退院日, Now()) Is Null) AND 入退院情報.外入の別 = 0 ";
inline constexpr char16_t kWhereDischargedAdmission[] =
    u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND DateDiff('d', 入退院情報.退院日, Now()) >= 0 AND "
    u"入退院情報.外入の別=0 ";
inline constexpr char16_t kWherePlannedDischarge[] =
    u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND (DateDiff('d', 入退院情報.退院日, Now()) <= 0 OR "
    u"DateDiff('d', 入退院情報.退院日, Now()) Is Null) AND 入退院情報.外入の別 = 0  AND 入退院情報.退院予約する = -1 ";
inline constexpr char16_t kWhereOutpatientCourse[] =
    u"WHERE 患者情報.カルテID=入退院情報.カルテID AND (入退院情報.外入の別=-1) ";
inline constexpr char16_t kWherePlannedAdmission[] =
    u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.外入の別 = -1 AND 入退院情報.入院予約する = -1 ";
inline constexpr char16_t kWhereOngoingLiaison[] =
    u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.リエゾン = -1 AND 入退院情報.外入の別 =-1 AND "
    u"DateDiff('d', 入退院情報.初診日, Now()) >= 0 AND (DateDiff('d', 入退院情報.終診日, Now()) <= 0 OR "
    u"DateDiff('d', 入退院情報.終診日, Now()) Is Null) ";
inline constexpr char16_t kWhereFinishedLiaison[] =
    u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.リエゾン = -1 AND 入退院情報.外入の別 = -1 AND "
    u"DateDiff('d', 入退院情報.初診日, Now()) >= 0 AND DateDiff('d', 入退院情報.終診日, Now()) >= 0 ";
inline constexpr char16_t kWhereOtherOutpatient[] =
    u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.リエゾン = 0 AND 入退院情報.外入の別 = -1 AND "
    u"入退院情報.緩和チェック = 0 ";
inline constexpr char16_t kWhereOngoingPalliative[] =
    u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.緩和チェック = -1 AND 入退院情報.外入の別 = -1 AND "
    u"DateDiff('d', 入退院情報.初診日, Now()) >= 0 AND (DateDiff('d', 入退院情報.終診日, Now()) <= 0 OR "
    u"DateDiff('d', 入退院情報.終診日, Now()) Is Null) ";
inline constexpr char16_t kWhereFinishedPalliative[] =
    u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.緩和チェック = -1 AND 入退院情報.外入の別 = -1 AND "
    u"DateDiff('d', 入退院情報.初診日, Now()) >= 0 AND DateDiff('d', 入退院情報.終診日, Now()) >= 0 ";
inline constexpr char16_t kWhereAllEpisodes[] = u"WHERE 患者情報.カルテID = 入退院情報.カルテID ";

inline constexpr char16_t kOrderNewestFirst[] = u"ORDER BY 入退院情報.入退院ID DESC;";
inline constexpr char16_t kOrderPalliativeCase[] = u"ORDER BY 入退院情報.緩和カルテID COLLATE ja ASC;";

// ---- the display modes ---------------------------------------------------------------------

// frmInPts: 入院中の患者 (default), 退院済みの患者, 退院予定の患者.
inline QString inPtsCurrent() {
    return inPtsSelect() + sqlText(kInPtsFrom) + sqlText(kWhereCurrentAdmission) + sqlText(kOrderNewestFirst);
}
inline QString inPtsDischarged() {
    return inPtsSelect() + sqlText(kInPtsFrom) + sqlText(kWhereDischargedAdmission) + sqlText(kOrderNewestFirst);
}
inline QString inPtsPlannedDischarge() {
    return inPtsSelect() + sqlText(kInPtsFrom) + sqlText(kWherePlannedDischarge) + sqlText(kOrderNewestFirst);
}

// frmInPts averages (Label2, Label3) under the same condition as the list; empty over no rows.
inline QString inPtsAverages(const char16_t* where, bool discharged) {
    return u"SELECT Avg("_s + sqlText(core::sql::kAge) +
           (discharged ? u") AS 平均年齢, Avg(DateDiff('d', 入退院情報.入院日, 入退院情報.退院日)) AS 平均入院日数 "_s
                       : u") AS 平均年齢, Avg(DateDiff('d', 入退院情報.入院日, Now())) AS 平均入院日数 "_s) +
           u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "_s + sqlText(where);
}
inline QString inPtsCurrentAverages() {
    return inPtsAverages(u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND (DateDiff('d', 入退院情報.退院日, "
                         u"Now()) <= 0 OR DateDiff('d', 入退院情報.退院日, Now()) Is Null) AND (入退院情報.外入の別=0)",
                         false);
}
inline QString inPtsDischargedAverages() { return inPtsAverages(kWhereDischargedAdmission, true); }
inline QString inPtsPlannedDischargeAverages() { return inPtsAverages(kWherePlannedDischarge, false); }

// frmOutPts: 通院（他科入院）中の患者 (default), 入院予定の患者, 進行中 / 終了済みのコンサルテーションリエゾンケース,
// 通院・診断書作成などの患者, 進行中 / 終了済みの緩和ケアケース.
inline QString outPtsMode(const char16_t* where, bool palliative) {
    return outPtsSelect(palliative) + sqlText(kOutPtsFrom) + sqlText(where) +
           sqlText(palliative ? kOrderPalliativeCase : kOrderNewestFirst);
}
inline QString outPtsOutpatient() { return outPtsMode(kWhereOutpatientCourse, false); }
inline QString outPtsPlannedAdmission() { return outPtsMode(kWherePlannedAdmission, false); }
inline QString outPtsOngoingLiaison() { return outPtsMode(kWhereOngoingLiaison, false); }
inline QString outPtsFinishedLiaison() { return outPtsMode(kWhereFinishedLiaison, false); }
inline QString outPtsOther() { return outPtsMode(kWhereOtherOutpatient, false); }
inline QString outPtsOngoingPalliative() { return outPtsMode(kWhereOngoingPalliative, true); }
inline QString outPtsFinishedPalliative() { return outPtsMode(kWhereFinishedPalliative, true); }

// frmAllPts: すべての患者 (its only mode).
inline QString allPtsAll() {
    return allPtsSelect() + sqlText(kAllPtsFrom) + sqlText(kWhereAllEpisodes) + sqlText(kOrderNewestFirst);
}

// ---- whole tables --------------------------------------------------------------------------

// New-record command: the patient row (added when the chart ID is new) and the episode row.
inline constexpr char16_t kPatientRows[] = u"SELECT * FROM 患者情報";
inline constexpr char16_t kEpisodeRows[] = u"SELECT * FROM 入退院情報";
// frmAllPts episode deletion: the episode row, then its examination row.
inline constexpr char16_t kExaminationRows[] = u"SELECT * FROM 検査情報";
// frmOutPts certificate command: whether the patient has his certificate row (bound: カルテID),
// read before the insert below so that opening a certificate that exists writes nothing.
inline constexpr char16_t kCertificateRowCount[] = u"SELECT count(*) FROM \"32条診断書\" WHERE カルテID = ?";
// The patient's key-only certificate row, added when the patient has none (bound twice: the
// カルテID), so that one row per patient holds however the windows are opened.
inline constexpr char16_t kAddMissingCertificate[] =
    u"INSERT INTO \"32条診断書\" (カルテID) SELECT ? "
    u"WHERE NOT EXISTS (SELECT * FROM \"32条診断書\" WHERE カルテID = ?)";

} // namespace lists::sql

#include "lists/csv/csvstatements.h"

namespace lists::sql {

inline db::StatementList allStatements() {
    db::StatementList l = {
        {QStringLiteral("inPtsCurrent"), inPtsCurrent(), 0},
        {QStringLiteral("inPtsDischarged"), inPtsDischarged(), 0},
        {QStringLiteral("inPtsPlannedDischarge"), inPtsPlannedDischarge(), 0},
        {QStringLiteral("inPtsCurrentAverages"), inPtsCurrentAverages(), 0},
        {QStringLiteral("inPtsDischargedAverages"), inPtsDischargedAverages(), 0},
        {QStringLiteral("inPtsPlannedDischargeAverages"), inPtsPlannedDischargeAverages(), 0},
        {QStringLiteral("outPtsOutpatient"), outPtsOutpatient(), 0},
        {QStringLiteral("outPtsPlannedAdmission"), outPtsPlannedAdmission(), 0},
        {QStringLiteral("outPtsOngoingLiaison"), outPtsOngoingLiaison(), 0},
        {QStringLiteral("outPtsFinishedLiaison"), outPtsFinishedLiaison(), 0},
        {QStringLiteral("outPtsOther"), outPtsOther(), 0},
        {QStringLiteral("outPtsOngoingPalliative"), outPtsOngoingPalliative(), 0},
        {QStringLiteral("outPtsFinishedPalliative"), outPtsFinishedPalliative(), 0},
        {QStringLiteral("allPtsAll"), allPtsAll(), 0},
        {QStringLiteral("kPatientRows"), sqlText(kPatientRows), 0},
        {QStringLiteral("kEpisodeRows"), sqlText(kEpisodeRows), 0},
        {QStringLiteral("kExaminationRows"), sqlText(kExaminationRows), 0},
        {QStringLiteral("kCertificateRowCount"), sqlText(kCertificateRowCount), 1},
        {QStringLiteral("kAddMissingCertificate"), sqlText(kAddMissingCertificate), 2},
    };
    l += csvStatements();
    return l;
}

} // namespace lists::sql

// clang-format on
