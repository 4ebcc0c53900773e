// Report-layout files: loading (with files the engine did not write), playing, and what playing
// leaves behind.
#include "layoutfixture.h"

#include "engine/tvrformat.h"
#include "support/layoutcheck.h"

#include <QDir>

#include <sys/stat.h>

using namespace tavrin;
using enginetest::LayoutJob;

namespace {

class Report : public LayoutJob {};

// A layout's bytes as the compiler writes them, to break by hand.
std::vector<unsigned char> compiled(const std::string& source) { return tvrc::compile(source); }

// A valid layout with a single record. The tests below damage one thing at a time in its bytes, so
// a refusal can be put down to that change.
const std::string kOneBox = "box 枠 at 0 0 size 10 10\n";

// Font faces go to the engine and come back from it in code page 932, while this source is UTF-8,
// so they are converted before being passed in or compared.
QByteArray cp932(const char* utf8) { return QByteArray::fromStdString(tvrc::toCp932(utf8)); }

} // namespace

TEST_F(Report, LoadFailuresShowTheirBoxAndLeaveNoLayout) {
    std::vector<unsigned char> version111 = compiled(kOneBox);
    tvr::putU16(version111.data() + tvr::head::version, 111);
    std::vector<unsigned char> badMagic = compiled(kOneBox);
    badMagic[2] = 'X';
    // The text area of the only object runs past the end of the body.
    std::vector<unsigned char> areaOutside = compiled("text 氏名 at 0 0 size 10 10 capacity 8\n");
    // The capacity stays at 8, so an area starting at 2 ends at 10.
    tvr::putI32(areaOutside.data() + tvr::kHeaderSize + tvr::field::textOffset, 2);
    std::vector<unsigned char> negativeCapacity = compiled("text 氏名 at 0 0 size 10 10 capacity 8\n");
    tvr::putI16(negativeCapacity.data() + tvr::kHeaderSize + tvr::field::textCapacity, -1);
    // More records than the body holds.
    std::vector<unsigned char> tooManyObjects = compiled(kOneBox);
    // The length field still covers a single record, which is what gets this file refused.
    // AShortBodyReadsAsZeros raises the length along with the count, and that file loads.
    tvr::putI16(tooManyObjects.data() + tvr::head::objectCount, 2);
    std::vector<unsigned char> hugeLength = compiled(kOneBox);
    // The largest value the signed field can hold, so a check for negative lengths would not catch
    // it.
    tvr::putI32(hugeLength.data() + tvr::head::fileLength, 0x7FFFFFFF);
    std::vector<unsigned char> shortLength = compiled(kOneBox);
    // Here the file is whole and just its length field says 63, less than the header takes;
    // shortHeader below really has 63 bytes.
    tvr::putI32(shortLength.data() + tvr::head::fileLength, 63);
    std::vector<unsigned char> shortHeader = compiled(kOneBox);
    shortHeader.resize(63);

    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a load
    // that opened it like a plain file would hang the test.
    ASSERT_EQ(::mkfifo(path("fifo.TVR").c_str(), 0600), 0);
    QDir(QString::fromStdString(path(""))).mkdir(QStringLiteral("folder.TVR"));

    // Code 18 stands for a path that gives no regular file to read, 19 for a file whose content is
    // refused.
    const struct {
        const char* name;
        std::string file;
        std::int16_t code;
    } cases[] = {
        {"missing file", path("missing.TVR"), 18},
        {"a FIFO", path("fifo.TVR"), 18},
        {"a folder", path("folder.TVR"), 18},
        {"version 111", writeFile("v111.TVR", version111), 19},
        {"not TVR", writeFile("magic.TVR", badMagic), 19},
        {"header cut short", writeFile("short.TVR", shortHeader), 19},
        {"text area outside the body", writeFile("area.TVR", areaOutside), 19},
        {"negative capacity", writeFile("capacity.TVR", negativeCapacity), 19},
        {"records beyond the body", writeFile("count.TVR", tooManyObjects), 19},
        {"length beyond any form", writeFile("huge.TVR", hugeLength), 19},
        {"length below the header", writeFile("length.TVR", shortLength), 19},
    };
    for (const auto& c : cases) {
        // A good layout is loaded anew in each round, so the check for error 21 proves that the
        // failing load released it. The boxes are cleared after this load, so the one counted
        // below belongs to the failure.
        load(kOneBox); // an earlier layout, released by the failing load
        boxes_.clear();
        EXPECT_EQ(TV_LoadReport(0, 0, c.file.c_str()), c.code) << c.name;
        EXPECT_EQ(lastError(), c.code) << c.name;
        ASSERT_EQ(boxes_.size(), 1u) << c.name;
        EXPECT_EQ(boxes_[0], QStringLiteral("ERROR%1 - Tavrine Reports").arg(c.code)) << c.name;
        TV_RepSetColor("枠", 0);
        EXPECT_EQ(lastError(), 21) << c.name << ": no layout after a failed load";
    }
}

