// Fonts and text: line fitting, alignment, glyph groups, faces, and any byte string drawn.
#include "drawfixture.h"

#include "engine/text.h"
#include "engine/textcodec.h"
#include "engine/textfaces.h"
#include "engine/textfit.h"

#include <QFontInfo>

#include <cstring>

using namespace tavrin;
using namespace Qt::Literals::StringLiterals;
using enginetest::DrawJob;

namespace {

QByteArray sjis(const QString& s) { return toCp932(s); }

std::vector<QString> texts(const std::vector<TextRecord>& records) {
    std::vector<QString> out;
    for (const TextRecord& r : records)
        out.push_back(r.text);
    return out;
}

class Text : public DrawJob {
protected:
    // The job's font measured on the job's device, as the engine measures.
    int measured(const QByteArray& bytes) {
        PrintJob& j = *currentJob();
        const TextMeasure m(fontForRecord(buildLogFont(j)), measuringDevice(j));
        return m.width(bytes.constData(), int(bytes.size()));
    }
};

} // namespace

TEST_F(Text, OnlyWholeLinesOfTheFontHeightFitTheBox) {
    // 10 mm = 236 page units; lines are 60 high: 3 lines, the last saying that more follows.
    TV_OutputFormat(0, 0, 100, 10, "1\r\n2\r\n3\r\n4\r\n5", 0);
    const auto drawn = recorded<TextRecord>();
    // A group takes the character after it even when that is a space (here a consumed break).
    ASSERT_EQ(texts(drawn), (std::vector<QString>{u"1 "_s, u"2 "_s, u"3…"_s}));
    EXPECT_EQ(drawn[0].at, QPoint(0, 0));
    EXPECT_EQ(drawn[1].at, QPoint(0, 60));
    EXPECT_EQ(drawn[2].at, QPoint(0, 120));
}

TEST_F(Text, LinesRunDownFromTheFirstCornerWhicheverWayTheBoxIsGiven) {
    TV_SetScale(1, 1);
    TV_OutputFormat(100, 100, 0, 0, "A\r\nB", 0);
    const auto drawn = recorded<TextRecord>();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].at, QPoint(200, 200));
    EXPECT_EQ(drawn[1].at, QPoint(200, 260));
}

// A text that runs past its box ends its last line with "…" inside the box; a text that the box
// holds whole, blanks and line breaks after it included, ends as it is.
TEST_F(Text, TheLastLineOfATextLongerThanItsBoxEndsWithAnEllipsis) {
    TV_SetScale(1, 1);
    const int boxWidth = measured(sjis(u"あいうえ"_s)) + 10; // four characters and a little room
    const float right = float(boxWidth) / 2.0f;
    const struct {
        QString text;
        int lines;
        std::int16_t format;
        std::vector<QString> drawn;
    } cases[] = {
        // Wrapped: the fourth character makes room for the "…".
        {u"あいうえおかきくけこ"_s, 2, 0, {u"あい"_s, u"うえ"_s, u"おか"_s, u"き…"_s}},
        // Cut at a line break: the break is not drawn, the "…" follows the text.
        {u"あい\r\nうえ\r\nおか"_s, 2, 0, {u"あい"_s, u"うえ"_s, u"…"_s}},
        // Blanks before the cut are dropped, so the "…" stays by the text.
        {u"あいうえ　　　かき"_s, 1, 0, {u"あい"_s, u"う…"_s}},
        // Held whole: exactly, or with only blanks and breaks left over.
        {u"あいうえおかきく"_s, 2, 0, {u"あい"_s, u"うえ"_s, u"おか"_s, u"きく"_s}},
        {u"あいうえ\r\n　 \r\n"_s, 1, 0, {u"あい"_s, u"うえ"_s}},
        // Aligned by the cut line's own width.
        {u"あいうえおか"_s, 1, 2, {u"あい"_s, u"う…"_s}},
    };
    for (const auto& c : cases) {
        TV_AbortDoc();
        SetUp();
        TV_SetScale(1, 1);
        // A line is 60 page units: 30 user units at scale 1.
        TV_OutputFormat(0, 0, right, float(30 * c.lines), sjis(c.text).constData(), c.format);
        const auto drawn = recorded<TextRecord>();
        EXPECT_EQ(texts(drawn), c.drawn) << c.text.toStdString();
        if (drawn.empty())
            continue;
        // Every line, the cut one too, ends inside the box; the right-aligned one at its edge.
        const int lastEnd = drawn.back().at.x() + measured(sjis(drawn.back().text));
        EXPECT_LE(lastEnd, boxWidth) << c.text.toStdString();
        if (c.format == 2) {
            EXPECT_NEAR(lastEnd, boxWidth, 1) << c.text.toStdString();
        }
    }
}

