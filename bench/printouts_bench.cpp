// The ward printouts over the two generated data sets, each printed on a PDF printer from its list
// window as a user prints it (the question answered Yes), beside its statements read through the
// C API on a connection that has read the window's list, as the window's own connection has. Cold:
// the first printout of a fresh process after the program's start-up to the main menu and its
// list window shown (both sides: the floor's process shows the same window, then reads its list
// on its own connection before the timing); warm: a later one. Beside them, the memory faulted in
// per page while the longest prints.

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "bench/support/listwindows.h"
#include "bench/support/session.h"
#include "core/application.h"
#include "lists/listform.h"
#include "lists/tables.h"
#include "platform/print/linedevice.h"
#include "printouts/printouts.h"
#include "printouts/statements.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

using bench::closeWindow;
using bench::DataSet;
using bench::settle;
using lists::Kind;

struct Printout {
    QString name;
    Kind window;
    void (*run)(lists::ListForm&);
    QStringList statements;
};

QList<Printout> printouts() {
    namespace sql = printouts::sql;
    return {
        {u"入退院予定一覧 (frmInPts)"_s,
         Kind::InPts,
         &printouts::AdmDisPlanList,
         {sql::planReservedAdmissions(), sql::planDischarges(), sql::planTotal(), sql::planBySex(),
          sql::planByRoom()}},
        {u"入退院記録 (frmInPts)"_s,
         Kind::InPts,
         &printouts::AdmDisRecord,
         {sql::recordAdmissions(), sql::recordDischarges(), sql::recordCurrentInpatients()}},
        {u"コンサルテーションリエゾンケース記録 (frmOutPts)"_s,
         Kind::OutPts,
         &printouts::LiaisonCaseRecord,
         {sql::liaisonStarted(), sql::liaisonFinished(), sql::liaisonOngoing()}},
        {u"緩和ケアチームケース記録 (frmOutPts)"_s,
         Kind::OutPts,
         &printouts::PalliativeCaseRecord,
         {sql::palliativeStarted(), sql::palliativeFinished(), sql::palliativeOngoing()}},
    };
}

QTemporaryDir& outputFolder() {
    static QTemporaryDir dir;
    return dir;
}

// The jobs go to a PDF file, on the printable area of a usual office printer.
void printToPdf(const QString& file) {
    print::setLineDeviceFactory([file] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        return print::printerLineDevice(std::move(printer));
    });
}

// A cold run's process first does what a user's session has done before a printout: the start-up
// to the main menu, then the list window shown.
lists::ListForm* sessionInColdRun(const DataSet& set, Kind kind) {
    if (!bench::inColdRun())
        return nullptr;
    bench::startSession(set);
    auto* w = new lists::ListForm(kind);
    w->show();
    settle();
    return w;
}

void printoutFigures(const DataSet& set) {
    for (const Printout& p : printouts()) {
        const QString file = QDir(outputFolder().path()).filePath(set.label + u".pdf"_s);
        bench::figure(
            p.name, set,
            [&set, p, file](bench::Timer& t) {
                lists::ListForm* w = sessionInColdRun(set, p.window);
                bench::use(set, bench::Answer::Yes);
                printToPdf(file);
                if (w == nullptr) {
                    w = new lists::ListForm(p.window);
                    w->show();
                    settle();
                }
                t.start();
                p.run(*w);
                t.stop();
                closeWindow(w);
            },
            [&set, p](bench::Timer& t) {
                lists::ListForm* w = sessionInColdRun(set, p.window);
                const bench::RawConnection c(set.path);
                for (const QString& s : bench::openingStatements(p.window))
                    bench::readRows(c.handle(), s);
                t.start();
                for (const QString& s : p.statements)
                    bench::readRows(c.handle(), s);
                t.stop();
                if (w != nullptr)
                    closeWindow(w);
            });
        if (set.label == u"20k") // three times the reads at 20k; the 100k figures stand beside it
            bench::goal(p.name, set, 3);
    }
}

int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(f.readAll().count("/Type /Page\n"));
}

long minorFaults() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

// The heap over a printout: the memory the process faults in per printed page, which stays near
// nothing when the pages reuse the same memory.
void heapFigures(const DataSet& set) {
    const Printout p = printouts().at(1); // 入退院記録, the longest
    bench::measurement(
        u"memory faulted in while "_s + p.name + u" prints"_s, set, [&set, p](benchmark::State& state) {
            const QString file = QDir(outputFolder().path()).filePath(set.label + u"-heap.pdf"_s);
            bench::use(set, bench::Answer::Yes);
            printToPdf(file);
            auto* w = new lists::ListForm(p.window);
            w->show();
            settle();
            p.run(*w); // fonts, the first buffers
            for (auto _ : state) {
                const long before = minorFaults();
                p.run(*w);
                const double faults = static_cast<double>(minorFaults() - before);
                const int pages = pdfPages(file);
                state.counters["pages"] = pages;
                state.counters["faulted_kB_per_page"] = pages > 0 ? faults * 4 / pages : 0;
            }
            closeWindow(w);
        });
}

} // namespace

int main(int argc, char** argv) {
    bench::setUp(argc, argv);
    bench::useOffscreenPlatform();
    core::Application application(argc, argv);
    lists::registerListWindows();
    for (const DataSet& set : bench::dataSets()) {
        printoutFigures(set);
        heapFigures(set);
    }
    return bench::runFigures(argc, argv, u"Ward printouts"_s);
}
