#pragma once
// Copies of the database file: backup, restore and compaction. The windows that offer them
// close every connection of the program first; restore and compaction also take the file for
// themselves (the lock file beside it), so they run only while no other copy has it open. These
// routines never leave the live file half-written, never part it from its journal, and never
// delete the only copy of the data.
//
// The database file keeps its owner, group and mode: restore and compaction write the new pages
// into the live file itself (SQLite's backup API, one transaction of the file). Only a file this
// user may not write, or one that no longer opens, is replaced by a rename, and then only where the
// new file can be given the old one's owner and group; otherwise nothing is changed (kFileAccess).
// Copies (backups, the safety copy, the work copy of the old file) take the database's group and
// mode, and its owner when root makes them. A full disk raises db::Error kDiskFull with nothing
// changed.
//
// Every file these steps write on the way is a work file (platform/data/fileuse.h): held by its
// maker while it exists and removed when the step ends, however it ends; what a killed step left
// is removed by the next step in that folder and by the next start of the program.

#include "platform/data/connection.h"
#include "platform/data/fileuse.h"

#include <QDate>
#include <QString>

namespace core {

// Error numbers of the file system that the maintenance windows test.
inline constexpr long long kErrPermissionDenied = 70;
inline constexpr long long kErrDialogCancelled = 32755;
inline constexpr long long kErrDestinationExists = 0x80040E17LL;

inline constexpr auto kCompactedWorkFile = u"kovlu2000_optimization.mdb";
inline constexpr auto kOldWorkFile = u"kovlu2000_old.mdb";

// "kovlu" + yymmdd, the name the save dialog proposes.
QString proposedBackupName(QDate today);
// ProgramFolder + "/kovlu" + yymmdd + "_復元前.MDB": where a restore keeps the database as it was,
// a name no backup takes (the proposed one is "kovlu" + yymmdd + ".MDB"). A restore never replaces
// a file: a later restore of the day takes "_2", "_3", ... before ".MDB".
QString restoreSafetyCopyPath(const QString& programFolder, QDate today);
// Whether a file bears the name of a restore's safety copy (any day's, any number).
bool isRestoreSafetyCopy(const QString& path);

// A dialog's path split as the messages show it: folder with its trailing separator, name, and
// the name up to its last ".".
struct SplitPath {
    QString folder;
    QString name;
    QString base;
};
SplitPath splitPath(const QString& path);

// Writes a consistent copy of the database (SQLite's backup API, so a copy taken while another
// PC writes is never torn) to `target`, replacing a file there; a link is written through, into
// the file it leads to. Refuses the live file itself and a restore's safety copy (kFileAccess,
// naming it). Reads the database as one of its users, so it waits while another copy compacts or
// restores it.
void backupDatabase(const QString& databasePath, const QString& password, const QString& target);

// Puts the contents of `chosen` in place of the database's. The chosen file, opened read-only,
// must open with the password and hold 患者情報; it is copied in beside the database first, then
// the database as it is goes to a safety copy — `safetyCopy`, or where a file (or its journal) is
// there already, the day's next name — then the chosen pages go into the database. Returns the
// safety copy's path (empty when there was no database to keep). Raises db::Error
// kCannotOpenFile, changing nothing, while another copy has the database open.
QString restoreDatabase(const QString& databasePath, const QString& password, const QString& chosen,
                        const QString& safetyCopy);

// Compacts the database through the two work files in the program folder, with the same password
// and cipher settings; the compacted pages then go into the live file in one transaction, never
// half-written. Files left at the two names by an earlier run go first. Raises db::Error
// kCannotOpenFile, changing nothing, while another copy has the database open, and
// kErrDestinationExists when a compacted work file is there that cannot go (another compaction's,
// or no file). The work files go whether it succeeds or not, except the copy of the database as
// it was (kOldWorkFile) after a failure that comes once that copy is whole: it stays, and its path
// is given in `keptCopy`.
void compactDatabase(const QString& databasePath, const QString& password, const QString& programFolder,
                     QString* keptCopy = nullptr);

// Removes the work files that killed steps left in the program folder (the safety copy's, the
// exports' copies) and in the database's folder (the restore's), and in the folders that traces
// there name (a killed backup's or export's), sparing those whose makers, here or on another PC,
// are still at work. Only files bearing the program's mark: the compaction's two fixed names are
// the compaction's own to handle. The start of the program runs it.
void sweepWorkFiles(const QString& programFolder, const QString& databasePath);

// A consistent copy of the database for a long read that must not hold the shared file: taken as
// a backup is, a few pages at a time (another PC's save waits at most one step), into a work file
// in `folder` with the database's password, and read there; removed when this goes.
class DatabaseCopy {
public:
    DatabaseCopy(const QString& databasePath, const QString& password, const QString& folder);
    // Read-only, on the copy.
    const db::Connection& connection() const { return copy_; }

private:
    db::WorkFile file_;   // goes last,
    db::Connection copy_; // after the connection to it
};

} // namespace core
