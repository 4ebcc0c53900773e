#include "engine/bmpformat.h"

#include <cstring>
#include <memory>
#include <new>

namespace bmp {

namespace {

std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

std::uint32_t opaque(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// Scales a masked channel to 8 bits.
unsigned channel(std::uint32_t v, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const std::uint32_t m = mask >> shift;
    const std::uint64_t x = (v & mask) >> shift;
    return static_cast<unsigned>(x * 255u / m);
}

struct Palette {
    const unsigned char* table;
    std::uint32_t count;
    std::uint32_t operator[](std::uint32_t i) const {
        if (i >= count)
            return opaque(0, 0, 0);
        const unsigned char* q = table + 4 * static_cast<std::size_t>(i);
        return opaque(q[2], q[1], q[0]);
    }
};

// Run-length data: rows bottom-up, runs clipped to the picture; ends at end-of-bitmap or the data.
void decodeRle(const unsigned char* p, std::size_t n, bool four, const Palette& pal, Image& image) {
    const int w = image.width;
    const int h = image.height;
    int x = 0, y = 0; // y counts from the bottom row
    auto plot = [&](std::uint32_t index) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            image.pixels[static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) +
                         static_cast<std::size_t>(x)] = pal[index];
        ++x;
    };
    std::size_t i = 0;
    while (i + 1 < n && y < h) {
        const unsigned count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (unsigned k = 0; k < count && x < w; ++k)
                plot(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            if (i + 1 >= n)
                break;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else { // absolute run of value pixels, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > n)
                break;
            for (unsigned k = 0; k < value; ++k)
                plot(four ? ((k & 1) ? (p[i + k / 2] & 0x0F) : (p[i + k / 2] >> 4)) : p[i + k]);
            i += (bytes + 1) & ~static_cast<std::size_t>(1);
        }
    }
}

} // namespace

Code checkInfo(unsigned char* block, std::size_t size, std::int64_t pixelOffset, Info& info) {
    if (size < kInfoSize || u32(block) != kInfoSize)
        return Unreadable;
    info.width = static_cast<std::int32_t>(u32(block + 4));
    info.height = static_cast<std::int32_t>(u32(block + 8));
    info.bitCount = u16(block + 14);
    info.compression = u32(block + 16);
    info.imageSize = u32(block + 20);
    info.colors = u32(block + 32);
    if (info.colors == 0 && (info.bitCount == 1 || info.bitCount == 4 || info.bitCount == 8)) {
        info.colors = 1u << info.bitCount;
        put32(block + 32, info.colors);
    }
    if (info.imageSize == 0) {
        const std::int64_t height = info.height < 0 ? -static_cast<std::int64_t>(info.height) : info.height;
        const std::int64_t stride =
            (static_cast<std::int64_t>(info.bitCount) * info.width + 31) / 32 * 4;
        if (stride < 0 || stride > 0x7FFFFFFFLL || stride * height > 0xFFFFFFFFLL)
            return Unreadable;
        const std::int64_t bytes = stride * height;
        info.imageSize = static_cast<std::uint32_t>(bytes);
        put32(block + 20, info.imageSize);
    }
    // Bit-field masks follow the header, before any colour table.
    const std::int64_t masks = info.compression == BitFields ? 12 : 0;
    const std::int64_t tableEnd =
        static_cast<std::int64_t>(kInfoSize) + masks + 4 * static_cast<std::int64_t>(info.colors);
    const std::int64_t pixels = pixelOffset < 0 ? tableEnd : pixelOffset;
    const auto total = static_cast<std::int64_t>(size);
    if (tableEnd > total || pixels < 0 || pixels + static_cast<std::int64_t>(info.imageSize) > total)
        return Unreadable;
    info.pixelOffset = static_cast<std::size_t>(pixels);
    return Ok;
}

Code decode(const unsigned char* block, std::size_t size, const Info& info, Image& image) {
    image = Image();
    const std::int64_t w = info.width;
    const std::int64_t h = info.height < 0 ? -static_cast<std::int64_t>(info.height) : info.height;
    if (w <= 0 || h <= 0)
        return Ok;
    const unsigned bpp = info.bitCount;
    const bool rle = (info.compression == Rle8 && bpp == 8) || (info.compression == Rle4 && bpp == 4);
    const bool fields = info.compression == BitFields && (bpp == 16 || bpp == 32);
    const bool plain = info.compression == Rgb && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 ||
                                                   bpp == 24 || bpp == 32);
    if (!rle && !fields && !plain)
        return Ok;
    if (fields && size < kInfoSize + 12)
        return Unreadable;

