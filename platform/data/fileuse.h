#pragma once
// Who uses a database file: a lock file beside it ("<file>.users"), the record a multi-user file
// needs so that copying or replacing it never happens under another PC's feet. Every running copy
// of the program holds a shared lock on the lock file's first byte for as long as it has the
// database open; compaction and restore hold it exclusively, so they never run while another copy
// has the file open, and no copy opens the file while they run. The program's own connections
// are one user: the lock is taken once per process and counted.
//
// Anyone who may write the folder may delete the lock file, so each use also holds one byte of the
// database file itself (in the page SQLite keeps for its locks, past its bytes), which maintenance
// takes exclusively too: a copy that has the file open is seen by another's compaction or restore
// even after the lock file has gone, and a copy starting meanwhile waits on that byte as on the
// lock file.
//
// The locks are the system's byte-range locks (open file description locks where the system has
// them), which work on local disks and on network shares that honour locks. A Windows build would
// take the same bytes with LockFileEx (shared, or LOCKFILE_EXCLUSIVE_LOCK, with
// LOCKFILE_FAIL_IMMEDIATELY); only fileuse.cpp knows the system calls.
//
// The lock file takes the database file's group and read and write bits when it is created, so
// that every user who may write the database may also hold it exclusively. A user who can only
// read another user's lock file still registers a use; one that cannot use it at all (a folder in
// its place, another user's file it may not read) registers its use on the database's byte alone.
// Holding the file exclusively needs a lock file this user may write: otherwise db::Error
// kLockFile names the lock file (and its owner) and says what to do.

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

#include <sys/types.h>

namespace db {

// The number of a file this user may not write (the folder or the old file refuses writing);
// kCannotOpenFile is one that cannot be created, written or replaced for another reason.
inline constexpr long long kPermissionDenied = 70;

// How long a connection waits for a locked file, and opening as a user for a copy that holds
// the file for maintenance.
inline constexpr std::chrono::milliseconds kBusyTimeout{10000};

QString useLockPath(const QString& databasePath);

// This process's share in the use of one database; the last share released ends the use.
class FileUse;

// Registers this process as a user of the database. While another copy holds the file for
// itself, waits up to the busy timeout and then raises db::Error kCannotOpenFile. After such a
// refusal the process's next try does not wait again (one wait per start, not one per window),
// until a use has been registered. A lock file that cannot be created (the folder refuses this
// user) raises db::Error kLockFile, naming it and what to do.
std::shared_ptr<FileUse> useFile(const QString& databasePath);

// Holds the database for this process alone for its lifetime. Raises db::Error kCannotOpenFile
// at once when another copy has the file open; this process's own use does not count. A lock
// file this user may not write, or something else in its place, raises db::Error kLockFile
// naming it (and its owner) and what to do.
class ExclusiveUse {
public:
    explicit ExclusiveUse(const QString& databasePath);
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;
    ~ExclusiveUse();

private:
    QString key_;
};

// Shortens the wait of useFile (tests of the refused open).
void setUseWait(std::chrono::milliseconds wait);

// ---- Work files ---------------------------------------------------------------------------------
//
// A work file is what a maintenance step or an export writes on its way to its result (a copy
// being made, a CSV being written, the previous CSV kept until the new one is in place). Each has a
// name the program knows as its own, and its maker holds it, from the moment it exists until it
// is placed or removed, by an exclusive lock on one byte of it (an open file description lock,
// seen by every PC where the lock file's locks are). A maker that dies lets its locks go; the next
// sweep of the folder (removeAbandonedWorkFiles) then removes what it left, and never a file whose
// maker still holds it. The byte lies in the page SQLite keeps free for its own locks, past the
// bytes it locks, so a database being written as a work file is never in the way of either.

enum class WorkRole {
    Part,     // "<target>.~kovlu<8 hex>.part": the result being written, or a copy read in its place
    Previous, // "<target>.~kovlu<8 hex>.previous": the file the target was, until the new one is in
    Trace,    // "kovlu-work.~kovlu<8 hex>.trace": where a step writes work files elsewhere (WorkTrace)
};

// A new name of the program's own for a work file beside `target` (in its folder).
QString workFileName(const QString& target, WorkRole role = WorkRole::Part);
// Whether a file name (without its folder) is one workFileName makes, or its SQLite journal.
bool isWorkFileName(const QString& fileName);

// The file a path names once its symbolic links are followed (the path itself when it is none):
// a backup or an export chosen as a link writes through it, into the file it leads to, and the
// link stays a link. Where the link leads nowhere, the file is made there.
QString fileBehindLinks(const QString& path);

class WorkFile {
public:
    WorkFile() = default;
    WorkFile(WorkFile&& other) noexcept;
    WorkFile& operator=(WorkFile&& other) noexcept;
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    // Removes the file and its SQLite journal, unless it was placed or kept.
    ~WorkFile();

