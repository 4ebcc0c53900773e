// The preview window of a report: it counts every page at once but lays out and paints a page only
// when the user looks at it, and prints every page, or the range chosen, as the pages it counted.

#include "platform/print/recording.h"

#include "platform/print/printsupport.h"
#include "platform/print/reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace print_tests {
namespace {

using namespace print;
using namespace Qt::StringLiterals;

// 43 rows of 330 twips fit between the header and the footer of an A4 page.
ReportDefinition previewedList() {
    ReportDefinition r;
    r.name = u"rptTest"_s;
    r.caption = u"一覧"_s;
    r.width = 10400;
    r.margins = {720, 720, 700, 700};
    r.defaultFont = {u"ＭＳ Ｐゴシック"_s, 9};
    r.pageHeader = {u"Section2"_s, 735, {label(u"一覧"_s, 0, 0, 10400, 300), greyBox(0, 300, 10400, 300)}};
    r.detail = {u"Section1"_s, 330, {field(u"氏名"_s, 0, 30, 1701, 300), hline(0, 285, 10400)}};
    r.pageFooter = {u"Section3"_s, 285, {label(u"%p / %P"_s, 7770, 45, 2625, 240).right()}};
    return r;
}

TableRows patients(int n) {
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({u"患者%1"_s.arg(i)});
    return TableRows({u"氏名"_s}, rows);
}

QAction* action(const ReportPreview& w, const char* text) {
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", text))
            return a;
    return nullptr;
}

// What the window shows now, drawn at once (no waiting for the window system to paint).
void look(ReportPreview& w) {
    w.pageView()->viewport()->grab();
}

int pdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(QRegularExpression(u"/Type /Page\\b"_s)));
}

TEST(ReportPreview, CountsEveryPageAtOnceAndPaintsOnlyThePagesLookedAt) {
    const TableRows rows = patients(43 * 4 + 1); // five pages
    ReportPreview w(previewedList(), rows);
    w.resize(800, 900);
    w.show();
    EXPECT_EQ(w.pageCount(), 5);
    EXPECT_EQ(w.findChild<QLabel*>(u"pageTotal"_s)->text(), u" / 5"_s);
    EXPECT_EQ(w.findChild<QLineEdit*>(u"pageNumber"_s)->text(), u"1"_s);
    look(w);
    EXPECT_EQ(w.pageView()->paintedPages(), QSet<int>{1}) << "page 1 at once, no other";
    EXPECT_FALSE(action(w, "Previous page")->isEnabled());

    action(w, "Next page")->trigger();
    look(w);
    EXPECT_EQ(w.pageView()->currentPage(), 2);
    EXPECT_EQ(w.findChild<QLineEdit*>(u"pageNumber"_s)->text(), u"2"_s);
    EXPECT_EQ(w.pageView()->paintedPages(), (QSet<int>{1, 2}));

    action(w, "Last page")->trigger();
    look(w);
    EXPECT_EQ(w.pageView()->currentPage(), 5);
    EXPECT_FALSE(action(w, "Next page")->isEnabled());
    EXPECT_EQ(w.pageView()->paintedPages(), (QSet<int>{1, 2, 5})) << "pages 3 and 4 were never shown";

    // The overview shows every page, so every page is painted.
    action(w, "Show overview of all pages")->trigger();
    look(w);
    EXPECT_EQ(w.pageView()->paintedPages().size(), 5);
}

TEST(ReportPreview, TurningThePaperCountsThePagesAgainFromTheSameRows) {
    const TableRows rows = patients(100);
    ReportPreview w(previewedList(), rows);
    w.show();
    EXPECT_EQ(w.pageCount(), 3);
    EXPECT_TRUE(action(w, "Portrait")->isChecked());
    action(w, "Landscape")->trigger();
    EXPECT_EQ(w.reportPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(w.laidOut().paper.width(), w.laidOut().paper.height());
    // A landscape body holds (11906 - 700 - 735 - 700 - 285) / 330 = 28 rows.
    EXPECT_EQ(w.pageCount(), 4);
    EXPECT_EQ(w.findChild<QLabel*>(u"pageTotal"_s)->text(), u" / 4"_s);
    EXPECT_EQ(w.laidOut().pages.size(), 4);
}

// Page setup is the print system's dialog. Printing to a file (no print server) there is no
// printer to set up: the button is off, and nothing opens an empty dialog.
TEST(ReportPreview, PageSetupIsOffWithoutAPrinterToSetUp) {
    const TableRows rows = patients(10);
    ReportPreview w(previewedList(), rows);
    w.reportPrinter().setOutputFormat(QPrinter::PdfFormat);
    w.show();
    QString opened;
    QTimer::singleShot(0, &w, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != &w) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    action(w, "Page setup")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty()) << "opened with nothing to set up: " << opened.toStdString();
    EXPECT_FALSE(action(w, "Page setup")->isEnabled());
}

TEST(ReportPreview, PrintsEveryPageOrTheRangeChosenWithTheReportsPageCount) {
    QTemporaryDir dir;
    const TableRows rows = patients(100);
    const struct {
        const char* name;
        int from;
        int to;
        int pages;
    } cases[] = {{"all pages", 0, 0, 3}, {"pages 2 to 3", 2, 3, 2}, {"from page 3 on", 3, 9, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ReportPreview w(previewedList(), rows);
        QPrinter& printer = w.reportPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir.filePath(QString::fromLatin1(k.name) + u".pdf"_s);
        printer.setOutputFileName(file);
        if (k.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(k.from, k.to);
        }
        w.printPages();
        EXPECT_EQ(pdfPages(file), k.pages);
        EXPECT_TRUE(w.pageView()->paintedPages().isEmpty()) << "printing paints nothing on the screen";
    }

    // What a printed page shows: its own rows and the report's page count.
    RecordingCanvas canvas;
    const PagedReport paged(previewedList(), rows, {QSize(11906, 16838), QDate(2024, 7, 31)});
    canvas.beginPage(3);
    paintPage(paged.page(2), paged.pageCount(), canvas);
    EXPECT_EQ(canvas.texts(u"Section3"_s), QStringList{u"3 / 3"_s});
    EXPECT_EQ(canvas.texts(u"Section1"_s).first(), u"患者87"_s);
    EXPECT_EQ(canvas.texts(u"Section1"_s).size(), 14);
}


// The print support and the preview's icons, loaded ahead of the first preview while the program
// waits anyway: the preview made afterwards is the same, every tool of its bar with Qt's picture.
TEST(PrintSupport, LoadedAheadThePreviewHasTheSamePaperAndEveryToolItsPicture) {
    preparePrintSupport();
    preparePrintSupport(); // once per process: a second call changes nothing

    const TableRows rows = patients(0);
    ReportPreview w(previewedList(), rows);
    EXPECT_EQ(paperTwips(w.reportPrinter()), paperTwips(QPrinter(QPrinter::HighResolution)));

    const QToolBar* bar = w.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    int tools = 0;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || a->text().isEmpty())
            continue; // the zoom box and the page number are widgets on the bar
        ++tools;
        EXPECT_EQ(a->icon().pixmap(bar->iconSize()).size(), bar->iconSize()) << a->text().toStdString();
    }
    EXPECT_EQ(tools, 15);
}

} // namespace
} // namespace print_tests
