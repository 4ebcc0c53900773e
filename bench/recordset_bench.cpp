// Recordsets against the same statements run through the raw C API, on one generated database
// of 20,000 patients and 60,000 episodes (the shared generator, the current schema).

#include "core/schema.h"
#include "editors/statements.h"
#include "lists/statements.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "tools/generator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPatients = 20000;
constexpr int kEpisodes = 60000;
constexpr auto kPassword = u"bench-password";

// The all-patients list: every episode with its patient, doctor, age and status texts.
const QString kList = lists::sql::allPtsAll();
const QString kListWhere = db::sqlText(lists::sql::kWhereAllEpisodes) + db::sqlText(lists::sql::kOrderNewestFirst);
const QString kJoin3 = db::sqlText(editors::sql::kEpisodeRecord);

struct Data {
    QTemporaryDir dir;
    QString path;
    Data() : path(dir.filePath(u"bench.mdb"_s)) {
        const db::Connection c = schema::createFile(path, QString::fromUtf16(kPassword), schema::currentVersion());
        gen::Options o;
        o.patients = kPatients;
        o.episodes = kEpisodes;
        o.today = QDate(2024, 7, 31);
        gen::generate(c, o);
    }
};

const QString& databasePath() {
    static Data d;
    return d.path;
}

QString password() { return QString::fromUtf16(kPassword); }

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Steps a statement to its end, touching every value as a reader of the rows would.
long long readEveryRow(sqlite3* db, const QString& sql, const QVariantList& texts = {}) {
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    check(db, sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &s, nullptr));
    QList<QByteArray> bound;
    for (int i = 0; i < texts.size(); ++i) {
        bound.append(texts[i].toString().toUtf8());
        sqlite3_bind_text(s, i + 1, bound.last().constData(), static_cast<int>(bound.last().size()), SQLITE_STATIC);
    }
    long long sum = 0;
    const int n = sqlite3_column_count(s);
    int rc = 0;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        for (int c = 0; c < n; ++c)
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                sum += sqlite3_column_int64(s, c);
                break;
            case SQLITE_TEXT:
                sum += sqlite3_column_text(s, c)[0];
                sum += sqlite3_column_bytes(s, c);
                break;
            default:
                break;
            }
    check(db, rc);
    sqlite3_finalize(s);
    return sum;
}

// ---- opening a connection

void BM_OpenConnection(benchmark::State& state) {
    const QString& path = databasePath();
    for (auto _ : state) {
        db::Connection c = db::Connection::open(path, password());
        benchmark::DoNotOptimize(c.handle());
    }
}
BENCHMARK(BM_OpenConnection)->Unit(benchmark::kMillisecond);

void BM_OpenConnectionRaw(benchmark::State& state) {
    const QByteArray path = databasePath().toUtf8();
    const QByteArray key = password().toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(db, sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr));
        check(db, sqlite3_key(db, key.constData(), static_cast<int>(key.size())));
        check(db, sqlite3_exec(db, "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; PRAGMA cipher_use_hmac = ON;", nullptr, nullptr, nullptr));
        check(db, sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr));
        sqlite3_close_v2(db);
    }
}
BENCHMARK(BM_OpenConnectionRaw)->Unit(benchmark::kMillisecond);

// ---- reading the list

