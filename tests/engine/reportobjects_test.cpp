// Report objects: the loaded layout changed through its object names.
#include "layoutfixture.h"

#include "engine/tvrformat.h"

#include <cstring>

using namespace tavrin;
using enginetest::LayoutJob;

namespace {

const char* const kForm = "unit dot\n"
                          "text 氏名 at 10 20 size 300 40 capacity 10 \"初期\"\n"
                          "box 枠 at 0 0 size 100 100 pen 2 brush cross 0x00FF00\n"
                          "line 線 from 0 0 to 50 50\n"
                          "text 重複 at 0 0 size 10 10 \"一\"\n"
                          "text 重複 at 0 0 size 10 10 \"二\"\n"
                          "text abc at 0 0 size 10 10\n"
                          "object 200 負 at 0 0 size 10 10\n"
                          "text 一字 at 0 0 size 10 10 capacity 1\n";

class ReportObjects : public LayoutJob {
protected:
    void SetUp() override {
        LayoutJob::SetUp();
        TV_SetScale(1, 1);
        load(kForm);
    }
    const unsigned char* record(const char* utf8Name) {
        const int i = body().find(tvrc::toCp932(utf8Name).c_str());
        EXPECT_GE(i, 0) << utf8Name;
        return body().record(i);
    }
    std::string text(int i) { return body().text(i); }
    std::string n(const char* utf8) { return tvrc::toCp932(utf8); }
    std::vector<unsigned char> bytes() { return {body().data(), body().data() + body().size()}; }
};

} // namespace

TEST_F(ReportObjects, EachExportAcceptsItsKindsAndChangesNothingElse) {
    using Call = void (*)(const char* name);
    const struct {
        const char* what;
        Call call;
        bool text, line, box, negativeKind;
    } exports[] = {
        {"SetText", [](const char* name) { TV_RepSetText(name, "x"); }, true, false, false, false},
        {"SetFont", [](const char* name) { TV_RepSetFont(name, "x", 1); }, true, false, false, false},
        {"SetFontSize", [](const char* name) { TV_RepSetFontSize(name, 50); }, true, false, false, false},
        {"SetTextAlign", [](const char* name) { TV_RepSetTextAlign(name, 2); }, true, false, false, false},
        {"SetColor", [](const char* name) { TV_RepSetColor(name, 0x123456); }, true, true, true, true},
        {"SetPen", [](const char* name) { TV_RepSetPen(name, 5); }, false, true, true, false},
        {"SetBrush", [](const char* name) { TV_RepSetBrush(name, 1, 0); }, false, false, true, false},
        {"SetVisible", [](const char* name) { TV_RepSetVisible(name, 0); }, true, true, true, true},
        {"SetPos", [](const char* name) { TV_RepSetPos(name, 1, 2, 3, 4); }, true, true, true, true},
    };
    for (const auto& e : exports) {
        const struct {
            std::string name;
            bool accepted;
        } objects[] = {{n("氏名"), e.text}, {n("線"), e.line}, {n("枠"), e.box}, {n("負"), e.negativeKind}};
        for (const auto& o : objects) {
            const std::vector<unsigned char> before = bytes();
            e.call(o.name.c_str());
            EXPECT_EQ(lastError(), o.accepted ? 0 : 23) << e.what << " on " << o.name;
            if (!o.accepted) {
                EXPECT_EQ(bytes(), before) << e.what << " changed a refused object";
            }
        }
        const std::vector<unsigned char> before = bytes();
        e.call(n("無い").c_str());
        EXPECT_EQ(lastError(), 22) << e.what;
        e.call("ABC"); // names differ in case
        EXPECT_EQ(lastError(), 22) << e.what;
        e.call(nullptr);
        EXPECT_EQ(lastError(), 22) << e.what;
        EXPECT_EQ(bytes(), before);
    }
    EXPECT_TRUE(boxes_.empty()) << "report-object errors are stored only";
}

// A text longer than its area keeps whole characters and ends with "…" within the area, as a
// text longer than its box ends its last line; a text the area holds is kept as it is.
TEST_F(ReportObjects, TextCutToTheCapacityEndsWithAnEllipsisAndPicturesAreRecognisedByTheirMark) {
    const int i = body().find(n("氏名").c_str());
    const struct {
        const char* name;  // the object: capacity 10, or 1
        const char* given; // UTF-8
        const char* kept;
    } cases[] = {
        {"氏名", "ABCDEFGHIJ", "ABCDEFGHIJ"},  // exactly the capacity
        {"氏名", "ABCDEFGHIJK", "ABCDEFGH…"},  // one byte over: 8 bytes and the "…"
        {"氏名", "あいうえおか", "あいうえ…"}, // 12 bytes of full-width characters
        {"氏名", "Aあいうえお", "Aあいう…"},   // the next character would split the "…"
        {"氏名", "ABCDEFG XYZ", "ABCDEFG…"},   // a blank before the cut is dropped
        {"氏名", "ABCDEF\r\nXYZ", "ABCDEF…"},  // so is a line break
        {"氏名", "ABCDEF　XYZ", "ABCDEF…"},    // and a full-width space
        {"一字", "AB", "A"},                   // no room for the "…": whole characters only
        {"一字", "あ", ""},
    };
    for (const auto& c : cases) {
        TV_RepSetText(n(c.name).c_str(), n(c.given).c_str());
        EXPECT_EQ(lastError(), 0);
        EXPECT_EQ(text(body().find(n(c.name).c_str())), n(c.kept)) << c.given;
    }
    TV_RepSetText(n("氏名").c_str(), "");
    EXPECT_EQ(text(i), "");
    TV_RepSetText(n("氏名").c_str(), nullptr);
    EXPECT_EQ(text(i), "");
    TV_RepSetText(n("氏名").c_str(), "#WMF=a.wmf");
    EXPECT_EQ(tvr::pictureKind(body().text(i), body().capacity(i)), tvr::Picture::Metafile);
}

