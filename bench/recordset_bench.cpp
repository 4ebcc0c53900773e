// Recordsets over the all-patients list statement beside the same statements run through the raw
// C API, over the two generated data sets: opening a connection, reading the list into a static
// recordset, filtering and sorting the loaded rows, and updating one row of the editors' joined
// record (on a copy of the data, which the figures change).

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "editors/statements.h"
#include "lists/statements.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using bench::DataSet;

const QString kList = lists::sql::allPtsAll();

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

db::Connection open(const DataSet& set) {
    return db::Connection::open(set.path, bench::password());
}

void readingFigures(const DataSet& set) {
    bench::figure(
        u"open a connection with its key"_s, set,
        [&set](bench::Timer& t) {
            t.start();
            benchmark::DoNotOptimize(open(set).handle());
            t.stop();
        },
        [&set](bench::Timer& t) {
            t.start();
            benchmark::DoNotOptimize(bench::RawConnection(set.path, db::KeyUse::Derive).handle());
            t.stop();
        });

    const auto recordset = [&set](bench::Timer& t) {
        t.start();
        const db::Connection c = open(set);
        db::Recordset rs(c, kList);
        benchmark::DoNotOptimize(rs.recordCount());
        t.stop();
    };
    const auto raw = [&set](const QString& sql) {
        return [&set, sql](bench::Timer& t) {
            t.start();
            const bench::RawConnection c(set.path, db::KeyUse::Derive); // as a plain open keys it
            bench::readRows(c.handle(), sql);
            t.stop();
        };
    };
    bench::figure(u"a static recordset over すべての患者 on a fresh connection"_s, set, recordset,
                  raw(kList));
    // The same, beside the raw read of what the recordset reads: the statement with the rowids of
    // its three tables, by which it locates a row to update.
    QString withRowids = kList;
    withRowids.replace(u"FROM 入退院情報 INNER JOIN"_s,
                       u", 入退院情報.rowid, 患者情報.rowid, 主治医.rowid FROM 入退院情報 INNER JOIN"_s);
    if (withRowids == kList)
        throw std::logic_error("the list statement has changed");
    bench::figure(u"a static recordset over すべての患者, beside the raw read with its three rowids"_s, set,
                  recordset, raw(withRowids));

    // The loaded rows filtered and sorted: work on rows in memory, timed alone.
    struct Step {
        QString name;
        db::Predicate filter;
    };
    const Step steps[] = {
        {u"filter the loaded list by かな氏名 Like \"か*\" and sort it by かな氏名"_s,
         {{u"かな氏名"_s, db::Op::Like, u"か*"_s}}},
        {u"sort the whole loaded list by かな氏名"_s, {}},
    };
    for (const Step& step : steps)
        bench::timing(step.name, set, [&set, filter = step.filter](bench::Timer& t) {
            const db::Connection c = open(set);
            db::Recordset rs(c, kList);
            t.start();
            rs.setFilter(filter);
            rs.setSort({{u"かな氏名"_s, false}});
            benchmark::DoNotOptimize(rs.recordCount());
            t.stop();
        });
}

// ---- updating one row of the three-table join: a column of the episode and one of its examination

QTemporaryDir& copies() {
    static QTemporaryDir dir;
    return dir;
}

QString copyOf(const DataSet& set) {
    const QString path = QDir(copies().path()).filePath(set.label + u".mdb"_s);
    if (!QFile::exists(path) && !QFile::copy(set.path, path))
        throw std::runtime_error("cannot copy the data set");
    return path;
}

void updateFigures(const DataSet& set) {
    const QString path = copyOf(set);
    static int next = 0; // a new value at every run, or a repeated run would write nothing
    const auto key = [&set] { return 1 + (next * 7919) % set.episodes; };
    bench::figure(
        u"update one row of the editors' three-table join (two tables, one transaction)"_s, set,
        [path, key](bench::Timer& t) {
            const db::Connection c = db::Connection::open(path, bench::password());
            db::Recordset rs(c, db::sqlText(editors::sql::kEpisodeRecordByKey), {key()});
            ++next;
            t.start();
            rs.setValue(u"検査(CT)0"_s, u"所見 %1"_s.arg(next));
            rs.setValue(u"一時診断名"_s, u"診断 %1"_s.arg(next));
            rs.update();
            t.stop();
            if (c.scalar(u"SELECT count(*) FROM 入退院情報 WHERE 一時診断名 = ?"_s, {u"診断 %1"_s.arg(next)})
                    .toLongLong() != 1)
                throw std::runtime_error("the update was not written");
        },
        [path, key](bench::Timer& t) {
            const bench::RawConnection c(path);
            sqlite3* db = c.handle();
            const QByteArray exam =
                u"UPDATE \"検査情報\" SET \"検査(CT)0\" = ? WHERE rowid = ? AND \"検査(CT)0\" IS ?"_s
                    .toUtf8();
            const QByteArray episode =
                u"UPDATE \"入退院情報\" SET \"一時診断名\" = ? WHERE rowid = ? AND \"一時診断名\" IS ?"_s
                    .toUtf8();
            const QByteArray read =
                u"SELECT 検査情報.rowid, 検査情報.\"検査(CT)0\", 入退院情報.rowid, 入退院情報.一時診断名 "
                "FROM 入退院情報, 検査情報 WHERE 入退院情報.入退院ID = 検査情報.入退院ID AND "
                "入退院情報.入退院ID = ?"_s.toUtf8();
            // The row's keys and originals, as a reader holding the row has them.
            sqlite3_stmt* r = nullptr;
            check(db, sqlite3_prepare_v2(db, read.constData(), -1, &r, nullptr));
            sqlite3_bind_int64(r, 1, key());
            check(db, sqlite3_step(r));
            const long long ids[2] = {sqlite3_column_int64(r, 0), sqlite3_column_int64(r, 2)};
            QByteArray originals[2];
            bool isNull[2];
            for (int k = 0; k < 2; ++k) {
                isNull[k] = sqlite3_column_type(r, 1 + 2 * k) == SQLITE_NULL;
                originals[k] = reinterpret_cast<const char*>(sqlite3_column_text(r, 1 + 2 * k));
            }
            sqlite3_finalize(r);
            ++next;
            const QByteArray values[2] = {u"所見 %1"_s.arg(next).toUtf8(), u"診断 %1"_s.arg(next).toUtf8()};
            const QByteArray* sqls[2] = {&exam, &episode};
            t.start();
            check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
            for (int k = 0; k < 2; ++k) {
                sqlite3_stmt* s = nullptr;
                check(db, sqlite3_prepare_v2(db, sqls[k]->constData(), -1, &s, nullptr));
                sqlite3_bind_text(s, 1, values[k].constData(), -1, SQLITE_STATIC);
                sqlite3_bind_int64(s, 2, ids[k]);
                if (isNull[k])
                    sqlite3_bind_null(s, 3);
                else
                    sqlite3_bind_text(s, 3, originals[k].constData(), -1, SQLITE_STATIC);
                check(db, sqlite3_step(s));
                const bool written = sqlite3_changes(db) == 1;
                sqlite3_finalize(s);
                if (!written)
                    throw std::runtime_error("the update was not written");
            }
            check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
            t.stop();
        });
}

} // namespace

int main(int argc, char** argv) {
    bench::setUp(argc, argv);
    QCoreApplication application(argc, argv);
    for (const DataSet& set : bench::dataSets()) {
        readingFigures(set);
        updateFigures(set);
    }
    return bench::runFigures(argc, argv, u"Recordsets"_s);
}
