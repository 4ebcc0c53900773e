#pragma once

struct sqlite3;

namespace db {

// Registers the Jet functions the statements call (IIf, Format, DateDiff, ...) on a connection.
void registerJetFunctions(sqlite3* db);

} // namespace db