TEST_F(Report, LoadWithoutAJobReadsNothing) {
    const std::string p = layout(kOneBox);
    // The file is valid and only the job is gone, so the result is 1 instead of 18 or 19, and no
    // box appears.
    TV_AbortDoc();
    EXPECT_EQ(TV_LoadReport(0, 0, p.c_str()), 1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Report, ALayoutWithoutObjectsLoadsYetCountsAsNotLoaded) {
    load("# nothing but a comment\n");
    TV_RepSetText("x", "y");
    // With no objects, the calls answer 21 as if nothing had been loaded. This call and
    // TV_PlayReport both set the error, yet together they raise a single box.
    EXPECT_EQ(lastError(), 21);
    TV_PlayReport();
    EXPECT_EQ(lastError(), 21);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], QStringLiteral("ERROR21 - Tavrine Reports"));
}

TEST_F(Report, AShortBodyReadsAsZeros) {
    // The header promises a second record that the file does not hold.
    std::vector<unsigned char> file = compiled(kOneBox);
    tvr::putI16(file.data() + tvr::head::objectCount, 2);
    // The length grows by one record together with the count, so the header agrees with itself and
    // the file is merely shorter than it says. That is filled up with zeros, not refused.
    tvr::putI32(file.data() + tvr::head::fileLength, static_cast<std::int32_t>(file.size() + tvr::kRecordSize));
    ASSERT_EQ(TV_LoadReport(0, 0, writeFile("short.TVR", file).c_str()), 0);
    ASSERT_EQ(body().count(), 2);
    const unsigned char* missing = body().record(1);
    EXPECT_TRUE(std::all_of(missing, missing + tvr::kRecordSize, [](unsigned char b) { return b == 0; }));
    TV_RepSetColor("", 0xFF); // the zero record has the empty name
    EXPECT_EQ(lastError(), 0);
    TV_PlayReport();
    // The zero record can be found by name, but its kind is 0, which draws nothing, so the box of
    // the first record is the only shape.
    EXPECT_EQ(recorded<RectangleRecord>().size(), 1u);
}

TEST_F(Report, TheOriginIsPlacedAsTheJobsUnitsAndMarginSayAtLoadTime) {
    TV_SetScale(0, 0); // millimetres
    load("unit dot\nbox 枠 at 0 0 size 100 50\n", 10, 20);
    // The origin is kept in dots of 1/300 inch: 10 mm is 10 * 300 / 25.4 = 118.1, kept as 118, and
    // 20 mm gives 236.
    EXPECT_EQ(currentJob()->reportOffsetX, 118);
    EXPECT_EQ(currentJob()->reportOffsetY, 236);
    TV_SetMargin(50, 50); // later margins do not move the layout
    TV_PlayReport();
    const auto boxes = recorded<RectangleRecord>();
    ASSERT_EQ(boxes.size(), 1u);
    // The page has 600 units to the inch, two for each dot: 118 and 236 become 236 and 472, and
    // 100 by 50 becomes 200 by 100, plus one for the far corner.
    EXPECT_EQ(boxes[0].box, QRect(236, 472, 201, 101)); // filled shapes cover their far corner
}

TEST_F(Report, InvisibleAndUnknownObjectsAreSkipped) {
    load("unit dot\n"
         "box 見える at 0 0 size 10 10\n"
         "box 隠す at 20 0 size 10 10 hidden\n"
         "object 7 七 at 40 0 size 10 10\n"
         "object 0 零 at 60 0 size 10 10\n"
         "text 文字 at 0 20 size 300 40 hidden \"見えない\"\n");
    TV_PlayReport();
    const auto boxes = recorded<RectangleRecord>();
    ASSERT_EQ(boxes.size(), 1u);
    // The other shapes start at 20, 40 and 60 dots, so a left edge of 0 tells that the visible box
    // is the one drawn.
    EXPECT_EQ(boxes[0].box.left(), 0);
    EXPECT_TRUE(recorded<TextRecord>().empty());
}

