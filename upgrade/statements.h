#pragma once
// Statements of the database checker and the converters, translated from Jet SQL (bracketed names
// and 32条診断書 in double quotes). The converters' schema changes (columns, tables, indexes,
// defaults) are no statements of this list: they are the schema code's steps.

#include "platform/data/namedstatement.h"

// Statement texts keep their own line breaks, close to the Jet originals.
// clang-format off

namespace upgrade::sql {

using db::sqlText;

// frmConvCheck: the column probe (a database without ICDコード is older than 2.086) and the version
// table opened by its name (a database without it is older than 2.112).
inline constexpr char16_t kColumnProbe[] = u"SELECT ICDコード FROM \"診断名(ICD10)\"";
inline constexpr char16_t kVersionTable[] = u"SELECT * FROM バージョン";

// Step 2.086: the diagnosis master, whose row 診断ID = 1 receives the code "-".
inline constexpr char16_t kDiagnosisTable[] = u"SELECT * FROM \"診断名(ICD10)\"";
// Step 2.112: the seed rows of the new master 時間外頻度 (the version row is added to kVersionTable).
inline constexpr char16_t kOutOfHoursTable[] = u"SELECT * FROM 時間外頻度";
// Step 3.429: the seed rows of the new master 診療科.
inline constexpr char16_t kDepartmentTable[] = u"SELECT * FROM 診療科";

// Step 3.902: references outside the masters' rows, and empty ones, point at the "-" row.
inline constexpr char16_t kResetCareLevel[] =
    u"UPDATE 患者情報 SET 介護度 = '1' WHERE 介護度 <> 1 and 介護度 <> 2 and 介護度 <> 3 and 介護度 <> 4 and "
    u"介護度 <> 5 and 介護度 <> 6 and 介護度 <> 7";
inline constexpr char16_t kResetDisabilityGrade[] =
    u"UPDATE 患者情報 SET 障害者等級 = '1' WHERE 障害者等級 <> 1 and 障害者等級 <> 2 and 障害者等級 <> 3 and "
    u"障害者等級 <> 4";
inline constexpr char16_t kResetPensionGrade[] = u"UPDATE 患者情報 SET 障害年金等級 = '1' WHERE 障害年金等級 IS NULL";
inline constexpr char16_t kResetOutOfHours[] = u"UPDATE 入退院情報 SET 時間外頻度 = '1' WHERE 時間外頻度 IS NULL";
inline constexpr char16_t kResetDepartment[] = u"UPDATE 入退院情報 SET 診療科 = '1' WHERE 診療科 IS NULL";

// Step 5.317: the old text columns copied into their namesakes ending in 0, in this order.
inline constexpr const char16_t* kCopyToNewColumns[] = {
    u"UPDATE 病院名 SET 病院名0 = 病院名",
    u"UPDATE \"32条診断書\" SET \"その他(抑うつ状態)0\" = \"その他(抑うつ状態)\"",
    u"UPDATE \"32条診断書\" SET \"その他(そう状態)0\" = \"その他(そう状態)\"",
    u"UPDATE \"32条診断書\" SET \"その他(幻覚妄想状態)0\" = \"その他(幻覚妄想状態)\"",
    u"UPDATE \"32条診断書\" SET \"その他(精神運動興奮)0\" = \"その他(精神運動興奮)\"",
    u"UPDATE \"32条診断書\" SET \"その他(意識障害)0\" = \"その他(意識障害)\"",
    u"UPDATE \"32条診断書\" SET \"その他(残遺症状)0\" = \"その他(残遺症状)\"",
    u"UPDATE \"32条診断書\" SET その他0 = その他",
    u"UPDATE \"32条診断書\" SET 身体所見0 = 身体所見",
    u"UPDATE \"32条診断書\" SET 臨床検査0 = 臨床検査",
    u"UPDATE \"32条診断書\" SET 医師氏名0 = 医師氏名",
    u"UPDATE 検査情報 SET \"検査(血液・生化・尿他)0\" = \"検査(血液・生化・尿他)\"",
    u"UPDATE 検査情報 SET \"検査(脳波)0\" = \"検査(脳波)\"",
    u"UPDATE 検査情報 SET \"検査(レントゲン)0\" = \"検査(レントゲン)\"",
    u"UPDATE 検査情報 SET \"検査(CT)0\" = \"検査(ＣＴ)\"",
    u"UPDATE 検査情報 SET \"検査(MRI)0\" = \"検査(ＭＲＩ)\"",
    u"UPDATE 検査情報 SET \"検査(SPECT)0\" = \"検査(ＳＰＥＣＴ)\"",
    u"UPDATE 検査情報 SET \"検査(画像その他)0\" = \"検査(画像その他)\"",
    u"UPDATE 検査情報 SET \"検査(心理検査)0\" = \"検査(心理検査)\"",
    u"UPDATE 検査情報 SET \"検査(その他)0\" = \"検査(その他)\"",
};

inline db::StatementList allStatements() {
    db::StatementList l = {
        {QStringLiteral("kColumnProbe"), sqlText(kColumnProbe), 0},
        {QStringLiteral("kVersionTable"), sqlText(kVersionTable), 0},
        {QStringLiteral("kDiagnosisTable"), sqlText(kDiagnosisTable), 0},
        {QStringLiteral("kOutOfHoursTable"), sqlText(kOutOfHoursTable), 0},
        {QStringLiteral("kDepartmentTable"), sqlText(kDepartmentTable), 0},
        {QStringLiteral("kResetCareLevel"), sqlText(kResetCareLevel), 0},
        {QStringLiteral("kResetDisabilityGrade"), sqlText(kResetDisabilityGrade), 0},
        {QStringLiteral("kResetPensionGrade"), sqlText(kResetPensionGrade), 0},
        {QStringLiteral("kResetOutOfHours"), sqlText(kResetOutOfHours), 0},
        {QStringLiteral("kResetDepartment"), sqlText(kResetDepartment), 0},
    };
    int i = 1;
    for (const char16_t* text : kCopyToNewColumns)
        l.append({QStringLiteral("kCopyToNewColumns[%1]").arg(i++), sqlText(text), 0});
    return l;
}

} // namespace upgrade::sql

// clang-format on
