// Where the file readers take their bytes from: an opened file in the engine, memory in the tools
// and fuzz targets. Free of Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tvfile {

class Source {
public:
    virtual ~Source() = default;
    // Reads up to n bytes; returns the count read (0 at the end) or -1 on a read error.
    virtual std::int64_t read(unsigned char* buffer, std::size_t n) = 0;
    // Bytes left from the current position, or -1 when unknown.
    virtual std::int64_t remaining() const = 0;
    // The current position, and a move to another (false when it cannot be reached).
    virtual std::int64_t position() const = 0;
    virtual bool seek(std::int64_t position) = 0;
};

class MemorySource : public Source {
public:
    MemorySource(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    std::int64_t read(unsigned char* buffer, std::size_t n) override {
        const std::size_t take = n < size_ - pos_ ? n : size_ - pos_;
        if (take > 0)
            std::memcpy(buffer, data_ + pos_, take);
        pos_ += take;
        return static_cast<std::int64_t>(take);
    }
    std::int64_t remaining() const override { return static_cast<std::int64_t>(size_ - pos_); }
    std::int64_t position() const override { return static_cast<std::int64_t>(pos_); }
    bool seek(std::int64_t position) override {
        if (position < 0 || static_cast<std::uint64_t>(position) > size_)
            return false;
        pos_ = static_cast<std::size_t>(position);
        return true;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Reads n bytes unless the source ends first; returns the count read, or -1 on a read error.
inline std::int64_t readFully(Source& source, unsigned char* buffer, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const std::int64_t r = source.read(buffer + got, n - got);
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<std::int64_t>(got);
}

} // namespace tvfile
