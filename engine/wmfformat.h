// Placeable Windows metafiles: the 22-byte header, the record list of the standard metafile after
// it, and the rewriting of record parameters from the metafile's bounding box onto a box of the
// page. Free of Qt; engine/wmfplayer.cpp draws the rewritten records.
#pragma once

#include "engine/bmpformat.h"
#include "engine/bytesource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace wmf {

enum Code : int { Ok = 0, NoMemory = 20, Unreadable = 25 };

inline constexpr std::uint32_t kKey = 0x9AC6CDD7u;
inline constexpr std::size_t kPlaceableSize = 22;
inline constexpr std::int64_t kMaxFile = 64 * 1024 * 1024;

// Function numbers of the records the engine rewrites or draws.
enum Function : std::uint16_t {
    Eof = 0x0000,
    SaveDC = 0x001E,
    SetBkColor = 0x0201,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107,
    SetTextCharExtra = 0x0108,
    RestoreDC = 0x0127,
    SetTextAlign = 0x012E,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    OffsetViewportOrg = 0x0211,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    OffsetClipRgn = 0x0220,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    FloodFill = 0x0419,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    StretchBlt = 0x0B23,
    DibStretchBlt = 0x0B41,
    SetDibToDev = 0x0D33,
    StretchDib = 0x0F43,
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    DibCreatePatternBrush = 0x0142,
    CreateRegion = 0x06FF,
    SelectClipRegion = 0x012C,
    InvertRegion = 0x012A,
    PaintRegion = 0x012B,
    FillRegion = 0x0228,
    FrameRegion = 0x0429,
};

// Where a region object's parts lie in its record (words from the record's start): its scan count
// at word 8, its bounding box at 10 to 13, its scans from word 14 on, each a count n of x values,
// the scan's top and bottom, n x values (left and right of each part) and n again.
inline constexpr std::size_t kRegionScanCount = 8;
inline constexpr std::size_t kRegionScans = 14;

struct Bounds {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

// One record of the metafile: its place in the block and its length, both checked against it.
struct Record {
    std::size_t offset = 0; // bytes from the start of the block
    std::size_t words = 0;  // whole record, size and function included
    std::uint16_t function = 0;
};

// A metafile read from a placeable file: the bytes after the 22-byte header and their records.
struct Metafile {
    Bounds bounds;
    std::unique_ptr<unsigned char[]> block;
    std::size_t size = 0;
    std::vector<Record> records;

    // Parameter word n of a record (word 3 is the first parameter). The caller keeps n < words.
    unsigned char* word(const Record& r, std::size_t n) const { return block.get() + r.offset + 2 * n; }
};

// Reads the header and the metafile, and lists its records. A metafile whose own header is not one
// gives no records (nothing is drawn), as the platform does.
Code readFile(tvfile::Source& source, Metafile& out);
// Lists the records of a standard metafile (its 18-byte header first) in block.
void listRecords(const unsigned char* block, std::size_t size, std::vector<Record>& records);

// Bounded reading of one record's words (word 3 is the first parameter): words the record does
// not have read as 0, byte ranges outside it as null.
class Params {
public:
    Params(unsigned char* record, std::size_t words) : p_(record), words_(words) {}
    Params(const Metafile& mf, const Record& r) : p_(mf.block.get() + r.offset), words_(r.words) {}
    std::size_t words() const { return words_; }
    std::int16_t i16(std::size_t n) const { return static_cast<std::int16_t>(u16(n)); }
    std::uint16_t u16(std::size_t n) const {
        return n < words_ ? static_cast<std::uint16_t>(p_[2 * n] | (p_[2 * n + 1] << 8)) : 0;
    }
    std::uint32_t u32(std::size_t n) const { return u16(n) | (static_cast<std::uint32_t>(u16(n + 1)) << 16); }
    // count bytes from word n on; null unless all of them lie in the record.
    unsigned char* bytes(std::size_t n, std::size_t count) const {
        if (n > words_ || count > 2 * (words_ - n))
            return nullptr;
        return p_ + 2 * n;
    }
    // Bytes from word n to the end of the record (0 when n lies beyond it).
    std::size_t bytesFrom(std::size_t n) const { return n < words_ ? 2 * (words_ - n) : 0; }

private:
    unsigned char* p_;
    std::size_t words_;
};

// The mapping of the bounding box onto the page box, all 16-bit as the job keeps it.
struct Mapping {
    std::int16_t sourceOriginX = 0, sourceOriginY = 0, sourceExtentX = 1, sourceExtentY = 1;
    std::int16_t targetOriginX = 0, targetOriginY = 0, targetExtentX = 1, targetExtentY = 1;

    std::int16_t mapX(std::int16_t x) const;
    std::int16_t mapY(std::int16_t y) const;
    std::int16_t scaleX(std::int16_t length) const;
    std::int16_t scaleY(std::int16_t length) const;
};

Mapping mappingFor(const Bounds& bounds, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Rewrites the record's parameters in place onto the page box. False for the metafile's own
// mapping records, which are not played.
bool mapRecord(const Metafile& mf, const Record& r, const Mapping& m);

// The device-independent bitmap that a record carries from word n on, read for a box of
// boxWidth by boxHeight page units (bmp::readDib).
int decodeDib(const Params& p, std::size_t n, std::int64_t boxWidth, std::int64_t boxHeight, bmp::Raster& raster,
              std::int64_t maxBytes = bmp::kMaxDecodedBytes);

} // namespace wmf
