// The page display list: its text dump and its replay at a device's resolution.

#include "engine/pagerecord.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrin;

namespace {

// A record's text form is fixed here for fourteen samples. Colours are held as 0xBBGGRR and
// written as #rrggbb, so 0x0000FF comes out as #ff0000. Boxes are written as two corners, the
// second being left plus width and top plus height: QRect(10, 20, 91, 81) gives 101,101, not the
// 100,100 that QRect::right() and bottom() would give.
TEST(PageRecord, DumpWritesOneLinePerRecord) {
    struct Case {
        Record record;
        const char* line;
    };
    const Case cases[] = {
        {PenRecord{6, 10, 0x0000FF}, "pen 6 10 #ff0000"},
        {BrushRecord{4, 0xFFFFFF, 0x00FF00}, "brush 4 #ffffff #00ff00"},
        {TextColorRecord{0x123456}, "textcolor #563412"},
        {BackgroundModeRecord{true}, "bkmode opaque"},
        {MoveToRecord{QPoint(1, 2)}, "moveto 1,2"},
        {LineToRecord{QPoint(-3, 4)}, "lineto -3,4"},
        {PolygonRecord{{QPoint(0, 0), QPoint(10, 0), QPoint(5, 10)}}, "polygon 0,0 10,0 5,10"},
        {PolyPolygonRecord{{{QPoint(0, 0), QPoint(1, 1)}, {QPoint(2, 2)}}}, "polypolygon [0,0 1,1] [2,2]"},
        {RectangleRecord{QRect(10, 20, 91, 81)}, "rect 10,20 101,101"},
        {EllipseRecord{QRect(0, 0, 5, 5)}, "ellipse 0,0 5,5"},
        {RoundRectRecord{QRect(0, 0, 100, 50), QSize(60, 60)}, "roundrect 0,0 100,50 60,60"},
        {ArcRecord{ArcKind::Pie, QRect(0, 0, 100, 100), QPoint(100, 50), QPoint(50, 0)}, "pie 0,0 100,100 100,50 50,0"},
        {TextRecord{QPoint(5, 6), "AB", QStringLiteral("AB")}, "text 5,6 \"AB\""},
        {ImageRecord{QRect(0, 0, 10, 10), QImage(2, 3, QImage::Format_RGB32), QRect()}, "image 0,0 10,10 2x3"},
    };
    PageRecord page;
    QString expected;
    // The same list checks both ways of dumping: a record by itself has no line end, while the
    // page's dump puts one after every record, the last included.
    for (const Case& c : cases) {
        EXPECT_EQ(dumpRecord(c.record), QString::fromUtf8(c.line));
        page.append(c.record);
        expected += QString::fromUtf8(c.line) + QLatin1Char('\n');
    }
    EXPECT_EQ(page.dump(), expected);
}

// At a factor of 0.1 the box from 600 to 1200 page units covers pixels 60 to 120. The probes at 61
// and 90 lie inside it, those at 50 and 125 outside, so a wrong origin shows as well as a wrong
// size.
TEST(PageRecord, ReplayScalesPageUnitsToTheDevice) {
    PageRecord page;
    page.append(PenRecord{5, 0, 0});
    page.append(BrushRecord{1, 0x000000, 0});
    page.append(RectangleRecord{QRect(600, 600, 600, 600)}); // one inch square, one inch in
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        page.replay(painter, 0.1); // 60 dots per inch
    }
    EXPECT_EQ(image.pixel(90, 90), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(61, 61), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(125, 125), qRgb(255, 255, 255));
}

TEST(PageRecord, DiagonalHatchesRunTheirOwnWay) {
    // Style 4 runs from top-left to bottom-right, style 5 from bottom-left to top-right: along its
    // own direction a hatch line keeps its colour, across it the colour changes.
    for (const int style : {4, 5}) {
        PageRecord page;
        page.append(PenRecord{5, 0, 0}); // no outline
        page.append(BrushRecord{style, 0xFFFFFF, 0x000000});
        page.append(RectangleRecord{QRect(0, 0, 64, 64)});
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            page.replay(painter, 1.0);
        }
        int alongDown = 0; // pixels of (x, y) equal to (x + 1, y + 1)
        int alongUp = 0;   // pixels of (x, y) equal to (x + 1, y - 1)
        // The margin of 8 keeps the neighbours at x + 1 and y - 1 or y + 1 inside the 64 pixel
        // image and away from the rectangle's edges. Both directions are counted over the same 48
        // by 48 pixels, so the two sums can be compared directly, whatever the spacing of the
        // hatch.
        for (int y = 8; y < 56; ++y)
            for (int x = 8; x < 56; ++x) {
                alongDown += image.pixel(x, y) == image.pixel(x + 1, y + 1);
                alongUp += image.pixel(x, y) == image.pixel(x + 1, y - 1);
            }
        if (style == 4)
            EXPECT_GT(alongDown, alongUp) << "style 4";
        else
            EXPECT_GT(alongUp, alongDown) << "style 5";
    }
}

// The list saves the state and sets a clip but holds no restoring record. Replay therefore has to
// undo by itself what the records leave open, along with its own pen and scale, or the caller's
// next drawing would be clipped or scaled.
TEST(PageRecord, ReplayLeavesThePaintersStateAsItWas) {
    PageRecord page;
    page.append(PenRecord{0, 10, 0x0000FF});
    page.append(SaveStateRecord{});
    page.append(ClipRecord{true, QRegion(0, 0, 10, 10)});
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    const QPen before(Qt::green);
    painter.setPen(before);
    page.replay(painter, 1.0);
    EXPECT_EQ(painter.pen(), before);
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_TRUE(painter.worldTransform().isIdentity());
}

