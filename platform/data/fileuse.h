#pragma once
// Who uses a database file: a lock file beside it ("<file>.users"), the record a multi-user file
// needs so that copying or replacing it never happens under another PC's feet. Every running copy
// of the program holds a shared lock on the lock file's first byte for as long as it has the
// database open; compaction and restore hold it exclusively, so they never run while another copy
// has the file open, and no copy opens the file while they run. The program's own connections
// are one user: the lock is taken once per process and counted.
//
// The locks are the system's byte-range locks (open file description locks where the system has
// them), which work on local disks and on network shares that honour locks. A Windows build would
// take the same byte with LockFileEx (shared, or LOCKFILE_EXCLUSIVE_LOCK, with
// LOCKFILE_FAIL_IMMEDIATELY); only fileuse.cpp knows the system calls.
//
// The lock file takes the database file's group and read and write bits when it is created, so
// that every user who may write the database may also hold it exclusively. A user who can only
// read another user's lock file still registers a use; holding it exclusively is then refused with
// db::Error kFileAccess naming the lock file and its owner.

#include <QString>

#include <chrono>
#include <memory>

namespace db {

// How long a connection waits for a locked file, and opening as a user for a copy that holds
// the file for maintenance.
inline constexpr std::chrono::milliseconds kBusyTimeout{10000};

QString useLockPath(const QString& databasePath);

// This process's share in the use of one database; the last share released ends the use.
class FileUse;

// Registers this process as a user of the database. While another copy holds the file for
// itself, waits up to the busy timeout and then raises db::Error kCannotOpenFile. After such a
// refusal the process's next try does not wait again (one wait per start, not one per window),
// until a use has been registered. A lock file that can neither be created nor read raises
// db::Error kFileAccess.
std::shared_ptr<FileUse> useFile(const QString& databasePath);

// Holds the database for this process alone for its lifetime. Raises db::Error kCannotOpenFile
// at once when another copy has the file open; this process's own use does not count. A lock
// file this user may not write raises db::Error kFileAccess with its path and owner.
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

} // namespace db
