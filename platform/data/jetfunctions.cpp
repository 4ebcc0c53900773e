#include "platform/data/jetfunctions.h"

namespace db {

void registerJetFunctions(sqlite3* /*db*/) {}

} // namespace db
