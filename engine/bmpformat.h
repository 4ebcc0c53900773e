// Windows bitmap files and device-independent bitmaps: header checks, and decoding a row at a
// time from the file into pixels at the size a picture is drawn at. Free of Qt; the engine draws
// the decoded pixels.
#pragma once

#include "engine/bytesource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp {

// Result codes as the picture exports report them.
enum Code : int { Ok = 0, NoMemory = 20, Unreadable = 25 };

inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kInfoSize = 40;
// The most a decoded picture may hold. One whose every pixel fits is decoded whole, so that a
// printer finer than the page's 600 dpi still gets them all; a larger one is decoded at the size
// its box has on the page (or smaller still, to fit).
inline constexpr std::int64_t kMaxDecodedBytes = 36'000'000;

// How decoded pixels are laid out, row after row (top row first), each row starting on a 4-byte
// boundary: Mono 1 bit a pixel, the first pixel in the high bit (an index into a table of 2);
// Indexed a byte a pixel (an index into a table of 256); Rgb 4 bytes a pixel, 0xFFRRGGBB as a
// native 32-bit number. None: nothing the engine draws (an embedded JPEG or PNG, an odd depth).
enum class Layout { None, Mono, Indexed, Rgb };

// The information header as checked, with the colour count and image size filled in.
struct Info {
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows top-down
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colors = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    // 0xFFRRGGBB; 2 entries for Mono, 256 for Indexed (entries the file lacks are black).
    std::vector<std::uint32_t> palette;
    std::int64_t pixelOffset = 0; // where the pixel data starts in the source
    std::int64_t dataEnd = 0;     // where the bitmap's bytes end in the source
    Layout layout = Layout::None;

    std::int64_t rows() const { return height < 0 ? -std::int64_t(height) : height; }
};

// A bitmap file: the file header, the information header, masks and colour table. The source is
// left anywhere; decode() finds the pixels by Info::pixelOffset.
Code readFileHeader(tvfile::Source& source, Info& info);
// A device-independent bitmap of `size` bytes from the source's current position (the bitmap of a
// metafile record): information header, colour table, pixels right after it.
Code readDibHeader(tvfile::Source& source, std::int64_t size, Info& info);

// The size a picture is decoded at when drawn into a box of boxWidth by boxHeight page units:
// whole when its pixels fit maxBytes, else no more pixels than the box has (and fewer when even
// those do not fit). Both at least 1.
struct Size {
    int width = 0;
    int height = 0;
};
Size plan(const Info& info, std::int64_t boxWidth, std::int64_t boxHeight, std::int64_t maxBytes = kMaxDecodedBytes);
// Bytes of a decoded picture of that size and layout (rows on 4-byte boundaries).
std::int64_t decodedBytes(Layout layout, std::int64_t width, std::int64_t height);

// Where decode() writes: the rows of a picture of the planned size, in Info's layout.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual unsigned char* row(int y) = 0;
};

// Decodes the pixels into a canvas of width by height (at most the picture's own size; each
// pixel taken from the nearest of the picture's). Reads the rows it needs from the source and
// skips the others. Pixels that run-length codes skip have colour 0.
Code decode(tvfile::Source& source, const Info& info, Size size, Canvas& canvas);

// A decoded picture in memory, for callers without an image class of their own.
struct Raster {
    Layout layout = Layout::None;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> palette;
    // The pixel as 0xFFRRGGBB.
    std::uint32_t pixel(int x, int y) const;
};
// A whole bitmap file decoded for a box of boxWidth by boxHeight page units (no larger than
// maxBytes, as plan() gives).
Code readFile(tvfile::Source& source, std::int64_t boxWidth, std::int64_t boxHeight, Raster& raster,
              std::int64_t maxBytes = kMaxDecodedBytes);
// A device-independent bitmap of `size` bytes from the source's position, the same way.
Code readDib(tvfile::Source& source, std::int64_t size, std::int64_t boxWidth, std::int64_t boxHeight,
             Raster& raster, std::int64_t maxBytes = kMaxDecodedBytes);

} // namespace bmp
