// Windows bitmap files and device-independent bitmaps: header checks and decoding into 32-bit
// pixels. Free of Qt; the engine draws the decoded pixels.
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
// Caps on what a file may make the engine allocate: a whole A4 page at 600 dpi fits.
inline constexpr std::int64_t kMaxFile = 128 * 1024 * 1024;
inline constexpr std::int64_t kMaxPixels = 40 * 1000 * 1000;

// The information header as checked, with the colour count and image size filled in.
struct Info {
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows top-down
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colors = 0;
    std::uint32_t imageSize = 0;
    std::size_t pixelOffset = 0; // in the block
};

// Decoded picture: 0xFFRRGGBB pixels, top row first. Empty when there is nothing to draw.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Checks a block that starts with the 40-byte information header (a bitmap file less its 14-byte
// file header, or the bitmap of a metafile record). pixelOffset is the pixel data's offset in the
// block, or -1 for "right after the colour table". Colour count and image size are completed in the
// block as well as in info. Everything must lie within the block.
Code checkInfo(unsigned char* block, std::size_t size, std::int64_t pixelOffset, Info& info);

// Decodes the pixels that checkInfo accepted. Formats the engine does not draw (embedded JPEG or
// PNG, odd depths) give an empty image and Ok: nothing is drawn, as a device that refuses them does.
// A picture larger than its data can describe (uncompressed rows beyond the block, or more pixels
// than the run-length codes can yield) is Unreadable, before anything is allocated.
Code decode(const unsigned char* block, std::size_t size, const Info& info, Image& image);

// A whole bitmap file: file header, block, checks and pixels.
Code readFile(tvfile::Source& source, Image& image);

} // namespace bmp
