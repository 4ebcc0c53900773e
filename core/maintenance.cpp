#include "core/maintenance.h"

#include "platform/data/connection.h"
#include "platform/data/fileuse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

QString yymmdd(QDate d) {
    return d.toString(QStringLiteral("yyMMdd"));
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

[[noreturn]] void refuse(const QString& message) {
    throw db::Error(db::kFileAccess, message);
}

[[noreturn]] void cannotWrite(const QString& path) {
    throw db::Error(kErrPermissionDenied, QStringLiteral("書き込みできません。(%1)").arg(path));
}

[[noreturn]] void diskFull(const QString& path) {
    throw db::Error(db::kDiskFull, QStringLiteral("ディスクの空き容量が足りません。(%1)").arg(path));
}

bool isDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// A rename: in one folder it replaces `to` in one step, so readers see the old or the new file.
bool moveFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData(), ec);
    return !ec;
}

void removeIfExists(const QString& path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        cannotWrite(path);
}

QString journalOf(const QString& databasePath) {
    return databasePath + QStringLiteral("-journal");
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Whether anything is at a path (a link leading nowhere included).
bool occupied(const QString& path) {
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The n-th name of a day's safety copy: the first as given, then "_2", "_3", ... before ".MDB".
QString safetyCopyName(const QString& first, int n) {
    if (n <= 1)
        return first;
    const QString suffix = QStringLiteral(".MDB");
    const QString stem = first.endsWith(suffix, Qt::CaseInsensitive) ? first.chopped(suffix.size()) : first;
    return stem + QStringLiteral("_%1").arg(n) + suffix;
}

// Copies a closed file's bytes into the new, empty work file `to`. A full disk is told apart from
// a refused write; the work file's owner removes what was written.
void copyBytes(const QString& from, const db::WorkFile& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        refuse(QStringLiteral("%1 を読めません。").arg(from));
    const int out = to.descriptor();
    int failure = 0;
    bool readFailed = false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            readFailed = true;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n && failure == 0;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                failure = errno;
            else
                done += w;
        }
        if (failure != 0)
            break;
    }
    if (failure == 0 && !readFailed && ::fsync(out) != 0)
        failure = errno;
    ::close(in);
    if (readFailed)
        refuse(QStringLiteral("%1 を読めません。").arg(from));
    if (isDiskFull(failure))
        diskFull(to.path());
    if (failure != 0)
        cannotWrite(to.path());
    db::workPoint(QStringLiteral("copied"), to.path());
}

// The owner, group and mode of a file, as stat gives them; nothing when it does not exist.
std::optional<struct stat> ownerOf(const QString& path) {
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool inGroup(gid_t group) {
    if (::getegid() == group)
        return true;
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(n, 0)));
    const int got = ::getgroups(n, groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), group) !=
           groups.begin() + std::max(got, 0);
}

// A new encrypted database as a work file, held from its first moment, with the connection that
// made it (closed before the file goes).
struct WorkDatabase {
    db::WorkFile file;
    db::Connection connection;
};

// SQLite makes the file; it is held at once. A sweep meeting the new file before it is held takes
// it away: the database is then made again, under another name.
// Like every copy of the database (a backup, the safety copy, a work file), it takes the database's
// group and mode, and under root its owner too, from its first moment: the users who share the
// database share its copies, and may remove them once their maker is gone.
WorkDatabase createWorkDatabase(const std::function<QString()>& name, const QString& password,
                                const QString& databasePath) {
    for (int attempt = 0;; ++attempt) {
        const QString path = name();
        WorkDatabase w;
        try {
            w.connection = db::Connection::create(path, password);
        } catch (const db::Error& e) {
            if (e.number() == db::kDiskFull)
                throw;
            if (QFileInfo::exists(path) && attempt < 10)
                continue; // a file of that name was there before
            cannotWrite(path);
        }
        try {
            w.file = db::WorkFile::hold(path, databasePath);
            return w;
        } catch (const db::Error&) {
            w.connection.close();
            if (attempt >= 10)
                throw;
        }
    }
}

WorkDatabase createWorkDatabaseBeside(const QString& target, const QString& password,
                                      const QString& databasePath) {
    return createWorkDatabase([&] { return db::workFileName(target); }, password, databasePath);
}

