#include "core/maintenance.h"
#include "support/errors.h"
#include "support/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testing_support::errorNumberOf;
using testing_support::ProgramFolder;

namespace {

const QString kPassword = QString::fromUtf16(testing_support::kTestPassword);

// A database with a few rows in a table of its own, so every copy can be counted.
struct Fixture {
    ProgramFolder folder;
    QString database = folder.createDatabase();

    Fixture() {
        db::Connection c = db::Connection::open(database, kPassword);
        c.executeScript(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS 患者情報 (カルテID INTEGER PRIMARY KEY, 氏名 TEXT COLLATE ja);"
            "CREATE TABLE 控え (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT COLLATE ja);"));
        addRows(c, 3);
    }
    static void addRows(const db::Connection& c, int n) {
        for (int i = 0; i < n; ++i)
            c.execute(QStringLiteral("INSERT INTO 控え (v) VALUES (?)"), {QStringLiteral("行%1").arg(i)});
    }
    static int rows(const QString& path) {
        return db::Connection::open(path, kPassword).scalar(QStringLiteral("SELECT count(*) FROM 控え")).toInt();
    }
    QString file(const QString& name) const { return folder.file(name); }
};

} // namespace

TEST(Maintenance, NamesAndPathSplitting) {
    EXPECT_EQ(core::proposedBackupName(QDate(2007, 4, 2)), QStringLiteral("kovlu070402"));
    EXPECT_EQ(core::restoreSafetyCopyPath(QStringLiteral("/opt/kovlu"), QDate(2007, 4, 2)),
              QStringLiteral("/opt/kovlu/kovlu070402.MDB"));
    struct Case {
        const char* path;
        const char* folder;
        const char* base;
    } cases[] = {
        {"D:\\backup\\kovlu070402.MDB", "D:\\backup\\", "kovlu070402"},
        {"/srv/backup/kovlu070402", "/srv/backup/", "kovlu070402"},
        {"/srv/a.b.c", "/srv/", "a.b"},
        {"plain", "", "plain"},
    };
    for (const Case& c : cases) {
        const core::SplitPath s = core::splitPath(QString::fromUtf8(c.path));
        EXPECT_EQ(s.folder, QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(s.base, QString::fromUtf8(c.base)) << c.path;
    }
}

TEST(Maintenance, BackupIsConsistentWhileAnotherConnectionWrites) {
    Fixture f;
    const QString target = f.file(QStringLiteral("kovlu070402"));
    db::Connection writer = db::Connection::open(f.database, kPassword);
    {
        db::Transaction t(writer); // rows not yet committed must not reach the copy
        Fixture::addRows(writer, 5);
        core::backupDatabase(f.database, kPassword, target);
        EXPECT_EQ(Fixture::rows(target), 3);
    }
    Fixture::addRows(writer, 2);
    core::backupDatabase(f.database, kPassword, target);
    EXPECT_EQ(Fixture::rows(target), 5);
    // A second backup replaces the first.
    Fixture::addRows(writer, 1);
    core::backupDatabase(f.database, kPassword, target);
    EXPECT_EQ(Fixture::rows(target), 6);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

TEST(Maintenance, BackupOntoTheLiveDatabaseIsRefused) {
    Fixture f;
    EXPECT_EQ(errorNumberOf([&] { core::backupDatabase(f.database, kPassword, f.database); }), db::kFileAccess);
    EXPECT_EQ(Fixture::rows(f.database), 3);
}

TEST(Maintenance, RestoreRefusesWhatIsNotADatabase) {
    Fixture f;
    const QString text = f.file(QStringLiteral("notes.MDB"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("not a database\r\n");
    t.close();
    const QString safety = core::restoreSafetyCopyPath(f.folder.path(), QDate(2024, 7, 31));
    EXPECT_EQ(errorNumberOf([&] { core::restoreDatabase(f.database, kPassword, text, safety); }), db::kFileAccess);
    EXPECT_EQ(errorNumberOf([&] { core::restoreDatabase(f.database, kPassword, f.database, safety); }),
              db::kFileAccess);
    EXPECT_EQ(Fixture::rows(f.database), 3);
    EXPECT_FALSE(QFile::exists(safety));
}

TEST(Maintenance, TwoRestoresOnOneDayKeepTheLatestSafetyCopy) {
    Fixture f;
    const QString backup = f.file(QStringLiteral("kovlu240731"));
    core::backupDatabase(f.database, kPassword, backup); // 3 rows
    Fixture::addRows(db::Connection::open(f.database, kPassword), 4); // live: 7 rows
    const QString safety = core::restoreSafetyCopyPath(f.folder.path(), QDate(2024, 7, 31));

    core::restoreDatabase(f.database, kPassword, backup, safety);
    EXPECT_EQ(Fixture::rows(f.database), 3);
    EXPECT_EQ(Fixture::rows(safety), 7);

    Fixture::addRows(db::Connection::open(f.database, kPassword), 1); // live: 4 rows
    core::restoreDatabase(f.database, kPassword, backup, safety);
    EXPECT_EQ(Fixture::rows(f.database), 3);
    EXPECT_EQ(Fixture::rows(safety), 4) << "the safety copy holds the database as it was just before";
    EXPECT_EQ(Fixture::rows(backup), 3);
}

TEST(Maintenance, RestoreFromTodaysSafetyCopyLosesNothing) {
    Fixture f;
    const QString safety = core::restoreSafetyCopyPath(f.folder.path(), QDate(2024, 7, 31));
    const QString backup = f.file(QStringLiteral("b"));
    core::backupDatabase(f.database, kPassword, backup);
    Fixture::addRows(db::Connection::open(f.database, kPassword), 2); // live 5
    core::restoreDatabase(f.database, kPassword, backup, safety);    // live 3, safety 5
    core::restoreDatabase(f.database, kPassword, safety, safety);    // back to 5
    EXPECT_EQ(Fixture::rows(f.database), 5);
    EXPECT_EQ(Fixture::rows(safety), 3);
}

TEST(Maintenance, FailedCopyStepPutsTheDatabaseBack) {
    Fixture f;
    const QString backup = f.file(QStringLiteral("b"));
    core::backupDatabase(f.database, kPassword, backup);
    const QString safety = core::restoreSafetyCopyPath(f.folder.path(), QDate(2024, 7, 31));
    // A directory where the work file must go makes the copy step fail.
    ASSERT_TRUE(QDir().mkpath(f.database + QStringLiteral(".part/x")));
    EXPECT_NE(errorNumberOf([&] { core::restoreDatabase(f.database, kPassword, backup, safety); }), 0);
    EXPECT_EQ(Fixture::rows(f.database), 3);
    EXPECT_FALSE(QFile::exists(safety));
}

TEST(Maintenance, RestoreWithoutADatabaseKeepsTheOnlyCopy) {
    Fixture f;
    const QString backup = f.file(QStringLiteral("b"));
    core::backupDatabase(f.database, kPassword, backup);
    const QString safety = core::restoreSafetyCopyPath(f.folder.path(), QDate(2024, 7, 31));
    ASSERT_TRUE(QFile::rename(f.database, safety)); // as a restore whose copy step died midway
    EXPECT_EQ(errorNumberOf([&] { core::restoreDatabase(f.database, kPassword, backup, safety); }), db::kFileAccess);
    EXPECT_EQ(Fixture::rows(safety), 3);
}

TEST(Maintenance, CompactionKeepsEveryRowAndLeavesNoWorkFile) {
    Fixture f;
    {
        db::Connection c = db::Connection::open(f.database, kPassword);
        Fixture::addRows(c, 200);
        c.execute(QStringLiteral("DELETE FROM 控え WHERE id > 100"));
    }
    const QString compacted = f.file(QStringLiteral("kovlu2000_optimization.mdb"));
    const QString old = f.file(QStringLiteral("kovlu2000_old.mdb"));
    for (const QString& leftOver : {compacted, old}) { // left-overs of an interrupted run
        QFile w(leftOver);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write("left over");
    }
    const qint64 before = QFileInfo(f.database).size();
    core::compactDatabase(f.database, kPassword, f.folder.path());
    EXPECT_FALSE(QFile::exists(compacted));
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_LT(QFileInfo(f.database).size(), before);
    db::Connection c = db::Connection::open(f.database, kPassword);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM 控え")).toInt(), 100);
    Fixture::addRows(c, 1); // keys are never reused after compaction
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT max(id) FROM 控え")).toInt(), 204);
}
