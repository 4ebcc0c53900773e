#include "core/maintenance.h"
#include "platform/data/keycache.h"
#include "support/errors.h"
#include "support/programfolder.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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
        return db::Connection::open(path, kPassword)
            .scalar(QStringLiteral("SELECT count(*) FROM 控え"))
            .toInt();
    }
    QString file(const QString& name) const { return folder.file(name); }
};

} // namespace

TEST(Maintenance, NamesAndPathSplitting) {
    EXPECT_EQ(core::proposedBackupName(QDate(2007, 4, 2)), QStringLiteral("kovlu070402"));
    EXPECT_EQ(core::restoreSafetyCopyPath(QStringLiteral("/opt/kovlu"), QDate(2007, 4, 2)),
              QStringLiteral("/opt/kovlu/kovlu070402_復元前.MDB"));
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
    EXPECT_EQ(errorNumberOf([&] { core::backupDatabase(f.database, kPassword, f.database); }),
              db::kFileAccess);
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
    EXPECT_EQ(errorNumberOf([&] { core::restoreDatabase(f.database, kPassword, text, safety); }),
              db::kFileAccess);
    EXPECT_EQ(errorNumberOf([&] { core::restoreDatabase(f.database, kPassword, f.database, safety); }),
              db::kFileAccess);
    EXPECT_EQ(Fixture::rows(f.database), 3);
    EXPECT_FALSE(QFile::exists(safety));
}

// Each restore of a day keeps the database as it was under a name of its own: the second takes
// the day's next name and replaces neither the first's copy nor the file restored.
TEST(Maintenance, TwoRestoresOnOneDayKeepBothSafetyCopies) {
    Fixture f;
    const QString backup = f.file(QStringLiteral("kovlu240731"));
    core::backupDatabase(f.database, kPassword, backup);              // 3 rows
    Fixture::addRows(db::Connection::open(f.database, kPassword), 4); // live: 7 rows
    const QString safety = core::restoreSafetyCopyPath(f.folder.path(), QDate(2024, 7, 31));

    EXPECT_EQ(core::restoreDatabase(f.database, kPassword, backup, safety), safety);
    EXPECT_EQ(Fixture::rows(f.database), 3);
    EXPECT_EQ(Fixture::rows(safety), 7);

    Fixture::addRows(db::Connection::open(f.database, kPassword), 1); // live: 4 rows
    const QString second = core::restoreDatabase(f.database, kPassword, backup, safety);
    EXPECT_EQ(second, f.file(QStringLiteral("kovlu240731_復元前_2.MDB")));
    EXPECT_EQ(Fixture::rows(f.database), 3);
    EXPECT_EQ(Fixture::rows(second), 4) << "the database as it was just before";
    EXPECT_EQ(Fixture::rows(safety), 7) << "the first restore's copy";
    EXPECT_EQ(Fixture::rows(backup), 3);

    // Restoring the day's safety copy itself keeps the database as it is under the next name.
    const QString third = core::restoreDatabase(f.database, kPassword, safety, safety);
    EXPECT_EQ(Fixture::rows(f.database), 7);
    EXPECT_EQ(Fixture::rows(third), 3);
    EXPECT_EQ(Fixture::rows(safety), 7);
}

namespace {

// The rows of the table, one text: the state of the data a file holds (empty when it is no
// database of ours).
QString stateOf(const QString& path) {
    try {
        const db::Connection c = db::Connection::open(path, kPassword, db::Access::ReadOnly, db::KeyUse::Kept);
        return c.scalar(QStringLiteral("SELECT group_concat(v, ',') FROM (SELECT v FROM 控え ORDER BY id)"))
            .toString();
    } catch (const db::Error&) {
        return {};
    }
}

} // namespace

