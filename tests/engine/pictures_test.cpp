// Pictures from files: bitmap checks and decoding, metafiles mapped onto the box.
#include "layoutfixture.h"

#include "engine/bmpformat.h"
#include "engine/wmfformat.h"
#include "tools/picturegen.h"
#include "tools/picturesamples.h"

#include <cstring>
#include <sys/stat.h>

using namespace tavrin;
using enginetest::LayoutJob;

namespace {

void put16(std::vector<unsigned char>& b, int v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    put16(b, static_cast<int>(v & 0xFFFF));
    put16(b, static_cast<int>(v >> 16));
}

// A bitmap file: header size, width, height, bits per pixel, colours used, colour table, pixels.
std::vector<unsigned char> bitmap(std::uint32_t infoSize, int width, int height, int bits, std::uint32_t used,
                                  const std::vector<std::uint32_t>& table, const std::vector<unsigned char>& pixels) {
    std::vector<unsigned char> b{'B', 'M'};
    const auto offset = static_cast<std::uint32_t>(14 + infoSize + 4 * table.size());
    put32(b, offset + static_cast<std::uint32_t>(pixels.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, infoSize);
    if (infoSize == 12) { // the core header of old bitmaps
        put16(b, width), put16(b, height), put16(b, 1), put16(b, bits);
    } else {
        put32(b, static_cast<std::uint32_t>(width)), put32(b, static_cast<std::uint32_t>(height));
        put16(b, 1), put16(b, bits);
        for (std::uint32_t v : {0u, 0u, 0u, 0u, used, 0u})
            put32(b, v);
    }
    for (std::uint32_t c : table)
        put32(b, c);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A placeable metafile with bounding box (0, 0)-(1000, 500) and the records given as words.
std::vector<unsigned char> metafile(const std::vector<std::vector<int>>& records) {
    std::vector<unsigned char> b;
    put32(b, 0x9AC6CDD7);
    for (int v : {0, 0, 0, 1000, 500, 1440, 0, 0, 0})
        put16(b, v);
    std::vector<unsigned char> body;
    for (const auto& r : records) {
        put32(body, static_cast<std::uint32_t>(r.size() + 2));
        for (int w : r)
            put16(body, w);
    }
    put32(body, 3), put16(body, 0);
    for (int v : {1, 9, 0x0300})
        put16(b, v);
    put32(b, static_cast<std::uint32_t>((18 + body.size()) / 2));
    put16(b, 4), put32(b, 64), put16(b, 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

class Pictures : public LayoutJob {
protected:
    // A sample picture file written into the temporary folder.
    std::string sample(const char* name) {
        const picturegen::Sample* s = picturegen::sample(name);
        EXPECT_NE(s, nullptr) << name;
        const std::string file = path(s->name.c_str());
        EXPECT_TRUE(s->write(file));
        return file;
    }
    // The pictures of page `number` of the job.
    std::vector<ImageRecord> pictures(int number) {
        std::vector<ImageRecord> out;
        const int index = findPage(0, number);
        EXPECT_GE(index, 0) << "page " << number;
        if (index >= 0)
            for (const Record& r : pageEntry(index).page->records())
                if (const auto* x = std::get_if<ImageRecord>(&r))
                    out.push_back(*x);
        return out;
    }
};

} // namespace

TEST_F(Pictures, BitmapFilesAreCheckedBeforeAnythingIsDrawn) {
    ASSERT_EQ(::mkfifo(path("pipe.bmp").c_str(), 0600), 0);
    const std::vector<unsigned char> text{'h', 'e', 'l', 'l', 'o', '\n'};
    std::vector<unsigned char> cutShort = bitmap(40, 2, 2, 24, 0, {}, std::vector<unsigned char>(16, 0));
    cutShort.resize(cutShort.size() - 1);
    const struct {
        const char* name;
        std::string file;
        int code;
    } cases[] = {
        {"missing", path("missing.bmp"), 24},
        {"a FIFO", path("pipe.bmp"), 24},
        {"a text file", writeFile("text.bmp", text), 25},
        {"a core header",
         writeFile("core.bmp", bitmap(12, 2, 2, 24, 0, {}, std::vector<unsigned char>(16, 0))), 25},
        {"fewer bytes than the header says", writeFile("short.bmp", cutShort), 25},
        {"a colour table beyond the file", writeFile("table.bmp", bitmap(40, 1, 1, 8, 300, {}, {0, 0, 0, 0})),
         25},
        {"a good one", writeFile("good.bmp", bitmap(40, 2, 2, 24, 0, {}, std::vector<unsigned char>(16, 0))),
         0},
    };
    TV_MoveTo(0, 0); // a page to count on
    for (const auto& c : cases) {
        const std::size_t before = recorded<ImageRecord>().size();
        EXPECT_EQ(TV_Bitmap(c.file.c_str(), 0, 0, 10, 10), c.code) << c.name;
        EXPECT_EQ(lastError(), c.code) << c.name;
        EXPECT_EQ(recorded<ImageRecord>().size(), before + (c.code == 0 ? 1 : 0)) << c.name;
    }
    EXPECT_TRUE(boxes_.empty()) << "picture errors are not shown";
}

TEST_F(Pictures, AnEightBitBitmapWithoutAColourCountTakesAFullTable) {
    std::vector<std::uint32_t> gray;
    for (std::uint32_t i = 0; i < 256; ++i)
        gray.push_back(i * 0x010101u);
    // Two rows of four pixels, stored bottom-up.
    const auto file = bitmap(40, 4, 2, 8, 0, gray, {200, 201, 202, 203, 10, 11, 12, 13});
    tvfile::MemorySource source(file.data(), file.size());
    bmp::Raster image;
    ASSERT_EQ(bmp::readFile(source, 4, 2, image), bmp::Ok);
    ASSERT_EQ(image.width * image.height, 8);
    EXPECT_EQ(image.pixel(0, 0), 0xFF0A0A0Au);
    EXPECT_EQ(image.pixel(0, 1), 0xFFC8C8C8u);
}

TEST_F(Pictures, ABitmapBoxSnapsToWholeUserUnits) {
    const auto file = writeFile("dot.bmp", bitmap(40, 1, 1, 24, 0, {}, {0, 0, 255, 0}));
    ASSERT_EQ(TV_Bitmap(file.c_str(), 10.9f, 10.9f, 20.9f, 20.9f), 0);
    const auto images = recorded<ImageRecord>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].target, QRect(236, 236, 236, 236));
    EXPECT_EQ(images[0].image.pixel(0, 0), 0xFFFF0000u);
    // A second corner left of the first mirrors the picture.
    ASSERT_EQ(TV_Bitmap(file.c_str(), 20, 10, 10, 20), 0);
    EXPECT_LT(recorded<ImageRecord>().back().target.width(), 0);
}

TEST_F(Pictures, MetafilesAreStretchedOntoTheBoxWithoutTheirOwnMapping) {
    const auto file = writeFile("shapes.wmf", metafile({
        {0x020C, 50, 50},                   // window extent: dropped
        {0x020B, 7, 7},                     // window origin: dropped
        {0x02FA, 0, 10, 0, 0xFF, 0},        // pen 10 wide
        {0x012D, 0},
        {0x041B, 500, 1000, 0, 0},          // rectangle over the whole bounding box
        {0x0214, 250, 500},                 // move to the middle
    }));
    TV_SetScale(1, 1);
    ASSERT_EQ(TV_MetaFile(file.c_str(), 100, 100, 1281, 1281), 0); // 100 mm square, in 1/300 inch
    const auto boxes = recorded<RectangleRecord>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box, QRect(200, 200, 2362, 2362));
    const auto pens = recorded<PenRecord>();
    ASSERT_EQ(pens.size(), 1u);
    // Anisotropic: 10 units are 23 page units across and 47 down; the pen takes half their sum.
    EXPECT_EQ(pens[0].width, (23 + 47 + 1) / 2);
    EXPECT_EQ(recorded<MoveToRecord>().at(0).to, QPoint(200 + 1181, 200 + 1181));
    // Everything the metafile selected ends with it.
    const auto& records = page().records();
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(std::holds_alternative<SaveStateRecord>(records.front()));
    EXPECT_TRUE(std::holds_alternative<RestoreStateRecord>(records.back()));
    EXPECT_EQ(currentJob()->metaSourceExtentX, 1000);
    EXPECT_EQ(currentJob()->metaTargetExtentY, 2362);
}

TEST_F(Pictures, MetafileHeadersAreChecked) {
    std::vector<unsigned char> zeroWidth = metafile({});
    zeroWidth[10] = 0, zeroWidth[11] = 0; // right = left
    std::vector<unsigned char> wrongKey = metafile({});
    wrongKey[0] ^= 1;
    const struct {
        const char* name;
        std::string file;
        int code;
    } cases[] = {
        {"missing", path("missing.wmf"), 24},
        {"zero width", writeFile("zero.wmf", zeroWidth), 25},
        {"not placeable", writeFile("key.wmf", wrongKey), 25},
        {"header cut short", writeFile("cut.wmf", std::vector<unsigned char>(wrongKey.begin(), wrongKey.begin() + 21)), 25},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TV_MetaFile(c.file.c_str(), 0, 0, 10, 10), c.code) << c.name;
        EXPECT_EQ(lastError(), c.code) << c.name;
    }
}

