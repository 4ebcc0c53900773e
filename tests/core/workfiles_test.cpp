// Each maintenance step and each CSV export, run by another copy of the program, is stopped at
// every point it reaches with a work file and killed there as kill -9 kills. The next start of the
// program (or the next run of the step into the same folders) leaves only the database, its lock
// file, what the step had finished and the user's own files; and while the step was stopped, its
// maker alive, a sweep took none of its work files away.

#include "core/maintenance.h"
#include "core/peerprocess.h"
#include "core/schema.h"
#include "lists/csv/csvexport.h"
#include "platform/data/fileuse.h"
#include "support/programfolder.h"
#include "tools/generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using core_tests::Peer;

namespace {

const QString kPassword = QString::fromUtf16(testing_support::kTestPassword);

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

int doctors(const QString& database) {
    return db::Connection::open(database, kPassword).scalar(u"SELECT count(*) FROM 主治医"_s).toInt();
}

// A database whose copies take more than one step (a step copies 4096 pages), made once and copied
// for every run.
const QString& templateDatabase() {
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString made = dir.filePath(u"template.mdb"_s);
        db::Connection c = schema::createFile(made, kPassword, schema::currentVersion());
        gen::Options o;
        o.patients = 6000;
        o.today = QDate(2024, 7, 31);
        gen::generate(c, o);
        if (c.scalar(u"PRAGMA page_count"_s).toInt() <= 4096)
            throw std::runtime_error("the template database is too small for a copy in steps");
        path = made;
    }
    return path;
}

// A department's installation as a user has it: the program folder, the database in a folder of
// its own, a folder of backups and one of exports, each holding files of the user's own (one named
// as work files of older versions were), an earlier backup and an earlier export.
struct Installation {
    testing_support::ProgramFolder program;
    QTemporaryDir data;
    QTemporaryDir backups;
    QTemporaryDir exports;
    QString database = data.filePath(u"kovlu.mdb"_s);

    // Every file of the four folders with its bytes, as they were before the step.
    std::map<QString, QByteArray> before;

    Installation() {
        if (!QFile::copy(templateDatabase(), database))
            throw std::runtime_error("cannot copy the template database");
        program.writeIni("\"" + database.toUtf8() + "\"\r\n");
        // The file a restore puts back: the database with one doctor more.
        const QString source = backups.filePath(u"source.MDB"_s);
        QFile::copy(database, source);
        db::Connection::open(source, kPassword).execute(u"INSERT INTO 主治医 (主治医) VALUES ('復元元')"_s);
        QFile::copy(database, backups.filePath(u"kovlu240731.MDB"_s)); // today's earlier backup
        write(backups.filePath(u"notes.txt"_s), "the user's notes\r\n");
        write(backups.filePath(u"kovlu240731.MDB.1a2b3c4d.part"_s), "a file of the user's\r\n");
        write(exports.filePath(u"export.CSV"_s), "\"earlier\"\r\n1\r\n");
        write(exports.filePath(u"schema.ini"_s), "[export.CSV]\r\n");
        write(exports.filePath(u"a.CSV.part"_s), "another file of the user's\r\n");
        write(exports.filePath(u"b.~kovluXYZ.part"_s), "and another\r\n");
        for (const QString& folder : folders())
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                before[QDir(folder).filePath(name)] = bytes(QDir(folder).filePath(name));
    }
    QStringList folders() const { return {program.path(), data.path(), backups.path(), exports.path()}; }
    QString backup() const { return backups.filePath(u"kovlu240731.MDB"_s); }
    QString source() const { return backups.filePath(u"source.MDB"_s); }
    QString exported() const { return exports.filePath(u"export.CSV"_s); }
    QString safetyCopy() const { return program.file(u"kovlu240731.MDB"_s); }
};

