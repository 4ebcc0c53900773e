// The list windows, their CSV exports and the inpatient editor over the two generated data sets,
// each figure beside the same work done by the raw floor in the same run, cold (a fresh process)
// and warm:
// - opening a window: a fresh connection (one key derivation) and its statements read, the
//   program's window shown with its first rows painted / the same statements stepped through the
//   C API on a fresh connection, every value of every row read; and the stock sqlcipher shell
//   running them with SQLite's own functions (its start and key derivation included);
// - a change of mode, a re-read and a reload on the window's connection / the same rows read
//   through the C API on a connection that has read the window's list before;
// - a search and a sort, on the rows the window holds: times of their own;
// - a CSV export on its own connection / the same statement written to the same bytes by a plain
//   loop on a fresh connection;
// - the inpatient editor opened on one episode / its statements read raw and the same window
//   built empty;
// - the peak memory of a list beside the size of its rows.

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "bench/support/listwindows.h"
#include "core/application.h"
#include "editors/frminpt.h"
#include "editors/statements.h"
#include "lists/csv/csvexport.h"
#include "lists/listform.h"
#include "lists/statements.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>
#include <unicode/ucnv.h>

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using bench::closeWindow;
using bench::DataSet;
using bench::modeStatements;
using bench::openingStatements;
using bench::settle;
using lists::Kind;
using lists::ListForm;

const Kind kKinds[] = {Kind::InPts, Kind::OutPts, Kind::AllPts};

QString windowName(Kind kind) {
    return QString::fromLatin1(lists::windowTable(kind).objectName);
}

ListForm* openWindow(Kind kind) {
    auto* w = new ListForm(kind);
    w->show();
    settle(); // the first rows painted
    return w;
}

void readAll(sqlite3* db, const QStringList& statements) {
    for (const QString& s : statements)
        bench::readRows(db, s);
}

// ---- opening a window and changing its mode ----------------------------------------------------

// A raw side reading `statements` on a fresh connection, after `before` read untimed on it.
bench::Side rawSide(const DataSet& set, const QStringList& statements, const QStringList& before = {}) {
    return [&set, statements, before](bench::Timer& t) {
        if (before.isEmpty())
            t.start();
        const bench::RawConnection c(set.path);
        readAll(c.handle(), before);
        if (!before.isEmpty())
            t.start();
        readAll(c.handle(), statements);
        t.stop();
    };
}

void windowFigures(const DataSet& set) {
    for (Kind kind : kKinds) {
        const lists::Mode& first = lists::windowTable(kind).modes.first();
        const QString name = QStringLiteral("open %1 (%2)").arg(windowName(kind), first.label);
        bench::figure(
            name, set,
            [&set, kind](bench::Timer& t) {
                bench::use(set);
                t.start();
                ListForm* w = openWindow(kind);
                t.stop();
                closeWindow(w);
            },
            rawSide(set, modeStatements(first)), bench::shellSide(set, modeStatements(first)));
        bench::goal(name, set, 1.3);
    }
    for (Kind kind : {Kind::InPts, Kind::OutPts}) {
        const auto& modes = lists::windowTable(kind).modes;
        for (int m = 1; m < modes.size(); ++m) {
            const QString name = QStringLiteral("mode %1 → %2").arg(windowName(kind), modes[m].label);
            bench::figure(
                name, set,
                [&set, kind, m](bench::Timer& t) {
                    bench::use(set);
                    ListForm* w = openWindow(kind);
                    t.start();
                    w->applyListMode(m);
                    settle();
                    t.stop();
                    closeWindow(w);
                },
                rawSide(set, modeStatements(modes[m]), modeStatements(modes.first())));
            bench::goal(name, set, 1.3);
        }
    }
}

// ---- search, sort, re-read and reload on an open window ----------------------------------------

// The program's side of a step on an open window: the window opened untimed, the step timed.
bench::Side stepOnWindow(const DataSet& set, Kind kind, std::function<void(ListForm*)> step) {
    return [&set, kind, step = std::move(step)](bench::Timer& t) {
        bench::use(set);
        ListForm* w = openWindow(kind);
        t.start();
        step(w);
        settle();
        t.stop();
        closeWindow(w);
    };
}

