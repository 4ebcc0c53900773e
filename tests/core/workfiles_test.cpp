// Each maintenance step and each CSV export, run by another copy of the program, is stopped at
// every point it reaches with a work file and killed there as kill -9 kills. The next start of the
// program leaves only the database, its lock file, what the step had finished and the user's own
// files (files named as the program's work files once were, and as the compaction's, included),
// in every folder the step wrote into; so does the next run of the step. While the step was
// stopped, its maker alive, a start took none of its work files away, and no work file of an
// export could be read by others than its maker and the folder's group.
//
// Each step is a test of its own, so that ctest runs them side by side (tests/core/CMakeLists.txt).

#include "core/maintenance.h"
#include "core/peerprocess.h"
#include "core/schema.h"
#include "lists/csv/csvexport.h"
#include "platform/data/fileuse.h"
#include "platform/data/textexport.h"
#include "support/programfolder.h"
#include "tools/generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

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
// its own, a folder of backups and one of exports, each holding files of the user's own (some
// named as work files of older versions were, or as the compaction's), an earlier backup and an
// earlier export.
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
        // Files of the user's that bear the compaction's names: only a compaction takes them.
        write(program.file(u"kovlu2000_old.mdb"_s), "the user's own old file\r\n");
        write(program.file(u"kovlu2000_optimization.mdb"_s), "the user's own optimization notes\r\n");
        for (const QString& folder : folders())
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                before[QDir(folder).filePath(name)] = bytes(QDir(folder).filePath(name));
    }
    QStringList folders() const { return {program.path(), data.path(), backups.path(), exports.path()}; }
    QString backup() const { return backups.filePath(u"kovlu240731.MDB"_s); }
    QString source() const { return backups.filePath(u"source.MDB"_s); }
    QString exported() const { return exports.filePath(u"export.CSV"_s); }
    // The day's safety copies of a restore, and of the restore run again after it.
    QStringList safetyCopies() const {
        return {program.file(u"kovlu240731_復元前.MDB"_s), program.file(u"kovlu240731_復元前_2.MDB"_s)};
    }
    QStringList compactionFiles() const {
        return {program.file(u"kovlu2000_old.mdb"_s), program.file(u"kovlu2000_optimization.mdb"_s)};
    }
};

// One step as another copy runs it; what it may leave once it has run (or was killed after making
// it): its products, each either as it was before or as the step writes it, and the compaction's
// files at its fixed names, which a killed compaction leaves for the next to remove.
struct Step {
    QString name;
    std::function<QStringList(const Installation&)> args;
    std::function<QStringList(const Installation&)> products;
    // Where it is stopped and killed: every point it reaches (empty), or the first of one name.
    QString stopAt;
    bool compaction = false;
};

Step backupStep() {
    return {u"backup"_s, [](const Installation& i) { return QStringList{u"backup"_s, i.backup()}; },
            [](const Installation& i) { return QStringList{i.backup()}; }, QString(), false};
}

Step restoreStep() {
    return {u"restore"_s, [](const Installation& i) { return QStringList{u"restore"_s, i.source()}; },
            [](const Installation& i) { return i.safetyCopies(); }, QString(), false};
}

Step compactionStep() {
    return {u"compaction"_s, [](const Installation&) { return QStringList{u"compact"_s}; },
            [](const Installation&) { return QStringList(); }, QString(), true};
}

// The exports differ in their statements only: the raw one is killed everywhere, the others once
// their file is written.
std::vector<Step> exportSteps(bool raw) {
    std::vector<Step> steps;
    for (const lists::CsvExport& e : lists::csvExports()) {
        if ((e.id == lists::CsvExportId::RawData) != raw)
            continue;
        const QString name = QString::fromUtf16(e.name);
        steps.push_back({name, [name](const Installation& i) { return QStringList{u"export"_s, name, i.exported()}; },
                         [](const Installation& i) {
                             return QStringList{i.exported(), i.exports.filePath(u"schema.ini"_s)};
                         },
                         raw ? QString() : u"written"_s, false});
    }
    return steps;
}

