// The clip of a picture from a file as a drawing context keeps it (intersected and excluded
// rectangles, offsets, regions selected, states saved and restored), on the page and on every
// output a page reaches: the metafile file read back, a printer's document and the preview.

#include "enginefixture.h"
#include "pdfcatalog.h"

#include "engine/job.h"
#include "engine/preview.h"
#include "engine/previewgeometry.h"
#include "engine/wmfformat.h"
#include "engine/wmfwriter.h"
#include "tools/picturegen.h"
#include "tools/picturesamples.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using enginetest::EngineTest;
using picturegen::Metafile;

// The records' function numbers, as the engine reads them.
using enum wmf::Function;

// A rectangle's parameters as the records hold them: bottom, right, top, left.
std::vector<int> box(int left, int top, int right, int bottom) {
    return {bottom, right, top, left};
}

bool grey(QRgb c) {
    return std::abs(qGray(c) - 128) < 40;
}
bool white(QRgb c) {
    return qGray(c) > 230;
}

class Clips : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }

    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QByteArray write(const QString& name, const picturegen::Bytes& bytes) {
        EXPECT_TRUE(picturegen::writeFile(QFile::encodeName(path(name)).toStdString(), bytes));
        return QFile::encodeName(path(name));
    }
    QByteArray sample(const char* name) {
        const picturegen::Sample* s = picturegen::sample(name);
        EXPECT_NE(s, nullptr) << name;
        const QString file = path(QString::fromStdString(s->name));
        EXPECT_TRUE(s->write(QFile::encodeName(file).toStdString()));
        return QFile::encodeName(file);
    }

    // The page being recorded, played onto a white picture of `size` page units.
    QImage render(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        job().pageDC->replay(painter, 1.0);
        return image;
    }

    QTemporaryDir dir_;
};

