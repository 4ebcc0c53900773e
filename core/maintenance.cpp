#include "core/maintenance.h"

#include "platform/data/connection.h"
#include "platform/data/fileuse.h"
#include "platform/data/keycache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

// Every connection of a step is keyed with the key the process derived for the file at its start
// (the database, and its copies, which share its salt); a file of another salt (a backup of
// another installation chosen for a restore) has its key derived once.
db::Connection openKept(const QString& path, const QString& password,
                        db::Access access = db::Access::ReadWrite) {
    return db::Connection::open(path, password, access, db::KeyUse::Kept);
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

// A write to `path` that failed with the system's `error`: a full disk, or a file that cannot be
// written.
[[noreturn]] void failedWriting(int error, const QString& path) {
    if (isDiskFull(error))
        diskFull(path);
    cannotWrite(path);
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
    if (failure != 0)
        failedWriting(failure, to.path());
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
            w.connection = db::Connection::create(path, password, databasePath); // the database's key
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
        openKept(databasePath, password).close();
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
        openKept(databasePath, password).close();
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

// The live database held for a step that reads and writes its pages as they lie on disk: SQLite's
// exclusive lock, taken by the step's connection, keeps every other connection out meanwhile, and
// the file is reached through SQLite's own handle of it (another descriptor of the file, once
// closed, would drop this process's locks on it).
class HeldDatabase {
public:
    explicit HeldDatabase(const db::Connection& c) : c_(c) {
        c_.executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
        pageSize_ = c_.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        if (sqlite3_file_control(c_.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK ||
            file_ == nullptr || file_->pMethods == nullptr || pageSize_ <= 0) {
            release(false);
            cannotWrite(c_.path());
        }
    }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;
    ~HeldDatabase() { release(false); }

    const QString& path() const { return c_.path(); }
    int pageSize() const { return pageSize_; }
    qint64 size() const {
        sqlite3_int64 n = 0;
        check(file_->pMethods->xFileSize(file_, &n));
        return n;
    }
    // In pieces of at most 64 KB: SQLite's file methods take no more at a time.
    void read(char* into, int bytes, qint64 at) const {
        for (int done = 0; done < bytes;) {
            const int n = std::min(bytes - done, kMostAtOnce);
            check(file_->pMethods->xRead(file_, into + done, n, at + done));
            done += n;
        }
    }
    void write(const char* from, int bytes, qint64 at) const {
        for (int done = 0; done < bytes;) {
            const int n = std::min(bytes - done, kMostAtOnce);
            check(file_->pMethods->xWrite(file_, from + done, n, at + done));
            done += n;
        }
    }
    void truncate(qint64 bytes) const { check(file_->pMethods->xTruncate(file_, bytes)); }
    void sync() const { check(file_->pMethods->xSync(file_, SQLITE_SYNC_FULL)); }
    // Ends the transaction (it wrote nothing through SQLite) and lets the file go.
    void release(bool commit = true) {
        if (done_)
            return;
        done_ = true;
        if (commit)
            c_.executeScript(QStringLiteral("COMMIT"));
        else
            sqlite3_exec(c_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        file_ = nullptr;
    }

private:
    static constexpr int kMostAtOnce = 64 * 1024;

    void check(int rc) const {
        if (rc == SQLITE_OK)
            return;
        if ((rc & 0xff) == SQLITE_FULL)
            diskFull(c_.path());
        cannotWrite(c_.path());
    }

    const db::Connection& c_;
    sqlite3_file* file_ = nullptr;
    int pageSize_ = 0;
    bool done_ = false;
};

void put32(char* at, quint32 v) {
    at[0] = static_cast<char>(v >> 24);
    at[1] = static_cast<char>(v >> 16);
    at[2] = static_cast<char>(v >> 8);
    at[3] = static_cast<char>(v);
}

// Writes all of `data` at `offset` of a descriptor; the system's reason when it cannot.
int writeAt(int fd, const char* data, size_t bytes, off_t offset) {
    for (size_t done = 0; done < bytes;) {
        const ssize_t w = ::pwrite(fd, data + done, bytes - done, offset + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return errno;
        done += static_cast<size_t>(w);
    }
    return 0;
}

void syncFolderOf(const QString& path) {
    const int dir = ::open(QFile::encodeName(folderOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The journal's header takes a sector of its own; its pages follow.
constexpr int kJournalSector = 512;

// A page of SQLite's rollback journal is its number, its bytes and their checksum: the header's
// nonce and every 200th byte from the end of the page.
quint32 journalChecksum(quint32 nonce, const char* page, int pageSize) {
    quint32 sum = nonce;
    for (int i = pageSize - 200; i > 0; i -= 200)
        sum += static_cast<unsigned char>(page[i]);
    return sum;
}

// Puts the pages of `source` into the held database as they lie on disk, without decrypting them:
// `source` is a closed file of the database's salt, so of its key (the compacted work file, a
// backup made by this program), whose encrypted pages are the database's own at the same page
// numbers. One transaction of the file, as SQLite makes one: its rollback journal beside the
// database first holds every page as it was, and is synced before any page changes, so that a
// step stopped at any moment (killed, a power cut) leaves a journal that whoever opens the
// database next rolls back (SQLite's hot journal); the new pages and size are synced before the
// journal goes. A failure meanwhile is rolled back at once. The journal takes the database's mode
// (and owner under root), as SQLite's own does; one already there is no transaction (SQLite would
// have rolled it back when the lock was taken) and is written over, as SQLite writes over it.
void replacePages(HeldDatabase& live, const QString& source, const QString& password,
                  const std::optional<struct stat>& database) {
    const int pageSize = live.pageSize();
    const qint64 oldPages = live.size() / pageSize;
    const QString journal = journalOf(live.path());
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        refuse(QStringLiteral("%1 を読めません。").arg(source));
    struct stat sourceStat = {};
    if (::fstat(in, &sourceStat) != 0 || sourceStat.st_size % pageSize != 0) {
        ::close(in);
        refuse(QStringLiteral("%1 を読めません。").arg(source));
    }
    const qint64 newPages = sourceStat.st_size / pageSize;
    const int out = ::open(QFile::encodeName(journal).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                           database ? (database->st_mode & 0666) : 0644);
    if (out < 0) {
        ::close(in);
        cannotWrite(journal);
    }
    if (database && ::geteuid() == 0)
        (void)::fchown(out, database->st_uid, database->st_gid);
    if (database)
        ::fchmod(out, database->st_mode & 0666);

    bool journalLive = false; // synced and counted: from here on the database may change
    try {
        // The header: magic, page count (0 until the pages are synced), nonce, the database's
        // size in pages, sector and page size.
        std::vector<char> buffer(static_cast<size_t>(kJournalSector));
        static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
        std::memcpy(buffer.data(), kMagic, sizeof kMagic);
        const quint32 nonce = QRandomGenerator::system()->generate();
        put32(buffer.data() + 12, nonce);
        put32(buffer.data() + 16, static_cast<quint32>(oldPages));
        put32(buffer.data() + 20, kJournalSector);
        put32(buffer.data() + 24, static_cast<quint32>(pageSize));
        if (const int e = writeAt(out, buffer.data(), buffer.size(), 0))
            failedWriting(e, journal);
        const qint64 record = pageSize + 8;
        const qint64 perChunk = std::max<qint64>(1, (1 << 20) / record);
        buffer.resize(static_cast<size_t>(perChunk * record));
        // The page holding the byte SQLite locks at 1 GB is never used, and its number ends a
        // journal's playback: it is left out, as SQLite leaves it out.
        const qint64 lockPage = (qint64(1) << 30) / pageSize + 1;
        qint64 records = 0;
        for (qint64 page = 1; page <= oldPages;) {
            qint64 n = 0;
            for (; n < perChunk && page <= oldPages; ++page) {
                if (page == lockPage)
                    continue;
                char* r = buffer.data() + n * record;
                put32(r, static_cast<quint32>(page));
                live.read(r + 4, pageSize, (page - 1) * pageSize);
                put32(r + 4 + pageSize, journalChecksum(nonce, r + 4, pageSize));
                ++n;
            }
            if (const int e = writeAt(out, buffer.data(), static_cast<size_t>(n * record),
                                      kJournalSector + records * record))
                failedWriting(e, journal);
            records += n;
        }
        char count[4];
        put32(count, static_cast<quint32>(records));
        if (::fsync(out) != 0)
            failedWriting(errno, journal);
        if (const int e = writeAt(out, count, sizeof count, 8))
            failedWriting(e, journal);
        if (::fsync(out) != 0)
            failedWriting(errno, journal);
        syncFolderOf(journal);
        journalLive = true;
        db::workPoint(QStringLiteral("journal"), journal);

        buffer.resize(static_cast<size_t>(kPagesPerStep) * static_cast<size_t>(pageSize));
        for (qint64 page = 0; page < newPages;) {
            const qint64 n = std::min<qint64>(kPagesPerStep, newPages - page);
            const size_t bytes = static_cast<size_t>(n * pageSize);
            size_t got = 0;
            while (got < bytes) {
                const ssize_t r = ::pread(in, buffer.data() + got, bytes - got,
                                          static_cast<off_t>(page * pageSize) + static_cast<off_t>(got));
                if (r < 0 && errno == EINTR)
                    continue;
                if (r <= 0)
                    failedWriting(r < 0 ? errno : EIO, source);
                got += static_cast<size_t>(r);
            }
            live.write(buffer.data(), static_cast<int>(bytes), page * pageSize);
            page += n;
            db::workPoint(QStringLiteral("step"), live.path());
        }
        live.truncate(newPages * pageSize);
        live.sync();
    } catch (...) {
        ::close(in);
        ::close(out);
        if (journalLive) {
            live.release(false); // SQLite's lock goes: the journal is hot, and rolled back now
            rollBackJournal(live.path(), password);
        } else {
            ::unlink(QFile::encodeName(journal).constData());
        }
        throw;
    }
    ::close(in);
    ::close(out);
    // The transaction's end: the journal goes, the new pages stay.
    if (::unlink(QFile::encodeName(journal).constData()) != 0)
        cannotWrite(journal);
    syncFolderOf(journal);
    live.release();
}

// Whether the pages of the closed database file `path` are the held database's as they lie on
// disk: the same salt (so the same key) and the same page size.
bool sharesPages(const HeldDatabase& live, const QString& path, const QString& password) {
    if (db::fileSalt(path) != db::fileSalt(live.path()))
        return false;
    return openKept(path, password, db::Access::ReadOnly)
               .scalar(QStringLiteral("PRAGMA page_size"))
               .toInt() == live.pageSize();
}

// Puts a whole copy of the database in place at `target`. With `names` (a restore's safety copy),
// the copy replaces nothing: it takes the first of the names at which neither a file nor a
// journal is; the name taken is returned.
QString placeCopy(db::WorkFile& copy, const QString& target, const std::function<QString(int)>& names) {
    if (names) {
        for (int n = 1;; ++n) {
            const QString name = names(n);
            if (occupied(name) || occupied(journalOf(name)))
                continue;
            if (copy.placeAtNew(name))
                return name;
            if (errno != EEXIST)
                cannotWrite(name);
        }
    }
    // A journal beside the file replaced belongs to that file: left there, it would be rolled
    // into the copy when it is next opened. It goes only now, with the copy whole.
    removeIfExists(journalOf(target));
    if (!copy.placeAt(target))
        cannotWrite(target);
    return target;
}

// Copies the held database byte for byte (it is whole: held exclusively, nothing left to roll
// back) to `target` (or the first free of `names`), through a work file beside it with the
// database's group and mode, placed only once written and synced; returns where it went.
QString writeRawCopy(const HeldDatabase& live, const QString& password, const QString& target,
                     const QString& databasePath, const std::function<QString(int)>& names = {}) {
    db::removeAbandonedWorkFiles(folderOf(target));
    db::WorkFile copy = createWorkFileBeside(target, databasePath);
    const qint64 size = live.size();
    std::vector<char> buffer(static_cast<size_t>(kPagesPerStep) * static_cast<size_t>(live.pageSize()));
    for (qint64 at = 0; at < size;) {
        const int n = static_cast<int>(std::min<qint64>(static_cast<qint64>(buffer.size()), size - at));
        live.read(buffer.data(), n, at);
        if (const int e = writeAt(copy.descriptor(), buffer.data(), static_cast<size_t>(n), at))
            failedWriting(e, copy.path());
        at += n;
        db::workPoint(QStringLiteral("step"), copy.path());
    }
    if (::fsync(copy.descriptor()) != 0)
        failedWriting(errno, copy.path());
    openKept(copy.path(), password, db::Access::ReadOnly).close(); // the copy opens
    db::workPoint(QStringLiteral("copied"), copy.path());
    return placeCopy(copy, target, names);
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
    openKept(copy.file.path(), password).close(); // the copy opens
    db::workPoint(QStringLiteral("copied"), copy.file.path());
    return placeCopy(copy.file, target, names);
}

// Read-only: a backup on read-only media, or a file set read-only, is a backup all the same.
void checkIsDatabase(const QString& path, const QString& password) {
    try {
        db::Connection c = openKept(path, password, db::Access::ReadOnly);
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
            throw db::Error(
                db::kUnspecified,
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
    return QDir(programFolder)
        .filePath(QStringLiteral("kovlu") + yymmdd(today) + QStringLiteral("_復元前.MDB"));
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
    // The database as it is goes byte for byte to a safety copy of a name of its own (never over a
    // backup, the chosen file or an earlier restore's copy), and the chosen pages into the live
    // file: as they lie on disk when the chosen file has the database's salt (a backup of this
    // program), decrypted and encrypted again through SQLite's backup API otherwise.
    const db::Connection live = openKept(databasePath, password);
    HeldDatabase held(live);
    const QString aside = writeRawCopy(held, password, safetyCopy, databasePath,
                                       [&](int n) { return safetyCopyName(safetyCopy, n); });
    if (sharesPages(held, part.path(), password)) {
        replacePages(held, part.path(), password, database);
        return aside;
    }
    held.release();
    copyPages(openKept(part.path(), password, db::Access::ReadOnly), live, Pace::AtOnce);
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
        db::Connection c = openKept(databasePath, password);
        const QString version = c.scalar(QStringLiteral("PRAGMA cipher_version")).toString();
        if (!version.startsWith(QStringLiteral("3.")))
            c.executeScript(QStringLiteral("PRAGMA cipher_default_compatibility = 3"));
        // Attached without a key: the work file has the database's salt and takes its key.
        c.execute(QStringLiteral("ATTACH DATABASE ? AS optimization"), {compacted});
        try {
            c.scalar(QStringLiteral("SELECT sqlcipher_export('optimization')"));
        } catch (...) {
            c.executeScript(QStringLiteral("DETACH DATABASE optimization"));
            throw;
        }
        c.executeScript(QStringLiteral("DETACH DATABASE optimization"));
    }
    openKept(compacted, password).close();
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
            // The compacted pages go into the live file itself: its owner, group and mode stay. The
            // work file has the database's salt and key, so its pages go in as they lie on disk.
            const db::Connection live = openKept(databasePath, password);
            HeldDatabase held(live);
            if (sharesPages(held, compacted, password)) {
                replacePages(held, compacted, password, database);
            } else {
                held.release();
                copyPages(openKept(compacted, password, db::Access::ReadOnly), live, Pace::AtOnce);
            }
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
    copy_ = openKept(file_.path(), password, db::Access::ReadOnly);
    db::workPoint(QStringLiteral("copied"), file_.path());
}

} // namespace core