TEST(PageRecord, TextIsDrawnBelowItsTopLeftCorner) {
    PageRecord page;
    FontRecord font;
    font.family = QStringLiteral("IPAGothic");
    font.height = 40;
    page.append(font);
    // The text is given twice, as CP932 bytes and as Unicode. The character is a filled square, so
    // its first dark row is a sharp measure of where the glyph begins.
    page.append(TextRecord{QPoint(10, 10), "\x81\xA1", QStringLiteral("■")});
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        page.replay(painter, 1.0);
    }
    int darkTop = -1;
    for (int y = 0; y < 80 && darkTop < 0; ++y)
        for (int x = 0; x < 80; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                darkTop = y;
                break;
            }
    // The top edge of the text is at y 10. Were that taken as the baseline, the square would rise
    // above it and the first dark row would be less than 10. If nothing is drawn, darkTop is still
    // -1 and this check fails too.
    EXPECT_GE(darkTop, 10);
    EXPECT_LT(darkTop, 30);
}

// A picture record's rectangles are a file's numbers: what is drawn of it is the part of its
// source the image has, at the record's scale, and of that only what lands in the visible area.
TEST(PageRecord, AnImageShowsOnlyThePixelsItHasWhereTheyAreVisible) {
    const QImage image(2, 2, QImage::Format_RGB32);
    const QRectF page(0, 0, 1000, 1000);
    struct Case {
        const char* what;
        QRect target, source;
        QRectF visible;
        std::optional<ImagePart> part;
    };
    // An empty source rectangle stands for the whole image. In the case starting left of the
    // image, 4 source pixels span 40 units, 10 each; the first two columns do not exist, so the
    // image's own two land at 20 to 40. In the half-off box a pixel is 100 units wide, column 0
    // falls on -100 to 0, and column 1 alone remains.
    const Case cases[] = {
        {"whole image", QRect(10, 10, 100, 50), QRect(), page, ImagePart{QRect(0, 0, 2, 2), QRectF(10, 10, 100, 50)}},
        {"a source of 30000 pixels on 2", QRect(0, 0, 30000, 30000), QRect(0, 0, 30000, 30000), page,
         ImagePart{QRect(0, 0, 2, 2), QRectF(0, 0, 2, 2)}},
        {"a source starting left of the image", QRect(0, 0, 40, 20), QRect(-2, 0, 4, 2), page,
         ImagePart{QRect(0, 0, 2, 2), QRectF(20, 0, 20, 20)}},
        {"a box half off the page", QRect(-100, 0, 200, 20), QRect(), page,
         ImagePart{QRect(1, 0, 1, 2), QRectF(0, 0, 100, 20)}},
        {"a mirrored box half visible", QRect(100, 0, -100, 20), QRect(), QRectF(50, 0, 100, 100),
         ImagePart{QRect(0, 0, 1, 2), QRectF(50, 0, 50, 20), true, false}},
        {"a box beyond the page", QRect(2000, 0, 10, 10), QRect(), page, std::nullopt},
        {"a source beside the image", QRect(0, 0, 10, 10), QRect(5, 5, 2, 2), page, std::nullopt},
        {"a box of no width", QRect(0, 0, 0, 10), QRect(), page, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ImagePart> part = visibleImagePart(ImageRecord{c.target, image, c.source}, c.visible);
        // Both sides must agree on whether there is anything to draw before either part is read;
        // where both are empty there is nothing more to compare.
        ASSERT_EQ(part.has_value(), c.part.has_value());
        if (!part)
            continue;
        EXPECT_EQ(part->source, c.part->source);
        EXPECT_NEAR(part->target.left(), c.part->target.left(), 1e-9);
        EXPECT_NEAR(part->target.top(), c.part->target.top(), 1e-9);
        EXPECT_NEAR(part->target.width(), c.part->target.width(), 1e-9);
        EXPECT_NEAR(part->target.height(), c.part->target.height(), 1e-9);
        EXPECT_EQ(part->flipX, c.part->flipX);
        EXPECT_EQ(part->flipY, c.part->flipY);
    }
}

TEST(PageRecord, ReplayDrawsAPartialOrMirroredImageInPlace) {
    QImage picture(2, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        picture.setPixel(0, y, qRgb(255, 0, 0));
        picture.setPixel(1, y, qRgb(0, 0, 255));
    }
    // Every call plays one record onto a fresh white 60 by 30 image at one pixel per page unit, so
    // coordinates in the record are the pixels probed below and white means untouched.
    auto play = [&](const ImageRecord& r) {
        QImage out(60, 30, QImage::Format_RGB32);
        out.fill(Qt::white);
        PageRecord page;
        page.append(r);
        QPainter painter(&out);
        page.replay(painter, 1.0);
        return out;
    };
    // The right column and a column the image lacks: the lacking half stays blank.
    const QImage partial = play(ImageRecord{QRect(0, 0, 40, 20), picture, QRect(1, 0, 2, 2)});
    // Two source columns share 40 units, 20 each: column 1, blue, covers x 0 to 20, and the
    // missing column 2 would cover 20 to 40. Stretching the one real column over the whole box
    // would turn x 30 blue.
    EXPECT_EQ(partial.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(partial.pixel(30, 5), qRgb(255, 255, 255));
    // Mirrored across: the left column on the right.
    const QImage mirrored = play(ImageRecord{QRect(40, 0, -40, 20), picture, QRect()});
    // The box starts at x 40 and runs left to 0, so red column 0 covers 20 to 40 and blue column 1
    // covers 0 to 20. The probe at 50 catches a box drawn to the right of 40 instead.
    EXPECT_EQ(mirrored.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(mirrored.pixel(30, 5), qRgb(255, 0, 0));
    EXPECT_EQ(mirrored.pixel(50, 5), qRgb(255, 255, 255));
}

} // namespace