// A figure over an open window: the program's step on it beside `floor` read on a connection that
// has read the window's list first.
void openWindowFigure(const DataSet& set, const QString& name, Kind kind, std::function<void(ListForm*)> step,
                      const QStringList& floor) {
    bench::figure(name, set, stepOnWindow(set, kind, std::move(step)),
                  rawSide(set, floor, openingStatements(kind)));
    bench::goal(name, set, 1.3);
}

// A step on an open window timed alone.
void openWindowTiming(const DataSet& set, const QString& name, Kind kind,
                      std::function<void(ListForm*)> step) {
    bench::timing(name, set, stepOnWindow(set, kind, std::move(step)));
}

void onWindowFigures(const DataSet& set) {
    const QString all = lists::sql::allPtsAll();

    // Search and sort work on the rows the window holds: times of their own, with no floor.
    openWindowTiming(set, u"search かな氏名 \"た\" in frmAllPts"_s, Kind::AllPts, [](ListForm* w) {
        w->Option2->setChecked(true);
        w->Text1->setText(u"た"_s);
        w->search();
    });
    openWindowTiming(set, u"sort frmAllPts by 氏名 (かな氏名)"_s, Kind::AllPts,
                     [](ListForm* w) { w->findChild<QPushButton*>(u"Command3"_s)->click(); });
    openWindowFigure(set, u"re-read frmAllPts on return from an editor"_s, Kind::AllPts,
                     [](ListForm* w) { w->requeryList(); }, {all});
    openWindowFigure(
        set, u"reload (F5) frmInPts"_s, Kind::InPts, [](ListForm* w) { w->load(); },
        openingStatements(Kind::InPts));
}

// ---- CSV exports ---------------------------------------------------------------------------------

// The floor of an export: the same statement's rows written as the same bytes by a plain loop.
class CsvFloor {
public:
    explicit CsvFloor(const QString& path) : file_(std::fopen(QFile::encodeName(path).constData(), "wb")) {
        UErrorCode status = U_ZERO_ERROR;
        cp932_ = ucnv_open("windows-31j", &status);
        ucnv_setSubstChars(cp932_, "\x81\xAC", 2, &status);
        if (file_ == nullptr || U_FAILURE(status))
            throw std::runtime_error("cannot write the floor's file");
    }
    ~CsvFloor() {
        std::fwrite(out_.data(), 1, out_.size(), file_);
        std::fclose(file_);
        ucnv_close(cp932_);
    }

    long long write(sqlite3* db, const QByteArray& sql, const QList<db::TextColumn>& columns) {
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                out_ += ',';
            quoted(reinterpret_cast<const char16_t*>(columns[i].name.utf16()), columns[i].name.size());
        }
        out_ += "\r\n";
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &s, nullptr);
        long long rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < columns.size(); ++i) {
                if (i)
                    out_ += ',';
                const int type = sqlite3_column_type(s, i);
                const db::TextField kind = columns[i].kind;
                if (type == SQLITE_NULL)
                    continue;
                if (kind == db::TextField::Text || kind == db::TextField::Memo || type == SQLITE_TEXT ||
                    type == SQLITE_BLOB) {
                    if (kind == db::TextField::DateTime && type == SQLITE_TEXT &&
                        date(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i)))
                        continue;
                    quoted(static_cast<const char16_t*>(sqlite3_column_text16(s, i)),
                           sqlite3_column_bytes16(s, i) / 2);
                } else if (kind == db::TextField::YesNo) {
                    out_ += sqlite3_column_int64(s, i) != 0 ? "True" : "False";
                } else {
                    char buf[32];
                    const auto r = type == SQLITE_INTEGER
                                       ? std::to_chars(buf, buf + sizeof buf, sqlite3_column_int64(s, i))
                                       : std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(s, i));
                    out_.append(buf, r.ptr);
                }
            }
            out_ += "\r\n";
            if (out_.size() > (1u << 20)) {
                std::fwrite(out_.data(), 1, out_.size(), file_);
                out_.clear();
            }
            ++rows;
        }
        sqlite3_finalize(s);
        return rows;
    }