// What the folders may hold after a step and the start that follows it: the files they held
// before, the step's products, and the database's lock file; no work file of any name, and the
// user's files as they were. A compaction may leave its fixed names: the copy of the database as
// it was (whole) and its compacted copy (in any state), which its next run removes.
void expectOnlyWhatMayRemain(const Installation& i, const Step& step) {
    const QStringList products = step.products(i);
    const QStringList scratch = step.compaction ? i.compactionFiles() : QStringList();
    const QString lockFile = db::useLockPath(i.database);
    for (const QString& folder : i.folders()) {
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            const QString path = QDir(folder).filePath(name);
            if (products.contains(path) || scratch.contains(path) || QFileInfo(path).canonicalFilePath() == lockFile)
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
            if (QFileInfo(path).path() == QDir(folder).path() && !products.contains(path) && !scratch.contains(path)) {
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
    // A product is what it was or a whole new one; so is a copy a compaction kept.
    QStringList whole = products;
    if (step.compaction)
        whole << i.compactionFiles().first();
    for (const QString& product : whole) {
        if (!QFile::exists(product))
            continue;
        const auto it = i.before.find(product);
        if (it != i.before.end() && bytes(product) == it->second)
            continue;
        if (product.endsWith(u".MDB"_s, Qt::CaseInsensitive)) {
            EXPECT_EQ(db::Connection::open(product, kPassword).scalar(u"PRAGMA integrity_check"_s).toString(),
                      u"ok"_s)
                << product.toStdString();
        } else if (product.endsWith(u".CSV"_s)) {
            EXPECT_TRUE(bytes(product).startsWith("\"") && bytes(product).endsWith("\r\n"))
                << product.toStdString();
        }
    }
}

void startAsTheProgramDoes(const Installation& i, std::optional<core_tests::OsUser> as = std::nullopt) {
    Peer start(i.program.path(), {u"sweep"_s}, as);
    ASSERT_EQ(start.line(), u"done"_s);
}

// An export's own work file (the rows, or the folder's schema.ini, being written) that others
// than its maker and the folder's group may read.
bool readableByOthers(const QString& path) {
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0007) != 0;
}

// Killed at every point, the step's work files stay until the program starts again, which removes
// them in every folder the step wrote into; while the step was only stopped, the start took none
// of them away. The step run again afterwards succeeds and leaves nothing either.
void killAtEveryPoint(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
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
            if (workFile.startsWith(i.exports.path()) && workFile.endsWith(u".part"_s)) {
                EXPECT_FALSE(readableByOthers(workFile)) << "readable by others: " << workFile.toStdString();
            }

            // Its maker is at work: the program started meanwhile (here or on another PC) spares it.
            startAsTheProgramDoes(i);
            EXPECT_TRUE(QFile::exists(workFile))
                << "removed while its maker was at work: " << said.toStdString();

            maker.kill();
            startAsTheProgramDoes(i);
            expectOnlyWhatMayRemain(i, step);

            Peer again(i.program.path(), step.args(i));
            EXPECT_EQ(again.line(), u"done"_s);
            expectOnlyWhatMayRemain(i, step);
            if (step.compaction) {
                for (const QString& file : i.compactionFiles()) {
                    EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
                }
            }
        }
        if (!step.stopAt.isEmpty())
            continue;
        EXPECT_TRUE(pointsReached.contains(u"held"_s)) << step.name.toStdString();
        if (!step.compaction) {
            EXPECT_TRUE(pointsReached.contains(u"step"_s)) << step.name.toStdString() << ": copied in steps";
        }
    }
}

} // namespace

TEST(KilledStep, Backup) {
    killAtEveryPoint({backupStep()});
}

TEST(KilledStep, Restore) {
    killAtEveryPoint({restoreStep()});
}

TEST(KilledStep, Compaction) {
    killAtEveryPoint({compactionStep()});
}

TEST(KilledStep, RawDataExport) {
    killAtEveryPoint(exportSteps(true));
}

TEST(KilledStep, OtherExports) {
    killAtEveryPoint(exportSteps(false));
}

