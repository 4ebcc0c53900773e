#pragma once
// The database schema as versioned data: for each version the tables, columns, defaults, indexes
// and seed rows it has. One routine builds an empty database of any version from it: the
// installation's new database, the tests' fixtures and the upgrade chain's older databases.

#include "core/schemadata.h"
#include "platform/data/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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

// ---- The data read for one version (what the steps up to it add) -----------------------------
// An unknown version raises db::Error.

// The step that brings a database to `version` ("1.000": the base database itself).
const Step& step(const QString& version);

// The tables of `version`, in the order they were created.
QStringList tables(const QString& version);
// The columns of `table` at `version`, in table order: the base columns, then each step's.
QList<Column> columns(const QString& table, const QString& version);
// The column of the current version, or nullptr: a column's type for whoever reads its values.
const Column* findColumn(const QString& table, const QString& column);
// The default a column has at `version` (the last one a step up to it set).
std::optional<int> columnDefault(const QString& table, const QString& column, const QString& version);
// The indexes of `version` besides the keys.
QList<Index> indexes(const QString& version);
// Creates those of the indexes of `version` the database lacks: a database made by an earlier
// program, walked up or opened at the current version, has not the join keys' indexes.
void addMissingIndexes(const db::Connection& c, const QString& version);

// ---- SQL built from the data ---------------------------------------------------------------------

// An identifier in double quotes: names hold brackets, parentheses and leading digits.
QString quote(const QString& identifier);
// One column's definition, as CREATE TABLE and ALTER TABLE ... ADD COLUMN take it.
QString columnSql(const Column& column, std::optional<int> defaultValue);
// CREATE TABLE of `table` as it stands at `version`.
QString createTableSql(const QString& table, const QString& version);
QString createIndexSql(const Index& index);

} // namespace schema
