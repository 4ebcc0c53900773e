// Pens, brushes, lines and shapes as a page records and prints them.
#include "drawfixture.h"

#include "engine/shapes.h"
#include "support/layoutcheck.h"

#include <numbers>

using namespace tavrin;
using namespace Qt::Literals::StringLiterals;
using enginetest::DrawJob;

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

class Shapes : public DrawJob {
protected:
    void SetUp() override {
        DrawJob::SetUp();
        TV_SetScale(1, 1); // a user unit is two page units
    }
};

} // namespace

TEST_F(Shapes, PenCodesGiveStyleAndWidth) {
    const struct {
        std::int16_t code;
        int style;
        int width; // page units
    } cases[] = {
        {16389, 6, 10},    {-2, 2, 0},    {16382, 2, 0}, {100, 0, 200}, {0, 0, 0},
        {16378, 0, 32756}, {16379, 5, 0}, {16380, 4, 0}, {16381, 3, 0}, {16383, 1, 0},
        {16384, 6, 0},     {-5, 5, 0},    {-1, 1, 0},
    };
    for (const auto& c : cases) {
        TV_SetPen(c.code);
        TV_Line(0, 0, 10, 10);
        const PenRecord pen = recorded<PenRecord>().back();
        EXPECT_EQ(pen.style, c.style) << c.code;
        EXPECT_EQ(pen.width, c.width) << c.code;
    }
}

TEST_F(Shapes, APenIsSelectedOnlyWhenItsCodeOrColourChanged) {
    TV_SetPen(16389);
    TV_Line(0, 0, 10, 10);
    TV_SetPen(16389);
    TV_SetPenColor(0);
    TV_LineTo(20, 20);
    EXPECT_EQ(recorded<PenRecord>().size(), 1u);

    // A code below -5 keeps style and width, yet the pen is looked up again.
    TV_SetPen(-9);
    TV_Box(0, 0, 10, 10);
    TV_SetPenColor(0xFF);
    TV_Box(0, 0, 10, 10);
    const auto pens = recorded<PenRecord>();
    ASSERT_EQ(pens.size(), 3u);
    EXPECT_EQ(pens[1].style, 6);
    EXPECT_EQ(pens[1].width, 10);
    EXPECT_EQ(pens[2].color, 0xFFu);
}

TEST_F(Shapes, TheThirtyThirdPenReplacesTheFirstCachedOne) {
    for (std::int16_t w = 0; w <= 32; ++w) {
        TV_SetPen(w);
        TV_Line(0, 0, 1, 1);
    }
    EXPECT_EQ(currentJob()->penCache.pens[0]->width, 32);
    EXPECT_EQ(currentJob()->penCache.pens[1]->width, 1);
    EXPECT_EQ(currentJob()->penCache.next, 1);
}

TEST_F(Shapes, BoxesCoverTheirFarCornerWhicheverCornerComesFirst) {
    TV_Box(10, 20, 30, 40);
    TV_Box(30, 40, 10, 20);
    TV_RoundBox(30, 20, 10, 40);
    TV_Circle(10, 40, 30, 20);
    const auto boxes = recorded<RectangleRecord>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].box, QRect(20, 40, 41, 41));
    EXPECT_EQ(boxes[1].box, boxes[0].box);
    EXPECT_EQ(recorded<RoundRectRecord>().at(0).box, boxes[0].box);
    EXPECT_EQ(recorded<RoundRectRecord>().at(0).corner, QSize(60, 60));
    EXPECT_EQ(recorded<EllipseRecord>().at(0).box, boxes[0].box);
}

TEST_F(Shapes, PolygonsTakeTheirPointsInOrderAndTheParallelogramItsFourthCorner) {
    TV_Parallel(0, 0, 10, 0, 15, 10);
    TV_Triangle(0, 0, 10, 0, 5, 5);
    TV_QuadrangleFill(0, 0, 10, 10, 10, 0, 0, 10);
    const auto polygons = recorded<PolygonRecord>();
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].points, (std::vector<QPoint>{{0, 0}, {20, 0}, {30, 20}, {10, 20}}));
    EXPECT_EQ(polygons[1].points, (std::vector<QPoint>{{0, 0}, {20, 0}, {10, 10}}));
    EXPECT_EQ(polygons[2].points, (std::vector<QPoint>{{0, 0}, {20, 20}, {20, 0}, {0, 20}}));
}

TEST_F(Shapes, OutlinesAreHollowAndFilledFormsUseTheBrush) {
    TV_SetBrush(1, 0x00FF00);
    TV_BoxFill(0, 0, 10, 10);
    TV_BoxFill(0, 0, 10, 10);
    TV_Box(0, 0, 10, 10);
    TV_CircleFill(0, 0, 10, 10);
    const auto brushes = recorded<BrushRecord>();
    ASSERT_EQ(brushes.size(), 3u) << "an unchanged brush is not made again";
    EXPECT_EQ(brushes[0].style, 1);
    EXPECT_EQ(brushes[0].color, 0x00FF00u);
    EXPECT_EQ(brushes[1].style, 0);
    EXPECT_EQ(brushes[2].style, 1);
    EXPECT_EQ(currentJob()->draw.brushStyle, 1);
}

