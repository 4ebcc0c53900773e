/*
 * Copies the tables of a Source into a newly created database, in one transaction. The source's
 * version is worked out first, since it decides the schema the target is created with. Each source
 * table then replaces the seeded rows of its namesake: values are converted for storage, texts are
 * held against the length limits of the target's own definition, and rows go in through one
 * prepared statement. A failure on the way ends the import as an exception, and the half-filled
 * target is deleted.
 */
#include "tools/import/importer.h"

#include "core/schema.h"
#include "platform/data/connection.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace importer {

namespace {

const QString kDiagnosisTable = QStringLiteral("診断名(ICD10)");
// Names a table and also a column inside it; detectVersion uses it for both.
const QString kVersionTable = QStringLiteral("バージョン");

// Quotes an identifier for SQL, doubling quotes inside it: a"b becomes "a""b". Table and column
// names cannot be bound as parameters, so they go through here.
QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The Text(n) limits of a table, read from the CHECKs its definition holds.
QHash<QString, int> sizeLimits(const db::Connection& c, const QString& table) {
    const QString sql =
        c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).toString();
    // Matches length("X") <= 50, with or without the quotes, and yields X and 50. A check written
    // in another form gives no limit here and is left to the database at the insert.
    static const QRegularExpression check(QString::fromUtf8(R"re(length\(\s*"?([^")]+?)"?\s*\)\s*<=\s*(\d+))re"));
    QHash<QString, int> limits;
    for (auto it = check.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        limits.insert(m.captured(1), m.captured(2).toInt());
    }
    return limits;
}

// Converts a source value to what the target stores. An empty Yes/No becomes 0, other empty values
// NULL; true becomes -1, as Access itself keeps it.
QVariant stored(const QVariant& v, const SourceColumn& col) {
    if (!v.isValid() || v.isNull())
        return col.kind == Kind::Bool ? QVariant(0) : QVariant();
    switch (col.kind) {
    case Kind::Bool:
        return v.toBool() ? -1 : 0;
    case Kind::Date: {
        const QDateTime t = v.toDateTime();
        // A time of exactly midnight is taken as a plain date: 2020-04-01 00:00:00 is stored as
        // 2020-04-01, while 09:30 that day keeps its time.
        return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case Kind::Text: {
        QString s = v.toString();
        if (col.fixedLength) { // the padding of fixed-length columns is no part of the value
            qsizetype end = s.size();
            while (end > 0 && s[end - 1] == u' ')
                --end;
            s.truncate(end);
        }
        return s;
    }
    default:
        return v;
    }
}

// A dash passed as key or column means that the error belongs to no single one.
[[noreturn]] void stop(const QString& table, const QVariant& key, const QString& column, const QString& why) {
    throw db::Error(db::kSizeExceeded,
                    QStringLiteral("表 %1、キー %2、列 %3: %4").arg(table, key.toString(), column, why));
}

void copyTable(const Source& source, const db::Connection& target, const QString& table, TableCount& count) {
    const QVector<SourceColumn> cols = source.columns(table);
    QStringList names;
    QStringList marks;
    for (const SourceColumn& c : cols) {
        // Checked before anything is deleted or prepared, so the message can name the column
        // instead of passing on an SQL error.
        if (!target.hasColumn(table, c.name))
            stop(table, QStringLiteral("-"), c.name, QStringLiteral("取り込み先の表にこの列がありません。"));
        names << quoted(c.name);
        marks << QStringLiteral("?");
    }
    const QHash<QString, int> limits = sizeLimits(target, table);
    // Rows the new database was seeded with give way to the existing file's own rows.
    target.execute(QStringLiteral("DELETE FROM %1").arg(quoted(table)));
    // SQLite makes this table only once some table uses AUTOINCREMENT. Clearing the entry lets
    // numbering follow the copied keys rather than the deleted seed rows.
    if (target.hasTable(QStringLiteral("sqlite_sequence")))
        target.execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
    // Names and marks were built in the order of cols, so parameter i + 1 belongs to cols[i]; the
    // binding below relies on it.
    db::Statement insert = target.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(table), names.join(u','), marks.join(u',')));
    long long rowNumber = 0;
    source.readRows(table, [&](const QVariantList& row) {
        ++rowNumber;
        // Serves the error messages only: the first column's value, or the row's number, counted
        // from 1, where that is missing.
        const QVariant key = row.isEmpty() || !row[0].isValid() ? QVariant(rowNumber) : row[0];
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = stored(i < row.size() ? row[i] : QVariant(), cols[i]);
            const auto limit = limits.constFind(cols[i].name);
            if (limit != limits.cend() && v.typeId() == QMetaType::QString) {
                // Counts code points, as SQLite's length() does. A character outside the basic
                // plane is two units in a QString but one here, so size() would refuse texts that
                // fit.
                const qsizetype length = v.toString().toUcs4().size();
                if (length > *limit)
                    stop(table, key, cols[i].name,
                         QStringLiteral("値が長すぎます（%1 文字、上限 %2 文字）。").arg(length).arg(*limit));
            }
            insert.bind(i + 1, v);
        }
        try {
            insert.next();
        } catch (const db::Error& e) {
            stop(table, key, QStringLiteral("-"), e.message());
        }
        // SQLite takes no new bindings on a statement that has run until it is reset.
        insert.reset();
    });
    count.source = rowNumber;
    // Counted in the table itself rather than taken from rowNumber, so the two figures are
    // independent; they are not compared here.
    count.target = target.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))).toLongLong();
}

} // namespace