// The department's group folders (root:3000 2770, umask 007): a work file left by a killed step of
// one user (a restore's copy beside the database; an export's files in the exports folder, the
// previous CSV set aside among them) is removed by another user's next start; while its maker is
// at work, it is not.
TEST(WorkFiles, AnotherUsersWorkFileGoesOnlyOnceItsMakerIsGone) {
    ASSERT_EQ(::geteuid(), 0u) << "the test runs copies as users 2001 and 2002: it needs root, as CI runs";
    const core_tests::OsUser member2001{2001, 2001, {core_tests::kDepartment}, 007};
    const core_tests::OsUser member2002{2002, 2002, {core_tests::kDepartment}, 007};
    const struct {
        const char* what;
        QStringList (*args)(const Installation&);
        const char* stopAfter; // stopped at the first point that reached a file whose name ends so
    } cases[] = {
        {"a restore", [](const Installation& i) { return QStringList{u"restore"_s, i.source()}; }, ".part"},
        {"an export setting the previous CSV aside",
         [](const Installation& i) { return QStringList{u"export"_s, u"ExportInPtsCsv"_s, i.exported()}; },
         ".previous"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int point = 1;; ++point) {
            Installation i;
            for (const QString& folder : i.folders()) {
                ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, core_tests::kDepartment), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
            }
            for (const QString& file : {i.database, i.source(), i.exported(), i.exports.filePath(u"schema.ini"_s)}) {
                ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 2001, core_tests::kDepartment), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(i.program.file(u"kovlu.ini"_s)).constData(), 0644), 0);

            Peer maker(i.program.path(), QStringList{u"stop-at"_s, QString::number(point)} + c.args(i), member2001);
            const QString said = maker.line();
            ASSERT_TRUE(said.startsWith(u"stopped "_s)) << said.toStdString();
            const QString workFile = said.section(u' ', 2);
            if (!workFile.endsWith(QString::fromLatin1(c.stopAfter))) {
                continue;
            }
            startAsTheProgramDoes(i, member2002);
            EXPECT_TRUE(QFile::exists(workFile));
            maker.kill();
            startAsTheProgramDoes(i, member2002);
            EXPECT_FALSE(QFile::exists(workFile)) << workFile.toStdString();
            for (const QString& folder : i.folders()) {
                for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                    EXPECT_FALSE(db::isWorkFileName(name)) << "left behind: " << name.toStdString();
                }
            }
            EXPECT_EQ(bytes(i.exported()), i.before.at(i.exported()));
            break;
        }
    }
}

// A backup or an export to a symbolic link writes through it, one rule for both: the file the link
// leads to (made there when it leads nowhere yet) gets the copy or the rows, the link stays a link,
// and an export's schema.ini describes the file where it lies.
TEST(WorkFiles, ABackupOrAnExportToALinkWritesThroughIt) {
    Installation i;
    const struct {
        const char* what;
        QString link;
        QString file; // where the link leads
        QStringList args;
        bool existed;
    } cases[] = {
        {"a backup to a link to an earlier backup", i.backups.filePath(u"latest.MDB"_s),
         i.backups.filePath(u"月/kovlu240731.MDB"_s), {u"backup"_s, i.backups.filePath(u"latest.MDB"_s)}, true},
        {"a backup to a link that leads nowhere yet", i.backups.filePath(u"next.MDB"_s),
         i.backups.filePath(u"月/kovlu240801.MDB"_s), {u"backup"_s, i.backups.filePath(u"next.MDB"_s)}, false},
        {"an export to a link to an earlier export", i.exports.filePath(u"latest.CSV"_s),
         i.exports.filePath(u"病棟/入院中.CSV"_s),
         {u"export"_s, u"ExportInPtsCsv"_s, i.exports.filePath(u"latest.CSV"_s)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.file).path()));
        if (c.existed)
            write(c.file, "an earlier file\r\n");
        // A relative link, as a clerk makes one.
        ASSERT_TRUE(QFile::link(QDir(QFileInfo(c.link).path()).relativeFilePath(c.file), c.link));
        Peer step(i.program.path(), c.args);
        EXPECT_EQ(step.line(), u"done"_s) << step.errors().toStdString();
        EXPECT_TRUE(QFileInfo(c.link).isSymLink()) << "the link stays a link";
        EXPECT_EQ(QFileInfo(c.link).symLinkTarget(), c.file);
        if (c.file.endsWith(u".MDB"_s)) {
            EXPECT_EQ(doctors(c.file), doctors(i.database));
        } else {
            EXPECT_TRUE(bytes(c.file).startsWith("\"")) << bytes(c.file).left(40).toStdString();
            const QString ini = db::fromCp932(bytes(QFileInfo(c.file).dir().filePath(u"schema.ini"_s)));
            EXPECT_TRUE(ini.startsWith(u'[' + QFileInfo(c.file).fileName() + u']')) << ini.toStdString();
        }
    }
}
