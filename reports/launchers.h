#pragma once
// The launchers of the list reports (the menu items of the list windows call them through the
// slots of reports/launch.h) and what a report does when its window closes.

#include "reports/definitions.h"

#include <QString>

namespace print {
class ReportPreview;
}

namespace reports {

// Fills the slots of reports/launch.h: the six report launchers, the certificate preview and the
// statistics window.
void registerReports();

void ShowRpt32Alert();
void ShowRptWelfareAlert();
void ShowRptGenkyoAlert();
void ShowRptPtCaution();
void ShowRptTreatment();
void ShowRptAdmPsy();

// The open preview window of a report, or nullptr.
print::ReportPreview* reportWindow(ReportId id);

} // namespace reports