private:
    // The neighbours of Linux input in CP932, as the program maps them.
    static char16_t mapped(char16_t c) {
        switch (c) {
        case 0x301C:
            return 0xFF5E;
        case 0x2212:
            return 0xFF0D;
        case 0x2016:
            return 0x2225;
        case 0x00A2:
            return 0xFFE0;
        case 0x00A3:
            return 0xFFE1;
        case 0x00AC:
            return 0xFFE2;
        case 0x2014:
            return 0x2015;
        default:
            return c;
        }
    }
    void quoted(const char16_t* units, qsizetype n) {
        units_.assign(1, u'"');
        for (qsizetype i = 0; i < n; ++i) {
            units_ += mapped(units[i]);
            if (units[i] == u'"')
                units_ += u'"';
        }
        units_ += u'"';
        const size_t at = out_.size();
        out_.resize(at + units_.size() * 2 + 2);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written = ucnv_fromUChars(
            cp932_, out_.data() + at, static_cast<int32_t>(units_.size() * 2 + 2),
            reinterpret_cast<const UChar*>(units_.data()), static_cast<int32_t>(units_.size()), &status);
        out_.resize(at + static_cast<size_t>(written));
    }
    bool date(const unsigned char* s, int n) {
        auto digits = [&](int from, int to) {
            for (int i = from; i < to; ++i)
                if (s[i] < '0' || s[i] > '9')
                    return false;
            return true;
        };
        if ((n != 10 && n != 19) || !digits(0, 4) || s[4] != '-' || !digits(5, 7) || s[7] != '-' ||
            !digits(8, 10))
            return false;
        if (n == 19 && (s[10] != ' ' || !digits(11, 13) || s[13] != ':' || !digits(14, 16) || s[16] != ':' ||
                        !digits(17, 19)))
            return false;
        out_.append(reinterpret_cast<const char*>(s), 4);
        out_ += '/';
        out_.append(reinterpret_cast<const char*>(s) + 5, 2);
        out_ += '/';
        out_.append(reinterpret_cast<const char*>(s) + 8, 2);
        out_ += ' ';
        if (n == 10) {
            out_ += "0:00:00";
        } else {
            if (s[11] != '0')
                out_ += static_cast<char>(s[11]);
            out_.append(reinterpret_cast<const char*>(s) + 12, 7);
        }
        return true;
    }

    FILE* file_;
    UConverter* cp932_ = nullptr;
    std::string out_;
    std::u16string units_;
};

QTemporaryDir& exportFolder() {
    static QTemporaryDir dir;
    return dir;
}

QString exportPath(const lists::CsvExport& e, const DataSet& set, const char* side) {
    return QDir(exportFolder().path())
        .filePath(
            QStringLiteral("%1-%2-%3.CSV").arg(QString::fromUtf16(e.name), set.label, QLatin1String(side)));
}

void programExport(const lists::CsvExport& e, const QString& path) {
    lists::setSaveDialog([path](QWidget*, const QString&, const QString&) { return path; });
    lists::CommonDialog dialog;
    lists::ExportCsv(e.id, nullptr, dialog);
}

// The kinds of an export's columns, by the program's own rule (settled inside the program's export;
// the floor is given them as data, worked out by this program's own process).
QList<db::TextColumn> columnsOf(const DataSet& set, const QString& sql) {
    const db::Connection program = db::Connection::open(set.path, bench::password(), db::Access::ReadOnly);
    return lists::csvColumns(program.prepare(sql));
}

QByteArray encoded(const QList<db::TextColumn>& columns) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    for (const db::TextColumn& c : columns)
        out << c.name << qint32(c.kind) << qint32(c.width);
    return data;
}

