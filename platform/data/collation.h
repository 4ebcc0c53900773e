#pragma once

#include <string>

struct sqlite3;

namespace db {

// The collation "ja": Japanese order by ICU, ties broken byte by byte so that only equal
// texts compare equal. Registered on every connection and named where a statement sorts
// ("ORDER BY … COLLATE ja"); the stored schema names no collation, so other tools read the file.
void registerCollation(sqlite3* db);

// Compares two UTF-8 texts in the "ja" order (<0, 0, >0).
int compareJapanese(const char* a, int aLen, const char* b, int bLen);

// Appends the ICU sort key of a UTF-8 text in the "ja" order to `out`. Two keys compared byte by
// byte, ties then broken by the texts' own bytes, order as compareJapanese does; a sort computes
// each row's key once instead of collating at every comparison.
void appendJapaneseSortKey(const char* text, int length, std::string& out);

} // namespace db
