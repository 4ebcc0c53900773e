#pragma once
// Statements of the record editors (frmInPt, frmOutPt, frmAllPt, frmKanwaPt, frmNewPt), translated
// from Jet SQL: Jet's & as ifnull(a,'') || ifnull(b,''), bracketed names in double quotes.

#include "platform/data/namedstatement.h"

// Statement texts keep their own line breaks, close to the Jet originals.
// clang-format off

namespace editors::sql {

// frmInPt, frmOutPt, frmAllPt, frmKanwaPt: the joined record of every episode that has its
// examination row, narrowed to one episode by the recordset filter on 入退院情報.入退院ID.
inline constexpr char16_t kEpisodeRecord[] =
    u"SELECT 患者情報.*, 入退院情報.*, 検査情報.* FROM 患者情報, 入退院情報, 検査情報 "
    u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.入退院ID = 検査情報.入退院ID";
// The same record read by its key alone (bound: 入退院ID), for an editor that need not read them all.
inline constexpr char16_t kEpisodeRecordByKey[] =
    u"SELECT 患者情報.*, 入退院情報.*, 検査情報.* FROM 患者情報, 入退院情報, 検査情報 "
    u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.入退院ID = 検査情報.入退院ID "
    u"AND 入退院情報.入退院ID = ?";
// Whether an episode lacks its examination row (bound: 入退院ID): 1 when it does. Read before
// the insert below, so that opening an episode that has its row writes nothing and takes no
// write lock.
inline constexpr char16_t kExaminationMissing[] =
    u"SELECT count(*) FROM 入退院情報 WHERE 入退院情報.入退院ID = ? "
    u"AND NOT EXISTS (SELECT * FROM 検査情報 WHERE 検査情報.入退院ID = 入退院情報.入退院ID)";
// The key-only examination row of an episode that lacks one (bound: 入退院ID), added before the
// joined record is read, so that the episode opens instead of an empty window.
inline constexpr char16_t kAddMissingExamination[] =
    u"INSERT INTO 検査情報 (入退院ID) SELECT 入退院情報.入退院ID FROM 入退院情報 "
    u"WHERE 入退院情報.入退院ID = ? "
    u"AND NOT EXISTS (SELECT * FROM 検査情報 WHERE 検査情報.入退院ID = 入退院情報.入退院ID)";

// frmNewPt: the episode the new-record command has just added, with its patient (bound: 入退院ID).
// Read by its key, never as "the newest episode": another PC may have added one since.
inline constexpr char16_t kNewEpisodeRecordByKey[] =
    u"SELECT 患者情報.*, 入退院情報.* FROM 患者情報, 入退院情報 "
    u"WHERE 患者情報.カルテID = 入退院情報.カルテID "
    u"AND 入退院情報.入退院ID = ? "
    u"ORDER BY 入退院情報.入退院ID";

// Lists of the data combos (one recordset per combo).
inline constexpr char16_t kAdmissionForms[] = u"SELECT * FROM 入院形態";
inline constexpr char16_t kSexes[] = u"SELECT * FROM 性別";
inline constexpr char16_t kRooms[] = u"SELECT * FROM 病室番号";
inline constexpr char16_t kBeds[] = u"SELECT * FROM ベッド番号";
inline constexpr char16_t kDoctors[] = u"SELECT * FROM 主治医 ORDER BY 主治医.主治医 COLLATE ja ASC";
inline constexpr char16_t kDepartments[] = u"SELECT * FROM 診療科 ORDER BY 表示順 COLLATE ja";
inline constexpr char16_t kCareLevels[] = u"SELECT * FROM 介護度";
inline constexpr char16_t kDisabilityGrades[] = u"SELECT * FROM 障害者等級";
inline constexpr char16_t kOutcomes[] = u"SELECT * FROM 転帰";
inline constexpr char16_t kHandlings[] = u"SELECT * FROM 扱別";
inline constexpr char16_t kOutOfHours[] = u"SELECT * FROM 時間外頻度";
// Diagnoses shown as code, a blank and name ("ICDコード & ' ' & 診断名 AS 診断").
inline constexpr char16_t kDiagnoses[] =
    u"SELECT 診断ID,診断名,ICDコード,ifnull(ICDコード,'') || ' ' || ifnull(診断名,'') AS 診断 "
    u"FROM \"診断名(ICD10)\" ORDER BY ICDコード COLLATE ja";

inline db::StatementList allStatements() {
    using db::sqlText;
    return {
        {QStringLiteral("kEpisodeRecord"), sqlText(kEpisodeRecord), 0},
        {QStringLiteral("kEpisodeRecordByKey"), sqlText(kEpisodeRecordByKey), 1},
        {QStringLiteral("kExaminationMissing"), sqlText(kExaminationMissing), 1},
        {QStringLiteral("kAddMissingExamination"), sqlText(kAddMissingExamination), 1},
        {QStringLiteral("kNewEpisodeRecordByKey"), sqlText(kNewEpisodeRecordByKey), 1},
        {QStringLiteral("kAdmissionForms"), sqlText(kAdmissionForms), 0},
        {QStringLiteral("kSexes"), sqlText(kSexes), 0},
        {QStringLiteral("kRooms"), sqlText(kRooms), 0},
        {QStringLiteral("kBeds"), sqlText(kBeds), 0},
        {QStringLiteral("kDoctors"), sqlText(kDoctors), 0},
        {QStringLiteral("kDepartments"), sqlText(kDepartments), 0},
        {QStringLiteral("kCareLevels"), sqlText(kCareLevels), 0},
        {QStringLiteral("kDisabilityGrades"), sqlText(kDisabilityGrades), 0},
        {QStringLiteral("kOutcomes"), sqlText(kOutcomes), 0},
        {QStringLiteral("kHandlings"), sqlText(kHandlings), 0},
        {QStringLiteral("kOutOfHours"), sqlText(kOutOfHours), 0},
        {QStringLiteral("kDiagnoses"), sqlText(kDiagnoses), 0},
    };
}

} // namespace editors::sql

// clang-format on
