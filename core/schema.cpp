/*
 * Works out what a schema version contains by replaying the steps from the oldest up to it, and
 * turns the result into SQLite statements. The lookups for one version go through stepsUpTo(),
 * which throws for an unknown one, so tables, columns, defaults, indexes and seeds are cut at the
 * same point. create() carries them out inside one transaction, and createFile() adds the making
 * of the file and its clean-up. No state is kept here: the lists are computed from constant data
 * when asked for.
 */
#include "core/schema.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace schema {

namespace {

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

// The steps from the base database up to and including `version`.
std::span<const Step> stepsUpTo(const QString& version) {
    const std::span<const Step> all = steps();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const Step& s) { return text(s.version) == version; });
    if (it == all.end())
        throw db::Error(db::kUnspecified,
                        QStringLiteral("データベースのバージョン %1 はありません。").arg(version));
    // The match itself belongs to the result, hence the + 1: "2.112" stands at index 2 and gives
    // three steps. The span is therefore not empty, which step() relies on when it takes back().
    return all.first(static_cast<std::size_t>(it - all.begin()) + 1);
}

// One row to insert, with columns and values running in parallel. An id of 0 means that no ID is
// written, as for 病院名, which has no ID column.
struct SeedRow {
    QString table;
    int id = 0;
    QStringList columns;
    QStringList values;
};

// The rows the steps up to `version` supply, each row's values merged in step order.
QList<SeedRow> seedRows(std::span<const Step> upTo) {
    QList<SeedRow> rows;
    for (const Step& s : upTo)
        for (const SeedValue& v : s.seeds) {
            // A row is known by table and ID, so a later step can add a value to a row of the base
            // instead of inserting it twice. The values of 病院名 share ID 0 and so end up in one
            // row.
            auto it = std::find_if(rows.begin(), rows.end(), [&](const SeedRow& r) {
                return r.table == text(v.table) && r.id == v.id;
            });
            if (it == rows.end())
                it = rows.insert(rows.end(), SeedRow{text(v.table), v.id, {}, {}});
            const qsizetype at = it->columns.indexOf(text(v.column));
            if (at >= 0) {
                // A later step's value for the same column replaces the earlier one.
                it->values[at] = text(v.value);
            } else {
                it->columns.append(text(v.column));
                it->values.append(text(v.value));
            }
        }
    return rows;
}

void insertRow(const db::Connection& c, const QString& table, const QStringList& columns,
               const QVariantList& values) {
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        names.append(quote(column));
        marks.append(QStringLiteral("?"));
    }
    // Values are bound to the marks in column order, so both lists must have the same length.
    // Identifiers cannot be bound and go into the text quoted.
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quote(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

} // namespace

QString currentVersion() {
    return QString::fromUtf16(kCurrentVersion);
}

QStringList versions() {
    QStringList list;
    for (const Step& s : steps())
        list.append(text(s.version));
    return list;
}

const Step& step(const QString& version) {
    return stepsUpTo(version).back();
}

QStringList tables(const QString& version) {
    QStringList list;
    for (const Step& s : stepsUpTo(version))
        for (const char16_t* t : s.tables)
            list.append(text(t));
    return list;
}

QList<Column> columns(const QString& table, const QString& version) {
    QList<Column> list;
    for (const Step& s : stepsUpTo(version))
        for (const Column& c : s.columns)
            if (text(c.table) == table)
                list.append(c);
    return list;
}

// Looks through the steps without a version limit. The pointer leads into the constant table
// behind steps() and stays valid.
const Column* findColumn(const QString& table, const QString& column) {
    for (const Step& s : steps())
        for (const Column& c : s.columns)
            if (text(c.table) == table && text(c.name) == column)
                return &c;
    return nullptr;
}

std::optional<int> columnDefault(const QString& table, const QString& column, const QString& version) {
    std::optional<int> value;
    // No early return, because the last step to name the column wins: 患者情報.介護度 has no default at
    // 2.112 and 1 from 3.429 on.
    for (const Step& s : stepsUpTo(version))
        for (const Default& d : s.defaults)
            if (text(d.table) == table && text(d.column) == column)
                value = d.value;
    return value;
}

QList<Index> indexes(const QString& version) {
    QList<Index> list;
    for (const Step& s : stepsUpTo(version)) {
        // Replaying in order takes a dropped index out again before any SQL is made: 1.000 has
        // three indexes, 2.086 has two.
        for (const Index& i : s.createdIndexes)
            list.append(i);
        for (const char16_t* dropped : s.droppedIndexes)
            list.removeIf([&](const Index& i) { return text(i.name) == text(dropped); });
    }
    return list;
}