TEST_F(Shapes, AHatchKeepsThePenColourItWasMadeWithUntilTheBrushOrPageChanges) {
    TV_SetPenColor(0x0000FF);
    TV_SetBrush(6, 0x00FFFF);
    TV_BoxFill(0, 0, 10, 10);
    TV_SetPenColor(0xFF0000);
    TV_BoxFill(0, 0, 10, 10);
    auto brushes = recorded<BrushRecord>();
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(brushes[0].hatchColor, 0x0000FFu);
    EXPECT_EQ(recorded<BackgroundColorRecord>().at(0).color, 0x00FFFFu);
    const auto modes = recorded<BackgroundModeRecord>();
    ASSERT_EQ(modes.size(), 4u) << "opaque around each hatched shape only";
    EXPECT_TRUE(modes[0].opaque);
    EXPECT_FALSE(modes[1].opaque);

    TV_SetBrush(7, 0x00FFFF);
    TV_BoxFill(0, 0, 10, 10);
    brushes = recorded<BrushRecord>();
    EXPECT_EQ(brushes.back().hatchColor, 0xFF0000u);

    TV_EndPage();
    TV_BoxFill(0, 0, 10, 10);
    ASSERT_EQ(recorded<BrushRecord>().size(), 1u) << "a new page gets the brush again";
}

TEST_F(Shapes, PiesRunClockwiseFromStartToEndMeasuredOnTheEllipse) {
    TV_SetPen(16379); // no outline: only the fill is seen
    TV_SetBrush(1, 0);
    struct Probe {
        double degrees; // clockwise from twelve o'clock
        bool filled;
    };
    const struct {
        float width, height, start, end;
        std::vector<Probe> probes;
    } cases[] = {
        {100, 100, 0, 90, {{45, true}, {135, false}, {225, false}, {315, false}}},
        {100, 100, 90, 0, {{45, false}, {135, true}, {225, true}, {315, true}}},
        {200, 100, 0, 90, {{45, true}, {135, false}, {225, false}, {315, false}}},
        {200, 100, 90, 0, {{45, false}, {135, true}, {225, true}, {315, true}}},
        // On a 2:1 ellipse the angles are those of the radial lines, not of the circle that
        // was stretched into the ellipse.
        {200, 100, 0, 45, {{30, true}, {60, false}, {340, false}}},
        {200, 100, 45, 90, {{30, false}, {60, true}, {100, false}}},
    };
    for (const auto& c : cases) {
        TV_PieFill(0, 0, c.width, c.height, c.start, c.end);
        const QImage image = render(QSize(int(2 * c.width) + 2, int(2 * c.height) + 2));
        const double cx = c.width, cy = c.height; // page units at scale 1
        for (const Probe& p : c.probes) {
            const double r = 0.6 * std::min(cx, cy);
            const double a = p.degrees * std::numbers::pi / 180;
            const QPoint at(int(cx + r * std::sin(a)), int(cy - r * std::cos(a)));
            EXPECT_EQ(image.pixel(at), p.filled ? kBlack : kWhite)
                << c.width << "x" << c.height << " " << c.start << "->" << c.end << " at " << p.degrees;
        }
        TV_AbortPage();
    }
}

TEST_F(Shapes, AnInsideFramePenStaysInsideTheBox) {
    TV_SetPen(16384 + 20); // 40 page units wide
    TV_Box(10, 10, 60, 60);
    const QImage image = render(QSize(140, 140));
    EXPECT_EQ(image.pixel(19, 60), kWhite);
    EXPECT_EQ(image.pixel(21, 60), kBlack);
    EXPECT_EQ(image.pixel(58, 60), kBlack);
    EXPECT_EQ(image.pixel(62, 60), kWhite);
}

TEST_F(Shapes, LinesMoveThePenPosition) {
    TV_MoveTo(1, 2);
    TV_LineTo(3, 4);
    TV_Line(5, 6, 7, 8);
    EXPECT_EQ(page().dump(), u"moveto 2,4\npen 0 0 #000000\nlineto 6,8\nmoveto 10,12\nlineto 14,16\n"_s);
    EXPECT_EQ(TV_LastError(), 0);
}

