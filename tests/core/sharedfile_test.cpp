// The database file shared by several running copies of the program: each test runs another copy
// (kovlu_test_peer) on the same program folder, and no row may be lost and no file damaged when
// compaction, restore and saves meet.

#include "core/corefixture.h"
#include "core/frmbackup.h"
#include "core/maintenance.h"
#include "platform/data/fileuse.h"
#include "platform/data/password.h"
#include "support/errors.h"
#include "support/uselock.h"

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

const QString kPassword = QString::fromUtf16(testing_support::kTestPassword);
constexpr uid_t kNobody = 65534;

// An OS user another copy runs as under root, by number: no such user need exist on the system.
struct OsUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
const OsUser kNobodyUser{kNobody, kNobody, {}};
// Two users of the department's group 3000, each with a primary group of their own.
constexpr gid_t kDepartment = 3000;
const OsUser kUser2001{2001, 2001, {kDepartment}};
const OsUser kUser2002{2002, 2002, {kDepartment}};

// The peer program as the ordinary user can run it: under root, a copy in a folder everyone may
// enter, since the build folder may lie where that user cannot reach (under /root, say).
QString peerProgram(bool asOrdinaryUser) {
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/kovlu_test_peer");
    if (!asOrdinaryUser || ::geteuid() != 0)
        return built;
    static QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("kovlu_test_peer"));
    if (!QFile::exists(copy) &&
        !(QFile::copy(built, copy) &&
          QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther)))
        throw std::runtime_error("the other copy (kovlu_test_peer) cannot be made runnable for nobody");
    return copy;
}

// Another running copy of the program. Killed if the test ends before it does.
class Peer {
public:
    Peer(const QString& folder, const QStringList& args, std::optional<OsUser> as = std::nullopt,
         const QString& password = kPassword) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(db::kPasswordVariable), password);
        process_.setProcessEnvironment(environment);
        if (as && ::geteuid() == 0)
            process_.setChildProcessModifier([user = *as] {
                if (::setgroups(user.groups.size(), user.groups.data()) != 0 ||
                    ::setresgid(user.gid, user.gid, user.gid) != 0 ||
                    ::setresuid(user.uid, user.uid, user.uid) != 0)
                    ::_exit(127);
                ::umask(022); // a user's usual umask: what the program creates must not rely on it
            });
        process_.start(peerProgram(as.has_value()), QStringList{folder} + args);
        if (!process_.waitForStarted())
            throw std::runtime_error("the other copy (kovlu_test_peer) did not start: " +
                                     process_.errorString().toStdString());
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // The line it prints about what happened.
    QString line() {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(60000))
                return QStringLiteral("(nothing said; %1)")
                    .arg(QString::fromUtf8(process_.readAllStandardError()));
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // Closes its input (a held database is closed) and waits for its end.
    void finish() {
        process_.closeWriteChannel();
        process_.waitForFinished(60000);
    }
    // What it wrote on its error output (the message of a refused step), once it has ended.
    QString errors() {
        finish();
        return QString::fromUtf8(process_.readAllStandardError()).trimmed();
    }

private:
    QProcess process_;
};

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
    // The pair is kept aside; a second restore of the day, into the database in place, makes a new
    // safety copy, which the old copy's journal must not be rolled into.
    const QString aside = f.folder.file(QStringLiteral("aside.MDB"));
    ASSERT_TRUE(QFile::copy(f.safety, aside));
    ASSERT_TRUE(QFile::copy(f.safety + QStringLiteral("-journal"), aside + QStringLiteral("-journal")));
    core::restoreDatabase(f.database, kPassword, f.backup, f.safety);
    EXPECT_FALSE(QFile::exists(f.safety + QStringLiteral("-journal")));
    EXPECT_EQ(Fixture::integrity(f.safety), QStringLiteral("ok"));
    EXPECT_EQ(Fixture::doctors(f.safety).size(), 3) << "the database as it was just before";

    ASSERT_TRUE(QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(Fixture::integrity(aside), QStringLiteral("ok"));
    EXPECT_EQ(Fixture::doctors(aside).size(), 4);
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
        EXPECT_EQ(peer.line(), QStringLiteral("error %1").arg(db::kFileAccess));
        const QString message = peer.errors();
        EXPECT_TRUE(message.contains(lock)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("2001"))) << message.toStdString();
    }
    EXPECT_EQ(f.files(), before) << "nothing changed";
    Peer saver(f.folder.path(), {QStringLiteral("save"), QStringLiteral("医師2002")}, kUser2002);
    EXPECT_EQ(saver.line(), QStringLiteral("saved"));
}
