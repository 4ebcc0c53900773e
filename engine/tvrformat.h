// Report-layout files (.TVR): reading into one body block, access to the packed object records in
// place, and writing. Free of Qt so that the compiler and the fuzz targets share it with the engine.
#pragma once

#include "engine/bytesource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tvr {

inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kRecordSize = 48;
inline constexpr std::size_t kNameSize = 13;
inline constexpr std::size_t kFaceSize = 32;
inline constexpr std::uint16_t kVersion = 110;
inline constexpr std::size_t kChunk = 16384;
// The forms are a few kilobytes; a damaged length must not make the engine allocate gigabytes.
inline constexpr std::int64_t kMaxBody = 16 * 1024 * 1024;

// Offsets of the fields of one object record.
namespace field {
inline constexpr std::size_t kind = 0, name = 1, left = 14, top = 16, width = 18, height = 20,
                             textOffset = 22, textCapacity = 26, textHeight = 28, style = 30,
                             penCode = 31, color = 33, brush = 37, visible = 43;
}
// Header offsets.
namespace head {
inline constexpr std::size_t magic = 0, version = 4, objectCount = 41, fileLength = 48;
}

enum Kind : std::uint8_t { Text = 1, Line = 2, RisingLine = 3, Box = 4, Ellipse = 5, RoundBox = 6 };

// Little-endian access byte by byte: the records are packed and may sit at any address.
inline std::uint16_t getU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t getI16(const unsigned char* p) { return static_cast<std::int16_t>(getU16(p)); }
inline std::uint32_t getU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t getI32(const unsigned char* p) { return static_cast<std::int32_t>(getU32(p)); }
inline void putU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void putI16(unsigned char* p, std::int16_t v) { putU16(p, static_cast<std::uint16_t>(v)); }
inline void putU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
inline void putI32(unsigned char* p, std::int32_t v) { putU32(p, static_cast<std::uint32_t>(v)); }

// File brush styles swap the engine's hollow (0) and solid (1).
inline int fileBrushToEngine(int s) { return s == 0 ? 1 : s == 1 ? 0 : s; }
inline int engineBrushToFile(int s) { return fileBrushToEngine(s); }

// Result codes of loading, as the engine reports them.
enum LoadCode : int { Loaded = 0, Unreadable = 19, NoMemory = 20 };

// A loaded body: the object records followed by the string area, used in place. A view: the
// block belongs to whoever allocated it for load().
class Body {
public:
    Body() = default;
    Body(unsigned char* data, std::size_t size, int count) : data_(data), size_(size), count_(count) {}

    int count() const { return count_; }
    std::size_t size() const { return size_; }
    unsigned char* data() const { return data_; }
    unsigned char* record(int i) const { return data_ + static_cast<std::size_t>(i) * kRecordSize; }
    // First record whose whole name equals name, or -1.
    int find(const char* name) const;
    // The text area of a text record (capacity + 1 bytes, always NUL-terminated) and its face name
    // (32 bytes, NUL-terminated); only for records of kind 1 of a body that load() accepted.
    char* text(int i) const;
    char* face(int i) const;
    int capacity(int i) const { return getI16(record(i) + field::textCapacity); }

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    int count_ = 0;
};

// Gives a zero-filled block of n bytes (n may be 0), or null when there is no memory.
using Allocate = std::function<unsigned char*(std::size_t n)>;

// Reads header and body into a block from allocate. On success body views the layout; on any
// failure it is empty (the block may have been allocated). A body shorter than the header's length
// reads as zeros; records and every text area must lie within the body, which is checked in 64-bit
// arithmetic before anything is used.
LoadCode load(tvfile::Source& source, const Allocate& allocate, Body& body);
// Same, for bytes in memory, into storage.
LoadCode loadBytes(const unsigned char* data, std::size_t size, std::vector<unsigned char>& storage,
                   Body& body);

// Text-object text as the player sees it: "#BMP=" / "#WMF=" followed by a path makes a picture.
enum class Picture { None, Bitmap, Metafile };
Picture pictureKind(const char* text, int capacity);

// One object as the compiler writes it and the dump reads it back. Texts are in the files' code page.
struct Object {
    std::uint8_t kind = Text;
    std::string name;
    std::int16_t left = 0, top = 0, width = 0, height = 0;
    std::int16_t capacity = 0;
    std::int16_t textHeight = 30;
    std::uint8_t style = 0;
    std::int16_t penCode = 0;
    std::uint32_t color = 0;
    std::uint32_t brush = 0x01FFFFFF; // file style 1 = hollow, white
    std::uint8_t visible = 1;
    std::string text;
    std::string face;
};

// Writes a version-110 layout. Throws std::invalid_argument for what the format cannot hold.
std::vector<unsigned char> write(const std::vector<Object>& objects);
// Reads a layout back into objects (for the dump); false with a reason when the engine would refuse it.
bool read(const unsigned char* data, std::size_t size, std::vector<Object>& objects, std::string& error);

} // namespace tvr
