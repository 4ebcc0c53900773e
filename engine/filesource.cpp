/*
 * Reads a regular file through a descriptor, with one set of small wrappers for Windows and one
 * for POSIX systems beneath the shared class code. Opening must succeed first; until then reads,
 * seeks and the remaining count report failure. The size and an identity string are taken once, at
 * opening, while the position is tracked alongside the descriptor's own offset, so both must move
 * together.
 */
#include "engine/filesource.h"

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tvfile {

namespace {

#ifdef _WIN32
// Windows opens no FIFOs by path; devices and folders are refused by the check below.
int openForReading(const char* path) { return ::_open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }
void closeFile(int fd) { ::_close(fd); }
bool regularFile(int fd, std::int64_t& size, std::string& identity) {
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
        return false;
    size = st.st_size;
    identity = std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) +
               ':' + std::to_string(st.st_mtime);
    return true;
}
std::int64_t seekTo(int fd, std::int64_t position) { return ::_lseeki64(fd, position, SEEK_SET); }
std::int64_t readSome(int fd, unsigned char* buffer, std::size_t n) {
    // _read takes an unsigned count and returns an int, so a request is capped at 1 GiB. The
    // caller then gets a short count, which Source::read() allows and readFully() loops over.
    const unsigned chunk = n > 0x40000000u ? 0x40000000u : static_cast<unsigned>(n);
    return ::_read(fd, buffer, chunk);
}
#else
int openForReading(const char* path) {
    // Non-blocking, so that opening a FIFO without a writer returns at once; fstat then refuses it.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Only the opening had to be non-blocking, so the flag is cleared again for the reads.
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}
void closeFile(int fd) { ::close(fd); }
bool regularFile(int fd, std::int64_t& size, std::string& identity) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = static_cast<std::int64_t>(st.st_size);
    identity = std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) +
               ':' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
    return true;
}
std::int64_t seekTo(int fd, std::int64_t position) { return ::lseek(fd, static_cast<off_t>(position), SEEK_SET); }
std::int64_t readSome(int fd, unsigned char* buffer, std::size_t n) { return ::read(fd, buffer, n); }
#endif

} // namespace

FileSource::~FileSource() {
    if (fd_ >= 0)
        closeFile(fd_);
}

bool FileSource::open(const char* path) {
    // An object opens one file in its life; a second call fails and leaves the first file in use.
    if (fd_ >= 0 || !path || !*path)
        return false;
    const int fd = openForReading(path);
    if (fd < 0)
        return false;
    std::int64_t size = 0;
    std::string identity;
    // The check runs on the open descriptor, so the file examined is the one read even if the path
    // is replaced meanwhile.
    if (!regularFile(fd, size, identity)) {
        closeFile(fd);
        return false;
    }
    fd_ = fd;
    size_ = size;
    position_ = 0;
    identity_ = std::move(identity);
    return true;
}

std::int64_t FileSource::read(unsigned char* buffer, std::size_t n) {
    if (fd_ < 0)
        return -1;
    for (;;) {
        // A read interrupted by a signal before any data arrived is retried.
        const std::int64_t r = readSome(fd_, buffer, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r > 0)
            position_ += r;
        return r < 0 ? -1 : r;
    }
}

bool FileSource::seek(std::int64_t position) {
    if (fd_ < 0 || position < 0 || seekTo(fd_, position) != position)
        return false;
    position_ = position;
    return true;
}

std::int64_t FileSource::remaining() const {
    if (fd_ < 0)
        return -1;
    // Seeking past the end can succeed, and the file may have grown since opening: size 100 at
    // position 120 gives 0, not -20, because -1 means unknown.
    return size_ > position_ ? size_ - position_ : 0;
}

} // namespace tvfile