TEST_F(Clips, PicturesClipAsADrawingContextClips) {
    // Each metafile of 1000 by 1000 units is drawn onto 1000 by 1000 page units: a grey brush
    // selected, the case's records, then (unless the case fills itself) the whole box filled.
    struct Probe {
        int x, y;
        bool filled;
    };
    struct Case {
        const char* what;
        std::function<void(Metafile&)> records;
        std::vector<Probe> probes;
    };
    const auto fill = [](Metafile& m) { m.record(Rectangle, box(0, 0, 1000, 1000)); };
    const Case cases[] = {
        {"a hole cut by ExcludeClipRect",
         [&](Metafile& m) {
             m.record(ExcludeClipRect, box(300, 300, 700, 700));
             fill(m);
         },
         {{500, 500, false}, {200, 200, true}, {800, 500, true}}},
        {"a clip moved by OffsetClipRgn",
         [&](Metafile& m) {
             m.record(IntersectClipRect, box(0, 0, 500, 500));
             m.record(OffsetClipRgn, {500, 500});
             fill(m);
         },
         {{750, 750, true}, {250, 250, false}, {750, 250, false}}},
        {"a hole moved with the clip it was cut from",
         [&](Metafile& m) {
             m.record(ExcludeClipRect, box(100, 100, 200, 200));
             m.record(OffsetClipRgn, {500, 500});
             fill(m);
         },
         {{650, 650, false}, {150, 150, true}}},
        {"an offset without a clip moves nothing",
         [&](Metafile& m) {
             m.record(OffsetClipRgn, {500, 500});
             fill(m);
         },
         {{100, 100, true}, {900, 900, true}}},
        {"an L-shaped region selected as the clip",
         [&](Metafile& m) {
             m.createRegion({{{100, 100, 300, 700}}, {{100, 700, 900, 900}}});
             m.record(SelectClipRegion, {1});
             m.record(DeleteObject, {1}); // the clip keeps its shape
             fill(m);
         },
         {{200, 200, true}, {800, 800, true}, {800, 200, false}, {500, 500, false}}},
        {"a region selected as an object",
         [&](Metafile& m) {
             m.createRegion({{{600, 600, 900, 900}}});
             m.record(SelectObject, {1});
             fill(m);
         },
         {{750, 750, true}, {250, 250, false}}},
        {"a region cut into by a later exclusion",
         [&](Metafile& m) {
             m.createRegion({{{100, 100, 900, 900}}});
             m.record(SelectClipRegion, {1});
             m.record(ExcludeClipRect, box(400, 400, 600, 600));
             fill(m);
         },
         {{200, 200, true}, {500, 500, false}, {950, 950, false}}},
        {"nested clips intersect",
         [&](Metafile& m) {
             m.record(SaveDC, {});
             m.record(IntersectClipRect, box(0, 0, 600, 600));
             m.record(SaveDC, {});
             m.record(IntersectClipRect, box(400, 400, 1000, 1000));
             fill(m);
         },
         {{500, 500, true}, {200, 200, false}, {800, 800, false}}},
        {"a clip ends with the state it was set in",
         [&](Metafile& m) {
             m.record(SaveDC, {});
             m.record(IntersectClipRect, box(0, 0, 100, 100));
             m.record(ExcludeClipRect, box(0, 0, 50, 50));
             m.record(RestoreDC, {-1});
             fill(m);
         },
         {{500, 500, true}, {25, 25, true}}},
        {"a clip reaches back two states at once",
         [&](Metafile& m) {
             m.record(SaveDC, {});
             m.record(SaveDC, {});
             m.record(IntersectClipRect, box(0, 0, 100, 100));
             m.record(RestoreDC, {-2});
             fill(m);
         },
         {{500, 500, true}}},
        {"an empty clip lets nothing be drawn",
         [&](Metafile& m) {
             m.record(IntersectClipRect, box(0, 0, 100, 100));
             m.record(IntersectClipRect, box(200, 200, 300, 300));
             fill(m);
         },
         {{50, 50, false}, {250, 250, false}, {500, 500, false}}},
        {"a region filled with its brush",
         [&](Metafile& m) {
             m.createRegion({{{100, 100, 300, 700}}, {{100, 700, 900, 900}}});
             m.record(FillRegion, {1, 0});
         },
         {{200, 200, true}, {800, 800, true}, {800, 200, false}}},
        {"an L-shaped region framed 50 across and 30 down, inside its outline",
         [&](Metafile& m) {
             m.createRegion({{{100, 100, 300, 700}}, {{100, 700, 900, 900}}});
             m.record(FrameRegion, {1, 0, 30, 50}); // region, brush, height, width
         },
         {{120, 400, true}, {280, 400, true}, {200, 115, true}, {500, 885, true}, {880, 800, true},
          {200, 400, false}, {500, 800, false}, {280, 720, false}, {320, 400, false}, {500, 950, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Metafile m(0, 0, 1000, 1000);
        m.record(CreateBrushIndirect, {0, 0x8080, 0x80, 0});
        m.record(SelectObject, {0});
        c.records(m);
        const QByteArray file = write(QStringLiteral("case.wmf"), m.bytes());
        ASSERT_EQ(TV_Start(nullptr, "clips", "", enginetest::kRecord, 0, 0), 0);
        TV_SetScale(1, 1); // 1/300 inch: 500 of them are 1000 page units
        ASSERT_EQ(TV_MetaFile(file.constData(), 0, 0, 500, 500), 0);
        const QImage page = render(QSize(1000, 1000));
        for (const Probe& p : c.probes)
            EXPECT_TRUE(p.filled ? grey(page.pixel(p.x, p.y)) : white(page.pixel(p.x, p.y)))
                << "at " << p.x << ", " << p.y << ": " << qGray(page.pixel(p.x, p.y));
        TV_AbortDoc();
    }
}

// A page of two pictures: a square with a hole cut by ExcludeClipRect, in the box from 20 to 100 mm
// across and down, and a fill clipped to a quarter that OffsetClipRgn moved, from 110 to 190 mm.
class ClipOutputs : public Clips {
protected:
    void drawPage() {
        TV_MetaFile(hole_.constData(), 20, 20, 100, 100);
        TV_MetaFile(offset_.constData(), 110, 20, 190, 100);
    }
    // Checks a rendering of the page: `at` gives the pixel of a point in millimetres.
    void check(const QImage& image, const std::function<QPoint(double, double)>& at, const char* output) {
        SCOPED_TRACE(output);
        ASSERT_FALSE(image.isNull());
        struct Probe {
            double x, y; // mm
            bool filled;
        };
        const Probe probes[] = {
            {60, 60, false},   // the hole
            {36, 36, true},    // the square round it
            {22, 60, false},   // outside the square
            {170, 80, true},   // the quarter the clip was moved to
            {130, 40, false},  // the quarter it came from
            {170, 40, false},
        };
        for (const Probe& p : probes) {
            const QPoint px = at(p.x, p.y);
            const QRgb c = image.pixel(px);
            EXPECT_TRUE(p.filled ? grey(c) : white(c)) << p.x << " mm, " << p.y << " mm: " << qGray(c);
        }
    }

    QByteArray hole_ = sample("hole");
    QByteArray offset_ = sample("offset-clip");
};

TEST_F(ClipOutputs, AHoleAndAMovedClipShowOnEveryOutput) {
    const auto mm = [](double v, double dpi) { return int(std::lround(v / 25.4 * dpi)); };

    // The metafile file, read back onto a page of its own.
    tavrin::setMetaFileWriter(&tavrin::writePlaceableMetaFile);
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    drawPage();
    TV_SetMetaFileName(path(QStringLiteral("page.wmf")).toLocal8Bit().constData());
    TV_EndDoc();
    ASSERT_EQ(TV_LastError(), 1) << "the page was written";
    ASSERT_EQ(TV_Start(nullptr, "back", "", enginetest::kRecord, 0, 0), 0);
    ASSERT_EQ(TV_MetaFile(path(QStringLiteral("page.wmf")).toLocal8Bit().constData(), 0, 0, 210, 297), 0);
    check(render(QSize(4960, 7015)), [&](double x, double y) { return QPoint(mm(x, 600), mm(y, 600)); },
          "the metafile file read back");
    TV_AbortDoc();

    // A printer's document.
    auto pdf = std::make_unique<enginetest::PdfCatalog>();
    pdf->defaultPrinter = "PDF,CUPS,PDF:";
    pdf->printers = {{"PDF", "CUPS,PDF:"}};
    pdf->file = path(QStringLiteral("printed.pdf"));
    tavrin::setPrinterCatalog(std::move(pdf));
    ASSERT_EQ(TV_Start(nullptr, "printed", "", enginetest::kPrintAtEnd, 0, 0), 0);
    drawPage();
    TV_EndDoc();
    check(enginetest::firstPage(path(QStringLiteral("printed.pdf")), 100, path(QStringLiteral("printed"))),
          [&](double x, double y) { return QPoint(mm(x, 100), mm(y, 100)); }, "the printer's document");

    // The preview window, at 100 %.
    ASSERT_EQ(TV_Start(nullptr, "preview", "", enginetest::kPreview, 0, 0), 0);
    drawPage();
    TV_EndPage();
    {
        tavrin::PreviewWindow window(0, nullptr);
        window.setWindowState(Qt::WindowNoState);
        window.resize(1366, 728);
        const QImage shown = window.grab().toImage();
        const QSize client = window.clientSize();
        const tavrin::PagePlacement place = tavrin::placePage(job().pageWidth, job().pageHeight, 100,
                                                              job().previewScrollX, job().previewScrollY,
                                                              client.width(), client.height());
        const double ratio = shown.devicePixelRatio();
        check(shown,
              [&](double x, double y) {
                  return QPoint(int((place.px + x / 25.4 * 600) * 100 / 600 * ratio),
                                int((place.py + y / 25.4 * 600) * 100 / 600 * ratio));
              },
              "the preview");
    }
    TV_AbortDoc();
}

} // namespace
