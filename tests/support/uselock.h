#pragma once
// What other processes hold on a database's lock file, asked on a description of the test's own
// without taking a lock: F_UNLCK (nothing), F_RDLCK (a copy using the file) or F_WRLCK (a copy
// holding it for maintenance).

#include "platform/data/fileuse.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace testing_support {

inline short useLockHeld(const QString& database) {
    const int fd = ::open(QFile::encodeName(db::useLockPath(database)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return F_UNLCK;
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_len = 1;
    const short held = ::fcntl(fd, F_OFD_GETLK, &l) == 0 ? l.l_type : F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace testing_support