    // Work files of a database (its copies) take its group and read and write bits, and under root
    // its owner, from their first moment (`accessOf`, the database's path), so that the
    // department's other users may remove them once their maker is gone. Others are made with
    // `mode` (as the umask narrows it) and, in a folder whose group may write it, take that group
    // with read and write for it: nothing for anyone else.

    // Creates a new, empty file under a name of its own beside `target`, and holds it.
    static WorkFile createBeside(const QString& target, WorkRole role = WorkRole::Part, mode_t mode = 0600,
                                 const QString& accessOf = {});
    // Creates a new, empty file at `path` (a work file's fixed name) and holds it; kCannotOpenFile
    // when a file is there.
    static WorkFile create(const QString& path, const QString& accessOf = {});
    // Holds a file just created at `path` by another writer (SQLite making a database there):
    // kCannotOpenFile when it has gone or a sweep holds it meanwhile.
    static WorkFile hold(const QString& path, const QString& accessOf = {});
    // Holds `file` and renames it to the name `reserved` holds, which it then is: the previous
    // file of a target, kept aside. kCannotOpenFile when it cannot be held or renamed; the file then
    // stays as it was.
    static WorkFile takeOver(const QString& file, WorkFile&& reserved);

    bool isHeld() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    // The file, open for reading and writing.
    int descriptor() const { return fd_; }

    // Renames the file to `target` (replacing a file there): it is a work file no longer. False,
    // and still held, when the rename fails.
    bool placeAt(const QString& target);
    // The same where `target` must be a new name: false (errno EEXIST) when a file is there, which
    // stays as it is.
    bool placeAtNew(const QString& target);
    // Renames the file to `name`, where no file may be, and goes on holding it under that name.
    bool moveTo(const QString& name);
    // Lets the file go where it is, as a file of its own (a copy kept after a failed step).
    void keep();
    // Removes the file and its journal now.
    void remove();

private:
    WorkFile(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
    void letGo();

    QString path_;
    int fd_ = -1;
};

// A note that a step writes work files in `workFolder`, a folder the program's start does not
// sweep (an export's or a backup's folder), left in `noteFolder`, which it does (the database's).
// The note is held as a work file is while the step runs, and goes with it; a step killed midway
// leaves it, and the next start (on the machine that wrote it) sweeps `workFolder` too, then
// removes the note. No note where the two folders are one, or where the note cannot be written.
class WorkTrace {
public:
    WorkTrace() = default;
    WorkTrace(const QString& noteFolder, const QString& workFolder);

private:
    WorkFile note_;
};

// Removes from `folder` the work files whose makers are gone: every file named by workFileName,
// each with its SQLite journal ("<file>-journal"). A previous file whose target is missing goes
// back in its place; a trace has the folder it names swept too (then goes). A file its maker still
// holds stays, and so does one this user may not read (its maker's lock cannot be tested). A file
// that merely has a name the program uses, without its mark, is never touched.
void removeAbandonedWorkFiles(const QString& folder);

// Renames `from` to `to` where no file may be at `to`: false (errno EEXIST) when one is there.
bool renameToNewName(const QString& from, const QString& to);

// A file at one of a step's fixed names (the compaction's), left by an earlier run or made by
// anyone: removed, with its journal, unless a step at work holds it or it is no file. True when
// nothing is left there.
bool removeLeftOver(const QString& path);

// Where the steps are with their work files, for tests that stop a step there: called with a point
// ("held", "step", "copied", ...) and the work file's path.
void setWorkPointWatch(std::function<void(const QString& point, const QString& path)> watch);
void workPoint(const QString& point, const QString& path);

} // namespace db