TEST_F(Report, PicturesAreTextsBeginningWithTheirMarkInAnAreaOfMoreThanFiveBytes) {
    ASSERT_EQ(::mkfifo(path("pipe.bmp").c_str(), 0600), 0);
    // "#BMP=" fills its area of 5 bytes exactly and so stays a text, as does the mark in lower
    // case. The last two are real pictures, one without a file and one naming a FIFO.
    load("unit dot\n"
         "text 短い at 0 0 size 600 60 capacity 5 \"#BMP=\"\n"
         "text 小文字 at 0 100 size 600 60 \"#bmp=x.bmp\"\n"
         "picture 絵 at 0 200 size 600 60 bmp \"" + path("missing.bmp") + "\"\n"
         "picture 管 at 0 300 size 600 60 bmp \"" + path("pipe.bmp") + "\"\n");
    TV_PlayReport(); // a FIFO opened for reading would block here for good
    std::vector<QByteArray> drawn;
    for (const TextRecord& t : recorded<TextRecord>())
        drawn.push_back(t.bytes);
    // Text reaches the page in runs of at most two bytes, so "#BMP=" arrives as three records and
    // "#bmp=x.bmp" as five. Nothing of the two failed pictures is drawn as text.
    EXPECT_EQ(drawn, (std::vector<QByteArray>{"#B", "MP", "=", "#b", "mp", "=x", ".b", "mp"}));
    EXPECT_TRUE(recorded<ImageRecord>().empty());
    EXPECT_EQ(lastError(), 0) << "picture errors during playback are not reported";
}

TEST_F(Report, TextObjectsTakeFontStyleColourAndAlignmentAndAnEmptyFaceKeepsThePreviousOne) {
    load("unit dot\n"
         "text 一 at 0 0 size 600 100 font \"ＭＳ ゴシック\" height 40 bold right color 0x0000FF \"一\"\n"
         "text 二 at 0 100 size 600 100 font \"\" height 30 italic \"二\"\n");
    TV_PlayReport();
    const auto fonts = recorded<FontRecord>();
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].face, cp932("ＭＳ ゴシック"));
    EXPECT_EQ(fonts[0].weight, 700);
    EXPECT_EQ(fonts[0].height, 80);
    // The second object names no face and takes over the first one's. Its weight is 400 again, so
    // bold does not carry over with the face.
    EXPECT_EQ(fonts[1].face, cp932("ＭＳ ゴシック"));
    EXPECT_TRUE(fonts[1].italic);
    EXPECT_EQ(fonts[1].weight, 400);
    const auto colours = recorded<TextColorRecord>();
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.front().color, 0xFF0000u); // blue, red in the low byte
    const auto texts = recorded<TextRecord>();
    ASSERT_EQ(texts.size(), 2u);
    // The single character is far narrower than the box, so aligned to the right it has to start
    // beyond the middle, at 600 of 1200.
    EXPECT_GT(texts[0].at.x(), 600) << "right-aligned in a box 1200 page units wide";
    EXPECT_EQ(texts[1].at.x(), 0);
}

