// Units: millimetres and points to 1/300 inch, user units to page units with margin and
// scale, and the zoom of printed pages.

#include "enginefixture.h"

#include <cmath>
#include <limits>

using namespace enginetest;

namespace {

TEST(Conversions, MilliAndPointRoundToTheInterfaceUnit) {
    struct Case {
        float value;
        std::int32_t milli;
        std::int32_t point;
    };
    // A millimetre is 300 / 25.4 units and a point 300 / 72. A half is added and the fraction then
    // cut toward zero, so negative values do not round to the nearest unit: -1 mm is -11.81, then
    // -11.31, giving -11 rather than -12; -1 point is -4.17, then -3.67, giving -3.
    const Case cases[] = {
        {10.0f, 118, 42},   {25.4f, 300, 106}, {-1.0f, -11, -3}, {0.0f, 0, 0},
        {10.5f, 124, 44},   {0.1f, 1, 0},      {72.0f, 850, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TV_Milli(c.value), c.milli);
        EXPECT_EQ(TV_Point(c.value), c.point);
    }
}

TEST(Conversions, HugeAndUndefinedValuesConvertWithoutUndefinedBehaviour) {
    // Infinities, NaN and results past 64 bits give 0, not the nearest limit.
    for (float v : {1e30f, -1e30f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(TV_Milli(v), 0);
        EXPECT_EQ(TV_Point(v), 0);
    }
    // Beyond 32 bits but within 64 the low 32 bits are kept: 6710886400 interface units.
    EXPECT_EQ(TV_Point(1610612736.0f), -1879048192);
}

// Gives each test an open job with a fresh drawing state. If TV_Start fails, the fatal assertion
// in SetUp keeps the test body from running.
class JobUnits : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(TV_Start(nullptr, "doc", "", kRecord, 0, 0), 0);
    }
};

TEST_F(JobUnits, UserUnitsBecomePageUnitsWithMarginAndScale) {
    struct Case {
        std::int16_t scale;
        std::int16_t margin;
        float value;
        std::int16_t page;
    };
    // Scale 0 takes the value as millimetres at 600 units an inch; another scale multiplies it by
    // 2 * scale. The margin counts double: 10 mm is 236, and margin 100 makes it 436. The fraction
    // is cut only after multiplying, so 1.9 at scale 3 is 11.4, then 11.
    const Case cases[] = {
        {0, 0, 10.0f, 236},
        {0, 0, 25.4f, 599}, // the float lies just below 25.4
        {0, 100, 10.0f, 436},
        {1, 0, 100.0f, 200},
        {1, 50, 100.0f, 300},
        {-1, 0, 100.0f, -200},  // a negative scale mirrors
        {1, 0, 20000.0f, -25536}, // 40000 wraps to a negative coordinate
        {0, 0, -10.0f, -236},
        {3, 0, 1.9f, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.margin << " " << c.value);
        TV_SetScale(c.scale, c.scale);
        TV_SetMargin(c.margin, c.margin);
        EXPECT_EQ(tavrin::toDeviceX(job(), c.value), c.page);
        EXPECT_EQ(tavrin::toDeviceY(job(), c.value), c.page);
    }
    // The axes are independent.
    TV_SetScale(1, 0);
    // X is 10 * 2 = 20 without a margin; Y is 10 mm, 236, plus 10 * 2 = 256.
    TV_SetMargin(0, 10);
    EXPECT_EQ(tavrin::toDeviceX(job(), 10.0f), 20);
    EXPECT_EQ(tavrin::toDeviceY(job(), 10.0f), 256);
}

TEST_F(JobUnits, ZoomSetsTheExtentOfPrintedPagesAndIgnoresZeroOrLess) {
    struct Case {
        float zoom;
        std::int16_t extent;
    };
    // The extent is 600 * 100 / zoom with the fraction cut: 33.3 gives 1801.8, then 1801.
    const Case cases[] = {{200.0f, 300}, {100.0f, 600}, {33.3f, 1801}, {0.0f, 600}, {-5.0f, 600}, {std::nanf(""), 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        // Back to 600 first, so that an ignored zoom shows 600 and not the extent left by the case
        // before.
        TV_SetZoom(100.0f);
        TV_SetZoom(c.zoom);
        EXPECT_EQ(job().draw.zoomExtentX, c.extent);
        EXPECT_EQ(job().draw.zoomExtentY, c.extent);
    }
}

TEST_F(JobUnits, SettersWithoutAJobChangeNothing) {
    TV_SetMargin(10, 10);
    TV_AbortDoc();
    TV_SetMargin(100, 100);
    TV_SetScale(5, 5);
    TV_SetZoom(50.0f);
    EXPECT_EQ(TV_LastError(), 1);
    EXPECT_TRUE(boxes_.empty());
    // A new job makes the state readable again: neither the aborted job's margin of 10 nor the
    // values set between the jobs may show up in it.
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kRecord, 0, 0), 0);
    EXPECT_EQ(job().draw.marginX, 0);
    EXPECT_EQ(job().draw.scaleX, 0);
    EXPECT_EQ(job().draw.zoomExtentX, 600);
}

TEST_F(JobUnits, AStartResetsTheDrawingState) {
    TV_SetMargin(10, 20);
    TV_SetScale(1, 2);
    TV_SetZoom(50.0f);
    // The job from SetUp is still open, so this start returns 4, yet the drawing state is reset
    // all the same.
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kRecord, 0, 0), 4);
    const tavrin::DrawState& d = job().draw;
    EXPECT_EQ(d.marginX, 0);
    EXPECT_EQ(d.marginY, 0);
    EXPECT_EQ(d.scaleY, 0);
    EXPECT_EQ(d.zoomExtentY, 600);
    EXPECT_EQ(tavrin::fromCp932(d.fontFace), QStringLiteral("ＭＳ 明朝"));
    // In interface units: 30 is a line of 60 page units.
    EXPECT_EQ(d.fontHeight, 30);
    EXPECT_EQ(d.fontWeight, 400);
    EXPECT_EQ(d.brushColor, 0xFFFFFF);
    EXPECT_EQ(d.lastBrushStyle, -1);
    EXPECT_EQ(d.fontDirty, 1);
}

} // namespace
