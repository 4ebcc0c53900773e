// The statistics window's three counts over the two generated data sets, as its buttons run them
// in the window shown (a connection of its own, the statement, the rows, the grid and the chart
// shown), each beside the same statement read through the C API on a fresh connection, every value
// read, in the same run, cold (a fresh process) and warm.

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "core/application.h"
#include "platform/forms/dtpicker.h"
#include "reports/frmstat.h"
#include "reports/statements.h"

#include <QApplication>
#include <QDate>

using namespace Qt::StringLiterals;

namespace {

using bench::DataSet;

// The period counted: the first seven months of 2024.
const QDate kFrom(2024, 1, 1);
const QDate kTo(2024, 8, 1);

void countFigure(const DataSet& set, const QString& name, void (reports::frmStat::*button)(),
                 const QString& sql, const QStringList& texts = {}) {
    bench::figure(
        name, set,
        [&set, button](bench::Timer& t) {
            bench::use(set);
            reports::frmStat w;
            w.DTPicker1->setValue(kFrom);
            w.DTPicker2->setValue(kTo);
            w.show();
            QCoreApplication::processEvents();
            t.start();
            (w.*button)();
            QCoreApplication::processEvents(); // the grid and the chart shown
            t.stop();
        },
        [&set, sql, texts](bench::Timer& t) {
            t.start();
            const bench::RawConnection c(set.path);
            bench::readRows(c.handle(), sql, texts);
            t.stop();
        });
    bench::goal(name, set, 1.3);
}

} // namespace

int main(int argc, char** argv) {
    bench::setUp(argc, argv);
    bench::useOffscreenPlatform();
    core::Application application(argc, argv);
    // Dates are bound as the program binds a QDate: ISO text.
    const QStringList period = {kFrom.toString(u"yyyy-MM-dd"_s), kTo.toString(u"yyyy-MM-dd"_s)};
    for (const DataSet& set : bench::dataSets()) {
        countFigure(set, u"count the admissions of a period / the statement read raw"_s,
                    &reports::frmStat::Command1_Click, reports::sql::statAdmissions(), period);
        countFigure(set, u"count the patients in the ward / the statement read raw"_s,
                    &reports::frmStat::Command2_Click, reports::sql::statInWard());
        countFigure(set, u"count the outpatient courses / the statement read raw"_s,
                    &reports::frmStat::Command3_Click, reports::sql::statOutpatients());
    }
    return bench::runFigures(argc, argv, u"The statistics window's counts"_s);
}
