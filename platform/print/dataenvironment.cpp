/*
 * Runs named SQL commands for reports over one connection that opens on demand, keeping each
 * command's rows until they are closed. Every constructed object enters itself in a process-wide
 * set and leaves it when destroyed, which lets one call disconnect them all. Values given to
 * setParameter() wait in the command's entry until open() runs the query.
 */
#include "platform/print/dataenvironment.h"

#include <set>

namespace print {

namespace {
// The environments alive now; all of them are used on the interface thread. Never destroyed: an
// environment held by a static (the reports' own) leaves it while the program ends, after every
// static made later is gone.
std::set<DataEnvironment*>& environments() {
    static auto* all = new std::set<DataEnvironment*>;
    return *all;
}
} // namespace

DataEnvironment::DataEnvironment(QString dataSource, std::function<QString()> password,
                                 QList<Command> commands)
    : dataSource_(std::move(dataSource)), password_(std::move(password)) {
    environments().insert(this);
    entries_.reserve(commands.size());
    for (Command& c : commands) {
        Entry e;
        // One null value per parameter, so two parameters give two null slots. The count must be
        // read before the next line moves the command away.
        e.values = QVariantList(c.parameters.size());
        e.command = std::move(c);
        entries_.push_back(std::move(e));
    }
}

DataEnvironment::~DataEnvironment() {
    environments().erase(this);
}

void DataEnvironment::disconnect() {
    // The recordsets refer to the connection, so they go before it closes. References handed out
    // by open() end here too.
    for (Entry& e : entries_)
        e.recordset.reset();
    connection_.close();
}

void disconnectDataEnvironments() {
    for (DataEnvironment* e : environments())
        e->disconnect();
}

DataEnvironment::Entry& DataEnvironment::entry(const QString& command) {
    return const_cast<Entry&>(static_cast<const DataEnvironment*>(this)->entry(command));
}

const DataEnvironment::Entry& DataEnvironment::entry(const QString& command) const {
    // Names are compared exactly, and the first match wins if two commands share a name.
    for (const Entry& e : entries_)
        if (e.command.name == command)
            return e;
    throw db::Error(db::kItemNotFound, QStringLiteral("コマンド %1 がありません。").arg(command));
}

int DataEnvironment::parameterIndex(const Entry& e, const QString& parameter) const {
    const qsizetype i = e.command.parameters.indexOf(parameter);
    if (i < 0)
        throw db::Error(
            db::kItemNotFound,
            QStringLiteral("コマンド %1 にパラメータ %2 がありません。").arg(e.command.name, parameter));
    return static_cast<int>(i);
}

void DataEnvironment::setParameter(const QString& command, const QString& parameter, const QVariant& value) {
    Entry& e = entry(command);
    // An open recordset keeps the rows it was queried with; the new value counts from the next run
    // after close() or disconnect().
    e.values[parameterIndex(e, parameter)] = value;
}

QVariant DataEnvironment::parameter(const QString& command, const QString& parameter) const {
    const Entry& e = entry(command);
    return e.values[parameterIndex(e, parameter)];
}

const db::Connection& DataEnvironment::connection() {
    // The password function is called again at each reopening, so no copy of its result is kept
    // here.
    if (!connection_.isOpen())
        connection_ = db::Connection::openAsUser(dataSource_, password_());
    return connection_;
}

const db::Recordset& DataEnvironment::open(const QString& command) {
    Entry& e = entry(command);
    if (!e.recordset) {
        // Called for its effect: connection_ must be open before the recordset is built on it. If
        // either step throws, the entry stays closed and a later call tries again.
        connection();
        // The reports only read: no rowids are read beside the rows to locate them for changes.
        e.recordset = std::make_unique<db::Recordset>(connection_, e.command.sql, e.values,
                                                      db::CursorType::Static, db::LockType::ReadOnly);
    }
    return *e.recordset;
}

bool DataEnvironment::isOpen(const QString& command) const {
    return entry(command).recordset != nullptr;
}

void DataEnvironment::close(const QString& command) {
    entry(command).recordset.reset();
}

} // namespace print