TEST_F(Pictures, RecordsThatClaimMoreThanTheyHoldEndTheList) {
    // A polygon that claims 1000 points in a record of two, then a record longer than the file.
    std::vector<unsigned char> file = metafile({{0x0324, 1000, 1, 2, 3, 4}, {0x041B, 1, 2, 3, 4}});
    put32(file, 0x7FFFFFFF), put16(file, 0x041B);
    const std::string p = writeFile("claims.wmf", file);
    ASSERT_EQ(TV_MetaFile(p.c_str(), 0, 0, 10, 10), 0);
    const auto polygons = recorded<PolygonRecord>();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].points.size(), 2u);
}

TEST(PicturesWithoutAJob, GiveMinusOne) {
    EXPECT_EQ(TV_Bitmap("x.bmp", 0, 0, 1, 1), -1);
    EXPECT_EQ(TV_MetaFile("x.wmf", 0, 0, 1, 1), -1);
}

TEST(BitmapDecoding, EveryDepthAndCompressionTheFormsMayHold) {
    // The seed bitmaps of the fuzz corpus (tests/fuzz/make_seeds.py), one of each kind.
    const struct {
        const char* file;
        int width, height;
        std::size_t pixel;
        std::uint32_t expected;
    } cases[] = {
        {"mono.bmp", 9, 3, 0, 0xFFFFFFFF},       {"mono.bmp", 9, 3, 1, 0xFF000000},
        {"mono.bmp", 9, 3, 8, 0xFFFFFFFF},       {"four.bmp", 5, 2, 4, 0xFF040404},
        {"rle8.bmp", 6, 3, 4, 0xFF050505},       {"rle8.bmp", 6, 3, 0, 0xFF000000},
        {"rle8.bmp", 6, 3, 6 + 2, 0xFF040404},   {"rle8.bmp", 6, 3, 12, 0xFF010101},
        {"fields16.bmp", 2, 1, 0, 0xFF0000FF},   {"fields16.bmp", 2, 1, 1, 0xFF00FF00},
        {"topdown32.bmp", 2, 2, 3, 0xFF030201},  {"rgb24.bmp", 3, 2, 1, 0xFF00FF00},
    };
    const std::string folder = qEnvironmentVariable("KOVLU_SOURCE_DIR").toStdString() + "/tests/fuzz/corpus/bitmap/";
    for (const auto& c : cases) {
        QFile f(QString::fromStdString(folder + c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        const QByteArray bytes = f.readAll();
        tvfile::MemorySource source(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size()));
        bmp::Raster image;
        ASSERT_EQ(bmp::readFile(source, 4960, 7015, image), bmp::Ok) << c.file;
        EXPECT_EQ(image.width, c.width) << c.file;
        EXPECT_EQ(image.height, c.height) << c.file;
        ASSERT_LT(c.pixel, std::size_t(image.width * image.height)) << c.file;
        EXPECT_EQ(image.pixel(int(c.pixel % std::size_t(c.width)), int(c.pixel / std::size_t(c.width))), c.expected)
            << c.file << " pixel " << c.pixel;
    }
}

TEST_F(Pictures, PathsAreGivenInTheCallersCodePage) {
    writeFile("印影.bmp", bitmap(40, 1, 1, 24, 0, {}, {0, 0, 255, 0}));
    EXPECT_EQ(TV_Bitmap(tvrc::toCp932(path("印影.bmp")).c_str(), 0, 0, 10, 10), 0);
    EXPECT_EQ(TV_Bitmap(path("印影.bmp").c_str(), 0, 0, 10, 10), 24) << "UTF-8 bytes are not CP932";
}

TEST_F(Pictures, EveryBitmapTheFormatAllowsIsDrawnNoLargerThanItsBoxNeeds) {
    // Run-length pictures whose codes skip what they do not paint (line ends, deltas, an early
    // end) are whole pictures; one whose pixels do not fit what a picture may hold is decoded at
    // the size of its box (page units), one that fits is decoded whole.
    const std::string fuzz = qEnvironmentVariable("KOVLU_SOURCE_DIR").toStdString() + "/tests/fuzz/findings/";
    struct Case {
        const char* what;
        std::string file;
        bool metafile;
        float side; // the box, mm
        QSize size; // of the picture as decoded
    };
    const Case cases[] = {
        {"2,000 by 2,000 pixels of skip codes", sample("rle8-skips"), false, 200, QSize(2000, 2000)},
        {"6,300 by 6,300 pixels of one end code", fuzz + "bitmap/rle8-end-code-only.bmp", false, 10, QSize(236, 236)},
        {"6,300 by 6,300 pixels of deltas", fuzz + "bitmap/rle4-deltas-only.bmp", false, 10, QSize(236, 236)},
        // (its 1000 by 500 units put into 236 by 236, the bitmap into 100 by 100 of them)
        {"a metafile's bitmap of one end code", fuzz + "metafile/rle8-dib-end-code-only.wmf", true, 10,
         QSize(23, 47)},
        {"a 112 MB 1-bit picture of 30,000 by 30,000", sample("mono-30000"), false, 100, QSize(2362, 2362)},
        {"a 5 MB 1-bit picture of 6,320 by 6,320", sample("mono-6320"), false, 10, QSize(6320, 6320)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TV_AbortPage();
        const int code = c.metafile ? TV_MetaFile(c.file.c_str(), 0, 0, c.side, c.side)
                                    : TV_Bitmap(c.file.c_str(), 0, 0, c.side, c.side);
        ASSERT_EQ(code, 0);
        const auto images = recorded<ImageRecord>();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].image.size(), c.size);
    }
    // What the skip codes left is the first colour (white), what they paint the second.
    TV_AbortPage();
    ASSERT_EQ(TV_Bitmap(sample("rle8-skips").c_str(), 0, 0, 200, 200), 0);
    const QImage skips = recorded<ImageRecord>().at(0).image;
    EXPECT_EQ(skips.pixel(5, 1999), qRgb(0, 0, 0));      // the mark of the bottom row, 20 wide from x 0
    EXPECT_EQ(skips.pixel(25, 1999), qRgb(255, 255, 255));
    EXPECT_EQ(skips.pixel(175 + 5, 1999 - 25), qRgb(0, 0, 0)); // the next, 25 rows up and 175 across
    EXPECT_EQ(skips.pixel(1000, 1000), qRgb(255, 255, 255));
}

