#include "core/maintenance.h"

#include "platform/data/connection.h"
#include "platform/data/fileuse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

QString yymmdd(QDate d) { return d.toString(QStringLiteral("yyMMdd")); }

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

[[noreturn]] void refuse(const QString& message) { throw db::Error(db::kFileAccess, message); }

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

void replaceFile(const QString& from, const QString& to) {
    if (!moveFile(from, to))
        cannotWrite(to);
}

void removeIfExists(const QString& path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        cannotWrite(path);
}

QString journalOf(const QString& databasePath) { return databasePath + QStringLiteral("-journal"); }

// A work file beside `path`, in its folder so that the final rename stays on one file system, under
// a name of its own: never a file someone else keeps there.
QString partFile(const QString& path) {
    for (;;) {
        const QString part =
            path +
            QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!QFileInfo::exists(part))
            return part;
    }
}

// Copies a closed file's bytes to a new file `to` (which must not exist). A full disk is told
// apart from a refused write; the partial file is removed either way.
void copyBytes(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        refuse(QStringLiteral("%1 を読めません。").arg(from));
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        cannotWrite(to);
    }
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
    if (::close(out) != 0 && failure == 0)
        failure = errno;
    ::close(in);
    if (failure == 0 && !readFailed)
        return;
    QFile::remove(to);
    if (readFailed)
        refuse(QStringLiteral("%1 を読めません。").arg(from));
    if (isDiskFull(failure))
        diskFull(to);
    cannotWrite(to);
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

