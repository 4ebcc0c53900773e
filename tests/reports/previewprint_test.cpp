// A report's preview shows each page as it prints: the page the preview window shows, grabbed from
// the window, against the same page printed through the window's print to PDF and made a picture at
// the same resolution. Every text carries as much ink in both: a bold text drawn regular carries
// about a third less.

#include "reports/reportsfixture.h"

#include "platform/print/reportpreview.h"
#include "reports/launchers.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace reports_tests {
namespace {

using namespace Qt::StringLiterals;
using reports::ReportId;

// Fine enough that a stroke of a 9 pt text is a few pixels wide.
constexpr int kDpi = 192;

// Page 1 as the window shows it at kDpi: its view made large enough for the whole page, the page
// the white on the view's grey.
QImage shownPage(print::ReportPreview& w) {
    print::PageView* view = w.pageView();
    view->setViewMode(print::PageView::Mode::Single);
    view->setZoomFactor(kDpi / double(view->logicalDpiX()));
    const QSize pixels = w.laidOut().paper * kDpi / 1440;
    w.resize(pixels.width() * 6 / 5 + 100, pixels.height() * 6 / 5 + 200);
    QApplication::processEvents();
    view->setCurrentPage(1);
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect page;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if (line[x] == qRgb(255, 255, 255))
                page |= QRect(x, y, 1, 1);
    }
    EXPECT_LE(std::abs(page.width() - pixels.width()), 2) << "the whole page is in view";
    EXPECT_LE(std::abs(page.height() - pixels.height()), 2) << "the whole page is in view";
    return shot.copy(page);
}

// Page 1 as the window's print prints it, on a PDF printer of the same paper, turned into a
// picture at kDpi.
QImage printedPage(print::ReportPreview& w, const QTemporaryDir& dir) {
    QPrinter& printer = w.reportPrinter();
    const QPageLayout paper = printer.pageLayout();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(paper);
    printer.setOutputFileName(dir.filePath(w.report().name + u".pdf"_s));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, 1);
    w.printPages();
    QProcess pdftoppm;
    const QString picture = dir.filePath(w.report().name);
    pdftoppm.start(u"pdftoppm"_s, {u"-r"_s, QString::number(kDpi), u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                                   u"-singlefile"_s, u"-png"_s, printer.outputFileName(), picture});
    const bool ran = pdftoppm.waitForFinished(120000) && pdftoppm.exitStatus() == QProcess::NormalExit &&
                     pdftoppm.exitCode() == 0;
    EXPECT_TRUE(ran) << "pdftoppm (poppler-utils) turns the printed page into a picture: "
                     << pdftoppm.errorString().toStdString() << pdftoppm.readAllStandardError().toStdString();
    return QImage(picture + u".png"_s).convertToFormat(QImage::Format_RGB32);
}

// The ink within a rectangle of the page (twips), as the area of black it equals, in square twips.
double ink(const QImage& page, const QRect& twips, const QSize& paper) {
    const double sx = page.width() / double(paper.width());
    const double sy = page.height() / double(paper.height());
    const QRect r = QRect(QPoint(static_cast<int>(std::floor(twips.left() * sx)),
                                 static_cast<int>(std::floor(twips.top() * sy))),
                          QPoint(static_cast<int>(std::ceil(twips.right() * sx)),
                                 static_cast<int>(std::ceil(twips.bottom() * sy))))
                        .intersected(page.rect());
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            sum += 255 - qGray(line[x]);
    }
    return sum / 255 / (sx * sy);
}

// Each text of page 1 (and the page as a whole) carries as much ink on the screen as on paper.
void expectShownAsPrinted(print::ReportPreview& w) {
    SCOPED_TRACE(w.report().name.toStdString());
    QTemporaryDir dir;
    const QImage shown = shownPage(w);
    const QImage printed = printedPage(w, dir);
    shown.save(u"/tmp/cs_exp/shown_"_s + w.report().name + u".png"_s);
    printed.save(u"/tmp/cs_exp/printed_"_s + w.report().name + u".png"_s);
    ASSERT_FALSE(shown.isNull());
    ASSERT_FALSE(printed.isNull());
    const QSize paper = w.laidOut().paper;
    int texts = 0;
    for (const print::PlacedItem& item : w.laidOut().pages.value(0).items) {
        if (item.text.isEmpty())
            continue;
        ++texts;
        // With room at its sides for what stands out of its box (not above or below it: the lines
        // of a band are near, and the printer's rasterizer snaps them to whole pixels).
        const QRect around = item.rect.adjusted(-30, 0, 30, 0);
        const double onScreen = ink(shown, around, paper);
        const double onPaper = ink(printed, around, paper);
        EXPECT_NEAR(onScreen, onPaper, onPaper * 0.08 + 200) << "\"" << item.text.toStdString() << "\"";
    }
    EXPECT_GT(texts, 5);
    const double wholeOnScreen = ink(shown, QRect(QPoint(0, 0), paper), paper);
    const double wholeOnPaper = ink(printed, QRect(QPoint(0, 0), paper), paper);
    EXPECT_NEAR(wholeOnScreen, wholeOnPaper, wholeOnPaper * 0.05);
}

TEST_F(ReportsTest, ThePreviewShowsEachPageAsItPrints) {
    setToday(QDate(2024, 7, 31));
    const QString note =
        u"大声で威圧的な言動あり。面接は必ず二人で対応し、出口側に座ること。家族（長男）への連絡は事前に主治"
        u"医の"
        u"了承を得ること。\r\n金銭の貸し借りの依頼には応じない。時間外の来院時は当直医に連絡し、警備員の同席を求める。"_s;
    patient(1, u"長谷川部　美智恵理子"_s, u"はせがわべ　みちえりこ"_s);
    episode(1, u"入院日 = '2024-07-20', 注意患者チェック = -1, 注意開始日 = '2024-04-01', 時間外頻度 = 5, "
               u"個別注意事項 = '"_s +
                   note + u"'"_s);
    patient(2, u"山田　花子"_s, u"やまだ　はなこ"_s);
    episode(2, u"入院日 = '2024-07-01', 注意患者チェック = -1, 注意開始日 = '2023-12-24', 時間外頻度 = 3, "
               u"個別注意事項 = '夜間の電話が多い。'"_s);

    bool shown = false;
    whenShown([&](print::ReportPreview& w) {
        shown = true;
        expectShownAsPrinted(w);
    });
    reports::ShowRptPtCaution();
    EXPECT_TRUE(shown);

    // A check sheet: landscape, its title bold at 12 pt.
    reports::ShowRptAdmPsy();
    print::ReportPreview* sheet = reports::reportWindow(ReportId::RptAdmPsy1);
    ASSERT_NE(sheet, nullptr);
    expectShownAsPrinted(*sheet);
    for (const ReportId id : {ReportId::RptAdmPsy1, ReportId::RptAdmPsy2, ReportId::RptAdmPsy3})
        reports::reportWindow(id)->close();
}

} // namespace
} // namespace reports_tests
