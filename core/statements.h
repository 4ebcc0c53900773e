#pragma once
// Statements of the core windows, translated from Jet SQL (Jet's & as ifnull(a,'') || ifnull(b,''),
// Left/Right as JetLeft/JetRight, names that begin with a digit or hold brackets in double quotes),
// and the AgeRule expression that the lists, printouts and exports share.

#include "platform/data/namedstatement.h"

// Statement texts keep their own line breaks, close to the Jet originals.
// clang-format off

namespace core::sql {

// Start-up gate, main menu (Label4) and about box (Label3): the version row.
inline constexpr char16_t kVersion[] = u"SELECT * FROM バージョン";

// Settings window (frmOptions): the hospital record (Text1 to Text5) and the masters of DataGrid1 to 13.
inline constexpr char16_t kHospital[] = u"SELECT * FROM 病院名";
// HospitalData read without the settings window: the row its boxes Text1 to Text5 are bound to.
inline constexpr char16_t kHospitalTexts[] = u"SELECT 病院名0, 診療担当科名, 郵便番号, 所在地, 電話番号 FROM 病院名";
inline constexpr char16_t kDiagnoses[] = u"SELECT * FROM \"診断名(ICD10)\" ORDER BY ICDコード COLLATE ja";
inline constexpr char16_t kDoctors[] = u"SELECT * FROM 主治医 ORDER BY 主治医.主治医 COLLATE ja ASC";
inline constexpr char16_t kRooms[] = u"SELECT * FROM 病室番号 ORDER BY 病室番号 COLLATE ja";
inline constexpr char16_t kBeds[] = u"SELECT * FROM ベッド番号 ORDER BY ベッド番号 COLLATE ja";
inline constexpr char16_t kDepartments[] = u"SELECT * FROM 診療科 ORDER BY 表示順 COLLATE ja";
inline constexpr char16_t kAdmissionForms[] = u"SELECT * FROM 入院形態";
inline constexpr char16_t kCareLevels[] = u"SELECT * FROM 介護度";
inline constexpr char16_t kDisabilityGrades[] = u"SELECT * FROM 障害者等級";
inline constexpr char16_t kHandlings[] = u"SELECT * FROM 扱別";
inline constexpr char16_t kOutcomes[] = u"SELECT * FROM 転帰";
inline constexpr char16_t kSexes[] = u"SELECT * FROM 性別";
inline constexpr char16_t kOutOfHours[] = u"SELECT * FROM 時間外頻度";

// AgeRule: the difference of calendar years, less one while this year's "mm/dd" of the birth date
// is still ahead of today's. Followed by " AS 年齢" where a column of that name is wanted.
inline constexpr char16_t kAge[] =
    u"IIf(JetRight(Format(患者情報.生年月日, 'yyyy/mm/dd'), 5) > Mid(Format(Now(), 'yyyy/mm/dd'), 6, 5), "
    u"DateDiff('yyyy', 患者情報.生年月日, Now()) - 1, DateDiff('yyyy', 患者情報.生年月日, Now()))";

inline db::StatementList allStatements() {
    using db::sqlText;
    return {
        {QStringLiteral("kVersion"), sqlText(kVersion), 0},
        {QStringLiteral("kHospital"), sqlText(kHospital), 0},
        {QStringLiteral("kHospitalTexts"), sqlText(kHospitalTexts), 0},
        {QStringLiteral("kDiagnoses"), sqlText(kDiagnoses), 0},
        {QStringLiteral("kDoctors"), sqlText(kDoctors), 0},
        {QStringLiteral("kRooms"), sqlText(kRooms), 0},
        {QStringLiteral("kBeds"), sqlText(kBeds), 0},
        {QStringLiteral("kDepartments"), sqlText(kDepartments), 0},
        {QStringLiteral("kAdmissionForms"), sqlText(kAdmissionForms), 0},
        {QStringLiteral("kCareLevels"), sqlText(kCareLevels), 0},
        {QStringLiteral("kDisabilityGrades"), sqlText(kDisabilityGrades), 0},
        {QStringLiteral("kHandlings"), sqlText(kHandlings), 0},
        {QStringLiteral("kOutcomes"), sqlText(kOutcomes), 0},
        {QStringLiteral("kSexes"), sqlText(kSexes), 0},
        {QStringLiteral("kOutOfHours"), sqlText(kOutOfHours), 0},
        {QStringLiteral("kAge"), QStringLiteral("SELECT ") + sqlText(kAge) + QStringLiteral(" AS 年齢 FROM 患者情報"), 0},
    };
}

} // namespace core::sql

// clang-format on
