#include "platform/data/error.h"

#include "platform/data/jetfunctions.h"

#include <sqlcipher/sqlite3.h>

namespace db {

Error::Error(long long number, QString message, QString sql)
    : number_(number), message_(std::move(message)), sql_(std::move(sql)) {
    what_ = message_.toStdString();
    if (!sql_.isEmpty())
        what_ += " [" + sql_.toStdString() + "]";
}

long long numberForResult(int sqliteResult) {
    struct Row {
        int result;
        long long number;
    };
    // Extended codes first; the primary code (low byte) is looked up when no extended row matches.
    static constexpr Row table[] = {
        {SQLITE_CONSTRAINT_CHECK, kSizeExceeded}, // the only CHECKs are Text(n) lengths
        {SQLITE_TOOBIG, kSizeExceeded},
        {SQLITE_BUSY, kLocked},
        {SQLITE_LOCKED, kLocked},
        {SQLITE_FULL, kDiskFull},
        {SQLITE_CANTOPEN, kUnspecified},
        {SQLITE_NOTADB, kUnspecified},
        {SQLITE_READONLY, kUnspecified},
        {SQLITE_CONSTRAINT, kUnspecified},
    };
    for (const Row& r : table)
        if (r.result == sqliteResult)
            return r.number;
    for (const Row& r : table)
        if (r.result == (sqliteResult & 0xff))
            return r.number;
    return kUnspecified;
}

void raise(sqlite3* db, int result, const QString& sql) {
    int code = db != nullptr ? sqlite3_extended_errcode(db) : result;
    if (code == SQLITE_OK)
        code = result;
    QString text = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(result));
    long long number = numberForResult(code);
    // Two failures of a statement that the windows tell apart share SQLite's plain error code.
    if ((code & 0xff) == SQLITE_ERROR) {
        if (text.startsWith(QLatin1StringView("no such column:")))
            number = kUnknownName;
        else if (text == QString::fromUtf8(kJetTypeMismatch))
            number = kCannotConvert;
        // A function that writes (sqlcipher_export) reports a full disk in SQLite's own words.
        else if (text == QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))
            number = kDiskFull;
    }
    if (number == kSizeExceeded)
        text = QStringLiteral("値が定義サイズを超えています。(%1)").arg(text);
    else if (number == kDiskFull)
        text = QStringLiteral("ディスクの空き容量が足りません。(%1)").arg(text);
    else if (number == kLocked)
        text = QStringLiteral("データベースは他のユーザーが使用中です。(%1)").arg(text);
    throw Error(number, text, sql);
}

} // namespace db
