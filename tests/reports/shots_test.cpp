// Every list report over generated records, printed to PDF for a person to look at
// (build/screenshots/reports/<report>.pdf) as the preview's printing prints it, no text cut by its
// band; and the preview windows as a user sees them.

#include "reports/reportsfixture.h"

#include "platform/print/reportpaint.h"
#include "platform/print/reportpreview.h"
#include "reports/dbmain.h"
#include "reports/launchers.h"
#include "support/layoutcheck.h"
#include "tools/generator.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>

#include <climits>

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
        // No text is cut by the edge of its band: what grew still lies inside it.
        for (const print::LaidOutPage& page : laid.pages)
            for (const print::PlacedItem& item : page.items)
                if (!item.text.isEmpty()) {
                    EXPECT_TRUE(item.clip.contains(item.rect))
                        << report.name.toStdString() << " " << item.name.toStdString() << " \""
                        << item.text.toStdString() << "\"";
                }
        print::printReport(laid, printer);
        reports::dbMain().close(report.dataMember);
        EXPECT_TRUE(QFile::exists(printer.outputFileName()));
    }
}

// The check sheets over admissions of every length: each heading of a kind of doctor breaks only
// where its caption does (each of its lines fits the heading's width), and the admission date of a
// row ends clear of the first box to tick beside it.
TEST_F(ReportsTest, TheCheckSheetsHeadingsAndDatesKeepApart) {
    gen::Options o;
    o.patients = 200;
    o.seed = 29;
    gen::generate(c, o);
    const QSize a4(11906, 16838);
    for (const ReportId id : {ReportId::RptAdmPsy1, ReportId::RptAdmPsy2, ReportId::RptAdmPsy3}) {
        const print::ReportDefinition report = reports::reportDefinition(id);
        const print::RecordsetRows rows(reports::dbMain().open(report.dataMember));
        ASSERT_GT(rows.count(), 0) << report.name.toStdString();
        const print::LaidOutReport laid = print::layoutReport(report, rows, {a4.transposed(), app::now().date()});
        reports::dbMain().close(report.dataMember);
        int headings = 0;
        int dates = 0;
        for (const print::LaidOutPage& page : laid.pages) {
            int firstBox = INT_MAX;
            for (const print::PlacedItem& item : page.items)
                if (item.band == reports::kDetail && item.kind == print::ControlKind::Box)
                    firstBox = std::min(firstBox, item.rect.left());
            for (const print::PlacedItem& item : page.items) {
                if (item.font < 0)
                    continue;
                const QFontMetricsF& m = laid.metrics[item.font];
                if (item.band == reports::kPageHeader && item.text.contains(u"（入院精神療法"_s)) {
                    ++headings;
                    for (const QString& line : item.text.split(u'\n'))
                        EXPECT_LE(m.horizontalAdvance(line), item.rect.width())
                            << report.name.toStdString() << ": \"" << line.toStdString() << "\"";
                }
                if (item.band == reports::kDetail && item.kind == print::ControlKind::Field &&
                    QRegularExpression(u"^\\d\\d/\\d\\d/\\d\\d$"_s).match(item.text).hasMatch()) {
                    ++dates;
                    // A millimetre at least between the date and the box.
                    EXPECT_LE(item.rect.left() + m.horizontalAdvance(item.text) + 57, firstBox)
                        << report.name.toStdString() << " " << item.text.toStdString();
                }
            }
        }
        EXPECT_GE(headings, 2) << report.name.toStdString();
        EXPECT_GT(dates, 0) << report.name.toStdString();
    }
}

// The preview windows as the user sees them, a modal list and a check sheet opened beside it: every
// text whole, no control outside its frame or over another.
TEST_F(ReportsTest, PreviewWindowsShowTheirPages) {
    gen::Options o;
    o.patients = 200;
    o.seed = 29;
    gen::generate(c, o);
    bool shown = false;
    whenShown([&](print::ReportPreview& w) {
        w.resize(900, 1000);
        QApplication::processEvents();
        testing_support::expectLaidOut(&w, u"reports/preview_rptGenkyoAlert"_s);
        shown = true;
    });
    reports::ShowRptGenkyoAlert();
    EXPECT_TRUE(shown);

    reports::ShowRptAdmPsy();
    print::ReportPreview* sheet = reports::reportWindow(ReportId::RptAdmPsy3);
    ASSERT_NE(sheet, nullptr);
    sheet->resize(1100, 800);
    QApplication::processEvents();
    testing_support::expectLaidOut(sheet, u"reports/preview_rptAdmPsy3"_s);
    for (const ReportId id : {ReportId::RptAdmPsy1, ReportId::RptAdmPsy2, ReportId::RptAdmPsy3})
        reports::reportWindow(id)->close();
}

} // namespace
} // namespace reports_tests
