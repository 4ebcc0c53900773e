/*
 * Serves tables held in memory through the Source interface; columns and rows are both fetched
 * through one linear lookup by name, so an unknown table throws instead of looking empty.
 */
#include "tools/import/source.h"

#include "platform/data/error.h"

namespace importer {

const MemorySource::Table* MemorySource::find(const QString& name) const {
    for (const Table& t : tables_)
        if (t.name == name)
            return &t;
    // Throwing here means a null pointer is never returned, which lets callers dereference the
    // result directly.
    throw db::Error(db::kUnspecified, QStringLiteral("表 %1 が見つかりません。").arg(name));
}

QStringList MemorySource::tables() const {
    QStringList names;
    for (const Table& t : tables_)
        names << t.name;
    return names;
}

QVector<SourceColumn> MemorySource::columns(const QString& table) const { return find(table)->columns; }

void MemorySource::readRows(const QString& table, const std::function<void(const QVariantList&)>& row) const {
    for (const QVariantList& r : find(table)->rows)
        row(r);
}

} // namespace importer
