// The launchers: the report slots of the list windows, the preview windows they show (captions,
// orientation, modal or not), the recordset each report closes when it ends, and their failures.

#include "reports/reportsfixture.h"

#include "core/frmoptions.h"
#include "core/hospitaldata.h"
#include "platform/forms/textbox.h"
#include "platform/print/reportpreview.h"
#include "reports/dbmain.h"
#include "reports/frmstat.h"
#include "reports/launch.h"
#include "reports/launchers.h"
#include "reports/texts.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace reports_tests {
namespace {

using namespace Qt::StringLiterals;
using reports::ReportId;

// The slots are function pointers, so each check compares addresses: a launcher put in the wrong
// slot fails here without a report being opened.
TEST_F(ReportsTest, RegisteringFillsTheSixReportSlotsAndTheStatisticsSlot) {
    reports::registerReports();
    EXPECT_EQ(reports::showRpt32Alert, &reports::ShowRpt32Alert);
    EXPECT_EQ(reports::showRptWelfareAlert, &reports::ShowRptWelfareAlert);
    EXPECT_EQ(reports::showRptGenkyoAlert, &reports::ShowRptGenkyoAlert);
    EXPECT_EQ(reports::showRptPtCaution, &reports::ShowRptPtCaution);
    EXPECT_EQ(reports::showRptTreatment, &reports::ShowRptTreatment);
    EXPECT_EQ(reports::showRptAdmPsy, &reports::ShowRptAdmPsy);
    EXPECT_EQ(reports::openStatistics, &reports::OpenStatistics);
}

TEST_F(ReportsTest, AModalReportShowsItsRowsAndClosesItsRecordsetWhenItEnds) {
    // One patient serves all four lists: the three application flags and their dates bring the row
    // into the deadline lists, and the caution flag on the episode brings it into the last.
    patient(
        1, u"公費一"_s, u"こうひいち"_s,
        u"\"32条申請\" = -1, 通院公費申請日 = '2023-01-10', 障害者手帳申請 = -1, 手帳申請日 = '2023-01-10', "
        u"障害年金申請 = -1, 生年月日 = '1980-02-02'"_s);
    episode(1, u"入院日 = '2024-07-01', 注意患者チェック = -1"_s);
    const struct {
        void (*launcher)();
        QString name;
        QString caption;
        QString command;
    } cases[] = {
        {&reports::ShowRpt32Alert, u"rpt32Alert"_s, u"通院医療費公費負担申請 期限確認リスト"_s,
         reports::command::kFundingAlert},
        {&reports::ShowRptWelfareAlert, u"rptWelfareAlert"_s, u"精神障害者福祉手帳申請 期限確認リスト"_s,
         reports::command::kHandbookAlert},
        {&reports::ShowRptGenkyoAlert, u"rptGenkyoAlert"_s, u"障害年金現況届 期限確認リスト"_s,
         reports::command::kStatusReportAlert},
        {&reports::ShowRptPtCaution, u"rptPtCaution"_s, u"対応に注意を要する患者リスト"_s,
         reports::command::kCaution},
    };
    for (const auto& report : cases) {
        // The checks inside the callback run only if a preview appears; without this flag a
        // launcher that showed nothing would pass silently.
        bool seen = false;
        // Set up before the launcher is called, because a modal launcher returns only after its
        // window has ended. The locals captured by reference are still alive then.
        whenShown([&](print::ReportPreview& w) {
            seen = true;
            EXPECT_EQ(w.objectName(), report.name);
            EXPECT_EQ(w.windowTitle(), report.caption);
            EXPECT_EQ(w.reportPrinter().pageLayout().orientation(), QPageLayout::Portrait);
            EXPECT_TRUE(reports::dbMain().isOpen(report.command));
            int fields = 0;
            // value(0) gives an empty page when nothing was laid out, so the count stays 0 and the
            // check fails instead of reading past the list. The loop keeps that returned copy
            // alive through its items.
            for (const print::PlacedItem& item : w.laidOut().pages.value(0).items)
                fields += item.band == reports::kDetail && item.text == u"公費一"_s ? 1 : 0;
            EXPECT_EQ(fields, 1) << "the row is printed";
        });
        report.launcher();
        EXPECT_TRUE(seen) << report.name.toStdString();
        EXPECT_FALSE(reports::dbMain().isOpen(report.command)) << "the report's end closes its recordset";
    }
    // None of the four launches may have raised a message box; the list is not cleared between
    // them.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ReportsTest, TheTreatmentSheetIsTitledWithTheHospitalAndDepartment) {
    c.execute(u"UPDATE 病院名 SET 病院名0 = '県立みなと病院', 診療担当科名 = '精神科'"_s);
    // The parts are joined by full-width blanks. The lambda below captures this variable by
    // reference, so assigning a new title later changes what the second launch is checked against.
    QString title = u"県立みなと病院　精神科　処置伝票"_s;
    bool seen = false;
    const auto look = [&](print::ReportPreview& w) {
        seen = true;
        EXPECT_EQ(w.windowTitle(), title);
        QStringList header;
        for (const print::PlacedItem& item : w.laidOut().pages.value(0).items)
            if (item.band == reports::kPageHeader && item.name == u"Label1"_s)
                header.append(item.text);
        // Comparing whole lists checks the number as well as the text: a missing or a second
        // Label1 in the page header fails too.
        EXPECT_EQ(header, QStringList{title});
    };
    whenShown(look);
    reports::ShowRptTreatment();
    EXPECT_TRUE(seen);
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr)
        << "the hospital's texts are read on the report's connection, not through the settings window";

