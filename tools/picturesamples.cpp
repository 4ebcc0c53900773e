#include "tools/picturesamples.h"

#include "engine/wmfformat.h"
#include "tools/picturegen.h"

#include <cstring>

namespace picturegen {

namespace {

// The records' function numbers, as the engine reads them.
using enum wmf::Function;

// The bounding box of the clip metafiles: 10,000 units square.
constexpr int kSide = 10000;

Metafile withBrush(int colour) {
    Metafile m(0, 0, kSide, kSide);
    m.record(CreateBrushIndirect, {0, colour & 0xFFFF, (colour >> 16) & 0xFF, 0});
    m.record(SelectObject, {0});
    return m;
}

// A rectangle's parameters as the records hold them: bottom, right, top, left.
std::vector<int> box(int left, int top, int right, int bottom) { return {bottom, right, top, left}; }

Bytes nestedClips(int levels, bool balanced) {
    Metafile m = withBrush(0x808080);
    for (int i = 0; i < levels; ++i) {
        const int in = i * (kSide / 3) / levels;
        m.record(SaveDC, {});
        m.record(IntersectClipRect, box(in, in, kSide - in, kSide - in));
        if (balanced)
            m.record(RestoreDC, {-1});
    }
    m.record(Rectangle, box(0, 0, kSide, kSide));
    m.record(MoveTo, {0, 0});
    m.record(LineTo, {kSide, kSide});
    return m.bytes();
}

// Each level cuts a hole of its own and fills a square round it: every fill has a clip of its own,
// one hole more than the last.
Bytes nestedExcludes(int levels) {
    Metafile m = withBrush(0x808080);
    for (int i = 0; i < levels; ++i) {
        const int at = i * (kSide - 40) / levels;
        m.record(SaveDC, {});
        m.record(ExcludeClipRect, box(at + 10, at + 10, at + 20, at + 20));
        m.record(Rectangle, box(at, at, at + 30, at + 30));
    }
    return m.bytes();
}

Bytes flatClips(int count) {
    Metafile m = withBrush(0x808080);
    for (int i = 0; i < count; ++i)
        m.record(IntersectClipRect, box(i % 100, i % 100, kSide - i % 100, kSide - i % 100));
    m.record(Rectangle, box(0, 0, kSide, kSide));
    return m.bytes();
}

// A grey square with a square hole in its middle.
Bytes hole() {
    Metafile m = withBrush(0x808080);
    m.record(ExcludeClipRect, box(3000, 3000, 7000, 7000));
    m.record(Rectangle, box(1000, 1000, 9000, 9000));
    return m.bytes();
}

// A clip of the top-left quarter moved to the bottom-right quarter before a fill of the whole box.
Bytes offsetClip() {
    Metafile m = withBrush(0x808080);
    m.record(IntersectClipRect, box(0, 0, 5000, 5000));
    m.record(OffsetClipRgn, {5000, 5000}); // y, x
    m.record(Rectangle, box(0, 0, kSide, kSide));
    return m.bytes();
}

// An L-shaped region selected as the clip, then a fill of the whole box; the region is deleted
// while selected (the clip keeps its shape).
Bytes regionClip() {
    Metafile m = withBrush(0x808080);
    m.createRegion({{{1000, 1000, 3000, 7000}}, {{1000, 7000, 9000, 9000}}});
    m.record(SelectClipRegion, {1});
    m.record(DeleteObject, {1});
    m.record(Rectangle, box(0, 0, kSide, kSide));
    return m.bytes();
}

// count texts, each with a font created, selected and deleted for it, in a grid over the box.
Bytes fonts(int count) {
    Metafile m(0, 0, kSide, kSide);
    const int columns = 150;
    const int rows = (count + columns - 1) / columns;
    const Bytes face{'M', 'S', ' ', 'G', 'o', 't', 'h', 'i', 'c', 0};
    const Bytes text{'A', 'b'};
    for (int i = 0; i < count; ++i) {
        const int x = (i % columns) * kSide / columns;
        const int y = (i / columns) * kSide / rows;
        m.record(CreateFontIndirect, {-(kSide / rows), 0, 0, 0, 400, 0, 0x8000, 0, 0}, face);
        m.record(SelectObject, {0});
        m.record(TextOut, {2, 'A' | ('b' << 8), y, x});
        m.record(DeleteObject, {0});
    }
    return m.bytes();
}

const std::vector<std::uint32_t> kMono{0x000000, 0xFFFFFF};
const std::vector<std::uint32_t> kGray16{0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555,
                                         0x666666, 0x777777, 0x888888, 0x999999, 0xAAAAAA, 0xBBBBBB,
                                         0xCCCCCC, 0xDDDDDD, 0xEEEEEE, 0xFFFFFF};

std::vector<std::uint32_t> gray256() {
    std::vector<std::uint32_t> g;
    for (std::uint32_t i = 0; i < 256; ++i)
        g.push_back(i * 0x010101u);
    return g;
}

// A scanned form: white paper, a black frame 20 pixels wide and a rule every 200 rows.
bool formPixel(int x, int y, int w, int h) {
    return x < 20 || y < 20 || x >= w - 20 || y >= h - 20 || y % 200 < 4;
}

RowFill monoForm(int w, int h) {
    return [w, h](int y, unsigned char* row) {
        for (int x = 0; x < w; ++x)
            if (!formPixel(x, y, w, h))
                row[x / 8] = static_cast<unsigned char>(row[x / 8] | (0x80 >> (x % 8)));
    };
}

RowFill grayForm(int w, int h, int bits) {
    return [w, h, bits](int y, unsigned char* row) {
        for (int x = 0; x < w; ++x) {
            const int shade = formPixel(x, y, w, h) ? 0 : (bits == 4 ? 15 : 240 + (x * 7 + y * 13) % 16);
            if (bits == 4)
                row[x / 2] = static_cast<unsigned char>(row[x / 2] | ((x & 1) ? shade : shade << 4));
            else
                row[x] = static_cast<unsigned char>(shade);
        }
    };
}

// A run-length 8-bit picture of 2,000 by 2,000 pixels drawn with skip codes: white everywhere the
// codes skip (colour 0), and a black 20-pixel mark on every 25th row at a place of its own.
Bytes rleWithSkips() {
    Bytes codes;
    for (int row = 0; row < 2000; row += 25) {
        const int x = (row * 7) % 1900;
        // To (x, row): a line end takes x back to 0 (and up one row), then deltas.
        int dx = x;
        while (dx > 0) {
            const int step = dx > 255 ? 255 : dx;
            codes.insert(codes.end(), {0, 2, static_cast<unsigned char>(step), 0});
            dx -= step;
        }
        codes.insert(codes.end(), {20, 1, 0, 0}); // 20 pixels of colour 1, line end
        // Skip 24 rows.
        codes.insert(codes.end(), {0, 2, 0, 24});
    }
    codes.insert(codes.end(), {0, 1});
    return rleBitmap({2000, 2000, 8, 1, {0xFFFFFF, 0x000000}}, codes);
}

std::function<bool(const std::string&)> bytesOf(std::function<Bytes()> make) {
    return [make](const std::string& path) { return writeFile(path, make()); };
}

std::vector<Sample> makeSamples() {
    std::vector<Sample> s;
    for (int n : {300, 3000, 30000})
        s.push_back({"nested-clips-" + std::to_string(n) + ".wmf",
                     std::to_string(n) + " x (SaveDC, IntersectClipRect), no RestoreDC, then a fill",
                     bytesOf([n] { return nestedClips(n, false); })});
    s.push_back({"balanced-clips-30000.wmf", "30000 x (SaveDC, IntersectClipRect, RestoreDC), then a fill",
                 bytesOf([] { return nestedClips(30000, true); })});
    s.push_back({"nested-excludes-30000.wmf", "30000 x (SaveDC, ExcludeClipRect, a fill round the hole), no RestoreDC",
                 bytesOf([] { return nestedExcludes(30000); })});
    s.push_back({"flat-clips-3000.wmf", "3000 IntersectClipRect, then a fill (42 KB)",
                 bytesOf([] { return flatClips(3000); })});
    s.push_back({"hole.wmf", "a grey square with a hole cut by ExcludeClipRect", bytesOf(hole)});
    s.push_back({"offset-clip.wmf", "the top-left quarter's clip moved by OffsetClipRgn to the bottom-right",
                 bytesOf(offsetClip)});
    s.push_back({"region-clip.wmf", "an L-shaped region selected as the clip", bytesOf(regionClip)});
    s.push_back({"fonts-30000.wmf", "30000 x (CreateFontIndirect, SelectObject, TextOut, DeleteObject)",
                 bytesOf([] { return fonts(30000); })});
    s.push_back({"mono-6320.bmp", "a 1-bit 6,320 x 6,320 scanned form (5 MB)", [](const std::string& p) {
                     return writeBitmap(p, {6320, 6320, 1, 0, kMono}, monoForm(6320, 6320));
                 }});
    s.push_back({"rle4-6320.bmp", "the same form as 4-bit run-length codes", bytesOf([] {
                     return rleBitmap({6320, 6320, 4, 2, kGray16}, rleCodes(6320, 6320, 4, grayForm(6320, 6320, 4)));
                 })});
    s.push_back({"scan-a4-600.bmp", "an 8-bit grey A4 scan at 600 dpi, 4,960 x 7,015 (35 MB)",
                 [](const std::string& p) {
                     return writeBitmap(p, {4960, 7015, 8, 0, gray256()}, grayForm(4960, 7015, 8));
                 }});
    s.push_back({"mono-30000.bmp", "a 1-bit 30,000 x 30,000 picture (112 MB)", [](const std::string& p) {
                     return writeBitmap(p, {30000, 30000, 1, 0, kMono}, monoForm(30000, 30000));
                 }});
    s.push_back({"rle8-skips.bmp", "a 2,000 x 2,000 run-length 8-bit picture drawn with skip codes",
                 bytesOf(rleWithSkips)});
    return s;
}

} // namespace

const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = makeSamples();
    return all;
}

const Sample* sample(const std::string& name) {
    for (const Sample& s : samples())
        if (s.name == name || s.name.substr(0, s.name.size() - 4) == name)
            return &s;
    return nullptr;
}

} // namespace picturegen
