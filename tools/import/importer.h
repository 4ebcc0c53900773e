#pragma once
// Carries an existing database into a new encrypted database of the same schema version, from
// which the start-up gate walks it up to the current version like any older database.

#include "tools/import/source.h"

#include <QString>
#include <QVector>

namespace importer {

// The version the checker's probes give: "1.000" when 診断名(ICD10) has no ICDコード, "2.086"
// when there is no バージョン table, else the version text of its row 1.
QString detectVersion(const Source& source);

struct TableCount {
    QString table;
    long long source = 0;
    long long target = 0;
};

// Writes a new database at `targetPath` (refusing an existing file) holding every row of every
// table of `source`. Raises db::Error naming table, key and column for a value that does not fit
// or a column the schema lacks; the target file is then removed.
QVector<TableCount> importDatabase(const Source& source, const QString& targetPath, const QString& password);

} // namespace importer
