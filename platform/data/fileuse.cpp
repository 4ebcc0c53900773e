#include "platform/data/fileuse.h"

#include "platform/data/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <thread>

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

// Tries a read (shared) or write (exclusive) lock; false when another holder's lock conflicts.
bool tryLock(int fd, short type, const QString& path) {
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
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

[[noreturn]] void cannotWriteLockFile(const QString& path) {
    throw Error(kFileAccess,
                QStringLiteral("データベースの使用を記録するファイル %1 に書き込めません（所有者 %2）。"
                               "このファイルにデータベースと同じグループと書き込みの権限を与えてください。")
                    .arg(path, ownerOf(path)));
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
// exclusively needs it writable.
int openLockFile(const QString& path, const QString& databasePath, bool exclusive, bool& readOnly) {
    const QByteArray name = QFile::encodeName(path);
    readOnly = false;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666); // as the umask allows
    if (fd >= 0) {
        takeDatabaseAccess(fd, databasePath);
        return fd;
    }
    if (errno == EEXIST)
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    const bool exists = QFileInfo::exists(path);
    if (errno == EACCES && exists) {
        if (exclusive)
            cannotWriteLockFile(path);
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            readOnly = true;
            return fd;
        }
    }
    if (exists)
        cannotWriteLockFile(path);
    throw Error(kFileAccess, QStringLiteral("データベースの使用を記録するファイル %1 を作成できません。"
                                            "フォルダに書き込みの権限があるか確かめてください。")
                                 .arg(path));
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

// Opens the lock file and locks it, waiting up to `wait` while another copy's lock conflicts.
int acquire(const QString& lockPath, const QString& databasePath, short type, std::chrono::milliseconds wait,
            const QString& refusal, bool& readOnly) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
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
        if (std::chrono::steady_clock::now() >= deadline)
            throw Error(kCannotOpenFile, refusal);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// ---- This process's uses, one lock per database ---------------------------------------------

struct Entry {
    QString lockPath;
    int fd = -1;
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

// The process's last use ended: the lock file goes too, when no other copy holds it.
void leave(std::map<QString, Entry>::iterator it) {
    Entry& e = it->second;
    try {
        if (tryLock(e.fd, F_WRLCK, e.lockPath) && stillNamed(e.fd, e.lockPath))
            ::unlink(QFile::encodeName(e.lockPath).constData());
    } catch (const Error&) {
        // The file stays; its lock goes with the close below all the same.
    }
    ::close(e.fd);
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
    Entry& e = registry()[key];
    if (e.fd < 0) {
        e.lockPath = key + QStringLiteral(".users");
        const bool waitedBefore = refusedAfterWaiting().contains(key);
        try {
            e.fd = acquire(e.lockPath, databasePath, F_RDLCK,
                           std::chrono::milliseconds(waitedBefore ? 0 : useWaitMs.load()),
                           heldForMaintenance(databasePath), e.readOnly);
        } catch (const Error& error) {
            registry().erase(key);
            if (error.number() == kCannotOpenFile)
                refusedAfterWaiting().insert(key);
            throw;
        } catch (...) {
            registry().erase(key);
            throw;
        }
        refusedAfterWaiting().erase(key);
    }
    ++e.users;
    return std::make_shared<FileUse>(key);
}

ExclusiveUse::ExclusiveUse(const QString& databasePath) : key_(keyOf(databasePath)) {
    const std::lock_guard guard(registryMutex);
    Entry& e = registry()[key_];
    if (e.exclusive > 0) {
        ++e.exclusive;
        return;
    }
    if (e.fd >= 0) { // this process's own connections: the same lock, made exclusive
        if (e.readOnly)
            cannotWriteLockFile(e.lockPath);
        if (!tryLock(e.fd, F_WRLCK, e.lockPath))
            throw Error(kCannotOpenFile, inUse(databasePath));
    } else {
        e.lockPath = key_ + QStringLiteral(".users");
        try {
            e.fd = acquire(e.lockPath, databasePath, F_WRLCK, std::chrono::milliseconds(0),
                           inUse(databasePath), e.readOnly);
        } catch (...) {
            registry().erase(key_);
            throw;
        }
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
    try {
        tryLock(it->second.fd, F_RDLCK, it->second.lockPath); // back to a user like the others
    } catch (const Error&) {
    }
}

void setUseWait(std::chrono::milliseconds wait) {
    useWaitMs.store(wait.count());
}

} // namespace db