TEST_F(Report, ShapesTakeTheirPenAndTheFilesBrushStyleSwapped) {
    load("unit dot\n"
         "line 下がる from 0 0 to 100 50 pen 3 color red\n"
         "line 上がる from 100 0 to 0 50 pen dot\n"
         "box 塗る at 0 100 size 100 50 brush solid 0x00FF00\n"
         "ellipse 空 at 0 200 size 100 50 brush hollow\n"
         "roundbox 網 at 0 300 size 100 50 brush cross 0xFFFF00\n");
    TV_PlayReport();
    const auto pens = recorded<PenRecord>();
    // The closed shapes may select pens as well, so only a minimum is asked for; the first two
    // records belong to the two lines, which come first in the layout.
    ASSERT_GE(pens.size(), 2u);
    EXPECT_EQ(pens[0].width, 6);
    EXPECT_EQ(pens[0].color, 0x0000FFu);
    EXPECT_EQ(pens[1].style, 2);
    const auto lines = recorded<LineToRecord>();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].to, QPoint(200, 100));
    // This line goes from (100, 0) to (0, 50) in dots, so its end is (0, 100) in page units. Run
    // from the top-left corner it would end at (200, 100) like the first.
    EXPECT_EQ(lines[1].to, QPoint(0, 100)) << "kind 3 runs from the top-right corner";
    const auto brushes = recorded<BrushRecord>();
    ASSERT_EQ(brushes.size(), 3u);
    // Solid is recorded as 1 and hollow as 0, the reverse of the Windows values BS_SOLID 0 and
    // BS_HOLLOW 1. Lines select no brush, which leaves three records for three closed shapes.
    EXPECT_EQ(brushes[0].style, 1);
    EXPECT_EQ(brushes[0].color, 0x00FF00u);
    EXPECT_EQ(brushes[1].style, 0);
    EXPECT_EQ(brushes[2].style, 6);
    EXPECT_EQ(recorded<EllipseRecord>().size(), 1u);
    EXPECT_EQ(recorded<RoundRectRecord>().size(), 1u);
}

TEST_F(Report, PlayingLeavesTheJobsStateAsItWasAndDiscardsTheLayout) {
    TV_SetMargin(12, 34);
    TV_SetScale(0, 0);
    TV_SetFont(cp932("ＭＳ Ｐ明朝").constData(), 2);
    TV_SetFontSize(44, 11);
    TV_SetFontColor(0x123456);
    TV_SetPen(7);
    TV_SetPenColor(0x00FF00);
    TV_SetBrush(3, 0x0000FF);
    TV_Box(0, 0, 1, 1); // the page holds the job's own pen and brush
    // Has to be a copy, since playing works on this same state; after, below, can be a reference.
    // The values set above differ from the layout's, so one left behind by the layout would show.
    const DrawState before = currentJob()->draw;

    load("unit dot\n"
         "text 文 at 0 0 size 600 100 font \"ＭＳ ゴシック\" height 40 bold \"文字\"\n"
         "box 枠 at 0 0 size 100 100 pen 9 brush solid red\n");
    TV_PlayReport();
    const DrawState& after = currentJob()->draw;
    EXPECT_EQ(after.marginX, before.marginX);
    EXPECT_EQ(after.marginY, before.marginY);
    EXPECT_EQ(after.scaleX, before.scaleX);
    EXPECT_EQ(after.scaleY, before.scaleY);
    EXPECT_EQ(after.fontFace, before.fontFace);
    EXPECT_EQ(after.fontHeight, before.fontHeight);
    EXPECT_EQ(after.fontWidth, before.fontWidth);
    EXPECT_EQ(after.fontStyle, before.fontStyle);
    EXPECT_EQ(after.fontWeight, before.fontWeight);
    EXPECT_EQ(after.textColor, before.textColor);
    EXPECT_EQ(after.penCode, before.penCode);
    EXPECT_EQ(after.penColor, before.penColor);
    EXPECT_EQ(after.brushStyle, before.brushStyle);
    EXPECT_EQ(after.brushColor, before.brushColor);
    // The page now holds the layout's objects: the next drawing selects the job's own again.
    EXPECT_EQ(after.fontDirty, 1);
    EXPECT_EQ(after.textColorDirty, 1);
    EXPECT_EQ(after.penDirty, 1);
    EXPECT_EQ(after.brushDirty, 1);
    EXPECT_EQ(lastError(), 0);

    // The flags alone don't prove a new selection. One more pen record after the box does, and its
    // width of 14 is the job's pen 7 doubled, where the layout's pen 9 would give 18.
    const std::size_t pensBefore = recorded<PenRecord>().size();
    TV_Box(0, 0, 1, 1);
    ASSERT_EQ(recorded<PenRecord>().size(), pensBefore + 1);
    EXPECT_EQ(recorded<PenRecord>().back().width, 14);

    TV_PlayReport();
    EXPECT_EQ(lastError(), 21) << "a layout is played once";
}

