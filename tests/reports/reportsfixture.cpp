/*
 * Fills a test database and lays reports out over it without opening a window. Rows written
 * through `c` are read back through the command dbMain opens for a report; `run` records the
 * resulting layout, and `column` picks one field's texts out of that recording. `whenShown` serves
 * launchers that block in a modal loop, so it only queues its work.
 */
#include "reports/reportsfixture.h"

#include "platform/print/reportlayout.h"
#include "reports/dbmain.h"
#include "platform/print/reportpreview.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace reports_tests {

using namespace Qt::StringLiterals;

ReportsTest::ReportsTest() : c(folder.open()) {}

// The body runs before `c` and the inherited folder are destroyed, so dbMain is unloaded while
// both still exist.
ReportsTest::~ReportsTest() {
    reports::unloadDbMain();
}

// `more` goes into the SQL as it stands, so text and dates in it need their own quotes.
void ReportsTest::patient(int chartId, const QString& name, const QString& kana, const QString& more) {
    c.execute(u"INSERT INTO 患者情報 (カルテID, 氏名, かな氏名) VALUES (?, ?, ?)"_s, {chartId, name, kana});
    if (!more.isEmpty())
        c.execute(u"UPDATE 患者情報 SET "_s + more + u" WHERE カルテID = ?"_s, {chartId});
}

// `more` must hold at least one assignment. The update goes by the new row's id, so a patient's
// earlier episodes stay as they were.
void ReportsTest::episode(int chartId, const QString& more) {
    c.execute(u"INSERT INTO 入退院情報 (カルテID, 外入の別) VALUES (?, 0)"_s, {chartId});
    c.execute(u"UPDATE 入退院情報 SET "_s + more + u" WHERE 入退院ID = ?"_s, {c.lastInsertRowId()});
}

void ReportsTest::setToday(const QDate& d) {
    folder.setNow(QDateTime(d, QTime(9, 0)));
}

print_tests::RecordingCanvas ReportsTest::run(reports::ReportId id) {
    const print::ReportDefinition report = reports::reportDefinition(id);
    print::DataEnvironment& env = reports::dbMain();
    const print::RecordsetRows rows(env.open(report.dataMember));
    const QSize a4(11906, 16838);
    // In twips, 1440 to the inch: landscape gives 16838 by 11906.
    const QSize paper = report.orientation == print::Orientation::Landscape ? a4.transposed() : a4;
    const print::LaidOutReport laid = print::layoutReport(report, rows, {paper, app::now().date()});
    env.close(report.dataMember);
    return print_tests::record(laid);
}

QStringList ReportsTest::column(reports::ReportId id, const QString& name) {
    const print::ReportDefinition report = reports::reportDefinition(id);
    const print::Control* control = nullptr;
    // With two fields on the same column, the last one is taken.
    for (const print::Control& field : report.detail.controls)
        if (field.kind == print::ControlKind::Field && field.column == name)
            control = &field;
    EXPECT_NE(control, nullptr) << name.toStdString();
    if (control == nullptr)
        return {};
    // The field's items: every field of a detail band has a left and width of its own.
    QStringList out;
    for (const print_tests::Drawn& d : run(id).drawn)
        if (d.item.band == reports::kDetail && d.item.kind == print::ControlKind::Field &&
            d.item.rect.left() == report.margins.left + control->left &&
            d.item.rect.width() == control->width)
            out.append(d.text);
    return out;
}

void whenShown(const std::function<void(print::ReportPreview&)>& look) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [look, poll] {
        // Null both while no modal window is up and while another kind is.
        auto* w = dynamic_cast<print::ReportPreview*>(QApplication::activeModalWidget());
        if (w == nullptr) {
            QTimer::singleShot(10, *poll);
            return;
        }
        *poll = nullptr; // the poll holds itself: let go, or it leaks (the timer runs a copy)
        look(*w);
        w->close();
    };
    QTimer::singleShot(0, *poll);
}

} // namespace reports_tests
