#pragma once

struct sqlite3;

namespace db {

// The collation "ja": Japanese order by ICU, ties broken byte by byte so that only equal
// texts compare equal. Registered on every connection; text columns are declared with it.
void registerCollation(sqlite3* db);

// Compares two UTF-8 texts in the "ja" order (<0, 0, >0). For recordset sorts.
int compareJapanese(const char* a, int aLen, const char* b, int bLen);

} // namespace db
