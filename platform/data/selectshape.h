#pragma once
// What a recordset needs to know of its SELECT text: where the select list ends and which base
// tables the FROM list names, so that each table's rowid can be selected alongside the columns.
// The statements are fixed texts of a simple shape (comma joins, LEFT JOINs, WHERE, ORDER BY);
// anything else is reported as not rewritable and the recordset reads it as it is, read-only.

#include <QList>
#include <QString>

namespace db::detail {

struct FromTable {
    QString name;  // the table's name as the schema has it (unquoted)
    QString ref;   // how the statement refers to it: its alias, or its name
};

struct SelectShape {
    bool rewritable = false; // a plain SELECT (no DISTINCT, GROUP BY, compound, WITH, nor a
                             // subquery in the select list or in FROM)
    int fromOffset = -1;     // where the top-level FROM keyword starts
    QList<FromTable> tables; // in FROM order
};

SelectShape analyseSelect(const QString& sql);

// The statement with "<ref>.rowid AS <alias>" appended to its select list for each table.
QString withRowids(const QString& sql, const SelectShape& shape, const QStringList& aliases);

// An identifier quoted for SQLite.
QString quoteIdentifier(const QString& name);

} // namespace db::detail
