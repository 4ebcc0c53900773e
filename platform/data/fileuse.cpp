#include "platform/data/fileuse.h"

#include "platform/data/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// ---- The system's locks on the lock file's first byte -----------------------------------------

#ifdef F_OFD_SETLK
// Owned by the open file, not the process: nothing else the process opens or closes drops them.
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

QString lockFailure(const QString& path) {
    return QStringLiteral("ファイル %1 をロックできません。ファイルのロックが使えない場所です。").arg(path);
}

// Tries a read (shared) or write (exclusive) lock on the byte at `at`, or lets it go (F_UNLCK);
// false when another holder's lock conflicts.
bool tryLock(int fd, short type, const QString& path, off_t at = 0) {
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    for (;;) {
        if (::fcntl(fd, kSetLock, &l) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EACCES)
            return false;
        throw Error(kUnspecified, lockFailure(path));
    }
}

QString ownerOf(const QString& path) {
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("不明");
    if (const passwd* pw = ::getpwuid(st.st_uid); pw != nullptr && pw->pw_name != nullptr)
        return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(pw->pw_name)).arg(st.st_uid);
    return QString::number(st.st_uid);
}

// The lock file's refusals, each naming the file and what to do about it.
[[noreturn]] void cannotWriteLockFile(const QString& path) {
    throw Error(kLockFile,
                QStringLiteral("データベースの使用を記録するファイル %1 に書き込めません（所有者 %2）。"
                               "このファイルにデータベースと同じグループと書き込みの権限を与えてください。")
                    .arg(path, ownerOf(path)));
}

[[noreturn]] void notALockFile(const QString& path) {
    throw Error(kLockFile, QStringLiteral("データベースの使用を記録するファイル %1 の場所に、ファイルではないもの"
                                          "（フォルダなど）があります。それを削除するか別の場所へ移してから、"
                                          "もう一度お試しください。")
                               .arg(path));
}

[[noreturn]] void cannotCreateLockFile(const QString& path, int error) {
    const QString remedy =
        error == EACCES || error == EPERM
            ? QStringLiteral("このフォルダに、データベースを使う全員の書き込みの権限を与えてください。")
        : error == EROFS ? QStringLiteral("読み取り専用の場所です。データベースを書き込める場所に置いてください。")
                         : QStringLiteral("データベースの置き場所とその名前を確かめてください。");
    throw Error(kLockFile, QStringLiteral("データベースの使用を記録するファイル %1 を作成できません。%2").arg(path, remedy));
}

// A new lock file takes the database file's group and its read and write bits, so that whoever
// may write the database may take the file for maintenance, whichever user created it.
void takeDatabaseAccess(int fd, const QString& databasePath) {
    struct stat database = {};
    if (::stat(QFile::encodeName(databasePath).constData(), &database) != 0)
        return;
    // Only root may give a file away; anyone may give it a group of theirs.
    const uid_t owner = ::geteuid() == 0 ? database.st_uid : static_cast<uid_t>(-1);
    if (::fchown(fd, owner, database.st_gid) != 0 && owner != static_cast<uid_t>(-1))
        (void)::fchown(fd, static_cast<uid_t>(-1), database.st_gid);
    (void)::fchmod(fd, database.st_mode & 0666);
}

// Opens (or creates) the lock file. A copy that cannot write it (another user's file on a share)
// may still read it, which is all a shared lock needs: `readOnly` tells so. Holding the file
// exclusively needs it writable. Each refusal is db::Error kLockFile, naming the file and the remedy.
int openLockFile(const QString& path, const QString& databasePath, bool exclusive, bool& readOnly) {
    const QByteArray name = QFile::encodeName(path);
    readOnly = false;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666); // as the umask allows
    if (fd >= 0) {
        takeDatabaseAccess(fd, databasePath);
        return fd;
    }
    if (errno == EEXIST)
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == EACCES && !exclusive) {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        readOnly = fd >= 0;
    }
    if (fd >= 0) {
        struct stat st = {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            return fd;
        ::close(fd);
        notALockFile(path);
    }
    const int error = errno;
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0)
        cannotCreateLockFile(path, error);
    if (!S_ISREG(st.st_mode) || error == EISDIR)
        notALockFile(path);
    cannotWriteLockFile(path);
}

