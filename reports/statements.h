#pragma once
// The named commands of the data environment dbMain and the statements of the statistics window
// (frmStat), translated from Jet SQL: right joins written as left joins with the tables swapped,
// Right as JetRight, bare now as Now(), Jet's string + as ||, #date# literals and PrmNo as bound
// values, `32条診断書` and `診断名(ICD10)` in double quotes.

#include "platform/data/namedstatement.h"

// Statement texts keep their own line breaks, close to the Jet originals.
// clang-format off

namespace reports::sql {

using db::sqlText;
using namespace Qt::StringLiterals;

// 新32条 (rpt32New, rpt32New2, rptWelfare1, rptWelfare2); bound: PrmNo, the patient's カルテID.
inline constexpr char16_t kCertificate[] =
    u"SELECT \"32条診断書\".*, 患者情報.*, \"診断名(ICD10)\".診断名 AS 主診断名, \"診断名(ICD10)\".ICDコード AS 主コード, "
    u"\"診断名(ICD10)1\".診断名 AS 従診断名, \"診断名(ICD10)1\".ICDコード AS 従コード, 性別.略称 AS 略称, "
    u"IIf(JetRight(Format(生年月日, 'yyyy/mm/dd'), 5) > Mid(Format(Now(), 'yyyy/mm/dd'), 6, 5), "
    u"DateDiff('yyyy', 生年月日, Now()) - 1, DateDiff('yyyy', 生年月日, Now())) AS 年齢 "
    u"FROM \"32条診断書\" inner join 患者情報 on 患者情報.カルテID = \"32条診断書\".カルテID "
    u"left join \"診断名(ICD10)\" on \"32条診断書\".主精神障害 = \"診断名(ICD10)\".診断ID "
    u"left join \"診断名(ICD10)\" as \"診断名(ICD10)1\" on \"32条診断書\".従精神障害 = \"診断名(ICD10)1\".診断ID "
    u"left join 性別 on 患者情報.性別 = 性別.性別ID "
    u"WHERE (患者情報.カルテID = ?)";

// 注意患者 (rptPtCaution).
inline constexpr char16_t kCaution[] =
    u"SELECT 患者情報.カルテID, 患者情報.氏名, 入退院情報.注意開始日, 入退院情報.個別注意事項, "
    u"時間外頻度.時間外頻度 AS 頻度, 患者情報.かな氏名 "
    u"FROM 患者情報 inner join 入退院情報 on 患者情報.カルテID = 入退院情報.カルテID "
    u"left join 時間外頻度 on 入退院情報.時間外頻度 = 時間外頻度.時間外頻度ID "
    u"WHERE (入退院情報.注意患者チェック = - 1) ORDER BY 患者情報.かな氏名 COLLATE ja";

// 現況届アラート (rptGenkyoAlert): the next pension status-report date 現況届日.
#define KOVLU_REPORTS_AGE                                                                                      \
    u"IIf(JetRight(Format(生年月日, 'yyyy/mm/dd'), 5) > Mid(Format(Now(), 'yyyy/mm/dd'), 6, 5), "                \
    u"DateDiff('yyyy', 生年月日, Now()) - 1, DateDiff('yyyy', 生年月日, Now()))"
#define KOVLU_REPORTS_STATUS_DATE                                                                              \
    u"IIf(20>Int(" KOVLU_REPORTS_AGE u"),"                                                                     \
    u"IIf(0<=Int(DateDiff('d',CDate(Str(Year(Now())) || '/07/31'),Now())),"                                    \
    u"DateAdd('yyyy',1,CDate(Str(Year(Now())) || '/07/31')),CDate(Str(Year(Now())) || '/07/31')),"             \
    u"DateAdd('d',-1,DateAdd('m',1,CDate(Format(DateAdd('yyyy',Int(" KOVLU_REPORTS_AGE                          \
    u")+1,患者情報.生年月日),'yyyy/mm') || '/01'))))"
inline constexpr char16_t kStatusReportAlert[] =
    u"SELECT 患者情報.カルテID, 患者情報.氏名, 患者情報.障害年金申請, Int(" KOVLU_REPORTS_AGE u") AS 年齢, "
    u"患者情報.生年月日, " KOVLU_REPORTS_STATUS_DATE u" AS 現況届日 "
    u"FROM 患者情報 WHERE (((患者情報.障害年金申請)=-1) AND ((患者情報.生年月日) IS NOT NULL)) "
    u"ORDER BY " KOVLU_REPORTS_STATUS_DATE u"; ";
#undef KOVLU_REPORTS_STATUS_DATE

// 公費負担アラート (rpt32Alert): renewal window of the public funding of outpatient care.
inline constexpr char16_t kFundingAlert[] =
    u"SELECT 患者情報.カルテID, 患者情報.氏名, 患者情報.\"32条申請\", 患者情報.通院公費申請日, "
    u"DateAdd('m',-3,DateAdd('yyyy',2,通院公費申請日)) AS 更新可能日, DateAdd('yyyy',2,通院公費申請日) AS 期限が切れる日, "
    u"IIf(0<=Int(DateDiff('d',DateAdd('m',-3,DateAdd('yyyy',2,通院公費申請日)),DATE())) AND "
    u"Int(DateDiff('d',DATE(),DateAdd('yyyy',2,通院公費申請日)))>0,'更新間近','') AS 更新間近 "
    u"FROM 患者情報 WHERE (((患者情報.\"32条申請\")=-1) AND ((患者情報.通院公費申請日) IS NOT NULL)) "
    u"ORDER BY 患者情報.通院公費申請日; ";

// 手帳アラート (rptWelfareAlert): the same window over the handbook.
inline constexpr char16_t kHandbookAlert[] =
    u"SELECT 患者情報.カルテID, 患者情報.氏名, 患者情報.障害者手帳申請, 患者情報.手帳申請日, "
    u"DateAdd('yyyy',2,手帳申請日) AS 期限が切れる日, DateAdd('m',-3,DateAdd('yyyy',2,手帳申請日)) AS 更新可能日, "
    u"IIf(0<=Int(DateDiff('d',DateAdd('m',-3,DateAdd('yyyy',2,手帳申請日)),DATE())) AND "
    u"Int(DateDiff('d',DATE(),DateAdd('yyyy',2,手帳申請日)))>0,'更新間近','') AS 更新間近 "
    u"FROM 患者情報 WHERE (((患者情報.障害者手帳申請)=-1) AND ((患者情報.手帳申請日) IS NOT NULL)) "
    u"ORDER BY 患者情報.手帳申請日; ";

// 入院中の患者 (rptTreatment). "FROM ベッド番号 right JOIN (主治医 AS 主治医_1 right join (主治医 right JOIN
// (入院形態 right JOIN (病室番号 right JOIN (`診断名(ICD10)` AS `診断名(ICD10)_1` right JOIN (`診断名(ICD10)`
// right JOIN (入退院情報 inner join 患者情報 ON ...) ...) ...) ...) ...) ...) ...) ON ..."
inline constexpr char16_t kTreatment[] =
    u"SELECT ベッド番号.ベッド番号, 病室番号.病室番号, 入退院情報.カルテID AS カルテID, 患者情報.氏名 AS 氏名, "
    u"患者情報.生年月日 AS 生年月日, " KOVLU_REPORTS_AGE u" AS 年齢, 入院形態.略称 AS 入院形態, "
    u"入退院情報.入院日 AS 入院日, DateDiff('d',入退院情報.入院日,Now()) AS 入院日数, 入退院情報.一時診断名 AS 一時診断名, "
    u"入退院情報.現病歴 AS 現病歴, 主治医.主治医 AS 主治医, \"診断名(ICD10)\".ICDコード AS 確定診断①, "
    u"\"診断名(ICD10)_1\".ICDコード AS 確定診断② "
    u"FROM 入退院情報 inner join 患者情報 ON 患者情報.カルテID = 入退院情報.カルテID "
    u"LEFT JOIN \"診断名(ICD10)\" ON \"診断名(ICD10)\".診断ID = 患者情報.診断名① "
    u"LEFT JOIN \"診断名(ICD10)\" AS \"診断名(ICD10)_1\" ON \"診断名(ICD10)_1\".診断ID = 患者情報.診断名② "
    u"LEFT JOIN 病室番号 ON 病室番号.病室ID = 入退院情報.病室番号 "
    u"LEFT JOIN 入院形態 ON 入院形態.入院形態ID = 入退院情報.入院形態 "
    u"LEFT JOIN 主治医 ON 主治医.主治医ID = 入退院情報.主治医① "
    u"LEFT JOIN 主治医 AS 主治医_1 ON 入退院情報.主治医② = 主治医_1.主治医ID "
    u"LEFT JOIN ベッド番号 ON ベッド番号.ベッドID = 入退院情報.ベッド番号 "
    u"WHERE DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND (DateDiff('d', 入退院情報.退院日, Now()) <= 0 OR "
    u"DateDiff('d', 入退院情報.退院日, Now()) IS NULL) ORDER BY 病室番号.病室番号 COLLATE ja ASC, ベッド番号.ベッド番号 COLLATE ja ASC;";
#undef KOVLU_REPORTS_AGE

// 入院3ヶ月以上 (rptAdmPsy3).
inline constexpr char16_t kAdmittedThreeMonths[] =
    u"SELECT 入退院情報.入退院ID, 患者情報.氏名, 入退院情報.入院日, Int(DateDiff('m',入院日,DATE())) AS 入院月数, "
    u"Int(DateDiff('d',退院日,DATE())) AS 入院条件 "
    u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
    u"WHERE (((Int(DateDiff('m',入院日,DATE())))>=3) AND ((Int(DateDiff('d',退院日,DATE())))<=0)) OR "
    u"(((Int(DateDiff('m',入院日,DATE())))>=3) AND ((Int(DateDiff('d',退院日,DATE()))) IS NULL)) "
    u"ORDER BY 入退院情報.入院日;";

// 入院4週以上3ヶ月未満 (rptAdmPsy2).
inline constexpr char16_t kAdmittedFourWeeks[] =
    u"SELECT 入退院情報.カルテID, 患者情報.氏名, 入退院情報.入院日, Int(DateDiff('d',入院日,DATE())) AS 入院日数, "
    u"Int(DateDiff('m',入院日,DATE())) AS 入院月数, Int(DateDiff('d',退院日,DATE())) AS 入院条件 "
    u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
    u"WHERE (((Int(DateDiff('d',入院日,DATE())))>=28) AND ((Int(DateDiff('m',入院日,DATE())))<3) AND "
    u"((Int(DateDiff('d',退院日,DATE())))<=0)) OR (((Int(DateDiff('d',入院日,DATE())))>=28) AND "
    u"((Int(DateDiff('m',入院日,DATE())))<3) AND ((Int(DateDiff('d',退院日,DATE()))) IS NULL)) "
    u"ORDER BY 入退院情報.入院日;";

// 入院4週未満 (rptAdmPsy1).
inline constexpr char16_t kAdmittedUnderFourWeeks[] =
    u"SELECT 入退院情報.入退院ID, 患者情報.氏名, 入退院情報.入院日, Int(DateDiff('d',入院日,DATE())) AS 入院日数, "
    u"Int(DateDiff('d',退院日,DATE())) AS 入院条件 "
    u"FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = 入退院情報.カルテID "
    u"WHERE (((Int(DateDiff('d',入院日,DATE())))<28) AND ((Int(DateDiff('d',退院日,DATE())))<=0)) OR "
    u"(((Int(DateDiff('d',入院日,DATE())))<28) AND ((Int(DateDiff('d',退院日,DATE()))) IS NULL)) "
    u"ORDER BY 入退院情報.入院日;";

// ---- statistics window (frmStat): main diagnoses counted by the first two characters of the code

inline constexpr char16_t kStatHead[] =
    u"SELECT mid$(\"診断名(ICD10)\".ICDコード,1,2) AS コード, COUNT(mid$(\"診断名(ICD10)\".ICDコード,1,2)) AS 簡易診断集計 "
    u"FROM 患者情報, \"診断名(ICD10)\", 入退院情報 ";
inline constexpr char16_t kStatTail[] = u"GROUP BY mid$(\"診断名(ICD10)\".ICDコード,1,2)";
// Command1: admissions from the first picked day (bound) up to, not including, the second (bound).
inline QString statAdmissions() {
    return sqlText(kStatHead) +
           u"WHERE 患者情報.診断名① = \"診断名(ICD10)\".診断ID AND 患者情報.カルテID = 入退院情報.カルテID AND "
           u"DateDiff('d', 入退院情報.入院日, ?) <= 0 AND DateDiff('d', 入退院情報.入院日, ?) > 0 "_s +
           sqlText(kStatTail);
}
// Command2: in the ward today.
inline QString statInWard() {
    return sqlText(kStatHead) +
           u"WHERE 患者情報.診断名① = \"診断名(ICD10)\".診断ID AND 患者情報.カルテID = 入退院情報.カルテID AND "
           u"DateDiff('d', 入退院情報.入院日, Now()) >= 0 AND (DateDiff('d', 入退院情報.退院日, Now()) <= 0 OR "
           u"DateDiff('d', 入退院情報.退院日, Now()) Is Null) "_s +
           sqlText(kStatTail);
}
// Command3: outpatient courses.
inline QString statOutpatients() {
    return sqlText(kStatHead) +
           u"WHERE 患者情報.診断名① = \"診断名(ICD10)\".診断ID AND 患者情報.カルテID = 入退院情報.カルテID AND "
           u"外入の別 = -1 "_s +
           sqlText(kStatTail);
}

inline db::StatementList allStatements() {
    return {
        {QStringLiteral("kCertificate"), sqlText(kCertificate), 1},
        {QStringLiteral("kCaution"), sqlText(kCaution), 0},
        {QStringLiteral("kStatusReportAlert"), sqlText(kStatusReportAlert), 0},
        {QStringLiteral("kFundingAlert"), sqlText(kFundingAlert), 0},
        {QStringLiteral("kHandbookAlert"), sqlText(kHandbookAlert), 0},
        {QStringLiteral("kTreatment"), sqlText(kTreatment), 0},
        {QStringLiteral("kAdmittedThreeMonths"), sqlText(kAdmittedThreeMonths), 0},
        {QStringLiteral("kAdmittedFourWeeks"), sqlText(kAdmittedFourWeeks), 0},
        {QStringLiteral("kAdmittedUnderFourWeeks"), sqlText(kAdmittedUnderFourWeeks), 0},
        {QStringLiteral("statAdmissions"), statAdmissions(), 2},
        {QStringLiteral("statInWard"), statInWard(), 0},
        {QStringLiteral("statOutpatients"), statOutpatients(), 0},
    };
}

} // namespace reports::sql

// clang-format on
