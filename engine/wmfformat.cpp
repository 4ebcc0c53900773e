/*
 * Loads a placeable metafile, splits it into records and moves their coordinates from the
 * picture's bounds into a target box. readFile() fills the block and has listRecords() index it;
 * mappingFor() makes the Mapping from bounds and box, and mapRecord() applies it to one record at
 * a time. The words are rewritten in the metafile's own block, so mapping a record twice would
 * move it twice. decodeDib() passes the bitmap inside a record to the bitmap reader.
 */
#include "engine/wmfformat.h"

#include <new>

namespace wmf {

namespace {

std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int16_t i16(const unsigned char* p) { return static_cast<std::int16_t>(u16(p)); }
std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(unsigned char* p, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<unsigned char>(u & 0xFF);
    p[1] = static_cast<unsigned char>(u >> 8);
}

// Keeps the low 16 bits: 40000 becomes -25536.
std::int16_t wrap16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

// Rewrites words of one record, ignoring those the record does not have.
class Rewriter {
public:
    Rewriter(const Metafile& mf, const Record& r, const Mapping& m) : mf_(mf), r_(r), m_(m) {}
    std::size_t words() const { return r_.words; }
    // A word the record lacks reads as 0, so a missing count makes the loops in mapRecord() run
    // zero times.
    std::int16_t get(std::size_t n) const { return n < r_.words ? i16(mf_.word(r_, n)) : 0; }
    template <typename F>
    void apply(std::size_t n, F f) {
        if (n < r_.words)
            put16(mf_.word(r_, n), f(i16(mf_.word(r_, n))));
    }
    // Takes the word numbers of x and y, in that order, whichever comes first in the record.
    void point(std::size_t x, std::size_t y) {
        apply(x, [this](std::int16_t v) { return m_.mapX(v); });
        apply(y, [this](std::int16_t v) { return m_.mapY(v); });
    }
    // For lengths and distances: stretched, but not shifted by the origins.
    void scale(std::size_t x, std::size_t y) {
        apply(x, [this](std::int16_t v) { return m_.scaleX(v); });
        apply(y, [this](std::int16_t v) { return m_.scaleY(v); });
    }
    void scaleX(std::size_t n) {
        apply(n, [this](std::int16_t v) { return m_.scaleX(v); });
    }
    void scaleY(std::size_t n) {
        apply(n, [this](std::int16_t v) { return m_.scaleY(v); });
    }
    const Mapping& mapping() const { return m_; }

private:
    // References only: the metafile, record and mapping must outlive the rewriter.
    const Metafile& mf_;
    const Record& r_;
    const Mapping& m_;
};

} // namespace

// Multiplies before dividing to keep precision; the division truncates toward zero. With source
// origin 100 and extent 200, target origin 10 and extent 50, x = 150 gives 50 * 50 / 200 = 12,
// plus 10 = 22. A source extent of 0 leaves the value unchanged instead of dividing by it.
std::int16_t Mapping::mapX(std::int16_t x) const {
    if (sourceExtentX == 0)
        return x;
    return wrap16((static_cast<std::int64_t>(x) - sourceOriginX) * targetExtentX / sourceExtentX + targetOriginX);
}
std::int16_t Mapping::mapY(std::int16_t y) const {
    if (sourceExtentY == 0)
        return y;
    return wrap16((static_cast<std::int64_t>(y) - sourceOriginY) * targetExtentY / sourceExtentY + targetOriginY);
}
// Short lengths can shrink to nothing: 3 units at 200 to 50 give 0.
std::int16_t Mapping::scaleX(std::int16_t length) const {
    if (sourceExtentX == 0)
        return length;
    return wrap16(static_cast<std::int64_t>(length) * targetExtentX / sourceExtentX);
}
std::int16_t Mapping::scaleY(std::int16_t length) const {
    if (sourceExtentY == 0)
        return length;
    return wrap16(static_cast<std::int64_t>(length) * targetExtentY / sourceExtentY);
}

// A box given with x2 below x1, or y2 below y1, gets a negative extent, which mirrors the picture
// on that axis.
Mapping mappingFor(const Bounds& b, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    Mapping m;
    m.sourceOriginX = b.left;
    m.sourceOriginY = b.top;
    m.sourceExtentX = wrap16(static_cast<std::int64_t>(b.right) - b.left);
    m.sourceExtentY = wrap16(static_cast<std::int64_t>(b.bottom) - b.top);
    m.targetOriginX = x1;
    m.targetOriginY = y1;
    m.targetExtentX = wrap16(static_cast<std::int64_t>(x2) - x1);
    m.targetExtentY = wrap16(static_cast<std::int64_t>(y2) - y1);
    return m;
}

void listRecords(const unsigned char* block, std::size_t size, std::vector<Record>& records) {
    records.clear();
    // The standard header: type 1 (memory) or 2 (disk), header size 9 words, version 0x0100 or 0x0300.
    if (size < 18)
        return;
    const std::uint16_t type = u16(block);
    const std::uint16_t headerWords = u16(block + 2);
    const std::uint16_t version = u16(block + 4);
    // An unknown header leaves the list empty; readFile() still reports success.
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return;
    std::size_t offset = 18;
    while (offset + 6 <= size) {
        // Held in 64 bits so that doubling it to bytes below cannot overflow.
        const std::uint64_t words = u32(block + offset);
        const std::uint16_t function = u16(block + offset + 4);
        // A size below 3 words would not cover the record's own size and function, and 0 would
        // never advance. Stopping at a record that overruns the block keeps the ones before it,
        // and each listed record lies wholly inside.
        if (function == Eof || words < 3 || words * 2 > size - offset)
            break;
        records.push_back(Record{offset, static_cast<std::size_t>(words), function});
        offset += static_cast<std::size_t>(words) * 2;
    }
}

Code readFile(tvfile::Source& source, Metafile& out) {
    out = Metafile();
    unsigned char header[kPlaceableSize];
    if (tvfile::readFully(source, header, kPlaceableSize) != static_cast<std::int64_t>(kPlaceableSize) ||
        u32(header) != kKey)
        return Unreadable;
    Bounds b{i16(header + 6), i16(header + 8), i16(header + 10), i16(header + 12)};
    // Equal edges would make a source extent of 0, by which nothing can be scaled.
    if (wrap16(static_cast<std::int64_t>(b.right) - b.left) == 0 ||
        wrap16(static_cast<std::int64_t>(b.bottom) - b.top) == 0)
        return Unreadable;
    const std::int64_t size = source.remaining();
    if (size < 0)
        return Unreadable;
    if (size > kMaxFile)
        return NoMemory;
    // The extra byte keeps the allocation from being empty when nothing follows the header.
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[static_cast<std::size_t>(size) + 1]);
    if (!block)
        return NoMemory;
    if (tvfile::readFully(source, block.get(), static_cast<std::size_t>(size)) != size)
        return Unreadable;
    // The result is filled in only after the last failure, so a refused file leaves it empty.
    out.bounds = b;
    out.block = std::move(block);
    out.size = static_cast<std::size_t>(size);
    listRecords(out.block.get(), out.size, out.records);
    return Ok;
}

