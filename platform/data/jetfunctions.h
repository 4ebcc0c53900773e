#pragma once
// The Jet functions the statements call, registered on every connection, and the same rules
// for C++ callers (printouts and forms format values as the statements do).
//
// Dates travel as local text "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"; a function that returns a
// date returns that text (without the time when it is midnight). Every function gives NULL for a
// NULL argument except IIf and Nz. Left and Right are join keywords in SQLite: the statements
// call them JetLeft and JetRight.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3;

namespace db {

// Registers IIf, Format, DateDiff, DateAdd, Mid, mid$, JetLeft, JetRight, Int, CDate, Str, Year,
// Month, Day, Now, Date, Len, Val, Nz, CStr and CLng on a connection. Now() and Date() read the
// application clock once per execution of a statement: every row of one read, and every call in
// it, sees the same instant (a statement run while another of the connection is still being read
// shares that one's instant).
void registerJetFunctions(sqlite3* db);

// SQLCipher 3's sqlcipher_export() runs statements of its own on the connection with the
// connection's statement hook (which tells Now() that a statement starts) switched off but not
// unregistered, so SQLite would call nothing. A statement that exports runs with the hook paused;
// `pause` false does nothing.
class StatementHookPause {
public:
    StatementHookPause(sqlite3* db, bool pause);
    ~StatementHookPause();
    StatementHookPause(const StatementHookPause&) = delete;
    StatementHookPause& operator=(const StatementHookPause&) = delete;

private:
    sqlite3* db_;
};

// The message of a function that cannot convert its argument (Jet's run-time error 13).
inline constexpr char kJetTypeMismatch[] = "型が一致しません。";

// A date or date-time written as the database stores it, or as the user and Jet write it
// ("2024/7/31", " 2024/07/31 10:00"); nullopt when the text is no valid date.
std::optional<QDateTime> parseJetDate(const QString& text);
// The day of such a text, its time ignored; read without a local time, so no time zone is
// consulted (what a report formatting thousands of dates needs).
std::optional<QDate> parseJetDay(const QString& text);
// The stored text of a date: "yyyy-MM-dd", with " HH:mm:ss" unless the time is midnight.
QString jetDateText(const QDateTime& t);

// Jet's Format: date patterns (yyyy yy mm m dd d hh h nn n ss s; "mm" after an hour is minutes),
// simple numeric patterns (0 # . , and literal text such as "#歳"); a value of another kind is
// returned as text. A null value gives a null QString.
QString jetFormat(const QVariant& value, const QString& pattern);

// Jet's DateDiff for the intervals "d", "m" and "yyyy": calendar boundaries crossed from a to b.
// nullopt for an unknown interval.
std::optional<long long> jetDateDiff(const QString& interval, const QDateTime& a, const QDateTime& b);
// Jet's DateAdd for "d", "m" and "yyyy"; months and years clamp to the month's last day.
std::optional<QDateTime> jetDateAdd(const QString& interval, long long n, const QDateTime& t);

} // namespace db