// A copy of the database (a backup, the safety copy, a work file) takes the database's group and
// mode, and under root its owner too, so that the users who share the database share its copies.
// Where the file system keeps no owners (removable media), the copy stays as it was made.
void giveDatabaseAccess(const QString& path, const std::optional<struct stat>& database) {
    const QByteArray name = QFile::encodeName(path);
    if (!database) {
        ::chmod(name.constData(), 0600);
        return;
    }
    const uid_t owner = ::geteuid() == 0 ? database->st_uid : static_cast<uid_t>(-1);
    if (::chown(name.constData(), owner, database->st_gid) != 0 && owner != static_cast<uid_t>(-1))
        (void)::chown(name.constData(), static_cast<uid_t>(-1), database->st_gid);
    (void)::chmod(name.constData(), (database->st_mode & 0666) | S_IRUSR | S_IWUSR);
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

// Whether the live file can take new contents where it is (its inode, owner, group and mode
// kept): this user may write it and it opens as a database with nothing left to roll back.
bool replaceableInPlace(const QString& databasePath, const QString& password) {
    if (::access(QFile::encodeName(databasePath).constData(), W_OK) != 0 ||
        QFileInfo::exists(journalOf(databasePath)))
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

// Every page of `source` into `target` in one step of SQLite's backup API: one transaction of the
// target, so it holds the old pages or the new ones, never a mixture (a full disk rolls it back).
void copyPages(const db::Connection& source, const db::Connection& target) {
    sqlite3_backup* b = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (b == nullptr)
        db::raise(target.handle(), sqlite3_errcode(target.handle()));
    const int step = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    if (step != SQLITE_DONE)
        db::raise(target.handle(), step);
    if (finish != SQLITE_OK)
        db::raise(target.handle(), finish);
}

// Writes a consistent copy of the open database `source` to `target` through a work file beside
// it, with the database's group and mode; replaces a file there only once the copy opens.
void writeCopy(const db::Connection& source, const QString& password, const QString& target,
               const std::optional<struct stat>& database) {
    const QString part = partFile(target);
    try {
        {
            db::Connection copy = [&] {
                try {
                    return db::Connection::create(part, password);
                } catch (const db::Error& e) {
                    if (e.number() == db::kDiskFull)
                        throw;
                    cannotWrite(target);
                }
            }();
            copyPages(source, copy);
        }
        db::Connection::open(part, password).close(); // the copy opens with the password
        giveDatabaseAccess(part, database);
        // A journal beside the file replaced belongs to that file: left there, it would be rolled
        // into the copy when it is next opened. It goes only now, with the copy whole.
        removeIfExists(journalOf(target));
        replaceFile(part, target);
    } catch (...) {
        QFile::remove(part);
        QFile::remove(journalOf(part));
        throw;
    }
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
// may not write, or one that no longer opens): the database and its journal go aside to the
// safety copy, the chosen file (copied in beside it first) takes its name, owner and group.
void restoreByRename(const QString& databasePath, const QString& part, const QString& safetyCopy,
                     const std::optional<struct stat>& database) {
    const bool databaseExists = database.has_value();
    keepOwner(part, database);
    const bool withJournal = databaseExists && QFileInfo::exists(journalOf(databasePath));
    // Puts the database (and its journal) back where they were.
    const auto putBack = [&] {
        moveFile(safetyCopy, databasePath);
        if (withJournal)
            moveFile(journalOf(safetyCopy), journalOf(databasePath));
    };
    if (databaseExists) {
        removeIfExists(journalOf(safetyCopy)); // an old one would be rolled into the new copy
        removeIfExists(safetyCopy);
        if (!moveFile(databasePath, safetyCopy))
            throw db::Error(db::kUnspecified,
                            QStringLiteral("%1 を %2 へ移動できません。").arg(databasePath, safetyCopy));
        if (withJournal && !moveFile(journalOf(databasePath), journalOf(safetyCopy))) {
            moveFile(safetyCopy, databasePath);
            throw db::Error(db::kUnspecified, QStringLiteral("%1 を %2 へ移動できません。")
                                                  .arg(journalOf(databasePath), journalOf(safetyCopy)));
        }
    }
    try {
        replaceFile(part, databasePath);
    } catch (...) {
        if (databaseExists)
            putBack();
        throw;
    }
}

} // namespace

QString proposedBackupName(QDate today) { return QStringLiteral("kovlu") + yymmdd(today); }

QString restoreSafetyCopyPath(const QString& programFolder, QDate today) {
    return QDir(programFolder).filePath(QStringLiteral("kovlu") + yymmdd(today) + QStringLiteral(".MDB"));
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

void backupDatabase(const QString& databasePath, const QString& password, const QString& target) {
    if (sameFile(databasePath, target))
        refuse(QStringLiteral("使用中のデータベース自身には保存できません。"));
    db::Connection source = db::Connection::openAsUser(databasePath, password);
    // One step of the backup API under the source's read lock: the copy is consistent.
    writeCopy(source, password, target, ownerOf(databasePath));
}

void restoreDatabase(const QString& databasePath, const QString& password, const QString& chosen,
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
    const QString part = partFile(databasePath);
    try {
        copyBytes(chosen, part);
        if (!inPlace) {
            restoreByRename(databasePath, part, safetyCopy, database);
            return;
        }
        const db::Connection live = db::Connection::open(databasePath, password);
        writeCopy(live, password, safetyCopy, database);
        copyPages(db::Connection::open(part, password, db::Access::ReadOnly), live);
        QFile::remove(part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

void compactDatabase(const QString& databasePath, const QString& password, const QString& programFolder) {
    const db::ExclusiveUse sole(databasePath); // no other copy has it open, none opens it meanwhile
    const QDir folder(programFolder);
    const QString compacted = folder.filePath(QString::fromUtf16(kCompactedWorkFile));
    const QString old = folder.filePath(QString::fromUtf16(kOldWorkFile));
    const std::optional<struct stat> database = ownerOf(databasePath);
    // A database this user may not write could only be replaced by a rename: refused now, before
    // any work, where its owner and group could not be kept.
    if (::access(QFile::encodeName(databasePath).constData(), W_OK) != 0)
        requireKeepableOwner(databasePath, database);

    QFile::remove(compacted);
    if (QFileInfo::exists(compacted))
        throw db::Error(kErrDestinationExists, QStringLiteral("%1 は既に存在します。").arg(compacted));
    // A full disk leaves the database as it was, and no work file behind to fill it further.
    const auto removeWorkFiles = [&] {
        QFile::remove(compacted);
        QFile::remove(journalOf(compacted));
        QFile::remove(old);
    };
    try {
        // The work file is created keyed first: an attached file cannot be created by a connection
        // that opens existing files only.
        db::Connection::create(compacted, password).close();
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
                c.close();
                QFile::remove(compacted);
                throw;
            }
            c.executeScript(QStringLiteral("DETACH DATABASE optimization"));
        }
        db::Connection::open(compacted, password).close();
        // The export's connection rolled back any journal a killed writer left: none may remain to
        // be rolled into the compacted file.
        if (QFileInfo::exists(journalOf(databasePath)))
            throw db::Error(
                db::kUnspecified,
                QStringLiteral("%1 の書きかけの記録を戻せないため、最適化しません。").arg(databasePath));

        const bool inPlace = replaceableInPlace(databasePath, password);
        if (!inPlace)
            requireKeepableOwner(databasePath, database);
        removeIfExists(old);
        copyBytes(databasePath, old);
        giveDatabaseAccess(old, database);
        if (inPlace) {
            // The compacted pages go into the live file itself: its owner, group and mode stay.
            copyPages(db::Connection::open(compacted, password, db::Access::ReadOnly),
                      db::Connection::open(databasePath, password));
        } else {
            const QString part = partFile(databasePath);
            try {
                copyBytes(compacted, part);
                keepOwner(part, database);
                replaceFile(part, databasePath);
            } catch (...) {
                QFile::remove(part);
                throw;
            }
        }
    } catch (const db::Error& e) {
        if (e.number() == db::kDiskFull)
            removeWorkFiles();
        throw;
    }
    QFile::remove(compacted);
    QFile::remove(old);
}

} // namespace core
