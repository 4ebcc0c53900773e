#include "platform/data/fileuse.h"

#include "platform/data/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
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

// A copy that could not write the lock file (another user's file on a share) may still read it,
// which is all a shared lock needs.
int openLockFile(const QString& path, bool exclusive) {
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES && !exclusive)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error(kUnspecified,
                    QStringLiteral("データベースの使用を記録するファイル %1 を作成できません。").arg(path));
    return fd;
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
int acquire(const QString& lockPath, short type, std::chrono::milliseconds wait, const QString& refusal) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int fd = openLockFile(lockPath, type == F_WRLCK);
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
    int users = 0;     // connections open as users
    int exclusive = 0; // maintenance holding the file
};

std::mutex registryMutex;
std::map<QString, Entry>& registry() {
    static std::map<QString, Entry> entries;
    return entries;
}

std::atomic<long long> useWaitMs{kBusyTimeout.count()};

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
        try {
            e.fd = acquire(e.lockPath, F_RDLCK, std::chrono::milliseconds(useWaitMs.load()),
                           heldForMaintenance(databasePath));
        } catch (...) {
            registry().erase(key);
            throw;
        }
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
        if (!tryLock(e.fd, F_WRLCK, e.lockPath))
            throw Error(kCannotOpenFile, inUse(databasePath));
    } else {
        e.lockPath = key_ + QStringLiteral(".users");
        try {
            e.fd = acquire(e.lockPath, F_WRLCK, std::chrono::milliseconds(0), inUse(databasePath));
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
