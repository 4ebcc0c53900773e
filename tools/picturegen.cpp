/*
 * Builds placeable metafiles and bitmap files byte by byte, with multi-byte numbers stored low
 * byte first. A Metafile gathers records in body_, and bytes() wraps the headers and end record
 * round them, so the stored sizes match what was recorded up to that call. The uncompressed bitmap
 * functions take pixels from a callback, one row at a time, bottom row first. Run-length pictures
 * need two steps: rleCodes() makes the codes and rleBitmap() puts the headers before them.
 */
#include "tools/picturegen.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace picturegen {

namespace {

// Keeps the low 16 bits, so a negative coordinate comes out in two's complement: -1 is stored as
// FF FF.
void put16(Bytes& b, int v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, static_cast<int>(v & 0xFFFF));
    put16(b, static_cast<int>(v >> 16));
}

// Rows are padded to whole 32-bit words: 6,320 pixels at 1 bit fill 197.5 words, so 198 are used,
// which is 792 bytes.
std::size_t strideOf(int width, int bits) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

// The 40-byte information header and the colour table.
Bytes infoHeader(const BitmapSpec& s, std::uint32_t imageSize) {
    Bytes b;
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(s.width));
    put32(b, static_cast<std::uint32_t>(s.height));
    put16(b, 1);
    put16(b, s.bits);
    put32(b, s.compression);
    put32(b, imageSize);
    put32(b, 23622); // 600 dots per inch
    put32(b, 23622);
    put32(b, static_cast<std::uint32_t>(s.colors.size()));
    put32(b, 0);
    for (std::uint32_t c : s.colors)
        put32(b, c & 0xFFFFFF); // blue, green, red, 0 in the file's byte order
    return b;
}

Bytes fileHeader(std::uint64_t fileSize, std::uint32_t pixelOffset) {
    Bytes b{'B', 'M'};
    put32(b, static_cast<std::uint32_t>(fileSize));
    put32(b, 0);
    put32(b, pixelOffset);
    return b;
}

} // namespace

Metafile::Metafile(int left, int top, int right, int bottom, int unitsPerInch)
    : left_(left), top_(top), right_(right), bottom_(bottom), unitsPerInch_(unitsPerInch) {}

Metafile& Metafile::record(std::uint16_t function, std::initializer_list<int> words, const Bytes& tail) {
    return record(function, std::vector<int>(words), tail);
}

Metafile& Metafile::record(std::uint16_t function, const std::vector<int>& words, const Bytes& tail) {
    const std::size_t tailWords = (tail.size() + 1) / 2;
    // Record sizes count 16-bit words, including three for the size field and function number:
    // nine parameters and a 10-byte tail give 3 + 9 + 5 = 17.
    const auto size = static_cast<std::uint32_t>(3 + words.size() + tailWords);
    put32(body_, size);
    put16(body_, function);
    for (int w : words)
        put16(body_, w);
    body_.insert(body_.end(), tail.begin(), tail.end());
    if (tail.size() % 2)
        body_.push_back(0);
    // The file header needs the largest record's size; starting from 3 covers the end record,
    // which bytes() adds without passing through here.
    maxRecord_ = std::max(maxRecord_, size);
    ++count_;
    return *this;
}

Metafile& Metafile::createRegion(const std::vector<std::array<int, 4>>& rects) {
    std::vector<int> w{0, 6, 0, 0, 0, static_cast<int>(rects.size()), 2};
    int l = 0, t = 0, r = 0, b = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& x = rects[i];
        // The first rectangle seeds the bounds, because starting from 0 would stretch them to the
        // origin.
        l = i ? std::min(l, x[0]) : x[0];
        t = i ? std::min(t, x[1]) : x[1];
        r = i ? std::max(r, x[2]) : x[2];
        b = i ? std::max(b, x[3]) : x[3];
    }
    for (int v : {l, t, r, b})
        w.push_back(v);
    // Each scan holds its count of x values, top, bottom, left, right and the count again, hence
    // the reordering of the rectangle's values.
    for (const auto& x : rects)
        for (int v : {2, x[1], x[3], x[0], x[2], 2})
            w.push_back(v);
    // Filled in last because it depends on the number of rectangles: two of them make 7 + 4 + 12 =
    // 23 words, so 46.
    w[4] = static_cast<int>(2 * w.size()); // the region's size in bytes
    return record(0x06FF, w);
}

