// Every list report over generated records, printed to PDF for a person to look at
// (build/screenshots/reports/<report>.pdf), as the preview's printing prints it.

#include "reports/reportsfixture.h"

#include "platform/print/reportpaint.h"
#include "reports/dbmain.h"
#include "tools/generator.h"

#include <QDir>
#include <QPrinter>

namespace reports_tests {
namespace {

using namespace Qt::StringLiterals;
using reports::ReportId;

TEST_F(ReportsTest, EveryListReportPrintsToPdf) {
    gen::Options o;
    o.patients = 400;
    o.seed = 29;
    gen::generate(c, o);
    c.execute(u"UPDATE 病院名 SET 病院名0 = '県立みなと病院', 診療担当科名 = '精神科'"_s);
    const QString dir = QStringLiteral(KOVLU_SHOTS_DIR "/reports");
    QDir().mkpath(dir);
    for (const ReportId id :
         {ReportId::Rpt32Alert, ReportId::RptWelfareAlert, ReportId::RptGenkyoAlert, ReportId::RptPtCaution,
          ReportId::RptTreatment, ReportId::RptAdmPsy1, ReportId::RptAdmPsy2, ReportId::RptAdmPsy3}) {
        print::ReportDefinition report = reports::reportDefinition(id);
        if (id == ReportId::RptTreatment)
            print::setCaption(report, reports::kPageHeader, u"Label1"_s,
                              u"県立みなと病院　精神科　処置伝票"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(report.orientation == print::Orientation::Landscape
                                       ? QPageLayout::Landscape
                                       : QPageLayout::Portrait);
        printer.setOutputFileName(dir + u'/' + report.name + u".pdf"_s);
        const print::RecordsetRows rows(reports::dbMain().open(report.dataMember));
        EXPECT_GT(rows.count(), 0) << report.name.toStdString();
        const print::LaidOutReport laid =
            print::layoutReport(report, rows, {print::paperTwips(printer), app::now().date()});
        print::printReport(laid, printer);
        reports::dbMain().close(report.dataMember);
        EXPECT_TRUE(QFile::exists(printer.outputFileName()));
    }
}

} // namespace
} // namespace reports_tests