TEST_F(Text, NothingIsDrawnWhenTheFirstCharacterIsWiderThanTheBoxOrNoLineFits) {
    TV_OutputFormat(0, 0, 1, 50, sjis(u"あいう"_s).constData(), 0);
    TV_OutputFormat(0, 0, 100, 2, "ABC", 0);
    TV_SetFontSize(0, 0);
    TV_OutputFormat(0, 0, 100, 100, "ABC", 0);
    EXPECT_TRUE(recorded<TextRecord>().empty());
}

TEST_F(Text, AlignmentShiftsTheLineByHalfOrAllOfTheSpareWidth) {
    TV_SetScale(1, 1);
    const int width = measured("AB");
    // Scale 1: a user unit is two page units, so the box is exactly 101 wider than the line.
    const float right = float(width + 101) / 2.0f;
    const struct {
        std::int16_t format;
        int x;
    } cases[] = {{0, 0}, {1, 50}, {2, 101}, {3, 0}, {5, 50}};
    for (const auto& c : cases) {
        TV_OutputFormat(0, 0, right, 100, "AB", c.format);
        const auto drawn = recorded<TextRecord>();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().at.x(), c.x) << "format " << c.format;
    }
}

TEST_F(Text, GroupsOfTwoCharactersEndWhereTheMeasuredPrefixEnds) {
    TV_SetScale(1, 1);
    TV_Output(10, 5, "AB C");
    auto drawn = recorded<TextRecord>();
    ASSERT_EQ(texts(drawn), (std::vector<QString>{u"AB"_s, u"C"_s}));
    EXPECT_EQ(drawn[0].at, QPoint(20, 10));
    EXPECT_EQ(drawn[1].at, QPoint(20 + measured("AB C") - measured("C"), 10));

    TV_Output(0, 0, sjis(u"あいう　えお\r\nか"_s).constData());
    drawn = recorded<TextRecord>();
    EXPECT_EQ(texts(drawn), (std::vector<QString>{u"AB"_s, u"C"_s, u"あい"_s, u"う　"_s, u"えお"_s, u"か"_s}));
}

TEST_F(Text, ALongLineEndsWhereThePagesCoordinatesEnd) {
    // A megabyte of text on one line: what lies past the last x a page can hold is on no sheet,
    // and is neither measured nor recorded; the text up to there is all drawn.
    QByteArray text(1024 * 1024, 'A');
    for (qsizetype i = 0; i < text.size(); i += 7)
        text[i] = ' ';
    TV_Output(10, 10, text.constData());
    const auto drawn = recorded<TextRecord>();
    ASSERT_FALSE(drawn.empty());
    EXPECT_LE(drawn.back().at.x(), 32767);
    EXPECT_GT(drawn.back().at.x(), 32767 - 600); // within an inch of the end
    EXPECT_LT(drawn.size(), 32767u / 10);
}

TEST_F(Text, OutputFormatLeavesTheCallersTextAlone) {
    // A literal lives in read-only memory: writing the consumed line break into it would crash.
    TV_OutputFormat(0, 0, 100, 100, "A\r\nB", 0);
    char text[] = "A\r\nB";
    TV_OutputFormat(0, 0, 100, 100, text, 0);
    EXPECT_STREQ(text, "A\r\nB");
    EXPECT_EQ(texts(recorded<TextRecord>()), (std::vector<QString>{u"A "_s, u"B"_s, u"A "_s, u"B"_s}));
}

TEST_F(Text, AnyByteStringDrawsAndALoneLeadByteAtTheEndDrawsNothing) {
    QByteArray everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte.append(char(b));
    const QByteArray strings[] = {
        QByteArray("\x82"), QByteArray("\x82\xA0\x82"), QByteArray("\x81\x40"),
        QByteArray("\xFD\xFE\xFF\x80\xA0"), QByteArray("\x82\x0D\x0A\x82"), QByteArray("A\x82\x01"),
        QByteArray("\xEF\xFC\x85\x40"), everyByte, everyByte + everyByte,
    };
    for (const QByteArray& s : strings) {
        TV_Output(0, 0, s.constData());
        TV_OutputFormat(0, 0, 30, 100, s.constData(), 1);
        int16_t w = 0, h = 0;
        TV_GetTextSize(s.constData(), &w, &h);
    }
    for (const TextRecord& r : recorded<TextRecord>())
        EXPECT_FALSE(r.text.contains(QChar(0xFFFD))) << r.text.toStdString();

    const int before = int(recorded<TextRecord>().size());
    TV_Output(0, 0, "\x82\xA0\x82");
    const auto drawn = recorded<TextRecord>();
    ASSERT_EQ(int(drawn.size()), before + 1);
    EXPECT_EQ(drawn.back().text, u"あ"_s);
}

