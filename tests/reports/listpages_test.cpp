// What the list reports put on paper with the longest real values (names of ten characters and a
// blank, a note of several lines), and the preview showing each page as it prints: the page the
// preview window shows, grabbed from the window, against the same page printed through the
// window's print to PDF and made a picture at the same resolution. Every text carries as much ink
// in both: a bold text drawn regular carries about a third less.

#include "reports/reportsfixture.h"

#include "platform/print/reportpreview.h"
#include "reports/dbmain.h"
#include "reports/launchers.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace reports_tests {
namespace {

using namespace Qt::StringLiterals;
using reports::ReportId;

const QString kLongName = u"長谷川部　美智恵理子"_s;                   // ten characters with the blank
const QString kLongerName = u"勅使河原田　美智恵理子"_s;               // ten and a blank
const QString kImportedName = u"勅使河原田　美智恵理子"_s.repeated(3); // longer than any paper holds

// The report laid out over its command on its paper (A4), its recordset closed again.
print::LaidOutReport laidOut(ReportId id) {
    const print::ReportDefinition report = reports::reportDefinition(id);
    const print::RecordsetRows rows(reports::dbMain().open(report.dataMember));
    const QSize a4(11906, 16838);
    const QSize paper = report.orientation == print::Orientation::Landscape ? a4.transposed() : a4;
    print::LaidOutReport laid = print::layoutReport(report, rows, {paper, app::now().date()});
    reports::dbMain().close(report.dataMember);
    return laid;
}

// A text as it is drawn: whole in its box, its size.
struct Printed {
    QString text;
    double points = 0;
    bool bold = false;
    bool fits = false; // every line of it within the box
    QFont font;
    QRect box; // twips on the page
    // Whether it would fit its box as well if the box ended at `right`.
    bool endsBefore(int right) const {
        return print::textHeight(text, font, right - box.left()) <= box.height();
    }
};

Printed printed(const print::LaidOutReport& laid, const print::PlacedItem& item) {
    const print::FontSpec& spec = laid.fontSpecs[item.font];
    const QFont& font = laid.fonts[item.font];
    return {.text = item.text,
            .points = spec.points,
            .bold = spec.bold,
            .fits = print::textHeight(item.text, font, item.rect.width()) <= item.rect.height(),
            .font = font,
            .box = item.rect};
}

// The texts of page 1 of the detail band's field bound to `column`, in row order.
QList<Printed> detailColumn(ReportId id, const print::LaidOutReport& laid, const QString& column) {
    const print::ReportDefinition report = reports::reportDefinition(id);
    QList<Printed> out;
    for (const print::Control& c : report.detail.controls) {
        if (c.kind != print::ControlKind::Field || c.column != column)
            continue;
        for (const print::PlacedItem& item : laid.pages.value(0).items)
            if (item.band == reports::kDetail && item.kind == print::ControlKind::Field &&
                item.rect.left() == report.margins.left + c.left && item.rect.width() == c.width)
                out.append(printed(laid, item));
    }
    return out;
}

// Every list report prints a name of ten characters and a blank whole in its name column, in the
// report's size where it fits and never below 7 pt, ending a millimetre at least before the next
// column; the treatment sheet's narrow column holds a name of ten characters with the blank. A
// longer name (an imported file) ends with "…".
TEST_F(ReportsTest, TheListReportsPrintLongNamesWholeInTheirColumn) {
    setToday(QDate(2024, 7, 31));
    const QString names[] = {u"山田　花子"_s, kLongName, kLongerName, kImportedName};
    int chartId = 0;
    for (const QString& name : names) {
        patient(++chartId, name, u"やまだ"_s,
                u"\"32条申請\" = -1, 通院公費申請日 = '2023-08-10', 障害者手帳申請 = -1, "
                u"手帳申請日 = '2023-08-10', 障害年金申請 = -1, 生年月日 = '1980-02-02'"_s);
        // One admission for each check sheet: under four weeks, up to three months, longer.
        episode(chartId, u"入院日 = '2024-07-20', 注意患者チェック = -1"_s);
        episode(chartId, u"入院日 = '2024-06-01'"_s);
        episode(chartId, u"入院日 = '2024-01-10'"_s);
    }
    const struct {
        ReportId id;
        int nextColumn;    // the left of the text to the right of the name, in the band
        QString wholeUpTo; // the longest of the names printed whole
        double largest;    // the size of a name that fits
    } cases[] = {
        {ReportId::RptAdmPsy1, 2268, kLongerName, 12},     {ReportId::RptAdmPsy2, 2268, kLongerName, 12},
        {ReportId::RptAdmPsy3, 2268, kLongerName, 12},     {ReportId::Rpt32Alert, 1695, kLongerName, 9},
        {ReportId::RptWelfareAlert, 1695, kLongerName, 9}, {ReportId::RptGenkyoAlert, 1695, kLongerName, 9},
        {ReportId::RptPtCaution, 2370, kLongerName, 9},    {ReportId::RptTreatment, 3396, kLongName, 9},
    };
    for (const auto& k : cases) {
        const print::ReportDefinition report = reports::reportDefinition(k.id);
        SCOPED_TRACE(report.name.toStdString());
        const print::LaidOutReport laid = laidOut(k.id);
        const QList<Printed> shown = detailColumn(k.id, laid, u"氏名"_s);
        ASSERT_GE(shown.size(), 4);
        QStringList whole;
        for (const Printed& p : shown) {
            SCOPED_TRACE(p.text.toStdString());
            EXPECT_TRUE(p.fits);
            EXPECT_GE(p.points, 7.0);
            EXPECT_TRUE(p.endsBefore(report.margins.left + k.nextColumn - 57))
                << "apart from the next column";
            if (p.text == names[0]) {
                EXPECT_EQ(p.points, k.largest) << "a name that fits keeps the report's size";
            }
            if (p.text.endsWith(u'…')) {
                EXPECT_TRUE(std::any_of(std::begin(names), std::end(names), [&](const QString& n) {
                    return n.startsWith(p.text.chopped(1)) && n.size() > k.wholeUpTo.size();
                })) << "a name longer than the column holds";
            } else {
                whole.append(p.text);
            }
        }
        EXPECT_TRUE(whole.contains(k.wholeUpTo));
    }
}

// The treatment sheet of a hospital whose name (40 characters) and department (20) run as long as
// a department's do: its title prints whole on two lines with the headings below it, and its room
// column holds rooms named as a ward names them at the sheet's size, ending before the names; a room
// longer than any ward names one (an imported file) ends with "…". Printed from the preview to PDF
// (build/screenshots/reports/rptTreatment_longest.pdf, and its first page as a picture).
TEST_F(ReportsTest, TheTreatmentSheetPrintsItsLongestTitleAndRoomsWhole) {
    setToday(QDate(2024, 7, 31));
    const QString hospital =
        u"社会医療法人社団青葉会　北多摩中央メンタルヘルス総合病院附属こころの医療センター"_s;
    const QString department = u"精神科・神経科・心療内科・児童思春期外来"_s;
    ASSERT_EQ(hospital.size(), 40);
    ASSERT_EQ(department.size(), 20);
    c.execute(u"UPDATE 病院名 SET 病院名0 = ?, 診療担当科名 = ?"_s, {hospital, department});
    const QString rooms[] = {u"西２病棟４０５号室"_s, u"東３病棟１２０５号室"_s, u"２０１"_s,
                             u"西２病棟４０５号室（個室・観察室）"_s};
    int chartId = 0;
    for (const QString& room : rooms) {
        c.execute(u"INSERT INTO 病室番号 (病室番号) VALUES (?)"_s, {room});
        const qlonglong roomId = c.lastInsertRowId();
        patient(++chartId, kLongName, u"はせがわべ"_s);
        episode(chartId, u"入院日 = '2024-07-01', 病室番号 = %1"_s.arg(roomId));
    }
    const QString title = hospital + u"　"_s + department + u"　処置伝票"_s;
    const QString dir = QStringLiteral(KOVLU_SHOTS_DIR "/reports");
    QDir().mkpath(dir);
    bool shown = false;
    whenShown([&](print::ReportPreview& w) {
        shown = true;
        const print::LaidOutReport& laid = w.laidOut();
        const print::ReportDefinition& report = w.report();
        ASSERT_FALSE(laid.pages.isEmpty());
        const print::PlacedItem* heading = nullptr;
        int belowTitle = std::numeric_limits<int>::max();
        for (const print::PlacedItem& item : laid.pages.first().items) {
            if (item.band != reports::kPageHeader)
                continue;
            if (item.name == u"Label1"_s)
                heading = &item;
            else if (item.rect.top() > report.margins.top + 100)
                belowTitle = std::min(belowTitle, item.rect.top());
        }
        ASSERT_NE(heading, nullptr);
        const Printed t = printed(laid, *heading);
        EXPECT_EQ(t.text, title);
        EXPECT_TRUE(t.fits) << "the whole title is drawn";
        EXPECT_EQ(t.points, 9);
        EXPECT_LE(t.box.bottom(), belowTitle) << "the headings below the title move down with it";

        const QList<Printed> shownRooms = detailColumn(ReportId::RptTreatment, laid, u"病室番号"_s);
        ASSERT_EQ(shownRooms.size(), 4);
        int names = 0; // where the name column begins
        for (const print::Control& control : report.detail.controls)
            if (control.kind == print::ControlKind::Field && control.column == u"氏名"_s)
                names = report.margins.left + control.left;
        for (const Printed& room : shownRooms) {
            SCOPED_TRACE(room.text.toStdString());
            EXPECT_TRUE(room.fits);
            EXPECT_GE(room.points, 7.0);
            EXPECT_TRUE(room.endsBefore(names - 57)) << "apart from the names";
        }
        // Listed in room order: the imported room is the one cut.
        for (const QString& room : {rooms[0], rooms[1], rooms[2]}) {
            const auto at = std::find_if(shownRooms.cbegin(), shownRooms.cend(),
                                         [&](const Printed& p) { return p.text == room; });
            ASSERT_NE(at, shownRooms.cend()) << room.toStdString();
            EXPECT_EQ(at->points, 9) << room.toStdString();
        }
        EXPECT_TRUE(std::any_of(shownRooms.cbegin(), shownRooms.cend(), [&](const Printed& p) {
            return p.text.endsWith(u'…') && rooms[3].startsWith(p.text.chopped(1));
        }));

        QPrinter& printer = w.reportPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + u"/rptTreatment_longest.pdf"_s);
        w.printPages();
        QProcess pdftoppm;
        pdftoppm.start(u"pdftoppm"_s,
                       {u"-r"_s, u"100"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s, u"-png"_s,
                        printer.outputFileName(), dir + u"/rptTreatment_longest"_s});
        EXPECT_TRUE(pdftoppm.waitForFinished(120000) && pdftoppm.exitCode() == 0)
            << "pdftoppm (poppler-utils) makes the printed page a picture";
    });
    reports::ShowRptTreatment();
    EXPECT_TRUE(shown);
}

