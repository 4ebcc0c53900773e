#pragma once
// The two certificates as report pages: two pages each over the one row of 新32条, every page one
// detail band that fills an A4 sheet inside a black frame. Yes/No columns print as marks laid over
// the printed items: "○" circles an item's number, "／" ticks a printed "□". Every value prints
// whole: a text grows downward and moves what follows, smaller down to 7 pt where the sheet has
// no room; a page that still does not fit goes on on a next sheet, which repeats the title and
// the patient's name and the heading of the section that goes on, marked "（続き）".

#include "platform/print/reportmodel.h"

namespace reports {

enum class CertificatePage {
    Rpt32New,    // public funding of outpatient care, page 1
    Rpt32New2,   // page 2
    RptWelfare1, // health and welfare handbook, page 1
    RptWelfare2, // page 2
};

// The band a sheet that a page goes on on starts with: the patient's name (and on page 2 the
// title).
inline const QString kContinuation = QStringLiteral("Continuation");

// The labels of page 2's detail band that the preview fills; their design captions are their names.
inline const QString kLabelToday = QStringLiteral("Label18");
inline const QString kLabelHospitalName = QStringLiteral("Label19");
inline const QString kLabelHospitalAddress = QStringLiteral("Label20");
inline const QString kLabelHospitalPhone = QStringLiteral("Label21");

print::ReportDefinition certificatePage(CertificatePage page);

} // namespace reports