TEST_F(Pictures, APictureIsDecodedOnceForTheJobAndSharedByItsPages) {
    const std::string mono = sample("mono-6320");
    const std::string scan = path("scan.bmp");
    ASSERT_TRUE(picturegen::writeFile(scan, picturegen::bitmap({300, 200, 8, 0, {0x000000, 0xFFFFFF}}, [](int y, unsigned char* row) {
        for (int x = 0; x < 300; ++x)
            row[x] = static_cast<unsigned char>((x + y) % 2);
    })));
    // A metafile holding a bitmap.
    picturegen::Metafile m(0, 0, 1000, 1000);
    const picturegen::Bytes dib = picturegen::dib({64, 64, 24, 0, {}}, [](int, unsigned char* row) {
        std::memset(row, 0x7F, 64 * 3);
    });
    m.record(0x0F43, {0x0020, 0x00CC, 0, 64, 64, 0, 0, 1000, 1000, 0, 0}, dib);
    const std::string withBitmap = writeFile("bitmap.wmf", m.bytes());
    for (int page = 1; page <= 3; ++page) {
        ASSERT_EQ(TV_Bitmap(mono.c_str(), 0, 0, 200, 200), 0);
        ASSERT_EQ(TV_Bitmap(scan.c_str(), 0, 0, 100, 100), 0);
        ASSERT_EQ(TV_MetaFile(withBitmap.c_str(), 0, 0, 100, 100), 0);
        TV_EndPage();
    }
    const auto first = pictures(1);
    ASSERT_EQ(first.size(), 3u);
    // Each picture keeps its file's depth: 1 bit, 8 bits with its table, 24 bits.
    EXPECT_EQ(first[0].image.format(), QImage::Format_Mono);
    EXPECT_EQ(first[1].image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(first[2].image.format(), QImage::Format_RGB32);
    for (int page = 2; page <= 3; ++page) {
        const auto later = pictures(page);
        ASSERT_EQ(later.size(), 3u);
        for (std::size_t i = 0; i < later.size(); ++i)
            EXPECT_EQ(later[i].image.constBits(), first[i].image.constBits()) << "page " << page << ", picture " << i;
    }
    // A file changed since is read again.
    ASSERT_TRUE(picturegen::writeFile(scan, picturegen::bitmap({300, 201, 8, 0, {0x000000, 0xFFFFFF}}, [](int, unsigned char*) {})));
    ASSERT_EQ(TV_Bitmap(scan.c_str(), 0, 0, 100, 100), 0);
    EXPECT_EQ(recorded<ImageRecord>().back().image.height(), 201);
}