TEST(BunkatuText, FitsWholeCharactersAndConsumesOneLineBreak) {
    tv_dc_s dc;
    dc.device = makeScreenDevice(600);
    FontRecord font;
    font.face = toCp932(u"ＭＳ 明朝"_s);
    font.height = 60;
    dc.font = fontForRecord(font);
    const TextMeasure measure(dc.font, dc.device->paintDevice());
    const int twoKana = measure.width(sjis(u"あい"_s).constData(), 4);

    const struct {
        QString text;
        int width;
        int bytes;
        QString after;
    } cases[] = {
        {u"あいう\r\nえお"_s, 10000, 8, u"あいう  えお"_s},
        {u"あいう\rえお"_s, 10000, 7, u"あいう えお"_s},
        {u"\r\nあ"_s, 10000, 2, u"  あ"_s},
        {u"あいう"_s, twoKana, 4, u"あいう"_s},
        {u"あいう"_s, twoKana - 1, 2, u"あいう"_s},
        {u"あ"_s, twoKana / 2 - 1, 0, u"あ"_s},
        {u""_s, 10000, 0, u""_s},
        {u"あいう\r\nえお"_s, -5, 0, u"あいう\r\nえお"_s},
    };
    for (const auto& c : cases) {
        QByteArray text = sjis(c.text);
        int16_t lineWidth = -1;
        EXPECT_EQ(BunkatuText(&dc, text.data(), int16_t(c.width), &lineWidth), c.bytes) << c.text.toStdString();
        EXPECT_EQ(fromCp932(text), c.after);
        EXPECT_LE(lineWidth, std::max(c.width, 0));
    }

    // A lead byte at the very end is not a character of its own: the text ends before it.
    QByteArray cut("A\x82");
    EXPECT_EQ(BunkatuText(&dc, cut.data(), 10000, nullptr), 1);
    EXPECT_EQ(BunkatuText(&dc, cut.data() + 1, 10000, nullptr), 0);
}

TEST_F(Text, FaceNamesMapToTheInstalledIpaFaces) {
    const struct {
        QString face;
        QString family;
    } cases[] = {
        {u"ＭＳ 明朝"_s, u"IPAMincho"_s},     {u"ＭＳ ゴシック"_s, u"IPAGothic"_s},
        {u"ＭＳ Ｐ明朝"_s, u"IPAPMincho"_s},  {u"ＭＳ Ｐゴシック"_s, u"IPAPGothic"_s},
        {u"ＭＳＰ ゴシック"_s, u"IPAPGothic"_s},
    };
    for (const auto& c : cases) {
        TV_SetFont(sjis(c.face).constData(), 0);
        TV_Output(0, 0, "A");
        const FontRecord f = recorded<FontRecord>().back();
        EXPECT_EQ(f.family, c.family);
        EXPECT_EQ(QFontInfo(fontForRecord(f)).family(), c.family);
    }
}

TEST_F(Text, BoldTextIsEquallyBoldOnPaperAndAtEveryPreviewZoom) {
    // 6 mm characters: 142 pixels at 600 dpi. The faces have no bold style, so bold is made up
    // from the regular outlines; it must thicken the strokes alike at every scale the page is
    // played at, never smear them into blots at the preview's small zooms.
    TV_SetScale(1, 1);
    TV_SetFontSize(71, 0);
    const QByteArray title = sjis(u"診療情報提供書"_s);
    TV_Output(0, 0, title.constData());
    TV_SetFont("", 1);
    TV_Output(0, 100, title.constData()); // 200 page units lower
    // Ink (darkness summed over the pixels, so that smoothed edges count in part) of each line.
    auto ink = [](const QImage& image, int top, int bottom) {
        double sum = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += (255 - qGray(image.pixel(x, y))) / 255.0;
        return sum;
    };
    struct Scale {
        const char* what;
        double pixelsPerUnit;
    };
    const Scale scales[] = {{"paper, 600 dpi", 1.0},
                            {"preview zoom 25", 25 / 600.0},
                            {"preview zoom 100", 100 / 600.0},
                            {"preview zoom 250", 250 / 600.0}};
    double paperRatio = 0;
    for (const Scale& s : scales) {
        const QImage image = render(QSize(1200, 400), s.pixelsPerUnit);
        const int middle = image.height() / 2;
        const double normal = ink(image, 0, middle);
        ASSERT_GT(normal, 0) << s.what;
        const double ratio = ink(image, middle, image.height()) / normal;
        if (paperRatio == 0)
            paperRatio = ratio;
        EXPECT_GT(ratio, 1.3) << s.what;
        EXPECT_LT(ratio, 2.3) << s.what;
        EXPECT_NEAR(ratio, paperRatio, paperRatio * 0.15) << s.what;
    }
}

