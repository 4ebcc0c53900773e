#pragma once
// What the benchmarks over a generated database share: the two data sets (20,000 patients with
// 60,000 episodes, 100,000 with 300,000), generated once into a folder outside the source tree and
// kept between runs; a program folder per set whose kovlu.ini names it; the system clock with TZ
// unset, as on a desktop; and the floors the program's figures stand beside: the raw C API on a
// fresh connection, and the stock sqlcipher shell.

#include "platform/data/connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct sqlite3;

namespace bench {

struct DataSet {
    QString label; // "20k", "100k"
    int patients = 0;
    int episodes = 0;
    QString path;          // the database file
    QString programFolder; // its kovlu.ini names the file
};

// Reads the options of the data (--data=FOLDER, default $KOVLU_BENCH_DATA or a folder in the
// temporary folder; --sizes=20k,100k) and removes them from argv; unsets TZ; sets the database
// password for the process ($KOVLU_DB_PASSWORD, else a bench password); generates a missing data
// set. Call before anything reads the clock.
void setUp(int& argc, char** argv);
// Windows and pages are drawn on Qt's offscreen platform unless the caller has chosen one. Call
// before the QApplication is made.
void useOffscreenPlatform();

const std::vector<DataSet>& dataSets();
QString password();

// How the message boxes of a figure are answered.
enum class Answer { OK, Yes };

// Points the application context at the set's program folder: the system clock, message boxes
// answered with OK (or Yes), the program's end raised as an exception.
void use(const DataSet& set, Answer answer = Answer::OK);

// ---- the raw floor -------------------------------------------------------------------------------

// A fresh connection keyed as the program keys its own (cipher settings, the same page cache
// size), with the Jet functions and the collation the statements call, and nothing else. Kept: the
// key this process derived for the file before, else derived now and kept, as the windows'
// connections have it (db::KeyUse::Kept); Derive: derived now, as a plain open does.
class RawConnection {
public:
    explicit RawConnection(const QString& path, db::KeyUse key = db::KeyUse::Kept);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

struct RawRead {
    long long rows = 0;
    long long bytes = 0; // the values' size: 8 for a number, a text's UTF-8 bytes, nothing for NULL
};

// Steps a statement to its end through the C API, reading every value of every row; `texts` are
// bound to its parameters in order.
RawRead readRows(sqlite3* db, const QByteArray& sql, const QStringList& texts = {});
inline RawRead readRows(sqlite3* db, const QString& sql, const QStringList& texts = {}) {
    return readRows(db, sql.toUtf8(), texts);
}

// ---- the stock shell -----------------------------------------------------------------------------

// A statement with SQLite's own functions in place of the Jet ones it calls (IIf, DateDiff,
// Format, JetLeft, JetRight, Mid, Now, Date) and without the "ja" collation, which the shell lacks.
QString shellStatement(const QString& jetSql);

struct ShellRun {
    double wallSeconds = 0;
    double cpuSeconds = 0; // the shell process's user and system time
};

// Runs the statements in the sqlcipher shell on `path` (keyed and with the program's cache size),
// its output to /dev/null. Throws std::runtime_error when the shell reports an error.
ShellRun runShell(const QString& path, const QStringList& statements);

// ---- memory ------------------------------------------------------------------------------------

// Returns freed memory to the system and starts a new peak of the resident set.
void resetPeakMemory();
long long residentBytes();
long long peakResidentBytes();
// SQLite's own memory (its page caches): now, and the peak since the last call.
long long sqliteBytes();
long long sqlitePeakBytes();

} // namespace bench