// Every shape in its plain and filled forms and a block of Japanese text: each outline is hollow
// and each filled form painted where it was asked for. The page is kept as
// build/screenshots/engine/sample_page.png for a look.
TEST_F(Shapes, SamplePageImage) {
    TV_SetScale(0, 0);
    TV_SetMargin(60, 60);
    TV_SetFontSize(40, 0);
    TV_Output(0, 0, toCp932(u"図形の見本（左：輪郭、右：塗りつぶし）"_s).constData());
    TV_SetFontSize(30, 0);
    const float row = 24;
    auto label = [](float y, const QString& s) { TV_Output(0, y + 8, toCp932(s).constData()); };
    float y = 12;
    TV_SetPen(2);
    TV_SetBrush(1, 0xC0E0FF);
    label(y, u"TV_Box"_s);
    TV_Box(40, y, 80, y + 20);
    TV_BoxFill(100, y, 140, y + 20);
    y += row;
    TV_SetBrush(6, 0xFFFFFF);
    TV_SetPenColor(0x808000);
    label(y, u"TV_Circle"_s);
    TV_Circle(40, y, 80, y + 20);
    TV_CircleFill(100, y, 140, y + 20);
    y += row;
    TV_SetPenColor(0);
    TV_SetBrush(1, 0xA0FFA0);
    label(y, u"TV_Triangle"_s);
    TV_Triangle(40, y + 20, 60, y, 80, y + 20);
    TV_TriangleFill(100, y + 20, 120, y, 140, y + 20);
    y += row;
    label(y, u"TV_Parallel"_s);
    TV_Parallel(40, y + 20, 70, y + 20, 80, y);
    TV_ParallelFill(100, y + 20, 130, y + 20, 140, y);
    y += row;
    TV_SetBrush(4, 0xE0E0E0);
    label(y, u"TV_Quadrangle"_s);
    TV_Quadrangle(40, y, 80, y + 5, 70, y + 20, 45, y + 15);
    TV_QuadrangleFill(100, y, 140, y + 5, 130, y + 20, 105, y + 15);
    y += row;
    TV_SetPen(16384 + 6);
    TV_SetBrush(1, 0xFFD0D0);
    label(y, u"TV_RoundBox"_s);
    TV_RoundBox(40, y, 80, y + 20);
    TV_RoundBoxFill(100, y, 140, y + 20);
    y += row;
    TV_SetPen(2);
    TV_SetBrush(1, 0x60C0FF);
    label(y, u"TV_Pie 30→300"_s);
    TV_Pie(40, y, 80, y + 20, 30, 300);
    TV_PieFill(100, y, 140, y + 20, 30, 300);
    y += row;
    TV_SetPen(-1);
    label(y, u"TV_Line"_s);
    TV_Line(40, y + 10, 140, y + 10);
    TV_SetPen(-2);
    TV_MoveTo(40, y + 15);
    TV_LineTo(140, y + 15);
    y += row;

    TV_SetPen(1);
    TV_SetBrush(0, 0);
    TV_Box(0, y, 100, y + 40);
    TV_SetFont(toCp932(u"ＭＳ ゴシック"_s).constData(), 0);
    TV_OutputFormat(0, y, 100, y + 40,
                    toCp932(u"精神保健及び精神障害者福祉に関する法律第33条第1項の規定により、"
                            "下記の者を医療保護入院させたので届け出ます。\r\n"
                            "①　中央揃えの段落：文字の組は計測した位置に置かれます。"_s)
                        .constData(),
                    1);

    const QImage sheet = render(QSize(4960, 7016));
    // The pixels of a rectangle of the page, given in millimetres from the margin's corner (6 mm
    // in from the sheet's) at 600 dpi: how many are not white, and their mean grey.
    auto pixels = [&sheet](QRectF mm) {
        const auto pixel = [](double v) { return qRound((v + 6) * 600 / 25.4); };
        int inked = 0, grey = 0, n = 0;
        for (int py = pixel(mm.top()); py <= pixel(mm.bottom()); ++py)
            for (int px = pixel(mm.left()); px <= pixel(mm.right()); ++px, ++n) {
                grey += qGray(sheet.pixel(px, py));
                inked += sheet.pixel(px, py) != qRgb(255, 255, 255) ? 1 : 0;
            }
        return std::pair(inked, grey / n);
    };
    auto around = [](double cx, double cy) { return QRectF(cx - 0.5, cy - 0.5, 1, 1); };
    const char* const shapes[] = {"Box", "Circle", "Triangle", "Parallel", "Quadrangle", "RoundBox", "Pie"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(shapes[i]);
        const double inside = 12 + 24 * i + 14; // below the middle: inside every shape, the pie too
        EXPECT_EQ(pixels(around(60, inside)).first, 0) << "the outline is hollow";
        EXPECT_LT(pixels(around(120, inside)).second, 250) << "the filled form is painted";
        EXPECT_EQ(pixels(around(90, inside)).first, 0) << "nothing between the two";
        EXPECT_GT(pixels(QRectF(35, 12 + 24 * i - 2, 50, 24)).first, 0) << "the outline is drawn";
    }
    EXPECT_GT(pixels(QRectF(40, 12 + 24 * 7 + 8, 100, 4)).first, 0) << "the solid line";
    EXPECT_GT(pixels(QRectF(40, 12 + 24 * 7 + 13, 100, 4)).first, 0) << "the line to the pen position";
    EXPECT_GT(pixels(QRectF(5, 12 + 24 * 8 + 2, 90, 10)).first, 0) << "the framed text";
    const QString path = testing_support::screenshotFile(u"engine/sample_page"_s);
    ASSERT_TRUE(sheet.scaled(1240, 1754, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(path))
        << path.toStdString();
}
