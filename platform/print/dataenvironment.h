#pragma once
// A data environment: one named connection and named, fixed commands, which feed the banded
// reports. The connection opens at the first command run, as one of the file's users (recorded in
// the lock file beside it, like every window's), and stays open until disconnect(): maintenance on
// this copy of the program disconnects every data environment, and the next command opens afresh. Each
// command keeps one recordset, closed or open: running a command whose recordset is open gives those rows
// again without a new query, so a report that closes its recordset when it ends makes the next one query
// afresh. Parameters keep their values until the next assignment.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace print {

struct Command {
    QString name;
    QString sql;
    QStringList parameters; // bound to the statement's "?" in this order
};

class DataEnvironment {
public:
    // `dataSource`: the database file; `password`: read when the connection opens.
    DataEnvironment(QString dataSource, std::function<QString()> password, QList<Command> commands);
    DataEnvironment(const DataEnvironment&) = delete;
    DataEnvironment& operator=(const DataEnvironment&) = delete;
    ~DataEnvironment();

    // Raises db::Error (item not found) for an unknown command or parameter.
    void setParameter(const QString& command, const QString& parameter, const QVariant& value);
    QVariant parameter(const QString& command, const QString& parameter) const;

    // The command's recordset, run now when it is closed (opening the connection first when this
    // is the first run). Raises db::Error when the connection or the command fails.
    const db::Recordset& open(const QString& command);
    bool isOpen(const QString& command) const;
    // Closes the command's recordset; nothing when it is closed.
    void close(const QString& command);

    bool isConnected() const { return connection_.isOpen(); }
    // Closes every command's recordset, then the connection; parameters keep their values.
    void disconnect();
    // The connection the commands run on, opened now when no command has run yet: a read of the
    // report's own (the hospital's texts) then costs no second key derivation.
    const db::Connection& connection();

private:
    struct Entry {
        Command command;
        QVariantList values;
        std::unique_ptr<db::Recordset> recordset;
    };
    Entry& entry(const QString& command);
    const Entry& entry(const QString& command) const;
    int parameterIndex(const Entry& e, const QString& parameter) const;

    QString dataSource_;
    std::function<QString()> password_;
    db::Connection connection_; // never moved: the recordsets keep its address
    std::vector<Entry> entries_;
};

// Disconnects every data environment of the process (before a backup, restore or compaction).
void disconnectDataEnvironments();

} // namespace print
