#pragma once
// The rows of a recordset, packed as the statement delivered them: each row a run of bytes holding
// a type byte per column and then the values, numbers in as few bytes as they need and texts as
// their UTF-8 bytes, in blocks that never move. A list holds about what its values weigh, with no
// cell overhead and no reallocation copies while it is read; a value is found by stepping over
// the ones before it in its row. Values become QVariants only when a caller reads them.

#include "platform/data/recordset.h"

#include <QByteArray>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

enum CellType : unsigned char { kNull, kInteger, kReal, kText, kBlob };

// A value of the store as read: a text's or blob's bytes lie in the store, valid as long as it is.
struct Cell {
    Cell() : i(0) {}
    union {
        long long i;
        double r;
        const char* bytes; // kText, kBlob
    };
    int length = 0;
    unsigned char type = kNull;
};

struct Pending; // a value about to be packed

// A value held on its own, for a row built outside the store (read back after a write).
struct Value {
    unsigned char type = kNull;
    long long i = 0;
    double r = 0;
    std::string bytes;
    static Value of(const Cell& c);
};

class RowStore {
public:
    explicit RowStore(int width = 0) : width_(width) {}
    int width() const { return width_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }

    // Steps `st` to its end, appending a row per result row. Raises db::Error on failure.
    void readAll(sqlite3* db, sqlite3_stmt* st, const QString& sql);
    // Column `c` of the current result row of `st`: as a cell, its text or blob where SQLite keeps
    // it (valid until the statement's next step), or as a value of its own.
    static Cell cellOf(sqlite3_stmt* st, int c);
    static Value take(sqlite3_stmt* st, int c) { return Value::of(cellOf(st, c)); }
    int appendRow(const std::vector<Value>& values);
    // Gives a row new values (packed anew at the end; the old bytes stay unused).
    void replaceRow(int row, const std::vector<Value>& values);
    std::vector<Value> rowValues(int row) const;

    Cell at(int row, int column) const;
    // Every value of a row in one pass (at() steps over the values before its column each time).
    void cells(int row, std::vector<Cell>& out) const;
    bool isDeleted(int row) const { return deleted_[static_cast<size_t>(row)] != 0; }
    void markDeleted(int row) { deleted_[static_cast<size_t>(row)] = 1; }

    static QVariant toVariant(const Cell& c);

private:
    unsigned char* room(size_t bytes);
    unsigned char* pack(const std::vector<Value>& values);
    unsigned char* pack(const std::vector<Pending>& row);

    int width_;
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    size_t used_ = 0; // of the last block
    size_t size_ = 0; // of the last block
    std::vector<const unsigned char*> rows_;
    std::vector<unsigned char> deleted_;
};

// Orders two cells: NULL lowest, then numbers (numerically), then texts ("ja" order), then blobs.
int compareCells(const Cell& a, const Cell& b);

// A term prepared for evaluation against cells.
class CompiledTerm {
public:
    CompiledTerm(int field, Op op, const QVariant& value);
    int field() const { return field_; }
    bool matches(const Cell& c) const;

private:
    int compareTo(const Cell& c, bool& comparable) const;

    int field_;
    Op op_;
    bool null_ = false;
    bool numberTyped_ = false; // the value was given as a number
    bool numeric_ = false;     // it is a number or a text that reads as one
    bool integer_ = false;
    long long i_ = 0;
    double r_ = 0;
    QByteArray text_;
};

// Jet's Like: "*" any run, "?" one character; ASCII letters match without regard to case.
bool likeMatch(const char* text, int textLength, const QByteArray& pattern);

} // namespace db::detail