TEST_F(ReportObjects, OnlyTheFirstOfTwoObjectsWithOneNameIsChanged) {
    TV_RepSetText(n("重複").c_str(), "X");
    const int first = body().find(n("重複").c_str());
    EXPECT_EQ(text(first), "X");
    EXPECT_EQ(text(first + 1), n("二"));
}

TEST_F(ReportObjects, FontStyleAlignmentColourPenAndVisibility) {
    const std::string name = n("氏名");
    TV_RepSetTextAlign(name.c_str(), 1);
    TV_RepSetFont(name.c_str(), "0123456789012345678901234567890123456789", 0x3F); // bits 4-5 land on 6-7
    const unsigned char* r = record("氏名");
    EXPECT_EQ(r[tvr::field::style], 0xFD);
    EXPECT_EQ(std::strlen(body().face(body().find(name.c_str()))), 31u);
    TV_RepSetTextAlign(name.c_str(), 6); // only bits 0-1 count
    EXPECT_EQ(r[tvr::field::style], 0xFE);
    TV_RepSetFontSize(name.c_str(), 77);
    EXPECT_EQ(tvr::getI16(r + tvr::field::textHeight), 77);

    TV_RepSetColor(n("枠").c_str(), static_cast<std::int32_t>(0xAB123456));
    TV_RepSetPen(n("枠").c_str(), -3);
    TV_RepSetVisible(n("枠").c_str(), 5);
    const unsigned char* box = record("枠");
    EXPECT_EQ(tvr::getU32(box + tvr::field::color), 0x123456u);
    EXPECT_EQ(tvr::getI16(box + tvr::field::penCode), -3);
    EXPECT_EQ(box[tvr::field::visible], 1);
    TV_RepSetVisible(n("枠").c_str(), 0);
    EXPECT_EQ(box[tvr::field::visible], 0);
}

TEST_F(ReportObjects, BrushStylesAreStoredAsFilesHoldThem) {
    const std::string name = n("枠");
    const unsigned char* r = record("枠");
    const struct {
        std::int16_t style;
        std::int32_t color;
        std::uint32_t stored;
    } cases[] = {
        {-1, -1, 0x0600FF00},      // keeps both; still success
        {1, -1, 0x0000FF00},       // engine solid is file style 0
        {0, 0x0000FF, 0x010000FF}, // engine hollow is file style 1
        {7, -1, 0x070000FF},
        {0x0102, 0x7F00FF00, 0x0200FF00}, // the low byte of the style, the low 24 bits of the colour
    };
    for (const auto& c : cases) {
        TV_RepSetBrush(name.c_str(), c.style, c.color);
        EXPECT_EQ(lastError(), 0);
        EXPECT_EQ(tvr::getU32(r + tvr::field::brush), c.stored) << c.style;
    }
}

TEST_F(ReportObjects, PositionsAreSetAndReadInUserUnitsFromTheLayoutOrigin) {
    const std::string name = n("氏名");
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TV_RepGetPos(name.c_str(), &x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<float>({x1, y1, x2, y2}), std::vector<float>({10, 20, 310, 60}));

    TV_RepSetPos(name.c_str(), 100, 200, 300, 250);
    TV_RepGetPos(name.c_str(), &x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<float>({x1, y1, x2, y2}), std::vector<float>({100, 200, 300, 250}));

    // Only the right edge moves; left of the left edge it swaps with it.
    TV_RepSetPos(name.c_str(), -1, -1, 40, -1);
    TV_RepGetPos(name.c_str(), &x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<float>({x1, y1, x2, y2}), std::vector<float>({40, 200, 100, 250}));
    const unsigned char* r = record("氏名");
    EXPECT_EQ(tvr::getI16(r + tvr::field::width), 60);

    // Half units round up to the next 1/300 inch.
    TV_SetScale(1, 1);
    TV_RepSetPos(name.c_str(), 10.5f, -1, -1, -1);
    EXPECT_EQ(tvr::getI16(r + tvr::field::left), 11);

    // In millimetres, with a margin: the values as the origin would have been given.
    TV_SetScale(0, 0);
    TV_SetMargin(30, 0);
    TV_RepSetPos(name.c_str(), 10, 20, 30, 40);
    TV_RepGetPos(name.c_str(), &x1, &y1, &x2, &y2);
    EXPECT_NEAR(x1, 10, 0.1);
    EXPECT_NEAR(y1, 20, 0.1);
    EXPECT_NEAR(x2, 30, 0.1);
    EXPECT_NEAR(y2, 40, 0.1);
    EXPECT_EQ(tvr::getI16(r + tvr::field::left), 118 + 30);
}

TEST_F(ReportObjects, AfterPlayingEveryExportFindsNoLayout) {
    TV_PlayReport();
    float x = 0;
    const std::string name = n("氏名");
    TV_RepSetText(name.c_str(), "x");
    EXPECT_EQ(lastError(), 21);
    TV_RepGetPos(name.c_str(), &x, &x, &x, &x);
    EXPECT_EQ(lastError(), 21);
    TV_RepSetBrush(n("枠").c_str(), 1, 1);
    EXPECT_EQ(lastError(), 21);
}