// A day of backups and restores as a clerk runs them, a row typed before each step: the backup
// to the name its dialog proposes in the program folder (kovlu + yymmdd + ".MDB", answering yes
// to replace the morning's), the restore from that backup or from an older one. In every order of
// one or two steps, the database as it was before each restore is kept (the message names
// where), today's backup holds what it was last written with and the older one what it held, and
// a backup is never written over a restore's safety copy: every state of the data is still in
// some file.
TEST(Maintenance, BackupsAndRestoresOnOneDayInEveryOrderLoseNoStateOfTheData) {
    enum Op { Backup, RestoreTodays, RestoreOlder };
    const QDate today(2024, 7, 31);
    std::vector<std::vector<Op>> walks;
    for (int length = 1; length <= 2; ++length) {
        int count = 1;
        for (int i = 0; i < length; ++i)
            count *= 3;
        for (int n = 0; n < count; ++n) {
            std::vector<Op> walk;
            for (int i = 0, k = n; i < length; ++i, k /= 3)
                walk.push_back(static_cast<Op>(k % 3));
            walks.push_back(walk);
        }
    }
    for (const std::vector<Op>& walk : walks) {
        QString name;
        for (const Op op : walk)
            name += op == Backup ? QStringLiteral("backup ") : op == RestoreTodays ? QStringLiteral("restore-today ")
                                                                                   : QStringLiteral("restore-older ");
        SCOPED_TRACE(name.toStdString());
        Fixture f;
        const QString todays = f.file(core::proposedBackupName(today) + QStringLiteral(".MDB"));
        const QString older = f.file(QStringLiteral("kovlu240730.MDB"));
        core::backupDatabase(f.database, kPassword, older);
        const QString safety = core::restoreSafetyCopyPath(f.folder.path(), today);

        std::map<QString, QString> backups{{older, stateOf(older)}}; // each backup and what it holds
        QStringList kept;                                           // the states before each restore
        int typed = 0;
        for (const Op op : walk) {
            db::Connection::open(f.database, kPassword, db::Access::ReadWrite, db::KeyUse::Kept)
                .execute(QStringLiteral("INSERT INTO 控え (v) VALUES (?)"), {QStringLiteral("入力%1").arg(++typed)});
            const QString live = stateOf(f.database);
            if (op == Backup) {
                core::backupDatabase(f.database, kPassword, todays);
                backups[todays] = live;
                continue;
            }
            const QString chosen = op == RestoreTodays && backups.contains(todays) ? todays : older;
            const QString aside = core::restoreDatabase(f.database, kPassword, chosen, safety);
            EXPECT_EQ(stateOf(aside), live) << "the safety copy the message names";
            EXPECT_FALSE(backups.contains(aside));
            kept << live;
            EXPECT_EQ(stateOf(f.database), backups.at(chosen));
        }
        for (const auto& [backup, state] : backups) {
            EXPECT_EQ(stateOf(backup), state) << backup.toStdString();
        }
        QStringList inFiles;
        for (const QString& file : QDir(f.folder.path()).entryList(QDir::Files))
            inFiles << stateOf(f.file(file));
        for (const QString& state : kept) {
            EXPECT_TRUE(inFiles.contains(state)) << "lost: " << state.toStdString();
        }
        // The name of a safety copy is never a backup's to take.
        if (QFile::exists(safety)) {
            const QString before = stateOf(safety);
            EXPECT_EQ(errorNumberOf([&] { core::backupDatabase(f.database, kPassword, safety); }), db::kFileAccess);
            EXPECT_EQ(stateOf(safety), before);
        }
    }
}

