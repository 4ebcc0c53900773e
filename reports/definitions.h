#pragma once
// The eight list reports as data: page setup, bands and controls, each bound to one command of
// dbMain.

#include "platform/print/reportmodel.h"

namespace reports {

enum class ReportId {
    Rpt32Alert,
    RptWelfareAlert,
    RptGenkyoAlert,
    RptPtCaution,
    RptTreatment,
    RptAdmPsy1,
    RptAdmPsy2,
    RptAdmPsy3,
};

// The bands' names, as code reaches their controls.
inline const QString kPageHeader = QStringLiteral("Section2");
inline const QString kDetail = QStringLiteral("Section1");
inline const QString kPageFooter = QStringLiteral("Section3");

// The face of every report's default font.
inline const QString kDefaultFace = QStringLiteral("ＭＳ Ｐゴシック");

print::ReportDefinition reportDefinition(ReportId id);

} // namespace reports
