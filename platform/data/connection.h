#pragma once
// A connection to the encrypted database file, and the prepared statements run on it.
// Every connection is keyed with the installation's password, pins the cipher settings,
// uses journal mode DELETE with a busy timeout, and has the "ja" collation and the Jet
// functions registered. The program's windows open theirs as users of the file (openAsUser),
// recorded in the lock file beside it for as long as they are open.

#include "platform/data/error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <chrono>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class FileUse;
class Statement;

enum class Access { ReadWrite, ReadOnly };

// How a connection comes by the file's key: derived from the password now, or, for the program's
// own connections under the installation password, the key this process derived for the file
// before (db/keycache.h), derived and kept now when there is none.
enum class KeyUse { Derive, Kept };

class Connection {
public:
    Connection() = default;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    ~Connection();

    // Opens an existing database file; a missing file is an error, never a new empty file.
    // A wrong password or a file that is not a database raise db::Error, and so does a read-only
    // file opened for writing; a read-only connection writes nothing, not even a journal.
    static Connection open(const QString& path, const QString& password, Access access = Access::ReadWrite,
                           KeyUse key = KeyUse::Derive);
    // Opens the file as one of its users: registered in the lock file beside it until closed.
    // While another copy holds the file for maintenance, waits the busy timeout, then raises
    // db::Error kCannotOpenFile. The windows' connections: the key is the one kept for the file.
    static Connection openAsUser(const QString& path, const QString& password);
    // Creates a new, empty, encrypted database file; an existing file is refused. Given `keyOf`,
    // an existing database file, the new file takes its salt, so the same password gives it the
    // same key: the key this process keeps for that file (derived now when it keeps none), and
    // no key is derived for the new file (copies of the database: backups, work files).
    static Connection create(const QString& path, const QString& password, const QString& keyOf = {});

    bool isOpen() const { return db_ != nullptr; }
    void close(); // the database first, then this connection's share in the file's use
    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_.get(); }

    Statement prepare(const QString& sql) const;
    // Runs a statement with bound values; returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& params = {}) const;
    // Runs several statements without parameters (schema scripts).
    void executeScript(const QString& sql) const;
    // The first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    long long lastInsertRowId() const;

    bool hasTable(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    static Connection openWith(const QString& path, const QString& password, bool create, Access access,
                               KeyUse key, const QString& keyOf = {});
    struct Opened;
    static int flags(bool create, bool readOnly);
    static Opened openKeyed(const QString& path, int openFlags, const char* key, int keySize, bool create,
                            bool readOnly);

    std::unique_ptr<sqlite3, Closer> db_;
    std::shared_ptr<FileUse> use_;
    QString path_;
};

struct Connection::Opened {
    Connection connection;
    bool wrongKey = false; // the file did not open with the key given: no connection
};

// A prepared statement; finalized when it goes out of scope, so none stays open between calls.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    Statement(Statement&&) noexcept = default;
    Statement& operator=(Statement&&) noexcept = default;

    void bind(int index, const QVariant& value); // 1-based, as SQLite counts
    void bindAll(const QVariantList& values);
    // Steps once: true while a row is there.
    bool next();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    // The base table and column a result column comes from (empty for expressions).
    QString tableName(int i) const;
    QString originName(int i) const;
    QString declaredType(int i) const;
    QVariant value(int i) const;

    const QString& sql() const { return sql_; }
    sqlite3_stmt* handle() const { return stmt_.get(); } // for readers that copy rows without QVariant

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* s) const;
    };
    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
    QString sql_;
    bool exports_ = false;
};

// Begins a transaction; rolls it back unless commit() was called.
class Transaction {
public:
    explicit Transaction(const Connection& c);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    const Connection& c_;
    bool done_ = false;
};

// The busy timeout of the connections opened from now on (kBusyTimeout unless set): how long a
// statement waits for a lock another connection holds before it fails with kLocked. Tests set it
// to zero, so that anything that would wait fails at once instead.
void setBusyTimeout(std::chrono::milliseconds timeout);

// A value as the database stores it: Yes/No as -1/0, dates as local "yyyy-MM-dd[ HH:mm:ss]".
QVariant toStorage(const QVariant& v);

} // namespace db
