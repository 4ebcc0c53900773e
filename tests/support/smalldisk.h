#pragma once
// A small disk of its own for a test: a tmpfs mounted on a new temporary folder (the tests run as
// root, as CI does), filled up to a few kilobytes on request, unmounted when the test ends. Its
// set-up failing throws: the test fails and says what is missing.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testing_support {

class SmallDisk {
public:
    explicit SmallDisk(long long bytes) {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder for the small disk");
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.c_str()) != 0)
            throw std::runtime_error(
                std::string("a tmpfs cannot be mounted for the full-disk test (it needs root, "
                            "as CI runs): ") +
                std::strerror(errno));
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() { ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH); }

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    long long freeBytes() const {
        struct statvfs s = {};
        ::statvfs(QFile::encodeName(dir_.path()).constData(), &s);
        return static_cast<long long>(s.f_bavail) * static_cast<long long>(s.f_frsize);
    }
    // Writes a filler file until about `left` bytes stay free.
    void fillLeaving(long long left) const {
        const int fd = ::open(QFile::encodeName(file(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            throw std::runtime_error("the small disk cannot be filled");
        const QByteArray block(4096, 'x');
        while (freeBytes() > left)
            if (::write(fd, block.constData(), static_cast<size_t>(block.size())) <= 0)
                break;
        ::close(fd);
    }

private:
    QTemporaryDir dir_;
};

} // namespace testing_support
