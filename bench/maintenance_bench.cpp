// Backup, compaction and restore of the database over the two generated data sets, beside
// sqlcipher_export() of the same file into a new one: the engine's work of a compaction, by the
// plainest means.
//
// Each side works on a copy of the data set in a folder of its own, made before its timing, in a
// process that has opened the database once as its user (the program's start, which derives the
// key the program keeps); the floor's connection takes that key too, and its export file the
// database's salt and key (an ATTACH without a key), so neither side derives a key while timed.
// The restore puts a backup of the data set (made by the program before the timing) in place of
// the database.

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "core/maintenance.h"
#include "platform/data/connection.h"
#include "platform/data/jetfunctions.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using bench::DataSet;

// A copy of the data set in a program folder of its own, the key kept by this process.
struct Scratch {
    QTemporaryDir dir;
    QString database;

    explicit Scratch(const DataSet& set) : database(dir.filePath(u"kovlu.mdb"_s)) {
        if (!dir.isValid() || !QFile::copy(set.path, database))
            throw std::runtime_error("cannot copy the data set");
        db::Connection::openAsUser(database, bench::password()).close(); // the program's start
    }
    QString file(const QString& name) const { return dir.filePath(name); }
};

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error != nullptr ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// The floor: the database exported into a new file with its key (made first, empty: a connection
// that opens existing files only cannot make one by attaching it).
void exportFloor(const QString& database, const QString& into) {
    db::Connection::create(into, bench::password(), database).close();
    const bench::RawConnection c(database);
    const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(into) + "' AS floor";
    exec(c.handle(), attach.constData());
    {
        const db::StatementHookPause pause(c.handle(), true); // as the program runs sqlcipher_export()
        exec(c.handle(), "SELECT sqlcipher_export('floor')");
    }
    exec(c.handle(), "DETACH DATABASE floor");
}

bench::Side floorSide(const DataSet& set) {
    return [&set](bench::Timer& t) {
        const Scratch s(set);
        t.start();
        exportFloor(s.database, s.file(u"export.mdb"_s));
        t.stop();
    };
}

void figures(const DataSet& set) {
    const QString backup = u"backup"_s;
    bench::figure(
        backup, set,
        [&set](bench::Timer& t) {
            bench::use(set);
            const Scratch s(set);
            t.start();
            core::backupDatabase(s.database, bench::password(), s.file(u"kovlu240731.MDB"_s));
            t.stop();
        },
        floorSide(set));

    const QString compaction = u"compaction"_s;
    bench::figure(
        compaction, set,
        [&set](bench::Timer& t) {
            bench::use(set);
            const Scratch s(set);
            t.start();
            core::compactDatabase(s.database, bench::password(), s.dir.path());
            t.stop();
        },
        floorSide(set));
    bench::goal(compaction, set, 2.0, bench::Clock::Wall);

    const QString restore = u"restore of a backup"_s;
    bench::figure(
        restore, set,
        [&set](bench::Timer& t) {
            bench::use(set);
            const Scratch s(set);
            const QString chosen = s.file(u"kovlu240730.MDB"_s);
            core::backupDatabase(s.database, bench::password(), chosen);
            t.start();
            core::restoreDatabase(s.database, bench::password(), chosen,
                                  core::restoreSafetyCopyPath(s.dir.path(), QDate(2024, 7, 31)));
            t.stop();
        },
        floorSide(set));
    bench::goal(restore, set, 2.0, bench::Clock::Wall);
}

} // namespace

int main(int argc, char** argv) {
    bench::setUp(argc, argv);
    QCoreApplication application(argc, argv);
    for (const DataSet& set : bench::dataSets())
        figures(set);
    return bench::runFigures(argc, argv, u"Backup, compaction and restore"_s);
}
