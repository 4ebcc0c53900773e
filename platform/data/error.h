#pragma once
// The one error type of the data layer. It carries the number the windows test, a message the
// user may read, and the SQL text — never bound values, never the password.

#include <QString>

#include <exception>
#include <string>

struct sqlite3;

namespace db {

// Numbers the windows test. The provider's numbers are kept as the program knows them.
enum ErrorNumber : long long {
    kUnspecified = 0x80004005LL,    // the provider's general failure (open, read, write)
    kSizeExceeded = 0x80040E4ELL,   // a value longer than its column's defined size
    kUpdateConflict = 0x80040E38LL, // the row changed or vanished since it was read
    kCannotConvert = 0x80040E07LL,  // a value a statement's function cannot convert (a bad date)
    kUnknownName = 0x80040E10LL,    // a column the database does not know (an older schema)
    kLocked = 3260,                 // the file is locked by another window or PC (busy)
    kCannotOpenFile = 3051,         // a file is in use elsewhere, or cannot be created or replaced
    kFileNotFound = 53,             // a file the program reads is missing
    kPathNotFound = 76,             // its folder is missing
    kFileAccess = 75,               // it exists but cannot be read
    kLockFile = 3050,               // the lock file beside the database cannot be made, held or written
    kDiskFull = 61,                 // the disk has no room for what is written
    kNoPassword = 3031,             // no usable database password is installed
};

class Error : public std::exception {
public:
    Error(long long number, QString message, QString sql = {});

    long long number() const { return number_; }
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    long long number_;
    QString message_;
    QString sql_;
    std::string what_;
};

// Maps an SQLite result code (extended codes included) onto the program's numbers.
long long numberForResult(int sqliteResult);

// Raises the error of the last failed call on `db` (message from SQLite, number from the table).
[[noreturn]] void raise(sqlite3* db, int result, const QString& sql = {});

} // namespace db