QString detectVersion(const Source& source) {
    const QStringList tables = source.tables();
    if (!tables.contains(kDiagnosisTable))
        throw db::Error(db::kUnspecified, QStringLiteral("表 %1 がありません。このシステムのデータベースではありません。")
                                              .arg(kDiagnosisTable));
    bool hasCode = false;
    for (const SourceColumn& c : source.columns(kDiagnosisTable))
        hasCode = hasCode || c.name == QStringLiteral("ICDコード");
    // This probe comes before the version table, so a file without the column is 1.000 even if it
    // has that table.
    if (!hasCode)
        return QStringLiteral("1.000");
    if (!tables.contains(kVersionTable))
        return QStringLiteral("2.086");
    const QVector<SourceColumn> cols = source.columns(kVersionTable);
    // Stays -1 when the column is missing; no row is then read for its version, and the empty text
    // goes on to the check below.
    int idColumn = -1;
    int textColumn = -1;
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].name == QStringLiteral("バージョンID"))
            idColumn = i;
        if (cols[i].name == kVersionTable)
            textColumn = i;
    }
    QString version;
    source.readRows(kVersionTable, [&](const QVariantList& row) {
        if (idColumn >= 0 && textColumn >= 0 && row.value(idColumn).toLongLong() == 1)
            version = row.value(textColumn).toString();
    });
    if (!schema::versions().contains(version))
        throw db::Error(db::kUnspecified, QStringLiteral("データベースのバージョン「%1」は取り込めません。").arg(version));
    return version;
}

QVector<TableCount> importDatabase(const Source& source, const QString& targetPath, const QString& password) {
    const QString version = detectVersion(source);
    QVector<TableCount> counts;
    // Stays outside the try: if creation fails, say because the file already exists, the handler
    // below must not delete what is at that path.
    db::Connection target = schema::createFile(targetPath, password, version);
    try {
        // Lives inside the try, so on an exception it is destroyed before the handler closes the
        // connection.
        db::Transaction t(target);
        for (const QString& table : source.tables()) {
            if (!target.hasTable(table))
                stop(table, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("取り込み先にこの表がありません。"));
            TableCount count{table, 0, 0};
            copyTable(source, target, table, count);
            counts << count;
        }
        t.commit();
    } catch (...) {
        // Closed first, so the file is no longer in use when it is removed; the original error
        // then goes on to the caller.
        target.close();
        QFile::remove(targetPath);
        throw;
    }
    return counts;
}

} // namespace importer