    // While the settings window is loaded, its boxes are what the title shows.
    core::settingsWindow()->Text1->setText(u"県立北病院"_s);
    // Only the hospital's part differs from the first title; the department is still 精神科.
    title = u"県立北病院　精神科　処置伝票"_s;
    seen = false;
    whenShown(look);
    reports::ShowRptTreatment();
    EXPECT_TRUE(seen);
    core::UnloadSettingsWindow();
}

TEST_F(ReportsTest, TheCheckSheetsOpenTogetherAndEndOneByOne) {
    patient(1, u"入院一"_s, u"にゅういんいち"_s);
    episode(1, u"入院日 = '2024-07-20'"_s);
    // These windows are not modal: the call returns with all three open, so they are looked up by
    // id instead of being caught by a callback.
    reports::ShowRptAdmPsy();
    const struct {
        ReportId id;
        QString caption;
        QString command;
    } sheets[] = {
        {ReportId::RptAdmPsy1, u"入院精神療法（おおよそ４週間未満）"_s, reports::command::kUnderFourWeeks},
        {ReportId::RptAdmPsy2, u"入院精神療法（おおよそ４週以上３ヶ月未満）"_s,
         reports::command::kFourWeeksToThreeMonths},
        {ReportId::RptAdmPsy3, u"入院精神療法（おおよそ３ヶ月以上）"_s, reports::command::kThreeMonths},
    };
    QList<print::ReportPreview*> windows;
    for (const auto& s : sheets) {
        print::ReportPreview* w = reports::reportWindow(s.id);
        // An assertion, since the pointer is used right after and the code below indexes three
        // windows.
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isModal());
        EXPECT_EQ(w->windowTitle(), s.caption);
        EXPECT_EQ(w->reportPrinter().pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_TRUE(reports::dbMain().isOpen(s.command));
        windows.append(w);
    }
    // The laid out paper itself must be wider than tall, not just the printer's setting.
    EXPECT_GT(windows[0]->laidOut().paper.width(), windows[0]->laidOut().paper.height());
    // Cascaded, the last on top: each caption shows, and none reaches past the work area.
    const QRect area = windows[0]->screen()->availableGeometry();
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(windows[i]->frameGeometry().top(), windows[i - 1]->frameGeometry().top());
        EXPECT_GT(windows[i]->frameGeometry().left(), windows[i - 1]->frameGeometry().left());
    }
    for (const print::ReportPreview* w : windows)
        EXPECT_TRUE(area.contains(w->frameGeometry())) << w->windowTitle().toStdString();

    reports::ShowRptAdmPsy(); // again while they are open: the same three
    // Pointers are compared, so a window closed and built anew would not count as the same one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reports::reportWindow(sheets[i].id), windows[i]);

    // The middle sheet goes first, to show that neither neighbour loses its window or its
    // recordset. The recordset must be closed as soon as close() returns, before any deferred
    // deletion is delivered.
    windows[1]->close();
    EXPECT_FALSE(reports::dbMain().isOpen(sheets[1].command));
    EXPECT_TRUE(reports::dbMain().isOpen(sheets[0].command));
    EXPECT_TRUE(reports::dbMain().isOpen(sheets[2].command));
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_TRUE(windows[2]->isVisible());
    windows[0]->close();
    windows[2]->close();
    // Deferred deletions normally wait for an event loop, which this test does not run, so they
    // are delivered here by hand. The pointers in windows must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& s : sheets) {
        EXPECT_EQ(reports::reportWindow(s.id), nullptr);
        EXPECT_FALSE(reports::dbMain().isOpen(s.command));
    }
}

TEST_F(ReportsTest, ALauncherThatFailsEndsTheProgram) {
    // The ini file holds the path of the database, so without it the launch fails before there is
    // a preview. The end of the program reaches the test as an exception, which lets it go on to
    // look at the message.
    QFile::remove(folder.file(u"kovlu.ini"_s));
    EXPECT_THROW(reports::ShowRptGenkyoAlert(), core_tests::ProgramEnded);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].style, 16);
    EXPECT_TRUE(boxes[0].text.startsWith(u"問題が発生したため"_s));

    // A command that fails where the report runs it: an older database without its columns.
    reports::unloadDbMain();
    folder.writeIni("\"" + folder.file(u"kovlu.mdb"_s).toUtf8() + "\"\r\n");
    // The database can still be opened; it is the report's query that fails, because the table is
    // gone under its old name.
    c.execute(u"ALTER TABLE 入退院情報 RENAME TO 入退院情報_旧"_s);
    // Cleared so that the count below covers the second failure alone: one failure, one box.
    boxes.clear();
    EXPECT_THROW(reports::ShowRptPtCaution(), core_tests::ProgramEnded);
    EXPECT_EQ(boxes.size(), 1);
}

} // namespace
} // namespace reports_tests
