#include "engine/filesource.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif

namespace tvfile {

FileSource::~FileSource() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileSource::open(const char* path) {
    if (fd_ >= 0 || !path || !*path)
        return false;
    // Non-blocking, so that opening a FIFO without a writer returns at once; fstat then refuses it.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    size_ = static_cast<std::int64_t>(st.st_size);
    position_ = 0;
    return true;
}

std::int64_t FileSource::read(unsigned char* buffer, std::size_t n) {
    if (fd_ < 0)
        return -1;
    for (;;) {
        const ssize_t r = ::read(fd_, buffer, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r > 0)
            position_ += r;
        return r < 0 ? -1 : static_cast<std::int64_t>(r);
    }
}

std::int64_t FileSource::remaining() const {
    if (fd_ < 0)
        return -1;
    return size_ > position_ ? size_ - position_ : 0;
}

} // namespace tvfile