// One step as another copy runs it; what it may leave once it has run (or was killed after making
// it): its products, each either as it was before or as the step writes it.
struct Step {
    QString name;
    std::function<QStringList(const Installation&)> args;
    std::function<QStringList(const Installation&)> products;
    // Where it is stopped and killed: every point it reaches (0), or the first of one name. The
    // exports differ in their statements only: one is killed everywhere, the others once their
    // copy is read and their file written.
    QString stopAt;
};

std::vector<Step> steps() {
    std::vector<Step> all = {
        {u"backup"_s,
         [](const Installation& i) {
             return QStringList{u"backup"_s, i.backup()};
         },
         [](const Installation& i) { return QStringList{i.backup()}; },
         {}},
        {u"restore"_s,
         [](const Installation& i) {
             return QStringList{u"restore"_s, i.source()};
         },
         [](const Installation& i) { return QStringList{i.safetyCopy()}; },
         {}},
        {u"compaction"_s,
         [](const Installation&) { return QStringList{u"compact"_s}; },
         [](const Installation&) { return QStringList(); },
         {}},
    };
    for (const lists::CsvExport& e : lists::csvExports()) {
        const QString name = QString::fromUtf16(e.name);
        all.push_back({name,
                       [name](const Installation& i) {
                           return QStringList{u"export"_s, name, i.exported()};
                       },
                       [](const Installation& i) {
                           return QStringList{i.exported(), i.exports.filePath(u"schema.ini"_s)};
                       },
                       e.id == lists::CsvExportId::RawData ? QString() : u"written"_s});
    }
    return all;
}

// What the folders may hold after a step and the sweep that follows it: the files they held
// before, the step's products, and the database's lock file; no work file of any name, and the
// user's files as they were. The program's start sweeps the program folder and the database's:
// `folders` are those to check.
void expectOnlyWhatMayRemain(const Installation& i, const Step& step, const QStringList& folders) {
    const QStringList products = step.products(i);
    const QString lockFile = db::useLockPath(i.database);
    for (const QString& folder : folders) {
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            const QString path = QDir(folder).filePath(name);
            if (products.contains(path) || QFileInfo(path).canonicalFilePath() == lockFile)
                continue;
            if (path == i.database + u"-journal"_s)
                continue; // the database's own: rolled back when it is next opened (below)
            const auto it = i.before.find(path);
            EXPECT_NE(it, i.before.end()) << "left behind: " << path.toStdString();
            if (it != i.before.end() && path != i.database) {
                EXPECT_EQ(bytes(path), it->second) << "changed: " << path.toStdString();
            }
        }
        for (const auto& [path, data] : i.before) {
            if (QFileInfo(path).path() == QDir(folder).path() && !products.contains(path)) {
                EXPECT_TRUE(QFile::exists(path)) << "gone: " << path.toStdString();
            }
        }
    }
    // The database opens whole, with its rows as they were or as the step left them.
    const QString check =
        db::Connection::open(i.database, kPassword).scalar(u"PRAGMA integrity_check"_s).toString();
    EXPECT_EQ(check, u"ok"_s);
    EXPECT_FALSE(QFile::exists(i.database + u"-journal"_s));
    const int n = doctors(templateDatabase());
    EXPECT_TRUE(doctors(i.database) == n || doctors(i.database) == n + 1);
    // A product is what it was or a whole new one.
    for (const QString& product : products) {
        if (!QFile::exists(product) || !folders.contains(QFileInfo(product).path()))
            continue;
        if (product.endsWith(u".MDB"_s)) {
            EXPECT_EQ(db::Connection::open(product, kPassword).scalar(u"PRAGMA integrity_check"_s).toString(),
                      u"ok"_s)
                << product.toStdString();
        } else if (product.endsWith(u".CSV"_s) && bytes(product) != i.before.at(product)) {
            EXPECT_TRUE(bytes(product).startsWith("\"") && bytes(product).endsWith("\r\n"))
                << product.toStdString();
        }
    }
}