// A quote inside the name is doubled, so a"b becomes "a""b".
QString quote(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString columnSql(const Column& column, std::optional<int> defaultValue) {
    const QString name = quote(text(column.name));
    QString sql;
    switch (column.type) {
    case Type::AutoNumber:
        // INTEGER PRIMARY KEY is SQLite's own row number, so an insert that leaves it out gets
        // one; AUTOINCREMENT keeps numbers of deleted rows from coming back. This type and the
        // next two return at once, so a default passed for them is not used.
        return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case Type::Key:
        return name + QStringLiteral(" INTEGER NOT NULL UNIQUE");
    case Type::YesNo:
        // SQLite adds a NOT NULL column to an existing table only with a default that is not null;
        // the rows already there then read 0.
        return name + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    case Type::Long:
        sql = name + QStringLiteral(" INTEGER");
        break;
    case Type::Date:
    case Type::Memo:
        sql = name + QStringLiteral(" TEXT");
        break;
    case Type::Text:
        // length() counts characters, and a null passes the check. A Memo column gets no check,
        // whatever size its entry gives.
        sql = name + QStringLiteral(" TEXT CHECK(length(%1) <= %2)").arg(name).arg(column.size);
        break;
    }
    if (defaultValue)
        sql += QStringLiteral(" DEFAULT %1").arg(*defaultValue);
    return sql;
}

QString createTableSql(const QString& table, const QString& version) {
    QStringList definitions;
    for (const Column& c : columns(table, version))
        definitions.append(columnSql(c, columnDefault(table, text(c.name), version)));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table), definitions.join(QStringLiteral(", ")));
}

QString createIndexSql(const Index& index) {
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(quote(text(index.name)), quote(text(index.table)), quote(text(index.column)));
}

void addMissingIndexes(const db::Connection& c, const QString& version) {
    // IF NOT EXISTS goes by the index name alone. Indexes that a step dropped are not in the list,
    // and they are not removed here either.
    for (const Index& i : indexes(version))
        c.execute(createIndexSql(i).replace(QStringLiteral("CREATE INDEX "),
                                            QStringLiteral("CREATE INDEX IF NOT EXISTS ")));
}

void create(const db::Connection& c, const QString& version) {
    const std::span<const Step> upTo = stepsUpTo(version);
    // sqlite_master lists the tables and indexes, so one existing object is enough to refuse the
    // build before anything is written.
    if (c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toLongLong() > 0)
        throw db::Error(db::kUnspecified,
                        QStringLiteral("データベース %1 は空ではありません。").arg(c.path()));

    // Tables come first, then indexes and seeds, and the copies last, since they read what the
    // seeds wrote. An exception on the way skips the commit.
    db::Transaction t(c);
    for (const QString& table : tables(version))
        c.execute(createTableSql(table, version));
    for (const Index& i : indexes(version))
        c.execute(createIndexSql(i));

    for (const SeedRow& row : seedRows(upTo)) {
        QStringList names = row.columns;
        QVariantList values(row.values.cbegin(), row.values.cend());
        if (row.id != 0) {
            // The ID column is taken to be the table's first, a rule the schema data has to keep.
            // IDs are written out because column defaults count on them.
            names.prepend(text(columns(row.table, version).constFirst().name));
            values.prepend(row.id);
        }
        insertRow(c, row.table, names, values);
    }
    // One row however many steps set the flag, with ID 1, the row readVersion() asks for. Below
    // 2.112 no step sets it, and the table does not exist.
    if (std::any_of(upTo.begin(), upTo.end(), [](const Step& s) { return s.writesVersion; }))
        insertRow(c, text(kVersionTable), {text(kVersionIdColumn), text(kVersionColumn)}, {1, version});

    for (const Step& s : upTo)
        for (const Copy& copy : s.copies)
            c.execute(QStringLiteral("UPDATE %1 SET %2 = %3")
                          .arg(quote(text(copy.table)), quote(text(copy.to)), quote(text(copy.from))));
    t.commit();
}

db::Connection createFile(const QString& path, const QString& password, const QString& version) {
    stepsUpTo(version); // an unknown version leaves no file behind
    // Tested outside the try block, so the clean-up below cannot delete a file that was there
    // before.
    if (QFileInfo::exists(path))
        throw db::Error(db::kUnspecified, QStringLiteral("ファイル %1 は既に存在します。").arg(path));
    try {
        db::Connection c = db::Connection::create(path, password);
        create(c, version);
        return c;
    } catch (...) {
        // The local connection has already been destroyed when the handler runs. SQLite keeps its
        // rollback journal beside the database under the -journal name.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
}

QString readVersion(const db::Connection& c) {
    if (!c.hasTable(text(kVersionTable)))
        throw db::Error(
            db::kUnspecified,
            QStringLiteral(
                "データベースにバージョンの表がありません。バージョン 2.112 より前のデータベースです。"));
    return c
        .scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1")
                .arg(quote(text(kVersionColumn)), quote(text(kVersionTable)), quote(text(kVersionIdColumn))))
        .toString();
}

} // namespace schema
