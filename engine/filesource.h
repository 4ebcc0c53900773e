// Reading files that a caller names (layouts, pictures): regular files only, opened without
// blocking, so that a FIFO or a device given as a path cannot hang the engine. Free of Qt.
#pragma once

#include "engine/bytesource.h"

#include <string>

namespace tvfile {

class FileSource : public Source {
public:
    FileSource() = default;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource() override;

    // Opens the file at the native path; false for anything but a readable regular file.
    bool open(const char* path);
    std::int64_t read(unsigned char* buffer, std::size_t n) override;
    std::int64_t remaining() const override;
    std::int64_t position() const override { return position_; }
    bool seek(std::int64_t position) override;
    // What tells this file from another and from an earlier state of itself: device, inode,
    // size and modification time (empty before open).
    const std::string& identity() const { return identity_; }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::string identity_;
};

} // namespace tvfile