void sweepAsTheProgramStarts(const Installation& i) {
    Peer start(i.program.path(), {u"sweep"_s});
    ASSERT_EQ(start.line(), u"done"_s);
}

} // namespace

// Killed, the step's work files stay until the program starts again (its own folder and the
// database's) or the step runs again into the same folders (the backups' and exports' folders);
// while the step was only stopped, neither took them away.
TEST(WorkFiles, AStepKilledAtAnyPointLeavesNothingOnceTheProgramStartsOrTheStepRunsAgain) {
    for (const Step& step : steps()) {
        std::set<QString> pointsReached;
        for (int point = 1; point == 1 || step.stopAt.isEmpty(); ++point) {
            SCOPED_TRACE((step.name + u" stopped at point "_s +
                          (step.stopAt.isEmpty() ? QString::number(point) : step.stopAt))
                             .toStdString());
            Installation i;
            Peer maker(
                i.program.path(),
                QStringList{u"stop-at"_s, step.stopAt.isEmpty() ? QString::number(point) : step.stopAt} +
                    step.args(i));
            const QString said = maker.line();
            if (said == u"done"_s)
                break;
            ASSERT_TRUE(said.startsWith(u"stopped "_s)) << said.toStdString();
            pointsReached.insert(said.section(u' ', 1, 1));
            const QString workFile = said.section(u' ', 2);
            ASSERT_TRUE(QFile::exists(workFile)) << said.toStdString();

            // Its maker is at work: the program started meanwhile (here or on another PC) spares it.
            sweepAsTheProgramStarts(i);
            EXPECT_TRUE(QFile::exists(workFile))
                << "removed while its maker was at work: " << said.toStdString();

            maker.kill();
            sweepAsTheProgramStarts(i);
            expectOnlyWhatMayRemain(i, step, {i.program.path(), i.data.path()});

            Peer again(i.program.path(), step.args(i));
            EXPECT_EQ(again.line(), u"done"_s);
            expectOnlyWhatMayRemain(i, step, i.folders());
        }
        if (!step.stopAt.isEmpty())
            continue;
        EXPECT_TRUE(pointsReached.contains(u"held"_s)) << step.name.toStdString();
        if (step.name != u"compaction"_s) {
            EXPECT_TRUE(pointsReached.contains(u"step"_s)) << step.name.toStdString() << ": copied in steps";
        }
    }
}

// A work file left by a killed step of another user of the department's group is removed by the
// next user's start; while its maker is at work, it is not.
TEST(WorkFiles, AnotherUsersWorkFileGoesOnlyOnceItsMakerIsGone) {
    ASSERT_EQ(::geteuid(), 0u) << "the test runs copies as users 2001 and 2002: it needs root, as CI runs";
    Installation i;
    for (const QString& folder : {i.program.path(), i.data.path(), i.backups.path()}) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, core_tests::kDepartment), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0775), 0);
    }
    for (const QString& file : {i.database, i.source()}) {
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 2001, core_tests::kDepartment), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(i.program.file(u"kovlu.ini"_s)).constData(), 0644), 0);

    Peer maker(i.program.path(), {u"stop-at"_s, u"1"_s, u"restore"_s, i.source()}, core_tests::kUser2001);
    const QString said = maker.line();
    ASSERT_TRUE(said.startsWith(u"stopped held "_s)) << said.toStdString();
    const QString workFile = said.section(u' ', 2);
    {
        Peer start(i.program.path(), {u"sweep"_s}, core_tests::kUser2002);
        ASSERT_EQ(start.line(), u"done"_s);
    }
    EXPECT_TRUE(QFile::exists(workFile));
    maker.kill();
    {
        Peer start(i.program.path(), {u"sweep"_s}, core_tests::kUser2002);
        ASSERT_EQ(start.line(), u"done"_s);
    }
    EXPECT_FALSE(QFile::exists(workFile)) << workFile.toStdString();
}
