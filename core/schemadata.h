#pragma once
// The schema as data: for each version, what it adds to the one before it. "1.000" is the base
// database; every later entry is one upgrade step. A database of version V holds what the entries
// up to and including V add, so the same data builds a new database of any version and tells an
// upgrade step what it has to add.

#include <span>

namespace schema {

// The stored form of each column type (built by schema::columnSql):
//   AutoNumber  INTEGER PRIMARY KEY AUTOINCREMENT (a key is never handed out twice)
//   Key         INTEGER NOT NULL UNIQUE: a Long key the user types (カルテID); not the rowid, so
//               that a row added without its key is refused rather than given a number
//   Long        INTEGER
//   YesNo       INTEGER NOT NULL DEFAULT 0, holding -1 (yes) or 0 (no)
//   Date        TEXT, local "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"; binary order, which is the
//               order of the days for that form
//   Text        TEXT CHECK(length <= size): a longer value is refused
//   Memo        TEXT; the size is the declared one and limits nothing
// No column names a collation of the program's own, so that standard SQLCipher tools can read
// and compare every column; Japanese order is asked for where a statement sorts (COLLATE ja).
enum class Type { AutoNumber, Key, Long, YesNo, Date, Text, Memo };

// The lengths chosen for the base Text columns, whose length the program leaves open: one line of
// a form (names, addresses, short items) and a clinical note (histories, plans, summaries). The
// base texts that the 5.317 step copies into Text(100) columns are 100 long, so the copy fits.
inline constexpr int kLineLength = 255;
inline constexpr int kNoteLength = 4000;

struct Column {
    const char16_t* table;
    const char16_t* name;
    Type type;
    int size; // Text and Memo: the defined size; 0 for the others
};

// A default a step gives to a column (its own or an older one).
struct Default {
    const char16_t* table;
    const char16_t* column;
    int value;
};

struct Index {
    const char16_t* name;
    const char16_t* table;
    const char16_t* column;
};

// One value of a row a step supplies. Rows are found by the table's key (its first column) = id;
// a table without a key (病院名) has one row, id 0. A value for a row that exists updates it.
struct SeedValue {
    const char16_t* table;
    int id;
    const char16_t* column;
    const char16_t* value;
};

// A copy of each row's value from an old column into its new twin.
struct Copy {
    const char16_t* table;
    const char16_t* from;
    const char16_t* to;
};

struct Step {
    const char16_t* version;
    std::span<const char16_t* const> tables; // tables it creates, in this order
    std::span<const Column> columns;         // columns of those tables, then columns appended to older tables
    std::span<const Index> createdIndexes;
    std::span<const char16_t* const> droppedIndexes;
    std::span<const Default> defaults;
    std::span<const SeedValue> seeds;
    std::span<const Copy> copies;
    bool writesVersion; // writes its version text into バージョン row 1 (adding the row at 2.112)
};

// "1.000" first, then each upgrade step in the order they run.
std::span<const Step> steps();

inline constexpr auto kVersionTable = u"バージョン";
inline constexpr auto kVersionIdColumn = u"バージョンID";
inline constexpr auto kVersionColumn = u"バージョン";

} // namespace schema
