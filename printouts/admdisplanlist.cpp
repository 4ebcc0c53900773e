// 入退院予定一覧: the reserved admissions, the planned discharges and the use of the beds.

#include "lists/listform.h"
#include "platform/forms/datagrid.h"
#include "printouts/printouts.h"
#include "printouts/statements.h"
#include "printouts/texts.h"
#include "printouts/wardprintout.h"

namespace printouts {

namespace {

using C = WardColumn;

// The field names have to be aliases of planReservedAdmissions(): wardValue() turns a failed read
// into an empty value, so a misspelt one prints blanks without an error. With the limit of 18, a
// 病名 of 17 characters prints whole and one of 18 already gets the dots.
const QList<WardColumn>& reservedColumns() {
    static const QList<WardColumn> columns{
        {5, QStringLiteral("予約日"), C::Date, QStringLiteral("予約日")},
        {20, QStringLiteral("氏名"), C::Text, QStringLiteral("氏名")},
        {35, QStringLiteral("性別"), C::Text, QStringLiteral("性別")},
        {45, QStringLiteral("年齢"), C::Age, QStringLiteral("年齢")},
        {55, QStringLiteral("主治医"), C::Text, QStringLiteral("主治医")},
        {65, QStringLiteral("緊急性"), C::Text, QStringLiteral("緊急")},
        {75, QStringLiteral("個室"), C::Text, QStringLiteral("個室")},
        {85, QStringLiteral("病名"), C::Cut, QStringLiteral("病名"), 18},
    };
    return columns;
}

const QList<WardColumn>& dischargeColumns() {
    static const QList<WardColumn> columns{
        {5, QStringLiteral("病室"), C::Text, QStringLiteral("病室番号")},
        {15, QStringLiteral("氏名"), C::Text, QStringLiteral("氏名")},
        {30, QStringLiteral("性別"), C::Text, QStringLiteral("性別")},
        {40, QStringLiteral("年齢"), C::Age, QStringLiteral("年齢")},
        {50, QStringLiteral("主治医"), C::Text, QStringLiteral("主治医")},
        {60, QStringLiteral("退院日"), C::Date, QStringLiteral("退院日")},
        {75, QStringLiteral("病名"), C::Cut, QStringLiteral("病名"), 23},
    };
    return columns;
}

// A section of entries of two lines (the second the free-text date with its suffix), then a note.
void printPlans(WardPrintout& w, db::Recordset& records, const QString& heading,
                const QList<WardColumn>& columns, const QString& dateField, const QString& suffix,
                const QString& note) {
    print::LinePrinter& p = w.printer();
    w.PrintWardSection(heading);
    w.PrintWardColumnHeadings(columns);
    p.endLine();
    forEachRecord(records, [&] {
        // PrintWardSection() left the Mincho face set, and the column headings still use it; the
        // entries switch to Gothic here.
        w.StartWardEntry();
        w.PrintWardEntryLine(columns, records);
        // The suffix is added after the cut, so the limit of 54 cannot remove it; an empty date
        // prints the suffix alone.
        p.printLine({{7, CutWithDots(wardValue(records, dateField).toString(), 54) + suffix}});
        p.endLine();
        // Checked after both lines of the entry, so this check does not part them.
        w.WardPageCheck();
    });
    // Entries leave Gothic set; without this the note's face would depend on whether there were
    // any records.
    p.setFontName(texts::kMincho);
    p.printLine({{5, note}});
    p.endLine();
}

// One line per record: a label at column 5 and the count at column 20.
template <class Label>
void printCounts(WardPrintout& w, db::Recordset& records, const QString& countField, Label label) {
    // label() is given no record: it is called once per row, so a label naming its row must read
    // the recordset passed here.
    forEachRecord(records, [&] {
        w.StartWardEntry();
        w.printer().printLine(
            {{5, label()}, {20, wardValue(records, countField).toString() + texts::kPersons}});
        w.WardPageCheck();
    });
}

} // namespace

void AdmDisPlanList(lists::ListForm& list) {
    WardPrintout w(&list, list.connection(), list.DataGrid1, QStringLiteral("AdmDisPlanList"),
                   texts::kPlanWord);
    // The order of this list fixes the indexes of q below. The recordsets belong to a child object
    // of the window, not to w, and stay open until the next run or the window's close.
    const QList<db::Recordset*> q =
        w.OpenWardQueries({sql::planReservedAdmissions(), sql::planDischarges(), sql::planTotal(),
                           sql::planBySex(), sql::planByRoom()});
    if (!w.ConfirmWardPrint())
        return;
    // Hides the grid and sets the busy state until FinishWardPrintout() undoes both, so no return
    // may come between the two calls.
    w.BeginWardPrintout();
    w.PrintWardHeader(WardHeader::RecordDate);
    w.PrintWardTitle();
    printPlans(w, *q[0], texts::kPlanReserved, reservedColumns(), QStringLiteral("希望日"), texts::kWished,
               texts::kPlanReservedNote);
    printPlans(w, *q[1], texts::kPlanDischarges, dischargeColumns(), QStringLiteral("予定日"),
               texts::kPlanned, texts::kPlanDischargesNote);

    print::LinePrinter& p = w.printer();
    w.PrintWardSection(texts::kPlanBeds);
    // A COUNT without GROUP BY yields one row even with no inpatients, so a 0 is printed; the
    // grouped counts below then print nothing.
    printCounts(w, *q[2], QStringLiteral("入院総数"), [] { return texts::kPlanTotal; });
    p.endLine();
    p.setFontSize(9);
    // Patients without a matching 性別 row form a null group, whose label is the colon alone.
    printCounts(w, *q[3], QStringLiteral("性別入院数"),
                [&] { return wardValue(*q[3], QStringLiteral("性別")).toString() + u':'; });
    p.endLine();
    p.setFontSize(9);
    printCounts(w, *q[4], QStringLiteral("病室別入院数"),
                [&] { return texts::kPlanRoom + wardValue(*q[4], QStringLiteral("病室")).toString(); });
    w.FinishWardPrintout();
}

} // namespace printouts
