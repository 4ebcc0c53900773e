#pragma once
// dbMain: the data environment of the banded reports (the list reports and the certificate pages).
// One per process, made at its first use from the database path of kovlu.ini; its connection
// opens at the first command a report runs and stays open. The windows never use it: they keep
// connections of their own.

#include "platform/print/dataenvironment.h"

#include <QString>

namespace reports {

// The commands, by the names the reports bind to.
namespace command {
inline const QString kCertificate = QStringLiteral("新32条"); // parameter PrmNo
inline const QString kCaution = QStringLiteral("注意患者");
inline const QString kStatusReportAlert = QStringLiteral("現況届アラート");
inline const QString kFundingAlert = QStringLiteral("公費負担アラート");
inline const QString kHandbookAlert = QStringLiteral("手帳アラート");
inline const QString kInpatients = QStringLiteral("入院中の患者");
inline const QString kThreeMonths = QStringLiteral("入院3ヶ月以上");
inline const QString kFourWeeksToThreeMonths = QStringLiteral("入院4週以上3ヶ月未満");
inline const QString kUnderFourWeeks = QStringLiteral("入院4週未満");
inline const QString kPrmNo = QStringLiteral("PrmNo");
} // namespace command

// The data environment, made now when this is its first use. Raises db::Error when kovlu.ini
// cannot be read; the next use then tries again.
print::DataEnvironment& dbMain();

// Sets PrmNo of 新32条 to the chart ID a certificate editor's key box holds, as a whole number
// (a text that is none matches no row).
void SetPrmNo(const QString& chartId);

// Drops the data environment, so that the next use makes it afresh. The program never calls it:
// tests do, between program folders.
void unloadDbMain();

} // namespace reports
