#pragma once
// The upgrade steps: each takes a database of the version before it to its own version, from the
// schema data (tables, columns, indexes, defaults, seed rows, copies) and the few statements of a
// step that are not data. A step runs in one transaction, so a step that fails leaves the schema,
// the rows and the version as they were: a half-converted database would match no version that
// a later start could continue from.

#include "platform/data/connection.h"

#include <QString>
#include <QStringList>

namespace upgrade {

// The database engine's number for a column defined a second time: the "already updated" case.
inline constexpr long long kColumnExists = 3191;

// The versions an upgrade step brings a database to, in the order they run ("2.086" ... "5.601").
QStringList stepVersions();

// The version before `version` in the chain ("1.000" before "2.086").
QString previousVersion(const QString& version);

// Applies step `version` to a database of the version before it. Raises db::Error (and changes
// nothing) on any failure; a column the step appends that the table already holds raises
// kColumnExists.
void runStep(const db::Connection& c, const QString& version);

} // namespace upgrade