TEST_F(Report, SeveralLayoutsShareOnePage) {
    const std::string p = layout("unit dot\nbox 枠 at 0 0 size 10 10\n");
    ASSERT_EQ(TV_LoadReport(0, 0, p.c_str()), 0);
    TV_PlayReport();
    // Makes the origin below count in dots, so 100 lands at 200 page units. In millimetres it
    // would be 1181 dots and land at 2362.
    TV_SetScale(1, 1);
    ASSERT_EQ(TV_LoadReport(100, 0, p.c_str()), 0);
    TV_PlayReport();
    const auto boxes = recorded<RectangleRecord>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].box.left(), 200);
    // Loading and playing a second time must draw on the open page and not start another.
    EXPECT_EQ(currentJob()->pageCount, 1);
}

TEST_F(Report, APlayedLayoutDrawsWhatItHolds) {
    // A picture as another program writes bitmaps: red on the left, blue on the right.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(path("seal.bmp")), "BMP"));
    // A metafile of a few shapes: a red rectangle over most of its bounding box (0, 0)-(1000, 500).
    const std::string metafile =
        qEnvironmentVariable("KOVLU_SOURCE_DIR").toStdString() + "/tests/fuzz/corpus/metafile/shapes.wmf";
    load("unit mm\n"
         "text 表題 at 10 5 size 150 10 centre bold height 6mm \"診療情報提供書\"\n"
         "box 枠 at 10 20 to 160 45 pen 0.5mm\n"
         "box 塗り at 15 25 size 20 15 pen none brush solid 0x00C000\n"
         "box 網 at 40 25 size 20 15 brush diagcross 0xFFFFFF\n"
         "ellipse 丸 at 65 25 size 20 15 brush solid 0xFFD000\n"
         "roundbox 隠し at 90 25 size 20 15 brush solid black hidden\n"
         "picture 印 at 115 25 size 40 15 bmp \"" + path("seal.bmp") + "\"\n"
         "line 斜 from 10 45 to 160 20 pen dot color 0x0000FF\n"
         "picture 図 at 165 20 size 30 25 wmf \"" + metafile + "\"\n");
    TV_PlayReport();
    // At 600 pixels to the inch this covers about 199 by 46 mm, enough for the layout, which
    // reaches 195 mm across and 45 mm down.
    const QImage image = render(QSize(4700, 1100));
    image.save(testing_support::screenshotFile(QStringLiteral("engine/report_played")));
    // Turns millimetres into pixels, so 25 mm is column 590, and masks off the alpha byte so that
    // plain RGB values can be compared.
    const auto at = [&image](double xMm, double yMm) {
        return image.pixel(static_cast<int>(xMm * 600 / 25.4), static_cast<int>(yMm * 600 / 25.4)) & 0xFFFFFF;
    };
    // The samples keep clear of the dotted line drawn across the shapes from (10, 45) to (160,
    // 20): at x = 75 it passes y = 34.2 and at x = 100 y = 30, while they are taken at 32.
    EXPECT_EQ(at(25, 32), 0x00C000u) << "solid box";
    EXPECT_EQ(at(75, 32), 0xFFD000u) << "ellipse";
    EXPECT_EQ(at(100, 32), 0xFFFFFFu) << "the hidden box is not drawn";
    // The two-pixel picture is stretched over 115 to 155 mm, so its colours meet at 135 and the
    // samples at 120 and 150 lie well inside either half.
    EXPECT_EQ(at(120, 32), 0xFF0000u) << "picture, left half";
    EXPECT_EQ(at(150, 32), 0x0000FFu) << "picture, right half";
    // The frame's edge is at 10 mm and its pen is 0.5 mm wide, so 10.1 still falls on the line.
    EXPECT_EQ(at(10.1, 35), 0x000000u) << "frame";
    // Playback reports no picture errors, so if KOVLU_SOURCE_DIR were unset and the metafile not
    // found, it would show here as a wrong colour and not as an error code.
    EXPECT_EQ(at(185, 38), 0xFF0000u) << "the metafile's rectangle, stretched onto its box";
    bool title = false;
    // Where the strokes fall depends on the font, so the title's box is searched for one black
    // pixel. The steps are finer downwards, 0.2 mm against 1 mm, to hit thin horizontal strokes,
    // and the search ends at 15 mm, above the frame at 20.
    for (int x = 10; x < 160 && !title; ++x)
        for (double y = 5; y < 15 && !title; y += 0.2)
            title = at(x, y) == 0;
    EXPECT_TRUE(title) << "the title's text";
}