// A disk without room for the copy: the step is refused as a full disk (the windows say so in
// their own words), the database holds its rows, byte for byte, and no work file is left to fill
// the disk further.
TEST(Maintenance, AFullDiskChangesNothingAndIsToldAsSuch) {
    enum class Step { Backup, Restore, Compaction, CompactionIntoTheDatabasesDisk };
    const struct {
        Step step;
        const char* what;
    } cases[] = {
        {Step::Backup, "a backup onto a full disk"},
        {Step::Restore, "a restore onto the database's full disk"},
        {Step::Compaction, "a compaction whose work files and database share a full disk"},
        {Step::CompactionIntoTheDatabasesDisk,
         "a compaction with room for its work files, none for the database's journal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        {
            db::Connection big = db::Connection::open(f.database, kPassword);
            db::Transaction t(big);
            for (int i = 0; i < 1500; ++i)
                big.execute(QStringLiteral("INSERT INTO 控え (v) VALUES (?)"), {QString(100, u'字')});
            t.commit();
        }
        const QString backup = f.file(QStringLiteral("kovlu240701.MDB"));
        core::backupDatabase(f.database, kPassword, backup);
        testing_support::SmallDisk disk(8 << 20);
        // The database lives on the small disk, except when only the backup goes there.
        QString database = f.database;
        if (c.step != Step::Backup) {
            database = disk.file(QStringLiteral("kovlu.mdb"));
            ASSERT_TRUE(QFile::copy(f.database, database));
        }
        const QString workFolder = c.step == Step::Compaction ? disk.path() : f.folder.path();
        disk.fillLeaving(64 << 10);
        const auto bytes = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = bytes(database);
        const QStringList onDisk = QDir(disk.path()).entryList(QDir::Files);
        QStringList inFolder = QDir(f.folder.path()).entryList(QDir::Files);
        // A compaction that fails once its copy of the database as it was is whole keeps that copy.
        const QString kept = f.file(QString::fromUtf16(core::kOldWorkFile));
        if (c.step == Step::CompactionIntoTheDatabasesDisk) {
            inFolder << QString::fromUtf16(core::kOldWorkFile);
            inFolder.sort();
        }

        const long long number = errorNumberOf([&] {
            switch (c.step) {
            case Step::Backup:
                core::backupDatabase(database, kPassword, disk.file(QStringLiteral("kovlu240731.MDB")));
                break;
            case Step::Restore:
                core::restoreDatabase(database, kPassword, backup,
                                      disk.file(QStringLiteral("kovlu240731.MDB")));
                break;
            case Step::Compaction:
            case Step::CompactionIntoTheDatabasesDisk:
                core::compactDatabase(database, kPassword, workFolder);
                break;
            }
        });
        EXPECT_EQ(number, db::kDiskFull);
        EXPECT_TRUE(bytes(database) == before) << "the database was changed";
        EXPECT_EQ(Fixture::rows(database), 1503);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), onDisk);
        EXPECT_EQ(QDir(f.folder.path()).entryList(QDir::Files), inFolder);
        if (c.step == Step::CompactionIntoTheDatabasesDisk) {
            EXPECT_TRUE(bytes(kept) == before) << "the kept copy is the database as it was";
        }
    }
}

