#include "core/maintenance.h"

#include "platform/data/connection.h"
#include "platform/data/fileuse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <system_error>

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

// A file put in the database's place keeps the database's permissions (shared folders give the
// group its access), whatever the copied file had: a backup may be read-only.
void takePermissions(const QString& path, const QString& databasePath) {
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileInfo database(databasePath);
    QFile::setPermissions(path, database.exists() ? database.permissions() | own : own);
}

// A work file beside `path`, in its folder so that the final rename stays on one file system.
QString partFile(const QString& path) { return path + QStringLiteral(".part"); }

// Copies a closed file over the database through a work file and a rename.
void copyFileSafely(const QString& from, const QString& to) {
    const QString part = partFile(to);
    removeIfExists(part);
    if (!QFile::copy(from, part)) {
        QFile::remove(part);
        cannotWrite(to);
    }
    takePermissions(part, to);
    try {
        replaceFile(part, to);
    } catch (...) {
        QFile::remove(part);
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
    const QString part = partFile(target);
    removeIfExists(part);
    try {
        db::Connection copy = [&] {
            try {
                return db::Connection::create(part, password);
            } catch (const db::Error&) {
                cannotWrite(target);
            }
        }();
        // One step of the backup API under the source's read lock: the copy is consistent.
        sqlite3_backup* b = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
        if (b == nullptr)
            db::raise(copy.handle(), sqlite3_errcode(copy.handle()));
        const int step = sqlite3_backup_step(b, -1);
        const int finish = sqlite3_backup_finish(b);
        if (step != SQLITE_DONE)
            db::raise(copy.handle(), step);
        if (finish != SQLITE_OK)
            db::raise(copy.handle(), finish);
        copy.close();
        db::Connection::open(part, password).close(); // the copy opens with the password
        replaceFile(part, target);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

void restoreDatabase(const QString& databasePath, const QString& password, const QString& chosen,
                     const QString& safetyCopy) {
    if (sameFile(chosen, databasePath))
        refuse(QStringLiteral("使用中のデータベース自身からは復元できません。"));
    const db::ExclusiveUse sole(databasePath); // no other copy has it open, none opens it meanwhile
    checkIsDatabase(chosen, password);
    const bool databaseExists = QFileInfo::exists(databasePath);
    if (!databaseExists && QFileInfo::exists(safetyCopy))
        refuse(QStringLiteral("データベースがなく、%1 が唯一のコピーのため復元しません。").arg(safetyCopy));
    if (databaseExists)
        rollBackJournal(databasePath, password);

    // The chosen file is copied in beside the database first, so nothing is moved before the
    // slow step has succeeded (the chosen file may even be today's safety copy).
    const QString part = partFile(databasePath);
    removeIfExists(part);
    if (!QFile::copy(chosen, part)) {
        QFile::remove(part);
        cannotWrite(databasePath);
    }
    takePermissions(part, databasePath);
    const bool withJournal = databaseExists && QFileInfo::exists(journalOf(databasePath));
    // Puts the database (and its journal) back where they were.
    const auto putBack = [&] {
        moveFile(safetyCopy, databasePath);
        if (withJournal)
            moveFile(journalOf(safetyCopy), journalOf(databasePath));
    };
    try {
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

    QFile::remove(compacted);
    if (QFileInfo::exists(compacted))
        throw db::Error(kErrDestinationExists, QStringLiteral("%1 は既に存在します。").arg(compacted));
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
    // The export's connection rolled back any journal a killed writer left: none may remain to be
    // rolled into the compacted file.
    if (QFileInfo::exists(journalOf(databasePath)))
        throw db::Error(
            db::kUnspecified,
            QStringLiteral("%1 の書きかけの記録を戻せないため、最適化しません。").arg(databasePath));

    removeIfExists(old);
    if (!QFile::copy(databasePath, old))
        cannotWrite(old);
    copyFileSafely(compacted, databasePath);
    QFile::remove(compacted);
    QFile::remove(old);
}

} // namespace core
