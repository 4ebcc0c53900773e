// The database file shared by several running copies of the program: each test runs another copy
// (kovlu_test_peer) on the same program folder, and no row may be lost and no file damaged when
// compaction, restore and saves meet.

#include "core/corefixture.h"
#include "core/frmbackup.h"
#include "core/maintenance.h"
#include "core/peerprocess.h"
#include "platform/data/fileuse.h"
#include "platform/data/password.h"
#include "platform/data/textexport.h"
#include "support/errors.h"
#include "support/uselock.h"
#include "tools/generator.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <optional>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using core_tests::CoreFixture;

namespace {

using testing_support::errorNumberOf;

using core_tests::kDepartment;
using core_tests::kNobody;
using core_tests::kNobodyUser;
using core_tests::kUser2001;
using core_tests::kUser2002;
using core_tests::OsUser;
using core_tests::Peer;

const QString kPassword = QString::fromUtf16(testing_support::kTestPassword);

struct Fixture : CoreFixture {
    QString database = folder.file(QStringLiteral("kovlu.mdb"));
    QString backup = folder.file(QStringLiteral("kovlu240701.MDB"));
    QString safety = core::restoreSafetyCopyPath(folder.path(), QDate(2024, 7, 31));

    // Two doctors besides "-" in the backup, three in the live database.
    Fixture() {
        addDoctors(2);
        core::backupDatabase(database, kPassword, backup);
        addDoctors(1);
    }
    ~Fixture() {
        core::setFileDialog(nullptr);
        for (int round = 0; round < 2; ++round) { // a maintenance window shows the menu as it closes
            for (QWidget* w : QApplication::topLevelWidgets())
                w->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void addDoctors(int n) const {
        const db::Connection c = db::Connection::open(database, kPassword);
        for (int i = 0; i < n; ++i)
            c.execute(QStringLiteral("INSERT INTO 主治医 (主治医) VALUES ('医師')"));
    }
    static QStringList doctors(const QString& path) {
        const db::Connection c = db::Connection::open(path, kPassword);
        db::Statement s = c.prepare(QStringLiteral("SELECT 主治医 FROM 主治医 ORDER BY 主治医ID"));
        QStringList names;
        while (s.next())
            names << s.value(0).toString();
        return names;
    }
    static QString integrity(const QString& path) {
        return db::Connection::open(path, kPassword)
            .scalar(QStringLiteral("PRAGMA integrity_check"))
            .toString();
    }
    // Every file of the folder with a digest of its bytes; the lock file records uses, not data.
    QStringList files() const {
        QStringList list;
        for (const QFileInfo& i : QDir(folder.path()).entryInfoList(QDir::Files, QDir::Name)) {
            if (i.canonicalFilePath() == db::useLockPath(database))
                continue;
            QFile f(i.filePath());
            f.open(QIODevice::ReadOnly);
            list << i.fileName() + u' ' +
                        QString::fromLatin1(
                            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        return list;
    }
};

// The program folder becomes the ordinary user's (under root, the peers run as nobody), as an
// installation's folder belongs to its users.
void giveToOrdinaryUser(const QString& folder) {
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
    for (QDirIterator it(folder, QDir::Files); it.hasNext();)
        ASSERT_EQ(::chown(QFile::encodeName(it.next()).constData(), kNobody, kNobody), 0);
}

// Whether a copy holds the database for maintenance.
bool heldExclusively(const QString& database) {
    return testing_support::useLockHeld(database) == F_WRLCK;
}

} // namespace

TEST(SharedFile, CompactionAndRestoreAreRefusedWhileAnotherCopyHasTheFileOpen) {
    Fixture f;
    const QStringList before = f.files();
    {
        Peer other(f.folder.path(), {QStringLiteral("hold")});
        ASSERT_EQ(other.line(), QStringLiteral("open"));

        EXPECT_EQ(errorNumberOf([&] { core::compactDatabase(f.database, kPassword, f.folder.path()); }),
                  db::kCannotOpenFile);
        EXPECT_EQ(errorNumberOf([&] { core::restoreDatabase(f.database, kPassword, f.backup, f.safety); }),
                  db::kCannotOpenFile);
        EXPECT_EQ(f.files(), before) << "nothing changed";

        // The windows show the file-in-use message and stay open for another try.
        core::registerMaintenanceWindows();
        core::setFileDialog([&](QWidget*, bool, const QString&) { return f.backup; });
        QWidget* windows[] = {new core::frmOptimization, new core::frmBackup};
        for (QWidget* w : windows) {
            w->show();
            w->findChild<QPushButton*>(w->objectName() == u"frmBackup" ? QStringLiteral("Command3")
                                                                       : QStringLiteral("Command1"))
                ->click();
            ASSERT_FALSE(f.boxes.isEmpty()) << w->objectName().toStdString();
            EXPECT_EQ(f.boxes.takeLast().text,
                      QStringLiteral("保存しようとしているファイルが開かれているため、書き込みできません。"))
                << w->objectName().toStdString();
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        }
        EXPECT_EQ(f.files(), before);
        other.finish();
    }
    // Once the other copy has closed the file, both run.
    core::compactDatabase(f.database, kPassword, f.folder.path());
    core::restoreDatabase(f.database, kPassword, f.backup, f.safety);
    EXPECT_EQ(Fixture::doctors(f.database).size(), 3);
    EXPECT_EQ(Fixture::doctors(f.safety).size(), 4);
}

// A copy that opens the file while a compaction runs waits for it and then saves into the
// compacted file, or, waiting longer than it may, is told the file is in use: never a save that
// reports success and is lost.
TEST(SharedFile, ASaveDuringACompactionWaitsOrIsRefusedNeverLost) {
    Fixture f;
    // A connection that does not register its use (as a foreign tool would) holds the file locked,
    // so that the compaction, once it has taken the file, waits at its first read.
    db::Connection blocker = db::Connection::open(f.database, kPassword);
    blocker.executeScript(QStringLiteral("BEGIN EXCLUSIVE"));

    Peer compaction(f.folder.path(), {QStringLiteral("compact")});
    for (int i = 0; i < 1500 && !heldExclusively(f.database); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(heldExclusively(f.database)) << "the compaction did not take the file";

    Peer impatient(f.folder.path(),
                   {QStringLiteral("save"), QStringLiteral("待てない医師"), QStringLiteral("200")});
    EXPECT_EQ(impatient.line(), QStringLiteral("error %1").arg(db::kCannotOpenFile));
    Peer patient(f.folder.path(), {QStringLiteral("save"), QStringLiteral("待った医師")});
    QThread::msleep(300); // it is waiting now
    ASSERT_TRUE(heldExclusively(f.database)) << "the compaction ended before the saves could meet it";

    blocker.executeScript(QStringLiteral("ROLLBACK"));
    blocker.close();
    EXPECT_EQ(compaction.line(), QStringLiteral("done"));
    EXPECT_EQ(patient.line(), QStringLiteral("saved"));

    const QStringList names = Fixture::doctors(f.database);
    EXPECT_TRUE(names.contains(QStringLiteral("待った医師")));
    EXPECT_FALSE(names.contains(QStringLiteral("待てない医師")));
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(Fixture::integrity(f.database), QStringLiteral("ok"));
}

// A writer killed mid-commit leaves its journal beside the database. Restore and compaction roll
// it back before they move the file, so every file they leave is whole and holds the rows as they
// were before the killed write.
TEST(SharedFile, AWriterKilledMidCommitLeavesNoDamagedFile) {
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "compaction");
        Fixture f;
        {
            Peer writer(f.folder.path(), {QStringLiteral("die-mid-commit")});
            ASSERT_EQ(writer.line(), QStringLiteral("spilled"));
            writer.finish();
        }
        ASSERT_GT(QFileInfo(f.database + QStringLiteral("-journal")).size(), 0)
            << "the writer left its journal";

        if (restore) {
            core::restoreDatabase(f.database, kPassword, f.backup, f.safety);
            EXPECT_EQ(Fixture::integrity(f.database), QStringLiteral("ok"));
            EXPECT_EQ(Fixture::integrity(f.safety), QStringLiteral("ok"));
            EXPECT_EQ(Fixture::doctors(f.database).size(), 3);
            EXPECT_EQ(Fixture::doctors(f.safety).size(), 4);
        } else {
            core::compactDatabase(f.database, kPassword, f.folder.path());
            EXPECT_EQ(Fixture::integrity(f.database), QStringLiteral("ok"));
            EXPECT_EQ(Fixture::doctors(f.database).size(), 4);
        }
        EXPECT_FALSE(QFile::exists(f.database + QStringLiteral("-journal")));
    }
}

// A journal that cannot be rolled back before a restore (here the database file was set
// read-only, so the restoring user may not write it) goes aside with the database: the safety
// copy, opened later, is rolled back whole.
TEST(SharedFile, ARestoreKeepsAJournalItCannotRollBackWithItsDatabase) {
    Fixture f;
    {
        Peer writer(f.folder.path(), {QStringLiteral("die-mid-commit")});
        ASSERT_EQ(writer.line(), QStringLiteral("spilled"));
        writer.finish();
    }
    ASSERT_TRUE(QFile::exists(f.database + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::setPermissions(f.database, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                      QFileDevice::ReadOther));
    giveToOrdinaryUser(f.folder.path());

    Peer restorer(f.folder.path(), {QStringLiteral("restore"), f.backup}, kNobodyUser);
    EXPECT_EQ(restorer.line(), QStringLiteral("done"));
    EXPECT_EQ(Fixture::doctors(f.database).size(), 3);
    EXPECT_FALSE(QFile::exists(f.database + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::exists(f.safety + QStringLiteral("-journal")));
    // The pair stays as it is; a second restore of the day, into the database in place, keeps the
    // database under the day's next name, into which the first copy's journal is never rolled.
    const QString second = core::restoreDatabase(f.database, kPassword, f.backup, f.safety);
    EXPECT_NE(second, f.safety);
    EXPECT_FALSE(QFile::exists(second + QStringLiteral("-journal")));
    EXPECT_EQ(Fixture::integrity(second), QStringLiteral("ok"));
    EXPECT_EQ(Fixture::doctors(second).size(), 3) << "the database as it was just before";

    EXPECT_TRUE(QFile::exists(f.safety + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::setPermissions(f.safety, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(Fixture::integrity(f.safety), QStringLiteral("ok"));
    EXPECT_EQ(Fixture::doctors(f.safety).size(), 4);
}

// A backup on read-only media or set read-only (0444) is restored by an ordinary user, and the
// restored database can be written again.
TEST(SharedFile, AReadOnlyBackupIsRestoredByAnOrdinaryUser) {
    Fixture f;
    ASSERT_TRUE(QFile::setPermissions(f.backup, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
    giveToOrdinaryUser(f.folder.path());
    Peer restorer(f.folder.path(), {QStringLiteral("restore"), f.backup}, kNobodyUser);
    EXPECT_EQ(restorer.line(), QStringLiteral("done"));
    EXPECT_EQ(Fixture::doctors(f.database).size(), 3);
    EXPECT_EQ(Fixture::doctors(f.safety).size(), 4);

    Peer saver(f.folder.path(), {QStringLiteral("save"), QStringLiteral("復元後の医師")}, kNobodyUser);
    EXPECT_EQ(saver.line(), QStringLiteral("saved"));
    EXPECT_TRUE(Fixture::doctors(f.database).contains(QStringLiteral("復元後の医師")));
}

namespace {

QString ownerOf(const QString& path) {
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("(missing)");
    return QStringLiteral("%1:%2 %3")
        .arg(st.st_uid)
        .arg(st.st_gid)
        .arg(st.st_mode & 07777, 4, 8, QChar(u'0'));
}

// The program folder as a department shares it: the folder root:3000 0775, the database and the
// backup 2001:3000 0660, kovlu.ini readable by all.
void shareWithDepartment(const Fixture& f) {
    ASSERT_EQ(::geteuid(), 0u) << "the test runs copies as users 2001 and 2002: it needs root, as CI runs";
    ASSERT_EQ(::chown(QFile::encodeName(f.folder.path()).constData(), 0, kDepartment), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.folder.path()).constData(), 0775), 0);
    for (const QString& file : {f.database, f.backup}) {
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 2001, kDepartment), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
    }
}

const QString kShared = QStringLiteral("2001:3000 0660");

} // namespace

// Two users of one group take turns: each compacts, restores and saves after the other, and the
// database stays the first user's file of the group with its mode, so that both can always open
// it; the lock file and the safety copy take the database's group and mode too.
TEST(SharedFile, TwoUsersOfOneGroupEachCompactRestoreAndSaveAfterTheOther) {
    Fixture f;
    shareWithDepartment(f);
    {
        Peer holder(f.folder.path(), {QStringLiteral("hold")}, kUser2001);
        ASSERT_EQ(holder.line(), QStringLiteral("open"));
        EXPECT_EQ(ownerOf(db::useLockPath(f.database)), kShared)
            << "the lock file: its maker's, with the database's group and mode";
        Peer refused(f.folder.path(), {QStringLiteral("compact")}, kUser2002);
        EXPECT_EQ(refused.line(), QStringLiteral("error %1").arg(db::kCannotOpenFile))
            << "refused because the file is in use, not because of the lock file";
        holder.finish();
    }
    const struct {
        OsUser user;
        QStringList args;
        const char* said;
    } turns[] = {
        {kUser2002, {QStringLiteral("compact")}, "done"},
        {kUser2001, {QStringLiteral("save"), QStringLiteral("医師2001")}, "saved"},
        {kUser2001, {QStringLiteral("compact")}, "done"},
        {kUser2002, {QStringLiteral("save"), QStringLiteral("医師2002")}, "saved"},
        {kUser2002, {QStringLiteral("restore"), f.backup}, "done"},
        {kUser2001, {QStringLiteral("save"), QStringLiteral("復元後2001")}, "saved"},
        {kUser2001, {QStringLiteral("restore"), f.backup}, "done"},
        {kUser2002, {QStringLiteral("save"), QStringLiteral("復元後2002")}, "saved"},
    };
    for (const auto& t : turns) {
        SCOPED_TRACE((QString::number(t.user.uid) + u' ' + t.args.join(u' ')).toStdString());
        Peer peer(f.folder.path(), t.args, t.user);
        EXPECT_EQ(peer.line(), QString::fromUtf8(t.said)) << peer.errors().toStdString();
        EXPECT_EQ(ownerOf(f.database), kShared);
    }
    EXPECT_EQ(Fixture::doctors(f.database).size(), 4);
    EXPECT_TRUE(Fixture::doctors(f.database).contains(QStringLiteral("復元後2002")));
    EXPECT_EQ(ownerOf(f.safety).section(u':', 1), QStringLiteral("3000 0660"))
        << "the safety copy: the database's group and mode";
    EXPECT_EQ(Fixture::integrity(f.database), QStringLiteral("ok"));
}

// A lock file another user made without the group's write access (as older copies of the program
// made it, 0644) still lets others open and save; taking the file for compaction or restore is
// refused with the lock file's path and owner, and nothing is changed.
TEST(SharedFile, ALockFileTheUserCannotWriteIsNamedWithItsOwner) {
    Fixture f;
    shareWithDepartment(f);
    const QString lock = db::useLockPath(f.database);
    {
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 2001, 2001), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0644), 0);
    const QStringList before = f.files();

    for (const QStringList& step :
         {QStringList{QStringLiteral("compact")}, QStringList{QStringLiteral("restore"), f.backup}}) {
        SCOPED_TRACE(step.first().toStdString());
        Peer peer(f.folder.path(), step, kUser2002);
        EXPECT_EQ(peer.line(), QStringLiteral("error %1").arg(db::kLockFile));
        const QString message = peer.errors();
        EXPECT_TRUE(message.contains(lock)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("2001"))) << message.toStdString();
    }
    EXPECT_EQ(f.files(), before) << "nothing changed";
    Peer saver(f.folder.path(), {QStringLiteral("save"), QStringLiteral("医師2002")}, kUser2002);
    EXPECT_EQ(saver.line(), QStringLiteral("saved"));
}

namespace {

// The department as it shares a folder: two users of group 3000 with umask 007, the folder
// root:3000 2770, the database and the backup the first user's of the group, 0660.
const OsUser kMember2001{2001, 2001, {kDepartment}, 007};
const OsUser kMember2002{2002, 2002, {kDepartment}, 007};

void shareAsAGroupFolder(const Fixture& f) {
    shareWithDepartment(f);
    ASSERT_EQ(::chmod(QFile::encodeName(f.folder.path()).constData(), 02770), 0);
}

} // namespace

// The lock file deleted by a helpful colleague while a copy has the database open: another
// user's compaction and restore still see that copy and change nothing; once it has closed the
// file they run.
TEST(SharedFile, AUseIsSeenByAnotherUsersMaintenanceAfterTheLockFileIsDeleted) {
    Fixture f;
    shareAsAGroupFolder(f);
    Peer holder(f.folder.path(), {QStringLiteral("hold")}, kMember2001);
    ASSERT_EQ(holder.line(), QStringLiteral("open"));
    ASSERT_TRUE(QFile::remove(db::useLockPath(f.database)));
    const QStringList before = f.files();
    for (const QStringList& step :
         {QStringList{QStringLiteral("compact")}, QStringList{QStringLiteral("restore"), f.backup}}) {
        SCOPED_TRACE(step.first().toStdString());
        Peer peer(f.folder.path(), step, kMember2002);
        EXPECT_EQ(peer.line(), QStringLiteral("error %1").arg(db::kCannotOpenFile));
    }
    EXPECT_EQ(f.files(), before) << "nothing changed under the copy at work";
    holder.finish();
    Peer compaction(f.folder.path(), {QStringLiteral("compact")}, kMember2002);
    EXPECT_EQ(compaction.line(), QStringLiteral("done")) << compaction.errors().toStdString();
}

// The lock file deleted while another user's compaction holds the database: a copy that starts
// meanwhile still waits for it, and, waiting longer than it may, is told the file is in use; its
// save is never written under the compaction.
TEST(SharedFile, ACopyStartingDuringMaintenanceWaitsAfterTheLockFileIsDeleted) {
    Fixture f;
    shareAsAGroupFolder(f);
    Peer compaction(f.folder.path(), {QStringLiteral("stop-at"), QStringLiteral("held"), QStringLiteral("compact")},
                    kMember2001);
    ASSERT_TRUE(compaction.line().startsWith(QStringLiteral("stopped held ")));
    ASSERT_TRUE(QFile::remove(db::useLockPath(f.database)));
    Peer saver(f.folder.path(), {QStringLiteral("save"), QStringLiteral("待てない医師"), QStringLiteral("200")},
               kMember2002);
    EXPECT_EQ(saver.line(), QStringLiteral("error %1").arg(db::kCannotOpenFile));
    compaction.closeInput();
    EXPECT_EQ(compaction.line(), QStringLiteral("done")) << compaction.errors().toStdString();
    EXPECT_FALSE(Fixture::doctors(f.database).contains(QStringLiteral("待てない医師")));
    EXPECT_EQ(Fixture::doctors(f.database).size(), 4);
    EXPECT_EQ(Fixture::integrity(f.database), QStringLiteral("ok"));
}

// A lock file no other user can use (another user's 0600 file, or a folder in its place) stops
// no copy from opening the database; the copy's use is still seen by others' maintenance, and
// maintenance that needs the file names it and says what to do about it.
TEST(SharedFile, ALockFileOthersCannotUseStopsNoStartAndMaintenanceNamesIt) {
    const struct {
        const char* what;
        bool folder;
        const char* remedy;
    } cases[] = {
        {"another user's 0600 file", false, "このファイルにデータベースと同じグループと書き込みの権限を与えてください。"},
        {"a folder in its place", true, "それを削除するか別の場所へ移してから、もう一度お試しください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        shareAsAGroupFolder(f);
        const QString lock = db::useLockPath(f.database);
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(lock + QStringLiteral("/inside")));
        } else {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 2001, 2001), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
        }
        Peer holder(f.folder.path(), {QStringLiteral("hold")}, kMember2002);
        ASSERT_EQ(holder.line(), QStringLiteral("open")) << holder.errors().toStdString();
        if (!c.folder) { // the lock file's owner may take it: the database itself shows the copy at work
            Peer owners(f.folder.path(), {QStringLiteral("compact")}, kMember2001);
            EXPECT_EQ(owners.line(), QStringLiteral("error %1").arg(db::kCannotOpenFile));
        }
        holder.finish();
        const QStringList before = f.files();
        Peer maintenance(f.folder.path(), {QStringLiteral("restore"), f.backup}, kMember2002);
        EXPECT_EQ(maintenance.line(), QStringLiteral("error %1").arg(db::kLockFile));
        const QString message = maintenance.errors();
        EXPECT_TRUE(message.contains(lock)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.remedy))) << message.toStdString();
        EXPECT_EQ(f.files(), before) << "nothing changed";
    }
}

