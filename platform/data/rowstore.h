#pragma once
// The rows of a recordset, kept as the statement delivered them: one compact cell per value and
// the UTF-8 bytes of all texts in one buffer, so that reading, filtering and sorting thousands of
// rows needs no per-value allocation. Values become QVariants only when a caller reads them.

#include "platform/data/recordset.h"

#include <QByteArray>
#include <QVariant>

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

enum CellType : unsigned char { kNull, kInteger, kReal, kText, kBlob };

struct Cell {
    Cell() : i(0) {}
    union {
        long long i;
        double r;
        long long offset; // kText, kBlob: where the bytes start in RowStore::bytes
    };
    int length = 0;
    unsigned char type = kNull;
};

class RowStore {
public:
    explicit RowStore(int width = 0) : width_(width) {}
    int width() const { return width_; }
    int rowCount() const { return static_cast<int>(deleted_.size()); }

    // Steps `st` to its end, appending a row per result row. Raises db::Error on failure.
    void readAll(sqlite3* db, sqlite3_stmt* st, const QString& sql);
    // The cell of column `c` of the current result row of `st` (its bytes copied into the store).
    Cell take(sqlite3_stmt* st, int c);
    int appendRow(const std::vector<Cell>& cells);

    const Cell& at(int row, int column) const { return cells_[static_cast<size_t>(row) * width_ + column]; }
    Cell& at(int row, int column) { return cells_[static_cast<size_t>(row) * width_ + column]; }
    bool isDeleted(int row) const { return deleted_[static_cast<size_t>(row)] != 0; }
    void markDeleted(int row) { deleted_[static_cast<size_t>(row)] = 1; }

    QVariant toVariant(const Cell& c) const;
    const char* bytes(const Cell& c) const { return bytes_.data() + c.offset; }

private:
    int width_;
    std::vector<Cell> cells_;
    std::vector<unsigned char> deleted_;
    std::string bytes_;
};

// Orders two cells: NULL lowest, then numbers (numerically), then texts ("ja" order), then blobs.
int compareCells(const RowStore& s, const Cell& a, const Cell& b);

// A term prepared for evaluation against cells.
class CompiledTerm {
public:
    CompiledTerm(int field, Op op, const QVariant& value);
    int field() const { return field_; }
    bool matches(const RowStore& s, const Cell& c) const;

private:
    int compareTo(const RowStore& s, const Cell& c, bool& comparable) const;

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