Bytes Metafile::bytes() const {
    Bytes out;
    const std::uint16_t key[10] = {0xCDD7,
                                   0x9AC6,
                                   0,
                                   static_cast<std::uint16_t>(left_),
                                   static_cast<std::uint16_t>(top_),
                                   static_cast<std::uint16_t>(right_),
                                   static_cast<std::uint16_t>(bottom_),
                                   static_cast<std::uint16_t>(unitsPerInch_),
                                   0,
                                   0};
    std::uint16_t checksum = 0;
    for (std::uint16_t w : key) {
        put16(out, w);
        checksum ^= w;
    }
    put16(out, checksum);
    // Counted in words from the standard header on: its 18 bytes, the records and the 6-byte end
    // record, without the 22-byte placeable header. The division is exact because record() keeps
    // body_ at an even length.
    const std::size_t words = (18 + body_.size() + 6) / 2;
    put16(out, 1);
    put16(out, 9);
    put16(out, 0x0300);
    put32(out, static_cast<std::uint32_t>(words));
    put16(out, 16);
    put32(out, maxRecord_);
    put16(out, 0);
    out.insert(out.end(), body_.begin(), body_.end());
    put32(out, 3);
    put16(out, 0);
    return out;
}

Bytes dib(const BitmapSpec& spec, const RowFill& fill) {
    const std::size_t stride = strideOf(spec.width, spec.bits);
    Bytes b = infoHeader(spec, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(spec.height)));
    Bytes row(stride);
    for (int y = spec.height - 1; y >= 0; --y) {
        // Clearing first gives zero padding and lets a fill set bits with OR, without leftovers
        // from the previous row.
        std::fill(row.begin(), row.end(), 0);
        fill(y, row.data());
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

Bytes bitmap(const BitmapSpec& spec, const RowFill& fill) {
    const Bytes body = dib(spec, fill);
    const auto offset = static_cast<std::uint32_t>(14 + 40 + 4 * spec.colors.size());
    Bytes b = fileHeader(14 + body.size(), offset);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Holds just one row of pixels in memory, so the headers are written from computed sizes before
// any pixel exists. On false, a partly written file can remain at the path.
bool writeBitmap(const std::string& path, const BitmapSpec& spec, const RowFill& fill) {
    const std::size_t stride = strideOf(spec.width, spec.bits);
    const std::uint64_t image = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(spec.height);
    const Bytes info = infoHeader(spec, static_cast<std::uint32_t>(image));
    const Bytes header = fileHeader(14 + info.size() + image, static_cast<std::uint32_t>(14 + info.size()));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f || std::fwrite(header.data(), 1, header.size(), f.get()) != header.size() ||
        std::fwrite(info.data(), 1, info.size(), f.get()) != info.size())
        return false;
    Bytes row(stride);
    for (int y = spec.height - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        fill(y, row.data());
        if (std::fwrite(row.data(), 1, stride, f.get()) != stride)
            return false;
    }
    // The deleter drops the result of fclose, so buffered data is flushed here for a late write
    // failure to be reported.
    return std::fflush(f.get()) == 0;
}

Bytes rleBitmap(const BitmapSpec& spec, const Bytes& codes) {
    const Bytes info = infoHeader(spec, static_cast<std::uint32_t>(codes.size()));
    Bytes b = fileHeader(14 + info.size() + codes.size(), static_cast<std::uint32_t>(14 + info.size()));
    b.insert(b.end(), info.begin(), info.end());
    b.insert(b.end(), codes.begin(), codes.end());
    return b;
}

// Any depth but 4 is read as one byte per pixel. The height must be at least 1, or there is no
// final line end to rewrite.
Bytes rleCodes(int width, int height, int bits, const RowFill& fill) {
    const bool four = bits == 4;
    Bytes codes;
    Bytes row(strideOf(width, bits));
    std::vector<int> px(static_cast<std::size_t>(width));
    // Rows bottom-up, as stored.
    for (int y = height - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        fill(y, row.data());
        for (int x = 0; x < width; ++x)
            px[static_cast<std::size_t>(x)] = four ? ((x & 1) ? row[static_cast<std::size_t>(x / 2)] & 0x0F
                                                               : row[static_cast<std::size_t>(x / 2)] >> 4)
                                                   : row[static_cast<std::size_t>(x)];
        int x = 0;
        while (x < width) {
            // An encoded run of equal pixels (a pair of alternating ones for 4 bits).
            int n = 1;
            // The count has to fit in one byte, so 600 equal pixels become runs of 255, 255 and
            // 90; a lone pixel is a run of 1.
            while (x + n < width && n < 255 && px[static_cast<std::size_t>(x + n)] == px[static_cast<std::size_t>(x)])
                ++n;
            const int value = px[static_cast<std::size_t>(x)];
            codes.push_back(static_cast<unsigned char>(n));
            codes.push_back(static_cast<unsigned char>(four ? (value << 4) | value : value));
            x += n;
        }
        codes.push_back(0);
        codes.push_back(0);
    }
    codes.back() = 1; // the last line end becomes the end of the bitmap
    return codes;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    return f && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() && std::fflush(f.get()) == 0;
}

} // namespace picturegen