// A journal SQLite would not roll back (its header zeroed) stops neither the compaction nor the
// restore of a group member who does not own the database: both write into the database in place.
TEST(SharedFile, AJournalWithAZeroedHeaderStopsNoGroupMembersMaintenance) {
    for (const QStringList& step :
         {QStringList{QStringLiteral("compact")}, QStringList{QStringLiteral("restore")}}) {
        SCOPED_TRACE(step.first().toStdString());
        Fixture f;
        shareWithDepartment(f);
        const QString journal = f.database + QStringLiteral("-journal");
        {
            QFile j(journal);
            ASSERT_TRUE(j.open(QIODevice::WriteOnly));
            j.write(QByteArray(512, '\0') + QByteArray(1024, '\xab'));
        }
        // As the writer left it in the group's folder: its maker's, the group's, the database's mode.
        ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), 2001, kDepartment), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0660), 0);
        Peer peer(f.folder.path(), step.first() == u"restore" ? QStringList{step.first(), f.backup} : step,
                  kUser2002);
        EXPECT_EQ(peer.line(), QStringLiteral("done")) << peer.errors().toStdString();
        EXPECT_EQ(ownerOf(f.database), kShared);
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(Fixture::doctors(f.database).size(), step.first() == u"restore" ? 3 : 4);
        EXPECT_EQ(Fixture::integrity(f.database), QStringLiteral("ok"));
    }
}