// Root compacts and restores a database of two users' group: the file keeps its owner, group and
// mode (and is the same file), and the copies made on the way take the database's.
TEST(Maintenance, TheDatabaseKeepsItsOwnerGroupAndModeAndCopiesTakeThem) {
    ASSERT_EQ(::geteuid(), 0u) << "giving the database another owner needs root, as CI runs";
    Fixture f;
    const QByteArray database = QFile::encodeName(f.database);
    ASSERT_EQ(::chown(database.constData(), 2001, 3000), 0);
    ASSERT_EQ(::chmod(database.constData(), 0660), 0);
    const auto ownerOf = [](const QString& path) {
        struct stat st = {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return QStringLiteral("%1:%2 %3")
            .arg(st.st_uid)
            .arg(st.st_gid)
            .arg(st.st_mode & 07777, 4, 8, QChar(u'0'));
    };
    const auto inode = [](const QString& path) {
        struct stat st = {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_ino;
    };
    const QString kept = QStringLiteral("2001:3000 0660");
    const ino_t file = inode(f.database);

    const QString backup = f.file(QStringLiteral("kovlu240701.MDB"));
    core::backupDatabase(f.database, kPassword, backup);
    EXPECT_EQ(ownerOf(backup), kept) << "backup";
    Fixture::addRows(db::Connection::open(f.database, kPassword), 2);

    core::compactDatabase(f.database, kPassword, f.folder.path());
    EXPECT_EQ(ownerOf(f.database), kept) << "compaction";
    EXPECT_EQ(Fixture::rows(f.database), 5);

    const QString safety = core::restoreSafetyCopyPath(f.folder.path(), QDate(2024, 7, 31));
    core::restoreDatabase(f.database, kPassword, backup, safety);
    EXPECT_EQ(ownerOf(f.database), kept) << "restore";
    EXPECT_EQ(ownerOf(safety), kept) << "safety copy";
    EXPECT_EQ(Fixture::rows(f.database), 3);
    EXPECT_EQ(Fixture::rows(safety), 5);
    EXPECT_EQ(inode(f.database), file) << "the pages went into the same file";
}

TEST(Maintenance, RestoreWithoutADatabaseKeepsTheOnlyCopy) {
    Fixture f;
    const QString backup = f.file(QStringLiteral("b"));
    core::backupDatabase(f.database, kPassword, backup);
    const QString safety = core::restoreSafetyCopyPath(f.folder.path(), QDate(2024, 7, 31));
    ASSERT_TRUE(QFile::rename(f.database, safety)); // as a restore whose copy step died midway
    EXPECT_EQ(errorNumberOf([&] { core::restoreDatabase(f.database, kPassword, backup, safety); }),
              db::kFileAccess);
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

// The program derives the database's key once, at its start (a connection as one of the file's
// users); a step keys every connection it opens with that key and makes its copies with the
// database's salt, so it derives none itself. A chosen file of another salt costs one. Whatever the
// step wrote still opens with the password alone.
TEST(Maintenance, EachStepUsesTheKeyDerivedAtTheStart) {
    enum class Step { Backup, Compaction, Restore, RestoreOfAnotherSalt };
    const struct {
        Step step;
        int derivations;
        const char* what;
    } cases[] = {
        {Step::Backup, 0, "a backup"},
        {Step::Compaction, 0, "a compaction"},
        {Step::Restore, 0, "a restore of a backup"},
        {Step::RestoreOfAnotherSalt, 1, "a restore of a file made elsewhere with the password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const QString backup = f.file(QStringLiteral("kovlu240730"));
        if (c.step == Step::Restore) {
            core::backupDatabase(f.database, kPassword, backup);
        } else if (c.step == Step::RestoreOfAnotherSalt) {
            Fixture elsewhere; // another database made with the password: a salt of its own
            ASSERT_NE(db::fileSalt(elsewhere.database), db::fileSalt(f.database));
            ASSERT_TRUE(QFile::copy(elsewhere.database, backup));
        }
        db::forgetDerivedKeys();
        db::Connection::openAsUser(f.database, kPassword).close(); // the start
        const int before = db::derivationsSoFar();
        const QString copy = f.file(QStringLiteral("kovlu240731"));
        switch (c.step) {
        case Step::Backup:
            core::backupDatabase(f.database, kPassword, copy);
            break;
        case Step::Compaction:
            core::compactDatabase(f.database, kPassword, f.folder.path());
            break;
        case Step::Restore:
        case Step::RestoreOfAnotherSalt:
            core::restoreDatabase(f.database, kPassword, backup, copy);
            break;
        }
        EXPECT_EQ(db::derivationsSoFar() - before, c.derivations);
        db::forgetDerivedKeys();
        EXPECT_EQ(Fixture::rows(f.database), 3);
        if (c.step != Step::Compaction) {
            EXPECT_EQ(Fixture::rows(copy), 3);
        }
    }
}

// A journal SQLite would not roll back (its header zeroed, as a writer killed before it synced
// it leaves one) is no unfinished work: the restore puts the chosen pages into the same file and
// the compaction goes on; the journal goes with their write.
TEST(Maintenance, AJournalWithAZeroedHeaderIsNoUnfinishedWork) {
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "compaction");
        Fixture f;
        const QString backup = f.file(QStringLiteral("kovlu240701.MDB"));
        core::backupDatabase(f.database, kPassword, backup); // 3 rows
        Fixture::addRows(db::Connection::open(f.database, kPassword), 2);
        const QString journal = f.database + QStringLiteral("-journal");
        {
            QFile j(journal);
            ASSERT_TRUE(j.open(QIODevice::WriteOnly));
            j.write(QByteArray(512, '\0') + QByteArray(1024, '\xab'));
        }
        struct stat before = {};
        ASSERT_EQ(::stat(QFile::encodeName(f.database).constData(), &before), 0);
        if (restore)
            core::restoreDatabase(f.database, kPassword, backup,
                                  core::restoreSafetyCopyPath(f.folder.path(), QDate(2024, 7, 31)));
        else
            core::compactDatabase(f.database, kPassword, f.folder.path());
        struct stat after = {};
        ASSERT_EQ(::stat(QFile::encodeName(f.database).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the pages went into the same file";
        EXPECT_EQ(Fixture::rows(f.database), restore ? 3 : 5);
        EXPECT_FALSE(QFile::exists(journal));
    }
}

// A backup reads the shared file a step at a time. A save another connection commits between two
// steps sends the copy back to its start, so the backup holds the file as it was at one moment
// (the save's rows all in it); saves between every step do not keep it from ending.
TEST(Maintenance, ABackupInStepsStartsAgainAfterASaveBetweenItsSteps) {
    for (const bool everyStep : {false, true}) {
        SCOPED_TRACE(everyStep ? "a save between every two steps" : "one save between two steps");
        Fixture f;
        {
            db::Connection big = db::Connection::open(f.database, kPassword);
            db::Transaction t(big);
            for (int i = 0; i < 6000; ++i) // more pages than one step copies
                big.execute(QStringLiteral("INSERT INTO 控え (v) VALUES (?)"), {QString(300, u'字')});
            t.commit();
        }
        db::Connection writer = db::Connection::open(f.database, kPassword);
        int saves = 0;
        db::setWorkPointWatch([&](const QString& point, const QString&) {
            if (point == u"step" && (everyStep || saves == 0)) {
                db::Transaction t(writer);
                Fixture::addRows(writer, 2);
                t.commit();
                ++saves;
            }
        });
        const QString target = f.file(QStringLiteral("kovlu240731.MDB"));
        core::backupDatabase(f.database, kPassword, target);
        db::setWorkPointWatch({});
        EXPECT_GE(saves, 1);
        EXPECT_EQ(Fixture::rows(target), Fixture::rows(f.database)) << saves << " saves";
        EXPECT_EQ(db::Connection::open(target, kPassword)
                      .scalar(QStringLiteral("PRAGMA integrity_check"))
                      .toString(),
                  QStringLiteral("ok"));
    }
}

// A compaction's work file that its maker still holds (another compaction at work on a program
// folder they share) is never taken away: the compaction is refused as when the file cannot be
// deleted, and nothing changes.
TEST(Maintenance, ACompactionLeavesAWorkFileItsMakerStillHolds) {
    Fixture f;
    const QString compacted = f.file(QString::fromUtf16(core::kCompactedWorkFile));
    db::WorkFile held = db::WorkFile::create(compacted);
    ASSERT_TRUE(held.isHeld());
    EXPECT_EQ(errorNumberOf([&] { core::compactDatabase(f.database, kPassword, f.folder.path()); }),
              core::kErrDestinationExists);
    EXPECT_TRUE(QFile::exists(compacted));
    EXPECT_FALSE(QFile::exists(f.file(QString::fromUtf16(core::kOldWorkFile))));
    EXPECT_EQ(Fixture::rows(f.database), 3);
    held.remove();
    core::compactDatabase(f.database, kPassword, f.folder.path());
    EXPECT_FALSE(QFile::exists(compacted));
}