// A work file beside `target` for a copy of the database's bytes, with the database's group and mode.
db::WorkFile createWorkFileBeside(const QString& target, const QString& databasePath) {
    return db::WorkFile::createBeside(target, db::WorkRole::Part, 0600, databasePath);
}

// A file put in the database's place by a rename must keep the database's owner and group, or the
// other users lose the file: refused, before anything changes, where this user cannot give them.
void requireKeepableOwner(const QString& databasePath, const std::optional<struct stat>& database) {
    if (!database || ::geteuid() == 0)
        return;
    if (database->st_uid != ::geteuid() || !inGroup(database->st_gid))
        refuse(QStringLiteral(
                   "データベース %1 を書き換える権限がなく、所有者とグループを保ったまま置き換えることも"
                   "できないため、何も変更しません。")
                   .arg(databasePath));
}

void keepOwner(const QString& path, const std::optional<struct stat>& database) {
    if (!database)
        return;
    const QByteArray name = QFile::encodeName(path);
    if (::chown(name.constData(), database->st_uid, database->st_gid) != 0)
        cannotWrite(path);
    if (::chmod(name.constData(), (database->st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)
        cannotWrite(path);
}

// A database file is never moved or replaced apart from its journal. Opening it rolls back what a
// writer killed mid-commit left there (SQLite's hot journal); a database that does not open (the
// one a restore replaces may be damaged) keeps its journal, which then moves with it.
void rollBackJournal(const QString& databasePath, const QString& password) {
    if (!QFileInfo::exists(journalOf(databasePath)))
        return;
    try {
        db::Connection::open(databasePath, password).close();
    } catch (const db::Error&) {
    }
}

// Whether the journal beside a database holds a transaction SQLite would roll back: it is there,
// not empty, and begins with the journal's magic number. A journal whose header was zeroed (its
// writer was killed before it was synced, or its transaction ended in another journal mode) rolls
// nothing back: SQLite passes over it, and the next write of the file replaces it.
bool unfinishedJournal(const QString& databasePath) {
    static constexpr std::array<unsigned char, 8> kMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    QFile journal(journalOf(databasePath));
    if (!journal.open(QIODevice::ReadOnly))
        return journal.exists(); // one that cannot be read cannot be told finished
    const QByteArray head = journal.read(kMagic.size());
    return head.size() == static_cast<qsizetype>(kMagic.size()) &&
           std::memcmp(head.constData(), kMagic.data(), kMagic.size()) == 0;
}

// Whether the live file can take new contents where it is (its inode, owner, group and mode
// kept): this user may write it and it opens as a database with nothing left to roll back.
bool replaceableInPlace(const QString& databasePath, const QString& password) {
    if (::access(QFile::encodeName(databasePath).constData(), W_OK) != 0 || unfinishedJournal(databasePath))
        return false;
    try {
        db::Connection::open(databasePath, password).close();
        return true;
    } catch (const db::Error& e) {
        if (e.number() == db::kLocked)
            throw;
        return false;
    }
}

// How a page copy takes the source: all at once (a file this copy alone uses), or a few pages at a
// time, letting the shared file go between steps.
enum class Pace { AtOnce, InSteps };

// About 4 MB a step: a save on another PC waits at most one step (a few hundredths of a second).
constexpr int kPagesPerStep = 4096;
// A copy that the source's writers have sent back to its start this many times takes the rest in
// one step, so that it ends however busy the file is.
constexpr int kRestartsBeforeOneStep = 4;

// Every page of `source` into `target` through SQLite's backup API: one transaction of the target,
// so it holds the old pages or the new ones, never a mixture (a full disk rolls it back). In steps,
// the source is read under its lock a step at a time; a save committed between two steps sends
// the copy back to its start (SQLite notices), so the copy is the file as it was at one moment.
void copyPages(const db::Connection& source, const db::Connection& target, Pace pace) {
    sqlite3_backup* b = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (b == nullptr)
        db::raise(target.handle(), sqlite3_errcode(target.handle()));
    int restarts = 0;
    int left = -1;
    int step = SQLITE_OK;
    for (;;) {
        const bool whole = pace == Pace::AtOnce || restarts >= kRestartsBeforeOneStep;
        step = sqlite3_backup_step(b, whole ? -1 : kPagesPerStep);
        if (step != SQLITE_OK)
            break;
        const int remaining = sqlite3_backup_remaining(b);
        if (left >= 0 && remaining >= left)
            ++restarts;
        left = remaining;
        db::workPoint(QStringLiteral("step"), target.path());
    }
    const int finish = sqlite3_backup_finish(b);
    if (step != SQLITE_DONE)
        db::raise(target.handle(), step);
    if (finish != SQLITE_OK)
        db::raise(target.handle(), finish);
}

// Writes a consistent copy of the open database `source` to `target` through a work file beside
// it, with the database's group and mode; replaces a file there only once the copy opens. Work
// files a killed copy left in the target's folder go first. With `names` (a restore's safety
// copy), the copy replaces nothing: it takes the first of the names at which neither a file nor a
// journal is; the name taken is returned.
QString writeCopy(const db::Connection& source, const QString& password, const QString& target,
                  const QString& databasePath, const std::function<QString(int)>& names = {}) {
    db::removeAbandonedWorkFiles(folderOf(target));
    WorkDatabase copy = createWorkDatabaseBeside(target, password, databasePath);
    copyPages(source, copy.connection, Pace::InSteps);
    copy.connection.close();
    db::Connection::open(copy.file.path(), password).close(); // the copy opens with the password
    db::workPoint(QStringLiteral("copied"), copy.file.path());
    if (names) {
        for (int n = 1;; ++n) {
            const QString name = names(n);
            if (occupied(name) || occupied(journalOf(name)))
                continue;
            if (copy.file.placeAtNew(name))
                return name;
            if (errno != EEXIST)
                cannotWrite(name);
        }
    }
    // A journal beside the file replaced belongs to that file: left there, it would be rolled
    // into the copy when it is next opened. It goes only now, with the copy whole.
    removeIfExists(journalOf(target));
    if (!copy.file.placeAt(target))
        cannotWrite(target);
    return target;
}

// Read-only: a backup on read-only media, or a file set read-only, is a backup all the same.
void checkIsDatabase(const QString& path, const QString& password) {
    try {
        db::Connection c = db::Connection::open(path, password, db::Access::ReadOnly);
        if (!c.hasTable(QStringLiteral("患者情報")))
            refuse(QStringLiteral("%1 はソルメアのデータベースではありません。").arg(path));
    } catch (const db::Error& e) {
        if (e.number() == db::kLocked)
            throw;
        refuse(QStringLiteral("%1 はソルメアのデータベースとして開けません。").arg(path));
    }
}

// Restore by a rename, for a database that cannot take the new contents in place (one this user
// may not write, or one that no longer opens): the database and its journal go aside to a safety
// copy of a new name, the chosen file (copied in beside it first) takes its name, owner and group.
// Returns the safety copy's path (empty when there was no database).
QString restoreByRename(const QString& databasePath, db::WorkFile& part, const QString& safetyCopy,
                        const std::optional<struct stat>& database) {
    const bool databaseExists = database.has_value();
    keepOwner(part.path(), database);
    const bool withJournal = databaseExists && QFileInfo::exists(journalOf(databasePath));
    QString aside;
    if (databaseExists) {
        for (int n = 1; aside.isEmpty(); ++n) {
            const QString name = safetyCopyName(safetyCopy, n);
            if (occupied(name) || occupied(journalOf(name)))
                continue;
            if (db::renameToNewName(databasePath, name))
                aside = name;
            else if (errno != EEXIST)
                throw db::Error(db::kUnspecified,
                                QStringLiteral("%1 を %2 へ移動できません。").arg(databasePath, name));
        }
        if (withJournal && !db::renameToNewName(journalOf(databasePath), journalOf(aside))) {
            moveFile(aside, databasePath);
            throw db::Error(db::kUnspecified,
                            QStringLiteral("%1 を %2 へ移動できません。").arg(journalOf(databasePath), journalOf(aside)));
        }
    }
    if (!part.placeAt(databasePath)) {
        if (databaseExists) { // the database (and its journal) back where they were
            moveFile(aside, databasePath);
            if (withJournal)
                moveFile(journalOf(aside), journalOf(databasePath));
        }
        cannotWrite(databasePath);
    }
    return aside;
}

} // namespace

QString proposedBackupName(QDate today) {
    return QStringLiteral("kovlu") + yymmdd(today);
}

QString restoreSafetyCopyPath(const QString& programFolder, QDate today) {
    return QDir(programFolder).filePath(QStringLiteral("kovlu") + yymmdd(today) + QStringLiteral("_復元前.MDB"));
}

bool isRestoreSafetyCopy(const QString& path) {
    static const QRegularExpression name(QStringLiteral("^kovlu[0-9]{6}_復元前(_[0-9]+)?\\.mdb$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name.match(QFileInfo(path).fileName()).hasMatch();
}

SplitPath splitPath(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    SplitPath p;
    p.folder = cut < 0 ? QString() : path.left(cut + 1);
    p.name = cut < 0 ? path : path.mid(cut + 1);
    const qsizetype dot = p.name.lastIndexOf(u'.');
    p.base = dot < 0 ? p.name : p.name.left(dot);
    return p;
}

void backupDatabase(const QString& databasePath, const QString& password, const QString& chosen) {
    // A link chosen as the target is written through: the file it leads to gets the copy.
    const QString target = db::fileBehindLinks(chosen);
    if (sameFile(databasePath, target))
        refuse(QStringLiteral("使用中のデータベース自身には保存できません。"));
    if (isRestoreSafetyCopy(target))
        refuse(QStringLiteral("%1 は復元する前のデータベースを残したファイルのため、上書きしません。"
                              "別の名前で保存してください。")
                   .arg(chosen));
    // Should this be killed midway, the next start finds its work file in the target's folder.
    const db::WorkTrace trace(folderOf(databasePath), folderOf(target));
    // Read as one of the file's users, a few pages at a time: the copy is the file as it was at one
    // moment, and another PC's save waits at most one step.
    const db::Connection source = db::Connection::openAsUser(databasePath, password);
    writeCopy(source, password, target, databasePath);
}

QString restoreDatabase(const QString& databasePath, const QString& password, const QString& chosen,
                        const QString& safetyCopy) {
    if (sameFile(chosen, databasePath))
        refuse(QStringLiteral("使用中のデータベース自身からは復元できません。"));
    const db::ExclusiveUse sole(databasePath); // no other copy has it open, none opens it meanwhile
    checkIsDatabase(chosen, password);
    const std::optional<struct stat> database = ownerOf(databasePath);
    if (!database && QFileInfo::exists(safetyCopy))
        refuse(QStringLiteral("データベースがなく、%1 が唯一のコピーのため復元しません。").arg(safetyCopy));
    if (database)
        rollBackJournal(databasePath, password);
    const bool inPlace = database && replaceableInPlace(databasePath, password);
    if (database && !inPlace)
        requireKeepableOwner(databasePath, database);

    // The chosen file is copied in beside the database first, so nothing is changed before the
    // slow step has succeeded (the chosen file may even be today's safety copy).
    db::removeAbandonedWorkFiles(folderOf(databasePath));
    db::WorkFile part = createWorkFileBeside(databasePath, databasePath);
    copyBytes(chosen, part);
    if (!inPlace)
        return restoreByRename(databasePath, part, safetyCopy, database);
    const db::Connection live = db::Connection::open(databasePath, password);
    // The database as it is goes to a safety copy of a name of its own: never over a backup, the
    // chosen file or an earlier restore's copy.
    const QString aside =
        writeCopy(live, password, safetyCopy, databasePath, [&](int n) { return safetyCopyName(safetyCopy, n); });
    copyPages(db::Connection::open(part.path(), password, db::Access::ReadOnly), live, Pace::AtOnce);
    return aside;
}

void compactDatabase(const QString& databasePath, const QString& password, const QString& programFolder,
                     QString* keptCopy) {
    const db::ExclusiveUse sole(databasePath); // no other copy has it open, none opens it meanwhile
    const QDir folder(programFolder);
    const QString compacted = folder.filePath(QString::fromUtf16(kCompactedWorkFile));
    const QString old = folder.filePath(QString::fromUtf16(kOldWorkFile));
    const std::optional<struct stat> database = ownerOf(databasePath);
    // A database this user may not write could only be replaced by a rename: refused now, before
    // any work, where its owner and group could not be kept.
    if (::access(QFile::encodeName(databasePath).constData(), W_OK) != 0)
        requireKeepableOwner(databasePath, database);

    // What a killed step left goes first; then the left-overs at the compaction's two names (an
    // interrupted run's, or a copy kept after a failed one): what cannot go is another
    // compaction's at work, or no file.
    sweepWorkFiles(programFolder, databasePath);
    if (!db::removeLeftOver(compacted))
        throw db::Error(kErrDestinationExists, QStringLiteral("%1 は既に存在します。").arg(compacted));
    if (!db::removeLeftOver(old))
        cannotWrite(old);

    // The work files go when this ends, whether it succeeds, is refused or fails: the database is
    // never half-written. Only the copy of the database as it was, once whole, stays after a
    // failure that comes later (named to the caller).
    // The work file is created keyed first: an attached file cannot be created by a connection that
    // opens existing files only.
    WorkDatabase work = createWorkDatabase([&] { return compacted; }, password, databasePath);
    work.connection.close();
    {
        db::Connection c = db::Connection::open(databasePath, password);
        const QString version = c.scalar(QStringLiteral("PRAGMA cipher_version")).toString();
        if (!version.startsWith(QStringLiteral("3.")))
            c.executeScript(QStringLiteral("PRAGMA cipher_default_compatibility = 3"));
        c.execute(QStringLiteral("ATTACH DATABASE ? AS optimization KEY ?"), {compacted, password});
        try {
            c.scalar(QStringLiteral("SELECT sqlcipher_export('optimization')"));
        } catch (...) {
            c.executeScript(QStringLiteral("DETACH DATABASE optimization"));
            throw;
        }
        c.executeScript(QStringLiteral("DETACH DATABASE optimization"));
    }
    db::Connection::open(compacted, password).close();
    db::workPoint(QStringLiteral("copied"), compacted);
    // The export's connection rolled back any transaction a killed writer left: one that remains
    // (the file could not be written) would be rolled into the compacted pages later.
    if (unfinishedJournal(databasePath))
        refuse(QStringLiteral("%1 の書きかけの記録を戻せないため、最適化しません。").arg(databasePath));

    const bool inPlace = replaceableInPlace(databasePath, password);
    if (!inPlace)
        requireKeepableOwner(databasePath, database);
    // The copy of the database as it was takes its fixed name only once whole: a kept copy is
    // always the whole database.
    db::WorkFile oldCopy = createWorkFileBeside(old, databasePath);
    copyBytes(databasePath, oldCopy);
    if (!oldCopy.moveTo(old))
        cannotWrite(old);
    try {
        db::workPoint(QStringLiteral("renamed"), old);
        if (inPlace) {
            // The compacted pages go into the live file itself: its owner, group and mode stay.
            copyPages(db::Connection::open(compacted, password, db::Access::ReadOnly),
                      db::Connection::open(databasePath, password), Pace::AtOnce);
        } else {
            db::WorkFile part = createWorkFileBeside(databasePath, databasePath);
            copyBytes(compacted, part);
            keepOwner(part.path(), database);
            if (!part.placeAt(databasePath))
                cannotWrite(databasePath);
        }
    } catch (...) {
        oldCopy.keep();
        if (keptCopy != nullptr)
            *keptCopy = old;
        throw;
    }
}

void sweepWorkFiles(const QString& programFolder, const QString& databasePath) {
    db::removeAbandonedWorkFiles(programFolder);
    if (!databasePath.isEmpty() && folderOf(databasePath) != QFileInfo(programFolder).absoluteFilePath())
        db::removeAbandonedWorkFiles(folderOf(databasePath));
}

DatabaseCopy::DatabaseCopy(const QString& databasePath, const QString& password, const QString& folder) {
    db::removeAbandonedWorkFiles(folder);
    WorkDatabase work = createWorkDatabaseBeside(QDir(folder).filePath(QFileInfo(databasePath).fileName()),
                                                 password, databasePath);
    {
        const db::Connection source = db::Connection::openAsUser(databasePath, password);
        copyPages(source, work.connection, Pace::InSteps);
    }
    work.connection.close();
    file_ = std::move(work.file);
    copy_ = db::Connection::open(file_.path(), password, db::Access::ReadOnly);
    db::workPoint(QStringLiteral("copied"), file_.path());
}

} // namespace core