// While a long export runs in another copy, a save waits for no lock: the export reads a copy
// taken a few pages at a time. A save between two steps of the copy sends it back to its start,
// so the export holds it; a save once the copy is taken is not in it. Either way the save is
// stored and the export is the file as it was at one moment.
TEST(SharedFile, ASaveFromAnotherCopyDuringALongExportIsStored) {
    const struct {
        const char* stopAt;
        bool inExport;
    } cases[] = {{"step", true}, {"copied", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        Fixture f;
        {
            const db::Connection db = db::Connection::open(f.database, kPassword);
            gen::Options o;
            o.patients = 6000; // more pages than one step of the copy
            o.today = QDate(2024, 7, 31);
            gen::generate(db, o);
        }
        const int patient = db::Connection::open(f.database, kPassword)
                                .scalar(QStringLiteral("SELECT min(カルテID) FROM 患者情報"))
                                .toInt();
        const QString exported = f.folder.file(QStringLiteral("all.CSV"));
        Peer exporter(f.folder.path(),
                      {QStringLiteral("stop-at"), QString::fromLatin1(c.stopAt), QStringLiteral("export"),
                       QStringLiteral("ExportRawDataCsv"), exported});
        ASSERT_TRUE(
            exporter.line().startsWith(QStringLiteral("stopped %1 ").arg(QString::fromLatin1(c.stopAt))));

        // Another PC saves while the export is under way, waiting for no lock at all.
        Peer saver(f.folder.path(),
                   {QStringLiteral("rename"), QString::number(patient), QStringLiteral("保存された氏名")});
        EXPECT_EQ(saver.line(), QStringLiteral("saved")) << saver.errors().toStdString();

        exporter.closeInput();
        EXPECT_EQ(exporter.line(), QStringLiteral("done")) << exporter.errors().toStdString();
        QFile csv(exported);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QString text = db::fromCp932(csv.readAll());
        EXPECT_EQ(text.contains(QStringLiteral("\"保存された氏名\"")), c.inExport);
        EXPECT_EQ(db::Connection::open(f.database, kPassword)
                      .scalar(QStringLiteral("SELECT 氏名 FROM 患者情報 WHERE カルテID = ?"), {patient})
                      .toString(),
                  QStringLiteral("保存された氏名"));
    }
}
