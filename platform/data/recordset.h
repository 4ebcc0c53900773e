#pragma once
// A recordset: the rows of one statement read into memory, with a current row, a filter, a sort
// order, finds and optimistic editing. No statement stays open between calls: the rows are read
// whole at open and at requery, so an open recordset never blocks another window's or PC's writer.
//
// Field names follow the join naming of the records: a column whose name repeats in the result
// (カルテID of 患者情報 and 入退院情報) is named "<table>.<column>" ("患者情報.カルテID"), every
// other column by its bare name. A qualified name always finds its column; a bare name finds it
// when only one column has that name. Names compare without regard to ASCII case.
//
// Values are QVariant: INTEGER -> qlonglong, REAL -> double, TEXT -> QString, NULL -> an invalid
// QVariant. Values given to setValue and to predicates are stored as the database keeps them
// (db::toStorage: true/false -> -1/0, QDate -> "yyyy-MM-dd", QDateTime -> "yyyy-MM-dd HH:mm:ss").
//
// Editing is optimistic: update() writes only the changed columns of each base table, locating
// the row by the table's rowid, its key (the table's first column, when that is not the rowid)
// and the original value of every changed column; when another connection changed or removed
// the row meanwhile, nothing is written and db::Error with kUpdateConflict is raised. Every
// repositioning call (moves, find, filter, sort, requery) first saves a pending edit or add-new,
// as the windows' "move to the last record, then update" expects.
// Expressions, and every column of a statement with DISTINCT, GROUP BY, a compound, a view, a table
// named twice, or a subquery in its select list or FROM, are read-only.

#include "platform/data/connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace db {

// Numbers raised by recordsets beside those of error.h.
inline constexpr long long kNoCurrentRecord = 3021; // BOF or EOF, or the current row was deleted
inline constexpr long long kItemNotFound = 3265;    // no field of that name (or the name is ambiguous)

enum class CursorType {
    Static,  // the rows read at open; re-read only by requery()
    Dynamic, // re-read by requery() and also before every move and find, so changes made by
             // other connections show without a requery (the current row is kept by its rowids);
             // each move costs a whole read, so keep dynamic recordsets small
};

enum class LockType {
    Optimistic, // rows can be changed and saved (update, delete, add-new)
    ReadOnly,   // rows are only read: nothing is read to locate them for a change
};

// Operators of filters and finds. Comparisons follow the store's values: a number compared with
// a text that reads as a number compares numerically ("123" equals 123, as Jet converts a quoted
// key); other texts compare in the "ja" order; NULL matches only Eq / Ne against a NULL value.
// Like matches text against a Jet pattern: "*" any run of characters, "?" one character, ASCII
// letters without regard to case; "たな*" is a prefix match.
enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like };

struct Term {
    QString column; // a field name, bare or qualified
    Op op = Op::Eq;
    QVariant value;
};

// All terms must hold (AND). Empty: every row.
using Predicate = QList<Term>;

struct SortKey {
    QString column;
    bool descending = false;
};
// Sort keys in order of precedence. Text sorts in the "ja" order, numbers numerically, NULL
// lowest (first ascending, last descending); rows with equal keys keep the statement's order.
using SortOrder = QList<SortKey>;

enum class Direction { Forward, Backward };

enum class EditMode { None, Editing, Adding };

struct Field {
    QString name;         // the name the recordset answers to (see the naming above)
    QString table;        // base table, empty for an expression
    QString column;       // base column, empty for an expression
    QString declaredType; // as declared in the table ("INTEGER", "TEXT", ...), empty for an expression
    bool updatable = false; // a base column whose row the recordset can locate
};

class Recordset {
public:
    // `source` is a SELECT statement or a table name ("入退院情報", "32条診断書"); `params` are
    // bound to the statement's "?" in order. Reads every row; raises db::Error when the statement
    // cannot run (a missing table or column included). The connection must outlive the
    // recordset and stay where it is (the recordset keeps its address).
    Recordset(const Connection& connection, const QString& source, const QVariantList& params = {},
              CursorType type = CursorType::Static, LockType lock = LockType::Optimistic);
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    ~Recordset(); // drops a pending edit unsaved

    CursorType cursorType() const;

    // ---- Fields
    int fieldCount() const;
    QStringList fieldNames() const;
    const Field& field(int index) const;
    // The index of a field by bare or qualified name; -1 when none or when the name is ambiguous.
    int fieldIndex(const QString& name) const;

    // ---- Navigation over the rows that pass the filter, in sort order
    int recordCount() const;
    bool bof() const; // before the first row (also when there are no rows)
    bool eof() const; // after the last row (also when there are no rows)
    void moveFirst();
    void moveLast();
    void moveNext();     // kNoCurrentRecord when already at EOF
    void movePrevious(); // kNoCurrentRecord when already at BOF
    // 0-based position of the current row among the visible rows; -1 at BOF or EOF.
    int position() const;
    void moveTo(int position); // out of range: BOF (< 0) or EOF (>= recordCount())

    // A bookmark names a row for as long as the rows are not re-read (requery; on a dynamic
    // recordset also any move or find), whatever the filter and sort do to its position.
    using Bookmark = long long;
    Bookmark bookmark() const;           // kNoCurrentRecord without a current row
    bool moveToBookmark(Bookmark b);     // false (position unchanged) when the row is not visible

    // ---- Values of the current row (kNoCurrentRecord without one; kItemNotFound for a bad name)
    QVariant value(const QString& name) const;
    QVariant value(int field) const;
    // A TEXT date of the store read as a date; an invalid QDate/QDateTime for NULL or bad text.
    QDate dateValue(const QString& name) const;
    QDateTime dateTimeValue(const QString& name) const;
    // A value of any visible row without moving (for grids).
    QVariant valueAt(int position, int field) const;

    // ---- Filter, sort, find
    // Keeps only the rows the predicate holds for and moves to the first of them.
    void setFilter(const Predicate& filter);
    const Predicate& filter() const;
    // Orders the visible rows and moves to the first; an empty order is the statement's order.
    void setSort(const SortOrder& order);
    const SortOrder& sort() const;
    // Moves to the first row the predicate holds for, from the current row onwards (or backwards);
    // when none does, leaves the recordset at EOF (BOF backwards) and returns false. From BOF
    // forwards (EOF backwards) the search starts at the first (last) row.
    bool find(const Predicate& predicate, Direction direction = Direction::Forward, bool skipCurrent = false);

    // ---- Editing
    EditMode editMode() const;
    // Starts a new row; its fields read NULL until set. update() inserts it into each base table
    // that got a value (a single-table recordset always inserts), reads back the generated key
    // and defaults, and leaves it as the current row at the end of the visible rows.
    void addNew();
    // Changes a field of the current (or new) row; an expression or an unknown table's column is
    // refused with kUnspecified.
    void setValue(const QString& name, const QVariant& value);
    void setValue(int field, const QVariant& value);
    // Writes the pending edit or new row in one transaction. Raises kUpdateConflict when a row
    // changed or vanished, kSizeExceeded for an over-long text, kLocked when the file stays busy;
    // the pending edit is kept after an error (so the caller may cancel it).
    void update();
    void cancelUpdate();
    // Deletes the current row from its table at once (single-table recordsets; a join raises
    // kUnspecified); a pending edit of the row is dropped. kUpdateConflict when the row is
    // already gone. Afterwards no row is current
    // until the next move; moveNext goes to the row that followed the deleted one.
    void deleteCurrent();
    // Re-reads the rows from the database, keeps filter and sort, and moves to the first row.
    // A pending edit is saved first.
    void requery();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace db
