#pragma once
// kovlu.ini: one value, the full path of the database file. The program never writes it.

#include "platform/data/connection.h"

#include <QString>

namespace core {

inline constexpr auto kSettingsFileName = u"kovlu.ini";

// The first item of a settings text in the free-format input rule: leading blanks skipped,
// the item ends at a comma or the end of the first line, a quoted item runs to its closing quote.
QString firstItem(const QByteArray& text);

// Reads the first item of kovlu.ini in the program folder. A missing or unreadable file, or an
// empty first item, raises db::Error.
QString ReadDatabasePath();

// Opens this window's own connection on the database the settings file names, as one of the
// file's users (the program's connections together are one user of the file).
db::Connection OpenOwnConnection();

// Closes a window's connection (its recordsets are closed first by their owners).
void CloseOwnConnection(db::Connection& c);

} // namespace core
