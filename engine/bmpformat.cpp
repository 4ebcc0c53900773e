/*
 * Reads Windows bitmaps, from a file or as a bare DIB block, and decodes them into a Canvas or a
 * Raster, shrinking them on the way when the full size would exceed a byte limit. The header
 * functions check the data and fill an Info, plan chooses the size from it, and decode takes the
 * nearest source pixel for each canvas pixel, in that order. Info carries the source positions and
 * palette from one step to the next. A malformed header or short uncompressed data gives
 * Unreadable, while a format that cannot be drawn gives Ok with nothing drawn, and run-length data
 * that breaks off keeps what was drawn so far.
 */
#include "engine/bmpformat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace bmp {

namespace {

// Multi-byte values are put together low byte first, as bitmaps store them, so neither the
// machine's byte order nor the alignment of p matters.
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The values as they stand in the header's compression field. readInfo accepts each only with the
// bit counts that belong to it.
enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// Packs a pixel as 0xAARRGGBB with full alpha, the form of palette entries and of Rgb rows.
std::uint32_t opaque(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// Scales a masked channel to 8 bits.
unsigned channel(std::uint32_t v, std::uint32_t mask) {
    // A zero mask has no lowest set bit, so the loop below would never find one.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    // The mask moved down to bit 0 is also the largest value the channel can have, so it serves as
    // the divisor. With mask 0x7C00 the shift is 10 and m is 31: a channel of 31 gives 255, one of
    // 16 gives 16 * 255 / 31 = 131.
    const std::uint32_t m = mask >> shift;
    // 64 bits wide, because a mask may cover up to 32 bits and the product with 255 would
    // overflow.
    const std::uint64_t x = (v & mask) >> shift;
    return static_cast<unsigned>(x * 255u / m);
}

// Reads through a buffer, so that a picture's rows can be taken a few bytes at a time and the rows
// it does not need skipped without reading them.
class Reader {
public:
    explicit Reader(tvfile::Source& source) : source_(source) {}

    // The position of the next byte to be taken, not that of the source, which has usually been
    // read further ahead.
    std::int64_t position() const { return start_ + static_cast<std::int64_t>(at_); }

    // A position inside the buffered bytes, or just behind them, only moves at_. Anything else
    // moves the source and empties the buffer. The decoders seek before their first take, because
    // the reader does not ask the source where it stands.
    bool seek(std::int64_t position) {
        if (position >= start_ && position <= start_ + static_cast<std::int64_t>(length_)) {
            at_ = static_cast<std::size_t>(position - start_);
            return true;
        }
        // A failed seek leaves start_, length_ and at_ as they were.
        if (!source_.seek(position))
            return false;
        start_ = position;
        // Emptying the buffer keeps the rule fill depends on: the source stands at start_ +
        // length_.
        length_ = at_ = 0;
        return true;
    }

    // n (at most kCapacity) bytes from the position on, which then moves past them; null when the
    // source ends first.
    const unsigned char* take(std::size_t n) {
        if (n > kCapacity)
            return nullptr;
        // The pointer returned below leads into buffer_ and holds only until the next take, whose
        // fill may move the bytes.
        if (length_ - at_ < n && !fill(n))
            return nullptr;
        const unsigned char* p = buffer_ + at_;
        at_ += n;
        return p;
    }

    // The upper limit for one take. decodePlain asks for at most 32 KB at once, and a run-length
    // code needs no more than 256 bytes.
    static constexpr std::size_t kCapacity = 64 * 1024;

private:
    // Makes at least n unread bytes available, reading as far ahead as the buffer allows. When it
    // fails, position() is unchanged.
    bool fill(std::size_t n) {
        // Keep what is left at the front, then read behind it.
        const std::size_t left = length_ - at_;
        // memmove, since the old and the new place of the remaining bytes can overlap.
        std::memmove(buffer_, buffer_ + at_, left);
        // Moving start_ on by at_ while at_ becomes 0 keeps position() the same.
        start_ += static_cast<std::int64_t>(at_);
        at_ = 0;
        length_ = left;
        while (length_ < n) {
            // Reads may return fewer bytes than asked, hence the loop. The room is never zero, as
            // length_ < n and n is at most kCapacity.
            const std::int64_t got = source_.read(buffer_ + length_, kCapacity - length_);
            if (got <= 0)
                return false;
            length_ += static_cast<std::size_t>(got);
        }
        return true;
    }

    tvfile::Source& source_;
    unsigned char buffer_[kCapacity];
    std::int64_t start_ = 0; // source position of buffer_[0]
    // Bytes of buffer_ that are filled; at_ is the next one to hand out and never exceeds this.
    std::size_t length_ = 0;
    std::size_t at_ = 0;
};

// The information header from the source's position `start`, its bytes ending at `limit`;
// offBits is the file header's pixel offset (from `start` - 14), or -1 for "after the table".
Code readInfo(tvfile::Source& source, std::int64_t start, std::int64_t limit, std::int64_t offBits, Info& info) {
    // Starts from a fresh Info, so a header refused halfway leaves no values of an earlier picture
    // behind. Header, masks and colour table are read one after the other without a seek, so the
    // source must stand at `start`.
    info = Info();
    unsigned char h[kInfoSize];
    if (limit - start < static_cast<std::int64_t>(kInfoSize) ||
        tvfile::readFully(source, h, kInfoSize) != static_cast<std::int64_t>(kInfoSize) || u32(h) != kInfoSize)
        return Unreadable;
    info.width = static_cast<std::int32_t>(u32(h + 4));
    info.height = static_cast<std::int32_t>(u32(h + 8));
    info.bitCount = u16(h + 14);
    info.compression = u32(h + 16);
    info.imageSize = u32(h + 20);
    info.colors = u32(h + 32);
    // Zero colours means a full table for the palette formats: 2, 16 or 256 entries. For deeper
    // formats it means no table.
    if (info.colors == 0 && (info.bitCount == 1 || info.bitCount == 4 || info.bitCount == 8))
        info.colors = 1u << info.bitCount;
    const std::int64_t rows = info.rows();
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    const std::int64_t stride = (static_cast<std::int64_t>(info.bitCount) * info.width + 31) / 32 * 4;
    if (info.imageSize == 0) {
        // A negative width shows up here as a negative stride. Bounding the stride first keeps its
        // product with the rows within 64 bits, and the second bound lets the result fit
        // imageSize.
        if (stride < 0 || stride > 0x7FFFFFFFLL || stride * rows > 0xFFFFFFFFLL)
            return Unreadable;
        info.imageSize = static_cast<std::uint32_t>(stride * rows);
    }
    // Bit-field masks follow the header, before any colour table.
    const std::int64_t masks = info.compression == BitFields ? 12 : 0;
    // Counts every colour the header declares, even beyond the 256 that are read, because without
    // an explicit offset the pixels begin behind the whole table.
    const std::int64_t tableEnd = start + static_cast<std::int64_t>(kInfoSize) + masks + 4 * static_cast<std::int64_t>(info.colors);
    if (tableEnd > limit)
        return Unreadable;
    if (masks) {
        unsigned char m[12];
        if (tvfile::readFully(source, m, 12) != 12)
            return Unreadable;
        for (int i = 0; i < 3; ++i)
            info.masks[i] = u32(m + 4 * i);
    }
    // No more than 256 colours are drawn; the rest of a table is never read.
    const std::uint32_t read = std::min<std::uint32_t>(info.colors, 256);
    unsigned char table[4 * 256];
    if (tvfile::readFully(source, table, 4 * std::size_t(read)) != 4 * static_cast<std::int64_t>(read))
        return Unreadable;
    // offBits counts from the file header, which lies kFileHeaderSize bytes before `start`.
    const std::int64_t pixels = offBits >= 0 ? start - static_cast<std::int64_t>(kFileHeaderSize) + offBits : tableEnd;
    // The declared image must lie wholly within the block; decodeRle and the row check below build
    // on this.
    if (pixels < start || pixels + static_cast<std::int64_t>(info.imageSize) > limit)
        return Unreadable;
    info.pixelOffset = pixels;
    info.dataEnd = limit;

    // A compression is accepted only with its matching depth, so the decoders need not test the
    // pair again.
    const unsigned bpp = info.bitCount;
    const bool rle = (info.compression == Rle8 && bpp == 8) || (info.compression == Rle4 && bpp == 4);
    const bool fields = info.compression == BitFields && (bpp == 16 || bpp == 32);
    const bool plain = info.compression == Rgb && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 ||
                                                   bpp == 32);
    if (info.width <= 0 || rows == 0 || (!rle && !fields && !plain))
        return Ok; // nothing to draw, as a device that refuses the format draws nothing
    // Uncompressed rows must all lie in the file.
    if (!rle && stride > (limit - pixels) / rows)
        return Unreadable;
    // One-bit pictures stay packed at eight pixels a byte; 4-bit and 8-bit ones are both held as
    // one byte per pixel.
    if (bpp == 1 && !rle) {
        info.layout = Layout::Mono;
        info.palette.assign(2, opaque(0, 0, 0));
    } else if (bpp <= 8) {
        info.layout = Layout::Indexed;
        // Always 256 entries, so that any byte in a row finds a colour. Those the file's table
        // does not supply stay black.
        info.palette.assign(256, opaque(0, 0, 0));
    } else {
        info.layout = Layout::Rgb;
    }
    // Table entries are stored blue, green, red and an unused byte. The Rgb layout has an empty
    // palette, so a table that comes with such a picture is read but not used.
    for (std::size_t i = 0; i < std::min<std::size_t>(read, info.palette.size()); ++i)
        info.palette[i] = opaque(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
    return Ok;
}

// Which of the picture's pixels each pixel of the canvas takes: the nearest, along one axis.
std::int64_t sourceOf(std::int64_t target, std::int64_t targetLength, std::int64_t sourceLength) {
    // Takes the source pixel under the middle of the target pixel. For 10 pixels shrunk to 4 the
    // sources are 10/8, 30/8, 50/8 and 70/8, that is 1, 3, 6 and 8. With equal lengths each pixel
    // maps to itself.
    return (2 * target + 1) * sourceLength / (2 * targetLength);
}

// The canvas row that takes picture row `row`, or -1.
int targetOf(std::int64_t row, std::int64_t targetLength, std::int64_t sourceLength) {
    // The inverse of sourceOf: the division can be off by one, so the neighbours are tried too.
    // With 10 rows on 4, row 6 guesses 2 and sourceOf(2) is 6, so it goes to 2; row 5 also guesses
    // 2, but 1, 2 and 3 take rows 3, 6 and 8, so it is skipped. The target must not be longer than
    // the source, or one row would belong to several.
    const std::int64_t guess = row * targetLength / sourceLength;
    for (std::int64_t t = std::max<std::int64_t>(guess - 1, 0); t <= guess + 1 && t < targetLength; ++t)
        if (sourceOf(t, targetLength, sourceLength) == row)
            return static_cast<int>(t);
    return -1;
}

// In the Mono layout the leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1. The
// other bits of the byte are kept.
void setIndex(Layout layout, unsigned char* row, int x, unsigned value) {
    if (layout == Layout::Mono) {
        const auto bit = static_cast<unsigned char>(0x80u >> (x % 8));
        row[x / 8] = static_cast<unsigned char>(value ? row[x / 8] | bit : row[x / 8] & ~bit);
    } else {
        row[x] = static_cast<unsigned char>(value);
    }
}

// Walks the rows in file order, so the source is mostly read forwards, and skips rows and pieces
// no canvas pixel needs. `columns` holds the source column of each canvas column and must be
// ascending, because tx only moves on.
Code decodePlain(Reader& reader, const Info& info, Size size, const std::vector<std::int64_t>& columns,
                 Canvas& canvas) {
    const std::int64_t w = info.width;
    const std::int64_t h = info.rows();
    const unsigned bpp = info.bitCount;
    const std::int64_t stride = (static_cast<std::int64_t>(bpp) * w + 31) / 32 * 4;
    // The 5-5-5 masks of plain 16-bit pixels. Bit fields replace them with the file's own, and
    // plain 32-bit pixels use one byte per channel.
    std::uint32_t rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
    if (info.compression == BitFields) {
        rMask = info.masks[0];
        gMask = info.masks[1];
        bMask = info.masks[2];
    } else if (bpp == 32) {
        rMask = 0x00FF0000;
        gMask = 0x0000FF00;
        bMask = 0x000000FF;
    }
    // A row is read in pieces of whole bytes and whole pixels, only the pieces that hold a pixel
    // the canvas takes.
    const std::int64_t piecePixels = (32 * 1024 * 8 / static_cast<std::int64_t>(bpp)) / 8 * 8;
    auto byteOf = [bpp](std::int64_t x) { return x * bpp / 8; };
    const bool whole = size.width == w;
    for (std::int64_t r = 0; r < h; ++r) {
        // A negative height marks a picture stored from the top down; otherwise the first row in
        // the file is the bottom one. Canvas row 0 is the top.
        const std::int64_t row = info.height < 0 ? r : h - 1 - r;
        const int y = targetOf(row, size.height, h);
        if (y < 0)
            continue;
        unsigned char* out = canvas.row(y);
        // Used only for 16, 24 and 32 bits, where the layout is Rgb and a canvas row holds 32-bit
        // pixels.
        auto* rgb = reinterpret_cast<std::uint32_t*>(out);
        const std::int64_t rowStart = info.pixelOffset + r * stride;
        std::size_t tx = 0;
        for (std::int64_t x0 = 0; x0 < w && tx < columns.size(); x0 += piecePixels) {
            const std::int64_t x1 = std::min(w, x0 + piecePixels);
            // No wanted column lies in this piece, so it is neither sought nor read.
            if (columns[tx] >= x1)
                continue;
            const std::int64_t first = byteOf(x0);
            // Rounds up to whole bytes, which matters for the last piece of a row: 5 pixels of 4
            // bits need 3 bytes.
            const auto bytes = static_cast<std::size_t>((x1 * bpp + 7) / 8 - first);
            if (!reader.seek(rowStart + first))
                return Unreadable;
            const unsigned char* p = reader.take(bytes);
            if (!p)
                return Unreadable;
            // At full width the 1-bit and 8-bit rows have the same form in the file and on the
            // canvas, so they are copied whole. Pixels of 4 bits still have to be spread to one
            // byte each.
            if (whole && (bpp == 1 || bpp == 8)) {
                std::memcpy(out + first, p, bytes);
                tx = static_cast<std::size_t>(x1);
                continue;
            }
            for (; tx < columns.size() && columns[tx] < x1; ++tx) {
                // Counted from the start of the piece, as p is. Since x0 is a multiple of 8, the
                // bit and half-byte positions below come out right.
                const auto x = static_cast<std::size_t>(columns[tx] - x0);
                const int t = static_cast<int>(tx);
                switch (bpp) {
                case 1: setIndex(Layout::Mono, out, t, (p[x / 8] >> (7 - x % 8)) & 1u); break;
                // The left pixel of a pair is in the high half of the byte.
                case 4: out[t] = static_cast<unsigned char>((x & 1) ? (p[x / 2] & 0x0Fu) : (p[x / 2] >> 4)); break;
                case 8: out[t] = p[x]; break;
                case 24: rgb[t] = opaque(p[3 * x + 2], p[3 * x + 1], p[3 * x]); break;
                case 16: {
                    const std::uint32_t v = u16(p + 2 * x);
                    rgb[t] = opaque(channel(v, rMask), channel(v, gMask), channel(v, bMask));
                    break;
                }
                default: {
                    const std::uint32_t v = u32(p + 4 * x);
                    rgb[t] = opaque(channel(v, rMask), channel(v, gMask), channel(v, bMask));
                    break;
                }
                }
            }
        }
    }
    return Ok;
}

// Run-length data: rows bottom-up, runs clipped to the picture; ends at end-of-bitmap or the data.
Code decodeRle(Reader& reader, const Info& info, Size size, const std::vector<std::int64_t>& columns,
               Canvas& canvas) {
    const bool four = info.bitCount == 4;
    const std::int64_t w = info.width;
    const std::int64_t h = info.rows();
    // The codes end at the declared image size or at the end of the block, whichever comes first.
    const std::int64_t end = info.pixelOffset + std::min<std::int64_t>(info.imageSize, info.dataEnd - info.pixelOffset);
    if (!reader.seek(info.pixelOffset))
        return Unreadable;
    std::int64_t x = 0, y = 0; // y counts from the bottom row
    // The canvas row that takes the current picture row, or -1 if none does. It is found once per
    // row, and moveTo keeps it in step with y.
    int target = targetOf(h - 1, size.height, h);
    auto moveTo = [&](std::int64_t ny) {
        y = ny;
        target = y < h ? targetOf(h - 1 - y, size.height, h) : -1;
    };
    // Pixels [from, to) of the current row, pixel k of them with value(k).
    auto run = [&](std::int64_t from, std::int64_t to, auto value) {
        if (target < 0)
            return;
        // Clipping at the right edge; a run that begins beyond it has nothing left to draw.
        to = std::min(to, w);
        unsigned char* out = canvas.row(target);
        auto tx = std::lower_bound(columns.begin(), columns.end(), from);
        for (; tx != columns.end() && *tx < to; ++tx)
            out[tx - columns.begin()] = value(*tx - from);
    };
    while (reader.position() + 2 <= end && y < h) {
        const unsigned char* code = reader.take(2);
        if (!code)
            break;
        const unsigned count = code[0], value = code[1];
        if (count > 0) {
            if (x < w) {
                // In 4-bit data the two halves of the value alternate from the start of the run: 5
                // pixels of 0x12 are 1, 2, 1, 2, 1. k counts picture pixels, so the pattern stays
                // right when columns are skipped.
                run(x, x + count, [&](std::int64_t k) {
                    return static_cast<unsigned char>(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
                });
                x = std::min<std::int64_t>(x + count, w);
            }
            continue;
        }
        // A count of zero makes the second byte an instruction, or from 3 on the length of an
        // absolute run.
        if (value == 0) { // end of line
            x = 0;
            moveTo(y + 1);
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            if (reader.position() + 2 > end)
                break;
            const unsigned char* d = reader.take(2);
            if (!d)
                break;
            // The pixels a delta jumps over keep index 0 from the clearing in decode.
            x += d[0];
            moveTo(y + d[1]);
        } else { // absolute run of value pixels, padded to a 16-bit boundary
            // Five 4-bit pixels take 3 bytes and are padded to 4. The padding is taken as well, so
            // that the next code is read from its proper place.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~static_cast<std::size_t>(1);
            if (reader.position() + static_cast<std::int64_t>(bytes) > end)
                break;
            const unsigned char* p = reader.take(padded);
            if (!p)
                break;
            run(x, x + value, [&](std::int64_t k) {
                const auto i = static_cast<std::size_t>(k);
                return static_cast<unsigned char>(four ? ((i & 1) ? (p[i / 2] & 0x0F) : (p[i / 2] >> 4)) : p[i]);
            });
            x += value;
        }
    }
    // Data that ends early is no error here: the rows already drawn stay, the rest keeps index 0.
    return Ok;
}

// Lets decode write straight into the raster's bytes. It holds a reference, so the raster must
// already have its stride and size and must outlive it.
class RasterCanvas : public Canvas {
public:
    explicit RasterCanvas(Raster& r) : r_(r) {}
    unsigned char* row(int y) override { return r_.bytes.data() + static_cast<std::size_t>(y) * r_.stride; }

private:
    Raster& r_;
};

// The common second half of readFile and readDib. The raster is filled only when all goes well; on
// an error it is left empty.
Code toRaster(tvfile::Source& source, const Info& info, std::int64_t boxWidth, std::int64_t boxHeight, Raster& raster,
              std::int64_t maxBytes) {
    raster = Raster();
    // A picture with nothing to draw is a success with an empty raster.
    if (info.layout == Layout::None)
        return Ok;
    const Size size = plan(info, boxWidth, boxHeight, maxBytes);
    raster.layout = info.layout;
    raster.width = size.width;
    raster.height = size.height;
    raster.stride = static_cast<std::size_t>(decodedBytes(info.layout, size.width, 1));
    raster.palette = info.palette;
    try {
        // Memory running out is turned into a return code, so this exception does not reach the
        // caller.
        raster.bytes.resize(raster.stride * static_cast<std::size_t>(size.height));
    } catch (const std::bad_alloc&) {
        raster = Raster();
        return NoMemory;
    }
    RasterCanvas canvas(raster);
    const Code code = decode(source, info, size, canvas);
    if (code != Ok)
        raster = Raster();
    return code;
}

} // namespace

// Expects the source at the first byte of the bitmap, which need not be the start of the source.
Code readFileHeader(tvfile::Source& source, Info& info) {
    info = Info();
    unsigned char header[kFileHeaderSize];
    const std::int64_t start = source.position();
    if (tvfile::readFully(source, header, kFileHeaderSize) != static_cast<std::int64_t>(kFileHeaderSize) ||
        header[0] != 'B' || header[1] != 'M')
        return Unreadable;
    const std::int64_t fileSize = u32(header + 2);
    const std::int64_t offBits = u32(header + 10);
    // What follows the file header by the header's own count; readInfo takes it as its limit.
    const std::int64_t blockSize = fileSize - static_cast<std::int64_t>(kFileHeaderSize);
    if (blockSize < static_cast<std::int64_t>(kInfoSize))
        return Unreadable;
    // The header's size is what the bitmap holds; a size beyond the real file is a short file.
    const std::int64_t left = source.remaining();
    // A negative remaining() skips this check, and a short source then shows only when reading
    // fails.
    if (left >= 0 && blockSize > left)
        return Unreadable;
    if (offBits != 0 && offBits < static_cast<std::int64_t>(kFileHeaderSize))
        return Unreadable;
    const std::int64_t infoStart = start + static_cast<std::int64_t>(kFileHeaderSize);
    // An offset of zero is passed on as -1, which places the pixels right behind the colour table.
    return readInfo(source, infoStart, infoStart + blockSize, offBits != 0 ? offBits : -1, info);
}

// A bare block has no file header and hence no pixel offset. `size` covers header, table and
// pixels together.
Code readDibHeader(tvfile::Source& source, std::int64_t size, Info& info) {
    const std::int64_t start = source.position();
    return readInfo(source, start, start + size, -1, info);
}

// Rows are padded to 4 bytes: 33 Mono pixels take 8 bytes, 5 Indexed ones also 8. With a height of
// 1 this gives the stride, which toRaster and decode rely on.
std::int64_t decodedBytes(Layout layout, std::int64_t width, std::int64_t height) {
    std::int64_t stride = 0;
    switch (layout) {
    case Layout::None: return 0;
    case Layout::Mono: stride = (width + 31) / 32 * 4; break;
    case Layout::Indexed: stride = (width + 3) / 4 * 4; break;
    case Layout::Rgb: stride = 4 * width; break;
    }
    // Saturates rather than overflows: what is compared with it is far smaller.
    if (height > 0 && stride > (std::int64_t(1) << 62) / height)
        return std::int64_t(1) << 62;
    return stride * height;
}

// The picture keeps its full size whenever that fits maxBytes, whatever the box. Otherwise it
// takes the box's size, a negative side counting by its magnitude, never larger than the picture,
// and shrinks further if that is still too much.
Size plan(const Info& info, std::int64_t boxWidth, std::int64_t boxHeight, std::int64_t maxBytes) {
    if (info.layout == Layout::None)
        return {};
    const std::int64_t w = info.width;
    const std::int64_t h = info.rows();
    if (decodedBytes(info.layout, w, h) <= maxBytes)
        return {static_cast<int>(w), static_cast<int>(h)};
    std::int64_t tw = std::clamp<std::int64_t>(boxWidth < 0 ? -boxWidth : boxWidth, 1, w);
    std::int64_t th = std::clamp<std::int64_t>(boxHeight < 0 ? -boxHeight : boxHeight, 1, h);
    while (decodedBytes(info.layout, tw, th) > maxBytes && (tw > 1 || th > 1)) {
        // Bytes grow with the area, so both sides shrink by the square root of the excess. An Rgb
        // size of 1000 x 1000 is 4,000,000 bytes; for a limit of 1,000,000 the factor is 0.4995,
        // giving 499 x 499 and 996,004 bytes. Padding and rounding can call for another round.
        const double f = std::sqrt(double(maxBytes) / double(decodedBytes(info.layout, tw, th))) * 0.999;
        tw = std::max<std::int64_t>(1, static_cast<std::int64_t>(double(tw) * f));
        th = std::max<std::int64_t>(1, static_cast<std::int64_t>(double(th) * f));
    }
    return {static_cast<int>(tw), static_cast<int>(th)};
}

// Only shrinks: a size larger than the picture, or an empty one, draws nothing and returns Ok.
// targetOf depends on this, since it finds one canvas row per picture row.
Code decode(tvfile::Source& source, const Info& info, Size size, Canvas& canvas) {
    if (info.layout == Layout::None || size.width <= 0 || size.height <= 0 || size.width > info.width ||
        size.height > info.rows())
        return Ok;
    std::vector<std::int64_t> columns(static_cast<std::size_t>(size.width));
    for (std::size_t t = 0; t < columns.size(); ++t)
        columns[t] = sourceOf(static_cast<std::int64_t>(t), size.width, info.width);
    // Cleared first because run-length data may leave pixels out, and the canvas may hold anything
    // before.
    for (int y = 0; y < size.height; ++y)
        std::memset(canvas.row(y), 0, static_cast<std::size_t>(decodedBytes(info.layout, size.width, 1)));
    // The reader contains its 64 KB buffer, so it is put on the heap rather than the stack.
    auto reader = std::make_unique<Reader>(source);
    const bool rle = info.compression == Rle8 || info.compression == Rle4;
    return rle ? decodeRle(*reader, info, size, columns, canvas) : decodePlain(*reader, info, size, columns, canvas);
}

// Gives the colour as 0xAARRGGBB for every layout. x and y are not checked and must lie within
// width and height. An empty raster gives 0.
std::uint32_t Raster::pixel(int x, int y) const {
    const unsigned char* row = bytes.data() + static_cast<std::size_t>(y) * stride;
    switch (layout) {
    case Layout::Mono: return palette[(row[x / 8] >> (7 - x % 8)) & 1u];
    case Layout::Indexed: return palette[row[x]];
    case Layout::Rgb: {
        std::uint32_t v;
        // memcpy, since the row is an array of bytes and reading it through a 32-bit pointer would
        // need alignment.
        std::memcpy(&v, row + 4 * static_cast<std::size_t>(x), 4);
        return v;
    }
    case Layout::None: break;
    }
    return 0;
}

// Reads from the source's current position. An error in the header returns before the raster is
// touched.
Code readFile(tvfile::Source& source, std::int64_t boxWidth, std::int64_t boxHeight, Raster& raster,
              std::int64_t maxBytes) {
    Info info;
    const Code code = readFileHeader(source, info);
    if (code != Ok)
        return code;
    return toRaster(source, info, boxWidth, boxHeight, raster, maxBytes);
}

// As readFile, for a block of `size` bytes that begins with the information header.
Code readDib(tvfile::Source& source, std::int64_t size, std::int64_t boxWidth, std::int64_t boxHeight,
             Raster& raster, std::int64_t maxBytes) {
    Info info;
    const Code code = readDibHeader(source, size, info);
    if (code != Ok)
        return code;
    return toRaster(source, info, boxWidth, boxHeight, raster, maxBytes);
}

} // namespace bmp