// The last user of a database removes the lock file: a copy that opened it just before must
// find that its file no longer has the name, and start again on the new one.
bool stillNamed(int fd, const QString& path) {
    struct stat open = {};
    struct stat named = {};
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

QString inUse(const QString& databasePath) {
    return QStringLiteral("データベース %1 は他の端末で使用中です。").arg(databasePath);
}

QString heldForMaintenance(const QString& databasePath) {
    return QStringLiteral("データベース %1 は他の端末で最適化または復元の最中です。").arg(databasePath);
}

using Clock = std::chrono::steady_clock;

// Opens the lock file and locks it, waiting until `deadline` while another copy's lock conflicts.
int acquire(const QString& lockPath, const QString& databasePath, short type, Clock::time_point deadline,
            const QString& refusal, bool& readOnly) {
    for (;;) {
        const int fd = openLockFile(lockPath, databasePath, type == F_WRLCK, readOnly);
        bool locked = false;
        try {
            locked = tryLock(fd, type, lockPath);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (locked && stillNamed(fd, lockPath))
            return fd;
        ::close(fd);
        if (locked)
            continue; // its last user removed it meanwhile
        if (Clock::now() >= deadline)
            throw Error(kCannotOpenFile, refusal);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// ---- The database file's own byte ------------------------------------------------------------
//
// The lock file records the uses, but anyone who may write the folder may delete it. Each use is
// therefore also a lock on a byte of the database file itself, which maintenance takes
// exclusively: a copy that has the file open is seen by another's compaction or restore whatever
// became of the lock file. The byte lies in the page SQLite keeps free for its own locks, past
// the bytes it locks (and past the work files' byte), so it is never in the way of SQLite's.
//
// SQLite's locks are the process's own, and closing any descriptor of the file drops them all:
// the descriptor on which this byte is locked is therefore never closed while the file may be in
// use, but kept for the life of the process (one per database file), and closed only once its
// file is gone from every folder.

constexpr off_t kUseByte = 0x40000000 + 513;

struct DatabaseDescriptor {
    int fd = -1;
    bool writable = false; // opened for writing: the byte may be held exclusively
};

std::map<std::pair<dev_t, ino_t>, DatabaseDescriptor>& databaseDescriptors() {
    static auto* kept = new std::map<std::pair<dev_t, ino_t>, DatabaseDescriptor>;
    return *kept;
}

// The descriptor of the file now at `databasePath`; none (-1) when there is no file this user may
// read, which then fails to open as a database on its own.
DatabaseDescriptor databaseDescriptor(const QString& databasePath) {
    auto& kept = databaseDescriptors();
    for (auto it = kept.begin(); it != kept.end();) {
        struct stat st = {};
        if (::fstat(it->second.fd, &st) == 0 && st.st_nlink == 0) {
            ::close(it->second.fd);
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    const QByteArray name = QFile::encodeName(databasePath);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    if (const auto it = kept.find({st.st_dev, st.st_ino}); it != kept.end())
        return it->second;
    DatabaseDescriptor d;
    d.fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    d.writable = d.fd >= 0;
    if (d.fd < 0)
        d.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat opened = {};
    if (d.fd < 0 || ::fstat(d.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (d.fd >= 0)
            ::close(d.fd);
        return {};
    }
    kept[{opened.st_dev, opened.st_ino}] = d;
    return d;
}

// Sets the use byte to `type` (F_RDLCK, F_WRLCK or F_UNLCK); false when another holder conflicts.
bool lockUseByte(int fd, short type, const QString& databasePath) {
    return tryLock(fd, type, databasePath, kUseByte);
}

// Whether another holds the use byte at all (asked on a descriptor that may only read the file,
// which cannot hold it exclusively itself).
bool useByteHeldByAnother(int fd) {
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kUseByte;
    l.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

// ---- This process's uses, one lock per database ---------------------------------------------

struct Entry {
    QString lockPath;
    int fd = -1;           // the lock file; none while it cannot be used (maintenance names it)
    int database = -1;     // the database file's descriptor, whose use byte this process holds
    bool databaseWritable = false;
    int users = 0;         // connections open as users
    int exclusive = 0;     // maintenance holding the file
    bool readOnly = false; // the lock file is another user's, which this one may only read
};

// The registry and the list below are never destroyed: a connection kept by a static (the
// reports' own) leaves its use while the program ends, after every static made later is gone.
std::mutex registryMutex;
std::map<QString, Entry>& registry() {
    static auto* entries = new std::map<QString, Entry>;
    return *entries;
}

std::atomic<long long> useWaitMs{kBusyTimeout.count()};

// Databases whose last use was refused after the whole wait (a copy started while another
// compacts or restores): the next try of this process does not wait again, so that the start-up
// window and the database checker after it cost one wait, not two.
std::set<QString>& refusedAfterWaiting() {
    static auto* keys = new std::set<QString>;
    return *keys;
}

QString keyOf(const QString& databasePath) {
    const QFileInfo info(databasePath);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
}

// The use byte of the database, shared, waiting until `deadline` while maintenance holds it.
void holdDatabaseAsUser(Entry& e, const QString& databasePath, Clock::time_point deadline) {
    const DatabaseDescriptor d = databaseDescriptor(databasePath);
    if (d.fd < 0)
        return;
    while (!lockUseByte(d.fd, F_RDLCK, databasePath)) {
        if (Clock::now() >= deadline)
            throw Error(kCannotOpenFile, heldForMaintenance(databasePath));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    e.database = d.fd;
    e.databaseWritable = d.writable;
}

// The lock file and the use byte let go; the lock file goes too, when no other copy holds it.
void leave(std::map<QString, Entry>::iterator it) {
    Entry& e = it->second;
    if (e.fd >= 0) {
        try {
            if (tryLock(e.fd, F_WRLCK, e.lockPath) && stillNamed(e.fd, e.lockPath))
                ::unlink(QFile::encodeName(e.lockPath).constData());
        } catch (const Error&) {
            // The file stays; its lock goes with the close below all the same.
        }
        ::close(e.fd);
    }
    if (e.database >= 0) {
        try {
            lockUseByte(e.database, F_UNLCK, it->first);
        } catch (const Error&) {
        }
    }
    registry().erase(it);
}

} // namespace

class FileUse {
public:
    explicit FileUse(QString key) : key_(std::move(key)) {}
    FileUse(const FileUse&) = delete;
    FileUse& operator=(const FileUse&) = delete;
    ~FileUse() {
        const std::lock_guard guard(registryMutex);
        const auto it = registry().find(key_);
        if (it == registry().end())
            return;
        if (--it->second.users == 0 && it->second.exclusive == 0)
            leave(it);
    }

private:
    QString key_;
};

QString useLockPath(const QString& databasePath) {
    return keyOf(databasePath) + QStringLiteral(".users");
}

std::shared_ptr<FileUse> useFile(const QString& databasePath) {
    const QString key = keyOf(databasePath);
    const std::lock_guard guard(registryMutex);
    if (const auto it = registry().find(key); it == registry().end()) {
        Entry e;
        e.lockPath = key + QStringLiteral(".users");
        const bool waitedBefore = refusedAfterWaiting().contains(key);
        const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(waitedBefore ? 0 : useWaitMs.load());
        try {
            try {
                e.fd = acquire(e.lockPath, databasePath, F_RDLCK, deadline, heldForMaintenance(databasePath),
                               e.readOnly);
            } catch (const Error& error) {
                // A lock file that is there but cannot be used (a folder in its place, another
                // user's file this one may not even read) records no use: the use byte below does,
                // and maintenance, which needs the file, names it. One that cannot be made at all
                // says that the folder refuses this user, who could then write no journal either.
                struct stat there = {};
                if (error.number() != kLockFile ||
                    ::lstat(QFile::encodeName(e.lockPath).constData(), &there) != 0)
                    throw;
                e.fd = -1;
            }
            holdDatabaseAsUser(e, databasePath, deadline);
        } catch (const Error& error) {
            if (e.fd >= 0)
                ::close(e.fd);
            if (error.number() == kCannotOpenFile)
                refusedAfterWaiting().insert(key);
            throw;
        }
        refusedAfterWaiting().erase(key);
        registry()[key] = e;
    }
    ++registry()[key].users;
    return std::make_shared<FileUse>(key);
}

ExclusiveUse::ExclusiveUse(const QString& databasePath) : key_(keyOf(databasePath)) {
    const std::lock_guard guard(registryMutex);
    const bool known = registry().contains(key_);
    Entry& e = registry()[key_];
    if (e.exclusive > 0) {
        ++e.exclusive;
        return;
    }
    const int lockFileBefore = e.fd;
    // Back to what this process held before, should the database's byte be refused.
    const auto undo = [&] {
        if (!known) {
            if (e.fd >= 0)
                ::close(e.fd);
            registry().erase(key_);
            return;
        }
        if (lockFileBefore < 0 && e.fd >= 0) {
            ::close(e.fd);
            e.fd = -1;
        } else if (e.fd >= 0) {
            try {
                tryLock(e.fd, F_RDLCK, e.lockPath);
            } catch (const Error&) {
            }
        }
    };
    try {
        if (e.fd >= 0) { // this process's own connections: the same lock, made exclusive
            if (e.readOnly)
                cannotWriteLockFile(e.lockPath);
            if (!tryLock(e.fd, F_WRLCK, e.lockPath))
                throw Error(kCannotOpenFile, inUse(databasePath));
        } else {
            e.lockPath = key_ + QStringLiteral(".users");
            e.fd = acquire(e.lockPath, databasePath, F_WRLCK, Clock::now(), inUse(databasePath), e.readOnly);
        }
        // The database's own byte: seen even where the lock file was deleted under its users.
        const DatabaseDescriptor d = databaseDescriptor(databasePath);
        if (d.fd >= 0) {
            const bool sole = d.writable ? lockUseByte(d.fd, F_WRLCK, databasePath)
                                         : !useByteHeldByAnother(d.fd);
            if (!sole)
                throw Error(kCannotOpenFile, inUse(databasePath));
            if (e.database >= 0 && e.database != d.fd)
                lockUseByte(e.database, F_UNLCK, databasePath);
            e.database = d.fd;
            e.databaseWritable = d.writable;
        }
    } catch (...) {
        undo();
        throw;
    }
    ++e.exclusive;
}

ExclusiveUse::~ExclusiveUse() {
    const std::lock_guard guard(registryMutex);
    const auto it = registry().find(key_);
    if (it == registry().end() || --it->second.exclusive > 0)
        return;
    if (it->second.users == 0) {
        leave(it);
        return;
    }
    // Back to a user like the others.
    Entry& e = it->second;
    try {
        if (e.fd >= 0)
            tryLock(e.fd, F_RDLCK, e.lockPath);
        if (e.database >= 0 && e.databaseWritable)
            lockUseByte(e.database, F_RDLCK, it->first);
    } catch (const Error&) {
    }
}

void setUseWait(std::chrono::milliseconds wait) {
    useWaitMs.store(wait.count());
}

// ---- Work files ---------------------------------------------------------------------------------

namespace {

// SQLite locks the bytes from 1 GiB on (pending, reserved, then 510 shared bytes) and keeps the
// page holding them free of data: the byte after them is no one else's.
constexpr off_t kWorkLockByte = 0x40000000 + 512;

// A lock on the work file's byte: write (the maker's, held for the file's life) or read (a
// sweep's test that no maker holds it). False when another holds a conflicting lock, or when the
// file system takes no locks.
bool lockWorkByte(int fd, short type) {
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = kWorkLockByte;
    l.l_len = 1;
    for (;;) {
        if (::fcntl(fd, kSetLock, &l) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool lockConflicts() {
    return errno == EAGAIN || errno == EACCES;
}

QString journalOf(const QString& path) {
    return path + QStringLiteral("-journal");
}

const QString& previousSuffixPattern() {
    static const QString p = QStringLiteral("\\.~kovlu[0-9a-f]{8}\\.previous$");
    return p;
}

[[noreturn]] void cannotCreate(const QString& path, int error) {
    if (error == ENOSPC || error == EDQUOT)
        throw Error(kDiskFull, QStringLiteral("ディスクの空き容量が足りません。(%1)").arg(path));
    const long long number =
        error == EACCES || error == EPERM || error == EROFS ? kPermissionDenied : kCannotOpenFile;
    throw Error(number, QStringLiteral("ファイル %1 を作成できません。(%2)")
                            .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// Takes the work lock on a file just opened under `path` and checks that the name still leads to it
// (a sweep may have removed the file before the lock was taken). False, the file closed, if not.
bool lockUnderName(int fd, const QString& path) {
    if ((!lockWorkByte(fd, F_WRLCK) && lockConflicts()) || !stillNamed(fd, path)) {
        ::close(fd);
        return false;
    }
    return true;
}

// A work file of a database takes the database's group and read and write bits (its owner's kept
// for the maker), and its owner under root: whoever shares the database may test and remove it.
// Any other work file takes what its folder gives the folder's group: read and write for the
// group (the folder's) where the group may write the folder (a department's 2770 folder), so that
// the group's next export or start may test and remove it; nothing for anyone else. Where the
// file system keeps no owners (removable media), it stays as it was made.
void shareAccess(int fd, const QString& path, const QString& accessOf) {
    if (accessOf.isEmpty()) {
        struct stat folder = {};
        if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0 ||
            (folder.st_mode & S_IWGRP) == 0)
            return;
        if (::fchown(fd, static_cast<uid_t>(-1), folder.st_gid) == 0)
            (void)::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
        return;
    }
    struct stat database = {};
    if (::stat(QFile::encodeName(accessOf).constData(), &database) != 0)
        return;
    const uid_t owner = ::geteuid() == 0 ? database.st_uid : static_cast<uid_t>(-1);
    if (::fchown(fd, owner, database.st_gid) != 0 && owner != static_cast<uid_t>(-1))
        (void)::fchown(fd, static_cast<uid_t>(-1), database.st_gid);
    (void)::fchmod(fd, (database.st_mode & 0666) | S_IRUSR | S_IWUSR);
}

std::function<void(const QString&, const QString&)>& workPointWatch() {
    static std::function<void(const QString&, const QString&)> watch;
    return watch;
}

// Opens a work file another may have left, for the sweep's test of its lock: a regular file only,
// read-only, never through a link. -1 when it is not there as such, or its maker still holds it.
int openIfAbandoned(const QString& path, struct stat& st) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !lockWorkByte(fd, F_RDLCK) || !stillNamed(fd, path)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A trace's record: the machine that made it and the folder it worked in.
QByteArray traceRecord(const QString& workFolder) {
    return QSysInfo::machineHostName().toUtf8() + '\n' + QFile::encodeName(workFolder) + '\n';
}

void sweep(const QString& folder, bool followTraces);

// A work file of a maker that is gone: the previous file of an export goes back where it was when
// nothing took its place; a trace sends the sweep to the folder it names (on the machine that
// wrote it; another's waits for that machine), and goes once that folder was swept; anything else
// goes, its journal first (a journal without its file is never in use).
void removeIfAbandoned(const QString& path, bool followTraces) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    const int fd = openIfAbandoned(path, st);
    if (fd < 0)
        return;
    static const QRegularExpression previous(previousSuffixPattern());
    const QRegularExpressionMatch m = previous.match(path);
    if (path.endsWith(QStringLiteral(".trace"))) {
        QFile record;
        QByteArray text;
        if (st.st_size < 65536 && record.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            text = record.readAll();
        const QList<QByteArray> lines = text.split('\n');
        if (lines.size() >= 2 && !lines[0].isEmpty()) {
            if (!followTraces || QString::fromUtf8(lines[0]) != QSysInfo::machineHostName()) {
                ::close(fd);
                return;
            }
            const QString workFolder = QFile::decodeName(lines[1]);
            if (!QFileInfo(workFolder).isDir()) { // a share not there now, a medium taken out
                ::close(fd);
                return;
            }
            sweep(workFolder, false);
        }
        ::unlink(name.constData());
    } else if (m.hasMatch() && st.st_size > 0) {
        const QByteArray target = QFile::encodeName(path.left(m.capturedStart()));
        // link() never replaces a file: a new one made meanwhile stays.
        if (::link(name.constData(), target.constData()) == 0 || errno == EEXIST) {
            ::unlink(name.constData());
        } else if (::access(target.constData(), F_OK) != 0) {
            ::rename(name.constData(), target.constData()); // a file system without links
        } else {
            ::unlink(name.constData());
        }
    } else {
        ::unlink(QFile::encodeName(journalOf(path)).constData());
        ::unlink(name.constData());
    }
    ::close(fd);
}

void sweep(const QString& folder, bool followTraces) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QString journal = QStringLiteral("-journal");
    for (const QString& name : names)
        if (!name.endsWith(journal) && isWorkFileName(name))
            removeIfAbandoned(dir.filePath(name), followTraces);
    // A journal whose file is gone: its file's maker removed the journal first, so none is in use.
    for (const QString& name : names) {
        if (!name.endsWith(journal) || !isWorkFileName(name))
            continue;
        if (!QFileInfo::exists(dir.filePath(name.chopped(journal.size()))))
            ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}

// A rename that never replaces a file at `to`: false (errno EEXIST) when one is there.
bool renameNew(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // A file system without the flag: link() never replaces either.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

} // namespace

QString workFileName(const QString& target, WorkRole role) {
    const auto suffix = [role] {
        switch (role) {
        case WorkRole::Part:
            return QStringLiteral("part");
        case WorkRole::Previous:
            return QStringLiteral("previous");
        case WorkRole::Trace:
            return QStringLiteral("trace");
        }
        return QStringLiteral("part");
    };
    return target + QStringLiteral(".~kovlu%1.%2")
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                        .arg(suffix());
}

bool isWorkFileName(const QString& fileName) {
    static const QRegularExpression pattern(
        QStringLiteral("^.+\\.~kovlu[0-9a-f]{8}\\.(part|previous|trace)(-journal)?$"));
    return pattern.match(fileName).hasMatch();
}

QString fileBehindLinks(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray name = QFile::encodeName(p);
        struct stat st = {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n <= 0 || n >= target.size())
            return p;
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        p = QDir::cleanPath(QDir::isAbsolutePath(next) ? next : QFileInfo(p).absolutePath() + u'/' + next);
    }
    return p; // a loop of links: whatever writes there is refused by the system
}

WorkFile::WorkFile(WorkFile&& other) noexcept
    : path_(std::exchange(other.path_, QString())), fd_(std::exchange(other.fd_, -1)) {}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, QString());
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

WorkFile::~WorkFile() {
    remove();
}

WorkFile WorkFile::createBeside(const QString& target, WorkRole role, mode_t mode, const QString& accessOf) {
    for (int attempt = 0;; ++attempt) {
        const QString path = workFileName(target, role);
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 100)
                continue;
            cannotCreate(path, errno);
        }
        // A sweep that found the new file before its lock was taken removes it: another name.
        if (!lockUnderName(fd, path)) {
            if (attempt < 100)
                continue;
            throw Error(kCannotOpenFile, QStringLiteral("ファイル %1 を作成できません。").arg(path));
        }
        shareAccess(fd, path, accessOf);
        workPoint(QStringLiteral("held"), path);
        return WorkFile(path, fd);
    }
}

WorkFile WorkFile::create(const QString& path, const QString& accessOf) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            throw Error(kCannotOpenFile, QStringLiteral("ファイル %1 は既に存在します。").arg(path));
        cannotCreate(path, errno);
    }
    if (!lockUnderName(fd, path))
        throw Error(kCannotOpenFile, QStringLiteral("ファイル %1 を作成できません。").arg(path));
    shareAccess(fd, path, accessOf);
    workPoint(QStringLiteral("held"), path);
    return WorkFile(path, fd);
}

WorkFile WorkFile::hold(const QString& path, const QString& accessOf) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw Error(kCannotOpenFile, QStringLiteral("ファイル %1 を開けません。").arg(path));
    if (!lockUnderName(fd, path))
        throw Error(kCannotOpenFile, QStringLiteral("ファイル %1 を開けません。").arg(path));
    shareAccess(fd, path, accessOf);
    workPoint(QStringLiteral("held"), path);
    return WorkFile(path, fd);
}

WorkFile WorkFile::takeOver(const QString& file, WorkFile&& reserved) {
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw Error(kCannotOpenFile, QStringLiteral("ファイル %1 を開けません。").arg(file));
    if (!lockUnderName(fd, file))
        throw Error(kCannotOpenFile, QStringLiteral("ファイル %1 を移せません。").arg(file));
    if (::rename(name.constData(), QFile::encodeName(reserved.path_).constData()) != 0) {
        ::close(fd);
        throw Error(kCannotOpenFile, QStringLiteral("ファイル %1 を移せません。").arg(file));
    }
    // The reserved name now holds the file taken over; the empty file it held is gone.
    reserved.letGo();
    WorkFile taken(std::exchange(reserved.path_, QString()), fd);
    workPoint(QStringLiteral("held"), taken.path_);
    return taken;
}

bool WorkFile::placeAt(const QString& target) {
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    path_.clear();
    letGo();
    return true;
}

bool WorkFile::placeAtNew(const QString& target) {
    if (!renameNew(path_, target))
        return false;
    path_.clear();
    letGo();
    return true;
}

bool WorkFile::moveTo(const QString& name) {
    if (!renameNew(path_, name))
        return false;
    path_ = name;
    return true;
}

void WorkFile::keep() {
    path_.clear();
    letGo();
}

void WorkFile::remove() {
    if (!path_.isEmpty()) {
        ::unlink(QFile::encodeName(journalOf(path_)).constData());
        ::unlink(QFile::encodeName(path_).constData());
        path_.clear();
    }
    letGo();
}

void WorkFile::letGo() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

WorkTrace::WorkTrace(const QString& noteFolder, const QString& workFolder) {
    const QFileInfo notes(noteFolder);
    const QFileInfo work(workFolder);
    if (noteFolder.isEmpty() || notes.canonicalFilePath() == work.canonicalFilePath())
        return; // the start sweeps that folder anyway
    try {
        note_ = WorkFile::createBeside(QDir(noteFolder).filePath(QStringLiteral("kovlu-work")), WorkRole::Trace);
        const QByteArray record = traceRecord(work.absoluteFilePath());
        if (::write(note_.descriptor(), record.constData(), static_cast<size_t>(record.size())) != record.size())
            note_.remove();
    } catch (const Error&) {
        // No note: the work files there go with the next step into that folder, as they always did.
    }
}

bool renameToNewName(const QString& from, const QString& to) {
    return renameNew(from, to);
}

bool removeLeftOver(const QString& path) {
    struct stat st = {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return true;
    const int fd = openIfAbandoned(path, st);
    if (fd < 0)
        return false;
    ::unlink(QFile::encodeName(journalOf(path)).constData());
    const bool removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

void removeAbandonedWorkFiles(const QString& folder) {
    sweep(folder, true);
}

void setWorkPointWatch(std::function<void(const QString& point, const QString& path)> watch) {
    workPointWatch() = std::move(watch);
}

void workPoint(const QString& point, const QString& path) {
    if (const auto& watch = workPointWatch())
        watch(point, path);
}

} // namespace db
