// The weekly records (最近1週間のうごき): the ward's admissions and discharges, and the
// consultation-liaison and palliative-care team cases. Each has three sections of one-line
// entries and a fourth that repeats the third with every entry's history of present illness.

#include "lists/listform.h"
#include "platform/forms/datagrid.h"
#include "printouts/printouts.h"
#include "printouts/statements.h"
#include "printouts/texts.h"
#include "printouts/wardprintout.h"

#include <array>

namespace printouts {

namespace {

using C = WardColumn;

// The column list drives both the underlined headings and the cells of each entry line, so a
// heading cannot drift from the data printed under it.
struct WeeklySection {
    QString heading;
    QList<WardColumn> columns;
};

// Sections 0 to 2 print the results of statements 0 to 2, matched by index, so both lists must
// keep the same order. Section 3 has no statement of its own and prints the third result again.
struct WeeklyRecord {
    QString printout; // the window's variables
    QString word;
    QStringList statements; // recent starts, recent ends, current
    std::array<WeeklySection, 4> sections;
    QString historyFace;
};

void printWeekly(lists::ListForm& list, const WeeklyRecord& r) {
    WardPrintout w(&list, list.connection(), list.DataGrid1, r.printout, r.word);
    // The recordsets belong to the window's variables for this printout, so these pointers must
    // not be deleted and last only until its next run replaces them.
    const QList<db::Recordset*> q = w.OpenWardQueries(r.statements);
    // After a No the queries stay open in the window. Nothing has been set up for printing yet, so
    // there is nothing to finish.
    if (!w.ConfirmWardPrint())
        return;
    w.BeginWardPrintout();
    w.PrintWardHeader(WardHeader::RecordPeriod);
    w.PrintWardTitle();
    // The printer exists only once BeginWardPrintout has run, so this reference cannot be taken
    // any earlier.
    print::LinePrinter& p = w.printer();
    for (int s = 0; s < 3; ++s) {
        const WeeklySection& section = r.sections.at(s);
        db::Recordset& records = *q.at(s);
        w.PrintWardSection(section.heading);
        w.PrintWardColumnHeadings(section.columns);
        p.endLine();
        // The loop moves the recordset's own cursor and the entry line reads whatever record it
        // stands on, so the body must not move it.
        forEachRecord(records, [&] {
            w.StartWardEntry();
            w.PrintWardEntryLine(section.columns, records);
            w.WardPageCheck();
        });
        p.endLine();
    }
    // The current entries again, each with its history; the long text checks the page first.
    const WeeklySection& history = r.sections.at(3);
    db::Recordset& current = *q.at(2);
    w.PrintWardSection(history.heading);
    w.PrintWardColumnHeadings(history.columns);
    // The third section left this recordset at its end; forEachRecord goes back to the first
    // record, so the query need not be opened again. Here a line is ended before every entry, not
    // just once after the column headings.
    forEachRecord(current, [&] {
        p.endLine();
        w.StartWardEntry();
        w.PrintWardEntryLine(history.columns, current);
        w.PrintWardLongText(wardValue(current, QStringLiteral("現病歴")), r.historyFace);
    });
    // Every run that has begun must get here, as this prints the footer; a return added further up
    // would skip it.
    w.FinishWardPrintout();
}

// ---- 入退院記録

QList<WardColumn> recordColumns(const QString& dateHeading, const QString& dateField,
                                const QString& typeHeading) {
    // Only the date column and the heading at 45 differ between admissions and discharges; the
    // field there is 入院形態 in both. A diagnosis of 17 characters prints whole, while one of 18
    // already gets "..." after it.
    return {
        {5, dateHeading, C::Date, dateField},
        {20, QStringLiteral("氏名"), C::Text, QStringLiteral("氏名")},
        {35, QStringLiteral("日数"), C::Days, QStringLiteral("入院日数")},
        {45, typeHeading, C::Text, QStringLiteral("入院形態")},
        {55, QStringLiteral("部屋"), C::Room},
        {65, QStringLiteral("年齢"), C::Age, QStringLiteral("年齢")},
        {75, QStringLiteral("主治医"), C::Text, QStringLiteral("主治医")},
        {85, QStringLiteral("一時診断名"), C::Cut, QStringLiteral("一時診断名"), 18},
    };
}

// The Room column names no field because its cell joins 病室番号 and ベッド番号, so the query must supply
// both.
QList<WardColumn> currentInpatientColumns() {
    return {
        {5, QStringLiteral("部屋"), C::Room},
        {15, QStringLiteral("氏名"), C::Text, QStringLiteral("氏名")},
        {30, QStringLiteral("年齢"), C::Age, QStringLiteral("年齢")},
        {40, QStringLiteral("入院形態"), C::Text, QStringLiteral("入院形態")},
        {50, QStringLiteral("入院日"), C::Date, QStringLiteral("入院日")},
        {65, QStringLiteral("日数"), C::Days, QStringLiteral("入院日数")},
        {75, QStringLiteral("主治医"), C::Text, QStringLiteral("主治医")},
        {85, QStringLiteral("一時診断名"), C::Cut, QStringLiteral("一時診断名"), 18},
    };
}

const WeeklyRecord& weeklyAdmDisRecord() {
    // The statements are fetched on the first call and kept for the life of the program. The
    // sections need the extra braces: one pair for std::array, one for the array inside it, then
    // one for each section.
    static const WeeklyRecord record{
        QStringLiteral("AdmDisRecord"),
        texts::kRecordWord,
        {sql::recordAdmissions(), sql::recordDischarges(), sql::recordCurrentInpatients()},
        {{{texts::kRecordAdmitted,
           recordColumns(QStringLiteral("入院日"), QStringLiteral("入院日"), QStringLiteral("形態"))},
          {texts::kRecordDischarged,
           recordColumns(QStringLiteral("退院日"), QStringLiteral("退院日"), QStringLiteral("入院形態"))},
          {texts::kRecordCurrent, currentInpatientColumns()},
          {texts::kRecordCurrentHistory, currentInpatientColumns()}}},
        texts::kGothic,
    };
    return record;
}

// ---- Case records

QList<WardColumn> caseColumns(const QString& dateHeading, const QString& dateField) {
    // 診療科 runs from 45 to 65, across the place the room has in the admission columns; the other
    // tab columns are the same.
    return {
        {5, dateHeading, C::Date, dateField},
        {20, QStringLiteral("氏名"), C::Text, QStringLiteral("氏名")},
        {35, QStringLiteral("日数"), C::Days, QStringLiteral("日数")},
        {45, QStringLiteral("診療科"), C::Text, QStringLiteral("診療科")},
        {65, QStringLiteral("年齢"), C::Age, QStringLiteral("年齢")},
        {75, QStringLiteral("主治医"), C::Text, QStringLiteral("主治医")},
        {85, QStringLiteral("一時診断名"), C::Cut, QStringLiteral("一時診断名"), 18},
    };
}

QList<WardColumn> ongoingCaseColumns() {
    // The heading 開始日 shows the field 初診日, as in the section of started cases.
    return {
        {5, QStringLiteral("診療科"), C::Text, QStringLiteral("診療科")},
        {25, QStringLiteral("氏名"), C::Text, QStringLiteral("氏名")},
        {40, QStringLiteral("年齢"), C::Age, QStringLiteral("年齢")},
        {50, QStringLiteral("開始日"), C::Date, QStringLiteral("初診日")},
        {65, QStringLiteral("日数"), C::Days, QStringLiteral("日数")},
        {75, QStringLiteral("主治医"), C::Text, QStringLiteral("主治医")},
        {85, QStringLiteral("一時診断名"), C::Cut, QStringLiteral("一時診断名"), 18},
    };
}

// The statements must come as started, finished, ongoing, because the headings are fixed in that
// order.
WeeklyRecord caseRecord(const QString& printout, const QString& word, const QStringList& statements) {
    return {printout,
            word,
            statements,
            {{{texts::kCaseStarted, caseColumns(QStringLiteral("開始日"), QStringLiteral("初診日"))},
              {texts::kCaseFinished, caseColumns(QStringLiteral("終了日"), QStringLiteral("終診日"))},
              {texts::kCaseOngoing, ongoingCaseColumns()},
              {texts::kCaseOngoingHistory, ongoingCaseColumns()}}},
            texts::kPGothic};
}

} // namespace

void AdmDisRecord(lists::ListForm& list) {
    printWeekly(list, weeklyAdmDisRecord());
}

void LiaisonCaseRecord(lists::ListForm& list) {
    static const WeeklyRecord record =
        caseRecord(QStringLiteral("LiaisonCaseRecord"), texts::kLiaisonWord,
                   {sql::liaisonStarted(), sql::liaisonFinished(), sql::liaisonOngoing()});
    printWeekly(list, record);
}

void PalliativeCaseRecord(lists::ListForm& list) {
    // The printout name differs from the liaison one, so each keeps its own recordsets in the
    // window.
    static const WeeklyRecord record =
        caseRecord(QStringLiteral("PalliativeCaseRecord"), texts::kPalliativeWord,
                   {sql::palliativeStarted(), sql::palliativeFinished(), sql::palliativeOngoing()});
    printWeekly(list, record);
}

} // namespace printouts