// A caution block with a note of three lines: the label 注意事項 stays beside the note's first line
// and the next block starts below the grown one; a name smaller than 9 pt is still bold, and a
// reading longer than its small field ends with "…".
TEST_F(ReportsTest, TheCautionListKeepsItsLabelBesideTheFirstLineOfTheNote) {
    const QString note = u"大声で威圧的な言動あり。面接は必ず二人で対応し、出口側に座ること。"_s.repeated(5);
    patient(1, kLongerName, u"てしがわらだ　みちえりこ"_s.repeated(2));
    episode(1, u"注意患者チェック = -1, 注意開始日 = '2024-04-01', 時間外頻度 = 5, 個別注意事項 = '"_s +
                   note + u"'"_s);
    patient(2, u"山田　花子"_s, u"やまだ　はなこ"_s);
    episode(2, u"注意患者チェック = -1, 個別注意事項 = '夜間の電話が多い。'"_s);
    const print::LaidOutReport laid = laidOut(ReportId::RptPtCaution);
    const print::PlacedItem* notes[2] = {};
    QList<const print::PlacedItem*> labels;
    QList<const print::PlacedItem*> lines;
    for (const print::PlacedItem& item : laid.pages.value(0).items) {
        if (item.band != reports::kDetail)
            continue;
        if (item.text == u"注意事項"_s)
            labels.append(&item);
        if (item.kind == print::ControlKind::Line)
            lines.append(&item);
        if (item.text == note)
            notes[0] = &item;
        if (item.text == u"夜間の電話が多い。"_s)
            notes[1] = &item;
    }
    ASSERT_TRUE(notes[0] != nullptr && notes[1] != nullptr);
    ASSERT_EQ(labels.size(), 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_GE(notes[0]->rect.height(), 3 * 180) << "the note takes three lines";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(labels[i]->rect.top(), notes[i]->rect.top() + 30)
            << "beside the first line, block " << i + 1;
    EXPECT_GT(lines[1]->rect.top(), notes[0]->rect.bottom()) << "the next block starts below the note";

    const QList<Printed> names = detailColumn(ReportId::RptPtCaution, laid, u"氏名"_s);
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].bold && names[1].bold);
    const QList<Printed> readings = detailColumn(ReportId::RptPtCaution, laid, u"かな氏名"_s);
    ASSERT_EQ(readings.size(), 2);
    EXPECT_TRUE(readings[0].text.endsWith(u'…')) << readings[0].text.toStdString();
    EXPECT_TRUE(readings[0].fits);
    EXPECT_EQ(readings[1].text, u"やまだ　はなこ"_s);
}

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