TEST_F(Text, UnchangedFontStateSelectsNothingAgain) {
    TV_SetFont(sjis(u"ＭＳ ゴシック"_s).constData(), 1);
    TV_SetFontSize(40, 0);
    TV_SetFontColor(0x0000FF);
    TV_Output(0, 0, "A");
    TV_SetFont(sjis(u"ＭＳ ゴシック"_s).constData(), 1);
    TV_SetFont("", 1);
    TV_SetFontSize(40, 0);
    TV_SetFontColor(0x0000FF);
    TV_Output(0, 10, "B");
    ASSERT_EQ(recorded<FontRecord>().size(), 1u);
    EXPECT_EQ(recorded<FontRecord>()[0].height, 80);
    EXPECT_EQ(recorded<FontRecord>()[0].weight, 700);
    ASSERT_EQ(recorded<TextColorRecord>().size(), 1u);
    EXPECT_EQ(recorded<TextColorRecord>()[0].color, 0x0000FFu);

    // An empty face changes only the style; a long face keeps its first 31 bytes.
    TV_SetFont("", 2);
    EXPECT_EQ(currentJob()->draw.fontFace, sjis(u"ＭＳ ゴシック"_s));
    EXPECT_EQ(currentJob()->draw.fontItalic, 1);
    EXPECT_EQ(currentJob()->draw.fontWeight, 400);
    TV_SetFont("0123456789012345678901234567890123456789", 0);
    EXPECT_EQ(currentJob()->draw.fontFace, QByteArray("0123456789012345678901234567890"));
}

TEST_F(Text, TheThirtyThirdFontReplacesTheFirstCachedOne) {
    for (int16_t h = 1; h <= 34; ++h) {
        TV_SetFontSize(h, 0);
        TV_Output(0, 0, "A");
    }
    const FontCache& cache = currentJob()->fontCache;
    EXPECT_EQ(cache.fonts[0]->height, 66);
    EXPECT_EQ(cache.fonts[1]->height, 68);
    EXPECT_EQ(cache.fonts[2]->height, 6);
    EXPECT_EQ(cache.next, 2);
}

TEST_F(Text, TextSizeIsInInterfaceUnitsWhateverTheScale) {
    TV_SetScale(7, 7);
    int16_t width = 0, height = 0;
    // Full-width characters are one em wide: 60 page units at the default height.
    TV_GetTextSize(sjis(u"あいう"_s).constData(), &width, &height);
    EXPECT_EQ(width, 90);
    EXPECT_GE(height, 30);
    EXPECT_LT(height, 45);
    TV_GetTextSize("", &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(currentJob()->pageDC, nullptr) << "measuring opens no page";
}

TEST(TextOutSingle, DrawsTheGroupsOnTheCallersContextAndStopsAtTheEndOfTheText) {
    auto log = std::make_shared<DeviceLog>();
    DeviceMetrics m;
    tv_dc_s out;
    out.device = std::make_unique<RecordingDevice>(log, m);
    out.font = QFont(u"IPAGothic"_s);
    out.font.setPixelSize(50);
    tv_dc_s measure;
    measure.device = makeScreenDevice(600);
    measure.font = out.font;

    EXPECT_EQ(TextOutSingle(&out, 10, 20, "AB C", 4, &measure), 1);
    EXPECT_EQ(TextOutSingle(&out, 0, 0, "A", 100, &measure), 1);
    EXPECT_EQ(TextOutSingle(&out, 0, 0, "A", 0, &measure), 1);
    EXPECT_EQ(TextOutSingle(nullptr, 0, 0, "A", 1, &measure), 1);
    ASSERT_EQ(log->direct.size(), 2u);
    const QStringList first = log->direct[0].split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(first.size(), 3);
    EXPECT_TRUE(first[0].startsWith(u"font \"IPAGothic\" height=50"_s)) << first[0].toStdString();
    EXPECT_EQ(first[1], u"text 10,20 \"AB\""_s);
    EXPECT_TRUE(first[2].endsWith(u",20 \"C\""_s));
    EXPECT_TRUE(log->direct[1].endsWith(u"text 0,0 \"A\"\n"_s));
}

TEST(Cp932, DecodesTheWindowsCodePageAndNeverFails) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("\x87\x40\x81\x60\x81\x7C"), u"①～－"_s}, // Windows-31J, not plain Shift_JIS
        {QByteArray("\xB1\xDF A\\"), u"ｱﾟ A\\"_s},
        {QByteArray("\x85\x40"), u"・"_s}, // no character at this code
        {QByteArray("\xF0\x40"), u"・"_s}, // user-defined area: no face has it
        {QByteArray("\x80\xA0\xFD"), u"・・・"_s},
        {QByteArray("\x82\x0D"), u"・\r"_s}, // a lead byte before a byte that cannot follow it
        {QByteArray("\x82\xA0\x82"), u"あ"_s}, // a cut-off lead byte draws nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeCp932(c.bytes.constData(), int(c.bytes.size())), c.text) << c.bytes.toHex().toStdString();
}
