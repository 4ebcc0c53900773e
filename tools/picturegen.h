// Picture files made on purpose for trying the engine's picture path: placeable metafiles of any
// record mix and bitmap files of any depth and compression, from a few bytes to scans larger than
// memory should hold. Used by the engine's tests, its picture benchmark and kovlu-pictures (which
// writes them as files for trials by hand). Free of Qt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace picturegen {

using Bytes = std::vector<unsigned char>;

// A placeable metafile: the 22-byte header with its bounding box, the standard header, the
// records in order and the end record.
class Metafile {
public:
    Metafile(int left, int top, int right, int bottom, int unitsPerInch = 1440);
    // A record of parameters given as 16-bit words, then `tail` bytes (padded to a whole word).
    Metafile& record(std::uint16_t function, std::initializer_list<int> words, const Bytes& tail = {});
    Metafile& record(std::uint16_t function, const std::vector<int>& words, const Bytes& tail = {});
    // A region object: rectangles (left, top, right, bottom), one scan each.
    Metafile& createRegion(const std::vector<std::array<int, 4>>& rects);
    std::size_t records() const { return count_; }
    Bytes bytes() const;

private:
    int left_, top_, right_, bottom_, unitsPerInch_;
    Bytes body_;
    std::uint32_t maxRecord_ = 3;
    std::size_t count_ = 0;
};

// Pixels of a bitmap given row by row: row y (0 = the top row) into `row`, stride bytes.
using RowFill = std::function<void(int y, unsigned char* row)>;

// Bitmap files. The colour table is given as 0x00RRGGBB values.
struct BitmapSpec {
    int width = 0;
    int height = 0;
    int bits = 24;            // 1, 4, 8, 24 or 32
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4
    std::vector<std::uint32_t> colors;
};
// An uncompressed bitmap file, its rows filled by `fill` (written bottom row first, as stored).
Bytes bitmap(const BitmapSpec& spec, const RowFill& fill);
// The same straight into a file, a row at a time (for pictures too large to hold).
bool writeBitmap(const std::string& path, const BitmapSpec& spec, const RowFill& fill);
// A run-length bitmap (spec.compression 1 or 2) of the given codes.
Bytes rleBitmap(const BitmapSpec& spec, const Bytes& codes);
// The run-length codes of an uncompressed 4- or 8-bit picture: each row as runs of equal pixels
// (absolute runs where pixels differ), a line end after each row and the end of the bitmap.
Bytes rleCodes(int width, int height, int bits, const RowFill& fill);

// A device-independent bitmap as a metafile record carries it: the 40-byte header, the colour
// table and the rows (bottom row first).
Bytes dib(const BitmapSpec& spec, const RowFill& fill);

bool writeFile(const std::string& path, const Bytes& bytes);

} // namespace picturegen
