#pragma once
// The database schema as versioned data: for each version the tables, columns, defaults, indexes
// and seed rows it has. One routine builds an empty database of any version from it: the
// installation's new database, the tests' fixtures and the upgrade chain's older databases.

#include "platform/data/connection.h"

#include <QString>
#include <QStringList>

namespace schema {

inline constexpr auto kCurrentVersion = u"5.601";
QString currentVersion();

// "1.000" (the base database), "2.086", "2.112", "3.429", "3.902", "5.317", "5.420", "5.601".
QStringList versions();

// Builds the tables, indexes and seed rows of `version` into an empty database.
void create(const db::Connection& c, const QString& version);

// Writes a new encrypted database file of `version`; an existing file is refused, and a file
// left half-written by a failure is removed.
db::Connection createFile(const QString& path, const QString& password, const QString& version);

// The version text of the row バージョンID = 1; raises db::Error when the table is missing.
QString readVersion(const db::Connection& c);

} // namespace schema
