#pragma once
// Saving a bound record, the one way every record and certificate editor writes its row.

#include <exception>

namespace forms {
class Binder;
}

namespace editors {

// SaveRecord: the values the user changed in the bound controls go to the current row as pending
// edits, then the recordset moves to its last record (its one row) and updates. The pending edit
// keeps the values read when the editor loaded as its originals, so a row another PC saved since
// then is refused (db::Error kUpdateConflict), never overwritten. Errors are left to the caller; a
// save that failed keeps its pending edit, so the same save can be tried again (the editors do so
// when the file was busy on another PC: core::TellFileBusy).
void SaveRecord(forms::Binder& binder);

// SaveSizeError: the end of every save, close and unload handler that failed. A value longer
// than its column gives the two lines of the size message (exclamation icon); any other error the
// message of FatalErrorExit. Then the program ends at once: no window is unloaded first and
// nothing is saved.
[[noreturn]] void SaveSizeError(std::exception_ptr error);

} // namespace editors