QList<db::TextColumn> decodedColumns(const QByteArray& data) {
    QList<db::TextColumn> columns;
    QDataStream in(data);
    while (!in.atEnd()) {
        db::TextColumn c;
        qint32 kind = 0;
        in >> c.name >> kind >> c.width;
        c.kind = db::TextField(kind);
        columns.append(c);
    }
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("the prepared columns cannot be read");
    return columns;
}

void floorExport(const lists::CsvExport& e, const DataSet& set, const QString& path,
                 const QList<db::TextColumn>& columns) {
    const bench::RawConnection c(set.path);
    CsvFloor(path).write(c.handle(), e.statement().toUtf8(), columns);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The floor writes the same bytes as the program's export: checked by this program's own process
// before the figure's first run, where it also settles the columns' kinds the floor is given.
QByteArray preparedColumns(const lists::CsvExport& e, const DataSet& set) {
    return bench::prepared(u"columns of "_s + QString::fromUtf16(e.name) + u" at "_s + set.label, [&e, &set] {
        bench::use(set);
        const QList<db::TextColumn> columns = columnsOf(set, e.statement());
        const QString program = exportPath(e, set, "check-program");
        const QString floor = exportPath(e, set, "check-raw");
        programExport(e, program);
        floorExport(e, set, floor, columns);
        if (contents(program) != contents(floor))
            throw std::runtime_error("the CSV floor writes other bytes than the export " +
                                     QString::fromUtf16(e.name).toStdString());
        QFile::remove(program);
        QFile::remove(floor);
        return encoded(columns);
    });
}

void csvFigures(const DataSet& set) {
    for (const lists::CsvExport& e : lists::csvExports()) {
        const bool shell = e.id == lists::CsvExportId::AllPts || e.id == lists::CsvExportId::InPts;
        const QString name =
            QStringLiteral("CSV %1 (%2)").arg(QString::fromUtf16(e.caption), QString::fromUtf16(e.window));
        bench::figure(
            name, set,
            [&set, &e](bench::Timer& t) {
                bench::use(set);
                const QString path = exportPath(e, set, "program");
                t.start();
                programExport(e, path);
                t.stop();
            },
            [&set, &e](bench::Timer& t) {
                const QList<db::TextColumn> columns = decodedColumns(preparedColumns(e, set));
                const QByteArray text = e.statement().toUtf8();
                const QString path = exportPath(e, set, "raw");
                t.start();
                {
                    const bench::RawConnection c(set.path);
                    CsvFloor(path).write(c.handle(), text, columns);
                }
                t.stop();
            },
            shell ? bench::shellSide(set, {e.statement()}) : bench::Side(), bench::Runs::ColdAndWarm,
            [&set, &e] { preparedColumns(e, set); });
        bench::goal(name, set, 1.3);
    }
}

// ---- the inpatient editor ------------------------------------------------------------------------

qlonglong middleEpisode(const DataSet& set) {
    return set.episodes / 2;
}

// Opening frmInPt on the middle episode of a data set.
void openEditor(const DataSet& set, bench::Timer& t) {
    bench::use(set);
    t.start();
    auto* e = new editors::frmInPt;
    e->load(middleEpisode(set));
    e->show();
    settle();
    t.stop();
    closeWindow(e);
}

// The editor should not grow with the data: opened on the largest set against the smallest, as a
// pair (the program's column the larger, the floor's the smaller).
void editorGrowthFigure() {
    const auto& sets = bench::dataSets();
    if (sets.size() < 2)
        return;
    const DataSet& small = sets.front();
    const DataSet& large = sets.back();
    const QString name =
        QStringLiteral("open frmInPt at %1 (program) against %2 (floor)").arg(large.label, small.label);
    bench::figure(
        name, large, [&large](bench::Timer& t) { openEditor(large, t); },
        [&small](bench::Timer& t) { openEditor(small, t); });
    bench::goal(name, large, 1.2);
}

void editorFigures(const DataSet& set) {
    const QString key = QString::number(middleEpisode(set));
    // The editor reads whether the examination row is missing (it is not) before the record.
    QStringList statements = {db::sqlText(editors::sql::kExaminationMissing).replace(u'?', key),
                              db::sqlText(editors::sql::kEpisodeRecordByKey).replace(u'?', key)};
    for (const db::NamedStatement& s : editors::sql::allStatements())
        if (s.parameterCount == 0 && s.name != u"kEpisodeRecord")
            statements.append(s.text); // the lists of the data combos
    // The floor: the same reads on a connection keyed as the editor's, and the same window built
    // and shown empty (its tabs and controls, bound to nothing).
    bench::figure(
        u"open frmInPt on one episode / its reads and the window built empty"_s, set,
        [&set](bench::Timer& t) { openEditor(set, t); },
        [&set, statements](bench::Timer& t) {
            bench::use(set);
            t.start();
            {
                const bench::RawConnection c(set.path);
                readAll(c.handle(), statements);
            }
            auto* e = new editors::frmInPt;
            e->show();
            settle();
            t.stop();
            closeWindow(e);
        });
}

// ---- memory ------------------------------------------------------------------------------------

void memoryFigures(const DataSet& set) {
    bench::measurement(
        u"memory of frmAllPts: open, kana search, reload (F5)"_s, set, [&set](benchmark::State& state) {
            bench::use(set);
            double rows = 0;
            {
                const bench::RawConnection c(set.path);
                rows = static_cast<double>(bench::readRows(c.handle(), lists::sql::allPtsAll()).bytes);
            }
            auto sequence = [] {
                ListForm* w = openWindow(Kind::AllPts);
                w->Option2->setChecked(true);
                w->Text1->setText(u"た"_s);
                w->search();
                settle();
                w->load();
                settle();
                return w;
            };
            closeWindow(sequence()); // what the first use of a window loads once (fonts, ICU data)
            for (auto _ : state) {
                bench::resetPeakMemory();
                const double before = static_cast<double>(bench::residentBytes());
                const double sqliteBefore = static_cast<double>(bench::sqliteBytes());
                ListForm* w = sequence();
                const double peak = static_cast<double>(bench::peakResidentBytes()) - before;
                const double sqlite = static_cast<double>(bench::sqlitePeakBytes()) - sqliteBefore;
                state.counters["rows_MB"] = rows / 1e6;
                state.counters["peak_MB"] = peak / 1e6;
                state.counters["sqlite_MB"] = sqlite / 1e6;
                state.counters["list_peak_over_rows"] = (peak - sqlite) / rows;
                closeWindow(w);
            }
        });
}

// An export's peak memory: the resident set's rise while it runs, beside the file it writes and
// SQLite's own peak (its page caches), after one untimed export of the same kind.
void exportMemoryFigures(const DataSet& set) {
    for (const lists::CsvExport& e : lists::csvExports()) {
        const QString name = QStringLiteral("memory of CSV %1 (%2)")
                                 .arg(QString::fromUtf16(e.caption), QString::fromUtf16(e.window));
        bench::measurement(name, set, [&set, &e](benchmark::State& state) {
            bench::use(set);
            const QString path = exportPath(e, set, "memory");
            programExport(e, path);
            for (auto _ : state) {
                bench::resetPeakMemory();
                const double before = static_cast<double>(bench::residentBytes());
                const double sqliteBefore = static_cast<double>(bench::sqliteBytes());
                programExport(e, path);
                state.counters["peak_MB"] = (static_cast<double>(bench::peakResidentBytes()) - before) / 1e6;
                state.counters["sqlite_MB"] =
                    (static_cast<double>(bench::sqlitePeakBytes()) - sqliteBefore) / 1e6;
                state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
            }
            QFile::remove(path);
        });
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::setUp(argc, argv);
    bench::useOffscreenPlatform();
    core::Application application(argc, argv);
    lists::registerListWindows();
    for (const DataSet& set : bench::dataSets()) {
        windowFigures(set);
        onWindowFigures(set);
        csvFigures(set);
        editorFigures(set);
        memoryFigures(set);
        exportMemoryFigures(set);
    }
    editorGrowthFigure();
    return bench::runFigures(argc, argv, u"List windows, CSV exports and the inpatient editor"_s);
}
