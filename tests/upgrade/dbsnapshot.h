#pragma once
// What a database holds, as text to compare: its schema (tables, columns with types, defaults and
// keys, indexes), its rows, and its key sequences. Pages are not compared: the cipher re-encrypts
// them on every write.

#include "platform/data/connection.h"

#include <QStringList>

namespace upgrade_tests {

// Per table: "table(col type notnull default pk, ...)", and per index "index on table(col)".
inline QStringList schemaOf(const db::Connection& c) {
    QStringList lines;
    db::Statement tables = c.prepare(QStringLiteral(
        "SELECT type, name, tbl_name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
    while (tables.next()) {
        const QString type = tables.value(0).toString();
        const QString name = tables.value(1).toString();
        QStringList parts;
        if (type == QStringLiteral("table")) {
            db::Statement info = c.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name));
            while (info.next())
                parts.append(QStringLiteral("%1 %2 %3 %4 %5")
                                 .arg(info.value(1).toString(), info.value(2).toString(),
                                      info.value(3).toString(),
                                      info.value(4).isNull() ? QStringLiteral("-") : info.value(4).toString(),
                                      info.value(5).toString()));
        } else {
            db::Statement info = c.prepare(QStringLiteral("PRAGMA index_info(\"%1\")").arg(name));
            while (info.next())
                parts.append(info.value(2).toString());
            parts.prepend(QStringLiteral("on ") + tables.value(2).toString());
        }
        lines.append(QStringLiteral("%1 %2(%3)").arg(type, name, parts.join(QStringLiteral(", "))));
    }
    return lines;
}

// Every row of `table` in rowid order, each value tagged with its storage class.
inline QStringList rowsOf(const db::Connection& c, const QString& table) {
    QStringList rows;
    db::Statement s = c.prepare(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table));
    while (s.next()) {
        QStringList values;
        for (int i = 0; i < s.columnCount(); ++i) {
            const QVariant v = s.value(i);
            values.append(v.isNull()
                              ? QStringLiteral("NULL")
                              : QString::fromLatin1(v.typeName()) + QStringLiteral(":") + v.toString());
        }
        rows.append(values.join(u'|'));
    }
    return rows;
}

inline QStringList contentsOf(const db::Connection& c) {
    QStringList all = schemaOf(c);
    db::Statement tables =
        c.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (tables.next()) {
        const QString name = tables.value(0).toString();
        all.append(QStringLiteral("== ") + name);
        all.append(rowsOf(c, name));
    }
    return all;
}

} // namespace upgrade_tests
