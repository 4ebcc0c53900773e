#include "upgrade/steps.h"

#include "core/schema.h"

#include <QSet>

#include <algorithm>
#include <span>

namespace upgrade {

namespace {

using schema::quote;

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

// What a step does beyond the schema data: statements that repair values, kept close to the
// text the step has always run. A comparison with NULL is never true, so a NULL 介護度 or 障害者等級
// stays NULL; the last three touch only NULLs.
constexpr const char16_t* kStatements3902[] = {
    u"UPDATE 患者情報 SET 介護度 = '1' WHERE 介護度 <> 1 and 介護度 <> 2 and 介護度 <> 3 and 介護度 <> 4 "
    u"and 介護度 <> 5 and 介護度 <> 6 and 介護度 <> 7",
    u"UPDATE 患者情報 SET 障害者等級 = '1' WHERE 障害者等級 <> 1 and 障害者等級 <> 2 and 障害者等級 <> 3 "
    u"and 障害者等級 <> 4",
    u"UPDATE 患者情報 SET 障害年金等級 = '1' WHERE 障害年金等級 IS NULL",
    u"UPDATE 入退院情報 SET 時間外頻度 = '1' WHERE 時間外頻度 IS NULL",
    u"UPDATE 入退院情報 SET 診療科 = '1' WHERE 診療科 IS NULL",
};

struct StepStatements {
    const char16_t* version;
    std::span<const char16_t* const> statements;
};

constexpr StepStatements kStepStatements[] = {
    {u"3.902", kStatements3902},
};

std::span<const char16_t* const> statementsOf(const QString& version) {
    for (const StepStatements& s : kStepStatements)
        if (text(s.version) == version)
            return s.statements;
    return {};
}

void appendColumn(const db::Connection& c, const schema::Column& column) {
    const QString table = text(column.table);
    const QString name = text(column.name);
    if (c.hasColumn(table, name))
        throw db::Error(
            kColumnExists,
            QStringLiteral("フィールド '%1' はテーブル '%2' に既に存在します。").arg(name, table));
    // Without a default: rows that exist get NULL (false for Yes/No), as when the column is
    // appended; a default the step sets applies to rows added later only.
    c.execute(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quote(table), schema::columnSql(column, {})));
}

// Gives `table` the column defaults of `version`. SQLite cannot change a default in place, so the
// table is built anew with the same columns in the same order and its rows, rowids and keys are
// carried over; the key sequence goes on from where it stood, so no key is handed out twice.
void rebuildTable(const db::Connection& c, const QString& table, const QString& version) {
    const QList<schema::Column> columns = schema::columns(table, version);
    const bool hasAutoNumber = std::any_of(columns.begin(), columns.end(), [](const schema::Column& col) {
        return col.type == schema::Type::AutoNumber;
    });
    QStringList names;
    for (const schema::Column& col : columns)
        names.append(quote(text(col.name)));
    // A column the schema does not know would not survive the rebuild: refuse rather than lose it.
    db::Statement info = c.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quote(table)));
    while (info.next())
        if (!names.contains(quote(info.value(1).toString())))
            throw db::Error(db::kUnspecified,
                            QStringLiteral("テーブル '%1' のフィールド '%2' はこのバージョンにありません。")
                                .arg(table, info.value(1).toString()));
    // Tables without a generated key keep their rowids too: nothing is renumbered.
    if (!hasAutoNumber)
        names.prepend(QStringLiteral("rowid"));
    const QString list = names.join(QStringLiteral(", "));

    QVariant sequence;
    if (hasAutoNumber)
        sequence = c.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});

    const QString work = table + QStringLiteral("_new");
    const QString prefix = QStringLiteral("CREATE TABLE ") + quote(table);
    const QString create = schema::createTableSql(table, version);
    Q_ASSERT(create.startsWith(prefix));
    c.execute(QStringLiteral("CREATE TABLE ") + quote(work) + create.mid(prefix.size()));
    c.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quote(work), list, quote(table)));
    c.execute(QStringLiteral("DROP TABLE %1").arg(quote(table)));
    c.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quote(work), quote(table)));
    for (const schema::Index& index : schema::indexes(version))
        if (text(index.table) == table)
            c.execute(schema::createIndexSql(index));
    if (!sequence.isNull()) {
        c.execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
        c.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, sequence});
    }
}

struct SeedRow {
    QString table;
    int id = 0;
    QStringList columns;
    QVariantList values;
};