// Returns false, with the record untouched, for those that set the source coordinate system, since
// points are already rewritten to target coordinates. Returns true for the others, changed or not.
bool mapRecord(const Metafile& mf, const Record& r, const Mapping& m) {
    Rewriter w(mf, r, m);
    switch (r.function) {
    case SetMapMode:
    case SetWindowOrg:
    case SetWindowExt:
    case SetViewportOrg:
    case SetViewportExt:
    case OffsetWindowOrg:
        return false;
    case SetTextCharExtra:
        w.scaleX(3);
        break;
    case OffsetViewportOrg:
    case OffsetClipRgn:
        w.scale(4, 3);
        break;
    case LineTo:
    // Parameters are mostly stored in reverse, so y is word 3 and x word 4.
    case MoveTo:
        w.point(4, 3);
        break;
    case CreatePenIndirect:
        // A pen has one width for both directions: the mean of the two stretches, halves rounded
        // up. Width 3, doubled across and unchanged down, gives (6 + 3 + 1) / 2 = 5; width 0 stays
        // 0.
        w.apply(4, [&m](std::int16_t v) {
            const auto sum = static_cast<std::uint16_t>(m.scaleX(v) + m.scaleY(v) + 1);
            return static_cast<std::int16_t>(sum / 2);
        });
        break;
    case CreateFontIndirect:
        // A font width of 0 lets the width follow from the height, so the height takes the
        // horizontal stretch and the text keeps its share of the picture's width.
        if (w.get(4) == 0) {
            w.scaleX(3);
        } else {
            w.scaleY(3);
            w.scaleX(4);
        }
        break;
    case Polygon:
    case Polyline: {
        const auto n = static_cast<std::uint16_t>(w.get(3));
        // Points are stored x first here. Both words must exist: a record of 8 words claiming 5
        // points has only 2 rewritten.
        for (std::size_t i = 0; i < n && 5 + 2 * i < w.words(); ++i)
            w.point(4 + 2 * i, 5 + 2 * i);
        break;
    }
    case ExcludeClipRect:
    case IntersectClipRect:
    case Ellipse:
    case Rectangle:
        w.point(6, 5);
        w.point(4, 3);
        break;
    case FloodFill:
    case SetPixel:
        w.point(6, 5);
        break;
    case TextOut:
        // The position follows the string, so it is found from the record's end: words 6 and 7 of
        // 8.
        if (r.words >= 5)
            w.point(r.words - 1, r.words - 2);
        break;
    case PolyPolygon: {
        // The points start after the list of counts: two polygons of 3 and 4 points give 7 points
        // from word 6.
        const auto p = static_cast<std::uint16_t>(w.get(3));
        std::size_t total = 0;
        for (std::size_t i = 0; i < p && 4 + i < w.words(); ++i)
            total += static_cast<std::uint16_t>(w.get(4 + i));
        for (std::size_t i = 0; i < total && 5 + p + 2 * i < w.words(); ++i)
            w.point(4 + p + 2 * i, 5 + p + 2 * i);
        break;
    }
    case RoundRect:
        w.point(8, 7);
        w.point(6, 5);
        // The corner ellipse is a size, not a place.
        w.scale(4, 3);
        break;
    case PatBlt:
        w.point(8, 7);
        w.scale(6, 5);
        break;
    case Arc:
    case Pie:
    case Chord:
        w.point(10, 9);
        w.point(8, 7);
        w.point(6, 5);
        w.point(4, 3);
        break;
    case DibBitBlt:
        w.point(10, 9);
        // The source position in words 5 and 6 counts bitmap pixels and stays as it is.
        w.scale(8, 7);
        break;
    case ExtTextOut: {
        w.point(4, 3);
        const auto options = static_cast<std::uint16_t>(w.get(6));
        std::size_t text = 7;
        // Only the opaque and clipping options bring a rectangle, which moves the string from word
        // 7 to word 11.
        if (options & 0x0006) {
            w.point(7, 8);
            w.point(9, 10);
            text = 11;
        }
        // The character widths after the string follow the stretch, so the text keeps its spacing.
        const auto length = static_cast<std::uint16_t>(w.get(5));
        // The string is padded to whole words: 5 characters take 3, so without a rectangle the
        // widths start at word 10.
        for (std::size_t n = text + (length + 1u) / 2; n < w.words(); ++n)
            w.scaleX(n);
        break;
    }
    case StretchBlt:
        w.point(12, 11);
        w.scale(10, 9);
        break;
    case SetDibToDev:
        // The size counts bitmap pixels, copied unstretched, so only the position moves.
        w.point(11, 10);
        break;
    case StretchDib:
        w.point(13, 12);
        w.scale(11, 10);
        break;
    case CreateRegion: {
        // A region's parts are places of the picture as the clip rectangles are.
        w.point(10, 11);
        w.point(12, 13);
        const auto scans = static_cast<std::uint16_t>(w.get(kRegionScanCount));
        std::size_t at = kRegionScans;
        for (std::size_t i = 0; i < scans && at + 2 < w.words(); ++i) {
            const auto count = static_cast<std::uint16_t>(w.get(at));
            w.apply(at + 1, [&m](std::int16_t v) { return m.mapY(v); });
            w.apply(at + 2, [&m](std::int16_t v) { return m.mapY(v); });
            for (std::size_t k = 0; k < count && at + 3 + k < w.words(); ++k)
                w.apply(at + 3 + k, [&m](std::int16_t v) { return m.mapX(v); });
            // A scan is its count, top, bottom, that many x values and the count again: 6 words
            // for a count of 2.
            at += 4 + std::size_t(count);
        }
        break;
    }
    default:
        break;
    }
    return true;
}

int decodeDib(const Params& p, std::size_t n, std::int64_t boxWidth, std::int64_t boxHeight, bmp::Raster& raster,
              std::int64_t maxBytes) {
    raster = bmp::Raster();
    const std::size_t size = p.bytesFrom(n);
    const unsigned char* dib = p.bytes(n, size);
    // A record that ends before its bitmap gives an empty raster and the unreadable code.
    if (!dib || size == 0)
        return bmp::Unreadable;
    tvfile::MemorySource source(dib, size);
    return bmp::readDib(source, static_cast<std::int64_t>(size), boxWidth, boxHeight, raster, maxBytes);
}

} // namespace wmf
