#pragma once
// Statements of the certificate editors (frm32New, frmWelfare, frmJiritsu), translated from Jet SQL:
// `32条診断書` and `診断名(ICD10)` in double quotes, Jet's & as ifnull(a,'') || ifnull(b,'').

#include "platform/data/namedstatement.h"

// Statement texts keep their own line breaks, close to the Jet originals.
// clang-format off

namespace certificates::sql {

// The certificate row joined with its patient, narrowed by the recordset filter on 患者情報.カルテID.
inline constexpr char16_t kCertificateRecord[] =
    u"SELECT 患者情報.*, \"32条診断書\".* FROM 患者情報, \"32条診断書\" "
    u"WHERE 患者情報.カルテID = \"32条診断書\".カルテID "
    u"ORDER BY 患者情報.カルテID";
// The same record read by its key alone (bound: カルテID).
inline constexpr char16_t kCertificateRecordByKey[] =
    u"SELECT 患者情報.*, \"32条診断書\".* FROM 患者情報, \"32条診断書\" "
    u"WHERE 患者情報.カルテID = \"32条診断書\".カルテID AND 患者情報.カルテID = ? "
    u"ORDER BY 患者情報.カルテID";

// Lists of the data combos: the sex (DataCombo3) and the main and secondary disorders.
inline constexpr char16_t kSexes[] = u"SELECT * FROM 性別";
inline constexpr char16_t kDiagnoses[] =
    u"SELECT 診断ID,診断名,ICDコード,ifnull(ICDコード,'') || ' ' || ifnull(診断名,'') AS 診断 "
    u"FROM \"診断名(ICD10)\" ORDER BY ICDコード COLLATE ja";

inline db::StatementList allStatements() {
    using db::sqlText;
    return {
        {QStringLiteral("kCertificateRecord"), sqlText(kCertificateRecord), 0},
        {QStringLiteral("kCertificateRecordByKey"), sqlText(kCertificateRecordByKey), 1},
        {QStringLiteral("kSexes"), sqlText(kSexes), 0},
        {QStringLiteral("kDiagnoses"), sqlText(kDiagnoses), 0},
    };
}

} // namespace certificates::sql

// clang-format on