void BM_ListRecordsetOpen(benchmark::State& state) {
    const db::Connection c = db::Connection::open(databasePath(), password());
    for (auto _ : state) {
        db::Recordset rs(c, kList);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_ListRecordsetOpen)->Unit(benchmark::kMillisecond);

void BM_ListRawRead(benchmark::State& state) {
    const db::Connection c = db::Connection::open(databasePath(), password());
    for (auto _ : state)
        benchmark::DoNotOptimize(readEveryRow(c.handle(), kList));
}
BENCHMARK(BM_ListRawRead)->Unit(benchmark::kMillisecond);

void BM_ListRawReadWithRowids(benchmark::State& state) {
    const db::Connection c = db::Connection::open(databasePath(), password());
    QString sql = kList;
    sql.replace(u"FROM 入退院情報 INNER JOIN"_s, u", 入退院情報.rowid, 患者情報.rowid, 主治医.rowid FROM 入退院情報 INNER JOIN"_s);
    if (!sql.contains(u"主治医.rowid"_s))
        state.SkipWithError("the list statement changed shape");
    for (auto _ : state)
        benchmark::DoNotOptimize(readEveryRow(c.handle(), sql));
}
BENCHMARK(BM_ListRawReadWithRowids)->Unit(benchmark::kMillisecond);

// ---- searching and sorting the loaded list (the raw side runs the statement with the
// same condition and order instead)

void BM_ListFilterPrefixAndSort(benchmark::State& state) {
    const db::Connection c = db::Connection::open(databasePath(), password());
    db::Recordset rs(c, kList);
    for (auto _ : state) {
        rs.setFilter({{u"かな氏名"_s, db::Op::Like, u"か*"_s}});
        rs.setSort({{u"かな氏名"_s, false}});
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_ListFilterPrefixAndSort)->Unit(benchmark::kMillisecond);

void BM_ListFilterPrefixAndSortRaw(benchmark::State& state) {
    const db::Connection c = db::Connection::open(databasePath(), password());
    QString sql = kList;
    sql.replace(kListWhere, u"WHERE 患者情報.カルテID = 入退院情報.カルテID AND 患者情報.かな氏名 GLOB ? ORDER BY 患者情報.かな氏名 COLLATE ja"_s);
    if (!sql.contains(u"GLOB"_s))
        state.SkipWithError("the list statement changed shape");
    for (auto _ : state)
        benchmark::DoNotOptimize(readEveryRow(c.handle(), sql, {u"か*"_s}));
}
BENCHMARK(BM_ListFilterPrefixAndSortRaw)->Unit(benchmark::kMillisecond);

void BM_ListSortAll(benchmark::State& state) {
    const db::Connection c = db::Connection::open(databasePath(), password());
    db::Recordset rs(c, kList);
    bool descending = false;
    for (auto _ : state) {
        rs.setSort({{u"かな氏名"_s, descending}});
        descending = !descending;
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_ListSortAll)->Unit(benchmark::kMillisecond);

void BM_ListSortAllRaw(benchmark::State& state) {
    const db::Connection c = db::Connection::open(databasePath(), password());
    QString sql = kList;
    sql.replace(kListWhere, u"WHERE 患者情報.カルテID = 入退院情報.カルテID ORDER BY 患者情報.かな氏名 COLLATE ja"_s);
    if (!sql.contains(u"ORDER BY 患者情報.かな氏名 COLLATE ja"_s))
        state.SkipWithError("the list statement changed shape");
    for (auto _ : state)
        benchmark::DoNotOptimize(readEveryRow(c.handle(), sql));
}
BENCHMARK(BM_ListSortAllRaw)->Unit(benchmark::kMillisecond);

// ---- updating one row of the three-table join: a column of the episode and one of its examination

void BM_JoinUpdateOneRow(benchmark::State& state) {
    const db::Connection c = db::Connection::open(databasePath(), password());
    db::Recordset rs(c, kJoin3);
    static int i = 0; // new values on every run, or a repeated run would write nothing
    for (auto _ : state) {
        rs.moveTo((i * 7919) % rs.recordCount());
        rs.setValue(u"検査(CT)0"_s, u"所見 %1"_s.arg(i));
        rs.setValue(u"一時診断名"_s, u"診断 %1"_s.arg(i));
        rs.update();
        ++i;
    }
    const QVariant last = c.scalar(u"SELECT count(*) FROM 入退院情報 WHERE 一時診断名 = ?"_s, {u"診断 %1"_s.arg(i - 1)});
    if (last.toLongLong() != 1)
        state.SkipWithError("the update was not written");
}
BENCHMARK(BM_JoinUpdateOneRow)->Unit(benchmark::kMillisecond);

void BM_JoinUpdateOneRowRaw(benchmark::State& state) {
    const db::Connection c = db::Connection::open(databasePath(), password());
    sqlite3* db = c.handle();
    const QByteArray exam =
        u"UPDATE \"検査情報\" SET \"検査(CT)0\" = ? WHERE rowid = ? AND \"検査(CT)0\" IS ?"_s.toUtf8();
    const QByteArray episode =
        u"UPDATE \"入退院情報\" SET \"一時診断名\" = ? WHERE rowid = ? AND \"一時診断名\" IS ?"_s.toUtf8();
    const QByteArray read = u"SELECT 検査情報.rowid, 検査情報.\"検査(CT)0\", 入退院情報.rowid, 入退院情報.一時診断名 "
                            "FROM 入退院情報, 検査情報 WHERE 入退院情報.入退院ID = 検査情報.入退院ID AND 入退院情報.入退院ID = ?"_s
                                .toUtf8();
    static int i = 0;
    for (auto _ : state) {
        // The row's keys and originals as a reader holding them would have them.
        state.PauseTiming();
        sqlite3_stmt* r = nullptr;
        check(db, sqlite3_prepare_v2(db, read.constData(), -1, &r, nullptr));
        sqlite3_bind_int64(r, 1, 1 + (i * 7919) % kEpisodes);
        const bool found = sqlite3_step(r) == SQLITE_ROW;
        const long long ids[2] = {found ? sqlite3_column_int64(r, 0) : 0, found ? sqlite3_column_int64(r, 2) : 0};
        const QByteArray originals[2] = {QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(r, 1))),
                                         QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(r, 3)))};
        const bool isNull[2] = {sqlite3_column_type(r, 1) == SQLITE_NULL, sqlite3_column_type(r, 3) == SQLITE_NULL};
        sqlite3_finalize(r);
        state.ResumeTiming();

        check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        const QByteArray values[2] = {u"所見 %1"_s.arg(i).toUtf8(), u"診断 %1"_s.arg(i).toUtf8()};
        const QByteArray* sqls[2] = {&exam, &episode};
        for (int t = 0; t < 2; ++t) {
            sqlite3_stmt* s = nullptr;
            check(db, sqlite3_prepare_v2(db, sqls[t]->constData(), -1, &s, nullptr));
            sqlite3_bind_text(s, 1, values[t].constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(s, 2, ids[t]);
            if (isNull[t])
                sqlite3_bind_null(s, 3);
            else
                sqlite3_bind_text(s, 3, originals[t].constData(), -1, SQLITE_STATIC);
            check(db, sqlite3_step(s));
            sqlite3_finalize(s);
        }
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        if (sqlite3_changes(db) != 1)
            state.SkipWithError("the update was not written");
        ++i;
    }
}
BENCHMARK(BM_JoinUpdateOneRowRaw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