QList<SeedRow> seedRows(const schema::Step& step) {
    QList<SeedRow> rows;
    for (const schema::SeedValue& v : step.seeds) {
        auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const SeedRow& r) { return r.table == text(v.table) && r.id == v.id; });
        if (it == rows.end())
            it = rows.insert(rows.end(), SeedRow{text(v.table), v.id, {}, {}});
        it->columns.append(text(v.column));
        it->values.append(text(v.value));
    }
    return rows;
}

// A seed row updates the row it names where that row exists and is added otherwise. The rows of
// a table the step creates get the keys 1, 2, 3 ... in their order.
void writeSeed(const db::Connection& c, const SeedRow& row, const QString& version) {
    QString where;
    QVariantList key;
    QStringList names = row.columns;
    QVariantList values = row.values;
    if (row.id != 0) {
        const QString keyColumn = text(schema::columns(row.table, version).constFirst().name);
        where = QStringLiteral(" WHERE %1 = ?").arg(quote(keyColumn));
        key = {row.id};
        names.prepend(keyColumn);
        values.prepend(row.id);
    }
    const bool exists =
        c.scalar(QStringLiteral("SELECT count(*) FROM %1%2").arg(quote(row.table), where), key).toLongLong() >
        0;
    if (exists) {
        QStringList sets;
        for (const QString& column : row.columns)
            sets.append(quote(column) + QStringLiteral(" = ?"));
        c.execute(QStringLiteral("UPDATE %1 SET %2%3")
                      .arg(quote(row.table), sets.join(QStringLiteral(", ")), where),
                  QVariantList(row.values) + key);
        return;
    }
    QStringList quoted;
    QStringList marks;
    for (const QString& column : names) {
        quoted.append(quote(column));
        marks.append(QStringLiteral("?"));
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quote(row.table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

void writeVersion(const db::Connection& c, const schema::Step& step, const QString& version) {
    const QString table = text(schema::kVersionTable);
    const bool created = std::any_of(step.tables.begin(), step.tables.end(),
                                     [&](const char16_t* t) { return text(t) == table; });
    if (created) {
        c.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, ?)")
                      .arg(quote(table), quote(text(schema::kVersionIdColumn)),
                           quote(text(schema::kVersionColumn))),
                  {version});
        return;
    }
    const int changed = c.execute(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 1")
            .arg(quote(table), quote(text(schema::kVersionColumn)), quote(text(schema::kVersionIdColumn))),
        {version});
    if (changed == 0)
        throw db::Error(db::kUnspecified,
                        QStringLiteral("テーブル 'バージョン' に バージョンID 1 の行がありません。"));
}

} // namespace

QStringList stepVersions() {
    QStringList list = schema::versions();
    list.removeFirst(); // the base database is no step
    return list;
}

QString previousVersion(const QString& version) {
    const QStringList all = schema::versions();
    const qsizetype at = all.indexOf(version);
    return at > 0 ? all.at(at - 1) : QString();
}

void runStep(const db::Connection& c, const QString& version) {
    if (!stepVersions().contains(version))
        throw db::Error(db::kUnspecified, QStringLiteral("アップデート %1 はありません。").arg(version));
    const schema::Step& step = schema::step(version);

    db::Transaction transaction(c);
    QSet<QString> created;
    for (const char16_t* table : step.tables) {
        c.execute(schema::createTableSql(text(table), version));
        created.insert(text(table));
    }
    for (const schema::Column& column : step.columns)
        if (!created.contains(text(column.table)))
            appendColumn(c, column);
    for (const char16_t* index : step.droppedIndexes)
        c.execute(QStringLiteral("DROP INDEX %1").arg(quote(text(index))));
    for (const schema::Index& index : step.createdIndexes)
        c.execute(schema::createIndexSql(index));
    if (step.writesVersion)
        writeVersion(c, step, version);
    for (const SeedRow& row : seedRows(step))
        writeSeed(c, row, version);

    QStringList rebuilt;
    for (const schema::Default& d : step.defaults) {
        const QString table = text(d.table);
        if (!created.contains(table) && !rebuilt.contains(table)) {
            rebuildTable(c, table, version);
            rebuilt.append(table);
        }
    }
    for (const schema::Copy& copy : step.copies)
        c.execute(QStringLiteral("UPDATE %1 SET %2 = %3")
                      .arg(quote(text(copy.table)), quote(text(copy.to)), quote(text(copy.from))));
    for (const char16_t* statement : statementsOf(version))
        c.execute(text(statement));
    schema::addMissingIndexes(c, version);
    transaction.commit();
}

} // namespace upgrade
