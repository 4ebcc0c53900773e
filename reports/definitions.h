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

// The face of every report's default font, and the fixed-pitch face of their long texts.
inline const QString kDefaultFace = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kGothicFace = QStringLiteral("ＭＳ ゴシック");

print::ReportDefinition reportDefinition(ReportId id);

// The page setup the portrait reports share (the deadline lists, the caution list, the treatment
// sheet, the certificate pages): bands 10400 twips wide, margins 720 and 700, 9 pt in the default
// face.
print::ReportDefinition portraitReport(const QString& name, const QString& command, const QString& caption);

} // namespace reports