    const unsigned char* data = block + info.pixelOffset;
    const std::size_t available = size - info.pixelOffset;
    const std::size_t rleBytes = info.imageSize < available ? info.imageSize : available;
    // A run-length stream yields at most 255 pixels for each two-byte code; the rest of a picture
    // larger than its codes can describe would only be skipped space, which a file of a few bytes
    // must not make us allocate, fill and draw.
    if (rle && w * h > static_cast<std::int64_t>(rleBytes / 2) * 255)
        return Unreadable;
    const std::int64_t stride = (static_cast<std::int64_t>(bpp) * w + 31) / 32 * 4;
    if (!rle && stride > static_cast<std::int64_t>(available) / h)
        return Unreadable;
    if (w * h > kMaxPixels)
        return NoMemory;
    const Palette pal{block + kInfoSize + (info.compression == BitFields ? 12 : 0), info.colors};
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.pixels.assign(static_cast<std::size_t>(w * h), pal[0]);

    if (rle) {
        decodeRle(data, rleBytes, bpp == 4, pal, image);
        return Ok;
    }
    std::uint32_t rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
    if (fields) {
        rMask = u32(block + kInfoSize);
        gMask = u32(block + kInfoSize + 4);
        bMask = u32(block + kInfoSize + 8);
    } else if (bpp == 32) {
        rMask = 0x00FF0000;
        gMask = 0x0000FF00;
        bMask = 0x000000FF;
    }
    const bool topDown = info.height < 0;
    for (std::int64_t row = 0; row < h; ++row) {
        const unsigned char* src = data + static_cast<std::size_t>(row * stride);
        const std::int64_t outRow = topDown ? row : h - 1 - row;
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(outRow * w);
        for (std::int64_t x = 0; x < w; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            switch (bpp) {
            case 1:
                out[ux] = pal[(src[ux / 8] >> (7 - ux % 8)) & 1u];
                break;
            case 4:
                out[ux] = pal[(ux & 1) ? (src[ux / 2] & 0x0Fu) : (src[ux / 2] >> 4)];
                break;
            case 8:
                out[ux] = pal[src[ux]];
                break;
            case 24:
                out[ux] = opaque(src[3 * ux + 2], src[3 * ux + 1], src[3 * ux]);
                break;
            case 16: {
                const std::uint32_t v = u16(src + 2 * ux);
                out[ux] = opaque(channel(v, rMask), channel(v, gMask), channel(v, bMask));
                break;
            }
            default: {
                const std::uint32_t v = u32(src + 4 * ux);
                out[ux] = opaque(channel(v, rMask), channel(v, gMask), channel(v, bMask));
                break;
            }
            }
        }
    }
    return Ok;
}

Code readFile(tvfile::Source& source, Image& image) {
    image = Image();
    unsigned char header[kFileHeaderSize];
    if (tvfile::readFully(source, header, kFileHeaderSize) != static_cast<std::int64_t>(kFileHeaderSize) ||
        header[0] != 'B' || header[1] != 'M')
        return Unreadable;
    const std::int64_t fileSize = u32(header + 2);
    const std::int64_t offBits = u32(header + 10);
    const std::int64_t blockSize = fileSize - static_cast<std::int64_t>(kFileHeaderSize);
    if (blockSize < static_cast<std::int64_t>(kInfoSize))
        return Unreadable;
    if (blockSize > kMaxFile)
        return NoMemory;
    // A size field far beyond the real file would only make us allocate for bytes that never come.
    const std::int64_t left = source.remaining();
    if (left >= 0 && blockSize > left)
        return Unreadable;
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[static_cast<std::size_t>(blockSize)]);
    if (!block)
        return NoMemory;
    const auto n = static_cast<std::size_t>(blockSize);
    if (tvfile::readFully(source, block.get(), n) != blockSize)
        return Unreadable;
    Info info;
    const std::int64_t pixels = offBits != 0 ? offBits - static_cast<std::int64_t>(kFileHeaderSize) : -1;
    if (offBits != 0 && pixels < 0)
        return Unreadable;
    const Code code = checkInfo(block.get(), n, pixels, info);
    if (code != Ok)
        return code;
    return decode(block.get(), n, info, image);
}

} // namespace bmp
