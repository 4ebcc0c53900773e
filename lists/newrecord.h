#pragma once
// CreateNewRecord (mnuFileNew, Ctrl+N of the three list windows): asks for a chart ID, adds the
// patient row when the ID is new and always a new episode row, both key-only and each written at
// once on the list's own connection, then shows the new-record editor on exactly that episode.

#include "lists/tables.h"

#include <QString>
#include <QtGlobal>

namespace lists {

class ListForm;

// The typed chart ID read as a 32-bit whole number: blanks around it and a sign are accepted, a
// fraction goes to the nearest whole number and a half to the even one ("12.5" 12, "13.5" 14).
struct ChartIdConversion {
    enum class Result {
        Number,
        NotANumber, // letters, a lone blank, full-width digits: the user is asked again
        OutOfRange, // beyond the 32-bit range: the fatal path
    };
    Result result = Result::NotANumber;
    qint32 value = 0;
};
ChartIdConversion ConvertChartId(const QString& typed);

// The prompt of the chart-ID box of each window (the inpatient list's ends in "｡").
QString newRecordPrompt(Kind kind);

// The command: nothing is written before the typed text has converted; a text that is no number
// shows its message and ends the command; a write that meets the file busy on another PC says so
// and shows the box again with the chart ID typed; any other error ends the program (FatalErrorExit).
void CreateNewRecord(ListForm& list);

} // namespace lists
