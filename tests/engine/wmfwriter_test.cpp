// Metafile files of a metafile job: the placeable header, the naming rule and error 26, writes
// that fail without harm, and an independent reader (libwmf's wmf2svg and wmf2gd) that must read
// every file we write and render what was drawn.

#include "enginefixture.h"

#include "engine/job.h"
#include "engine/pagerecord.h"
#include "engine/preview.h"
#include "engine/wmfwriter.h"

#include "tools/picturegen.h"
#include "tools/picturesamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using enginetest::EngineTest;

// Taken when the test program starts, before any test puts hooks of its own in: the library's
// own preview window and metafile writer are what TV_EndDoc and TV_EndPage use.
const bool kWriterBuiltIn = [] {
    const auto* f =
        tavrin::metaFileWriter()
            .target<tavrin::DocumentResult (*)(int, const tavrin::PageRecord&, const QByteArray&)>();
    return f && *f == &tavrin::writePlaceableMetaFile;
}();
const bool kPreviewBuiltIn = [] {
    const auto* f = tavrin::previewHook().target<void (*)(int)>();
    return f && *f == &tavrin::runPreviewWindow;
}();

TEST(MetaFileWiring, TheEngineWritesItsOwnFilesAndShowsItsOwnPreview) {
    EXPECT_TRUE(kWriterBuiltIn);
    EXPECT_TRUE(kPreviewBuiltIn);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs one of libwmf's converters on the file: its exit code, what it wrote, and what it said on
// its error output (shown when a check of the result fails).
struct Converted {
    int exitCode = -1;
    QByteArray output;
    std::string errors;
};
Converted convert(const QString& tool, const QString& wmf, const QString& out) {
    QProcess p;
    p.start(tool, {QStringLiteral("-o"), out, wmf});
    Converted c;
    const bool finished = p.waitForFinished(60000);
    c.errors = p.readAllStandardError().toStdString();
    if (p.error() != QProcess::UnknownError) // it did not start, crashed or hung
        c.errors = (tool + QStringLiteral(": ") + p.errorString() + u'\n').toStdString() + c.errors;
    if (!finished)
        return c;
    c.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    c.output = readAll(out);
    return c;
}

class MetaFiles : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tavrin::setMetaFileWriter(&tavrin::writePlaceableMetaFile);
        ASSERT_TRUE(dir_.isValid());
    }
    // Every metafile a test leaves must be one the independent reader takes.
    void TearDown() override {
        const QString wmf2svg = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
        QTemporaryDir out;
        for (const QString& file : files()) {
            const QString wmf = path(file);
            if (!readAll(wmf).startsWith(QByteArray::fromHex("D7CDC69A")))
                continue;
            ASSERT_FALSE(wmf2svg.isEmpty()) << "libwmf-bin is needed (scripts/deps.sh)";
            const Converted svg = convert(wmf2svg, wmf, QDir(out.path()).filePath(file + QStringLiteral(".svg")));
            EXPECT_EQ(svg.exitCode, 0) << file.toStdString() << "\n" << svg.errors;
            EXPECT_TRUE(svg.output.contains("<svg")) << file.toStdString() << "\n" << svg.errors;
        }
        EngineTest::TearDown();
    }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QByteArray name(const QString& file) const { return tavrin::toCp932(path(file)); }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    // A page as the forms draw it: a frame round the sheet (so that a reader sizing its picture
    // to what was drawn shows the whole sheet), a filled black box, a line, an ellipse, text.
    void drawForm(const char* text) {
        TV_SetPen(0);
        TV_SetBrush(0, 0);
        TV_Box(0, 0, 210, 297);
        TV_SetBrush(1, 0x000000);
        TV_BoxFill(20, 20, 80, 50); // mm
        TV_Line(10, 150, 200, 150);
        TV_SetBrush(0, 0);
        TV_Circle(120, 20, 170, 70);
        TV_SetFont("Arial", 0);
        TV_SetFontSize(60, 0);
        TV_Output(20, 200, text);
    }

    QTemporaryDir dir_;
};

TEST_F(MetaFiles, EachPageIsAPlaceableFileWithTheHeaderOfItsSheet) {
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    TV_SetMetaFileName(name(QStringLiteral("page1.wmf")).constData());
    drawForm("first");
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 0);
    const QByteArray file = readAll(path(QStringLiteral("page1.wmf")));
    ASSERT_GE(file.size(), 22 + 18);
    const QByteArray header = QByteArray::fromHex("D7CDC69A0000000000006013671B5802000000004E5D");
    EXPECT_EQ(file.left(22).toHex(' '), header.toHex(' '));
    // The standard metafile after it: its header words and its size in words, then the end record.
    EXPECT_EQ(file.mid(22, 6).toHex(' '), QByteArray("01 00 09 00 00 03"));
    const auto words = qFromLittleEndian<quint32>(file.constData() + 22 + 6);
    EXPECT_EQ(qsizetype(words) * 2, file.size() - 22);
    EXPECT_EQ(file.right(6).toHex(' '), QByteArray("03 00 00 00 00 00"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("page1.wmf")}); // no work file left
    TV_EndDoc();
}

TEST_F(MetaFiles, TheChecksumIsTheExclusiveOrOfTheHeaderWords) {
    struct Case {
        std::int16_t width, height;
    };
    for (const Case c : {Case{4960, 7015}, Case{1, 1}, Case{-1, 32767}, Case{0, 0}}) {
        const QByteArray h = tavrin::placeableHeader(c.width, c.height);
        ASSERT_EQ(h.size(), 22);
        quint16 x = 0;
        for (int i = 0; i < 22; i += 2)
            x ^= qFromLittleEndian<quint16>(h.constData() + i);
        EXPECT_EQ(x, 0) << c.width << "x" << c.height; // the checksum cancels the ten words
        EXPECT_EQ(qFromLittleEndian<qint16>(h.constData() + 10), c.width);
        EXPECT_EQ(qFromLittleEndian<qint16>(h.constData() + 12), c.height);
    }
}

TEST_F(MetaFiles, NoNameGivesBoxTwentySixAndNoFileAndTheJobGoesOn) {
    QWidget owner;
    ASSERT_EQ(TV_StartMetaFile(&owner, 2100, 2970), 0);
    drawForm("lost");
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 26);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR26 - Tavrine Reports"));
    EXPECT_EQ(boxes_[0].text, QStringLiteral("ファイルの作成に失敗しました."));
    EXPECT_EQ(boxes_[0].owner, &owner);
    EXPECT_TRUE(files().isEmpty());

    TV_SetMetaFileName(name(QStringLiteral("next.wmf")).constData());
    drawForm("next");
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 0);
    EXPECT_EQ(files(), QStringList{QStringLiteral("next.wmf")});
    TV_EndDoc();
}

TEST_F(MetaFiles, ASecondPageOfTheSameNameReplacesTheFirst) {
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    TV_SetMetaFileName(name(QStringLiteral("same.wmf")).constData());
    drawForm("QQQQ");
    TV_EndPage();
    drawForm("ZZZZ");
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 0);
    EXPECT_EQ(files(), QStringList{QStringLiteral("same.wmf")});
    const QByteArray file = readAll(path(QStringLiteral("same.wmf")));
    EXPECT_TRUE(file.contains("ZZ"));
    EXPECT_FALSE(file.contains("QQ"));
    TV_EndDoc();
}

TEST_F(MetaFiles, AFailedWriteLeavesNoPartFileAndKeepsTheFileItWasToReplace) {
    QDir(dir_.path()).mkdir(QStringLiteral("folder"));
    {
        QFile keep(path(QStringLiteral("keep.wmf")));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("old contents");
    }
    struct Case {
        const char* what;
        QString file;
    };
    const Case cases[] = {
        {"a folder of that name", path(QStringLiteral("folder"))},
        {"a folder that does not exist", path(QStringLiteral("missing/page.wmf"))},
        {"a file in place of a folder", path(QStringLiteral("keep.wmf/page.wmf"))},
    };
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.clear();
        TV_SetMetaFileName(tavrin::toCp932(c.file).constData());
        drawForm("x");
        TV_EndPage();
        EXPECT_EQ(TV_LastError(), 26);
        EXPECT_EQ(boxes_.size(), 1u);
    }
    TV_EndDoc();
    QStringList left = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("folder"), QStringLiteral("keep.wmf")}));
    EXPECT_TRUE(QDir(path(QStringLiteral("folder"))).isEmpty());
    EXPECT_EQ(readAll(path(QStringLiteral("keep.wmf"))), QByteArray("old contents"));
}

// A page with one record of every kind, as the independent reader must take it.
tavrin::PageRecord everyRecord() {
    using namespace tavrin;
    PageRecord p;
    p.append(RectangleRecord{QRect(0, 0, 4960, 7015)});
    p.append(SaveStateRecord{});
    p.append(PenRecord{1, 0, 0x0000FF});
    p.append(BrushRecord{1, 0x000000, 0});
    p.append(RectangleRecord{QRect(600, 600, 1200, 600)});
    p.append(RestoreStateRecord{});
    p.append(PenRecord{0, 20, 0xFF0000});
    p.append(BrushRecord{6, 0xFFFFFF, 0x00FF00});
    p.append(ArcRecord{ArcKind::Pie, QRect(600, 5000, 1200, 1200), QPoint(1800, 5600), QPoint(1200, 5000)});
    p.append(ArcRecord{ArcKind::Arc, QRect(2400, 5000, 1200, 1200), QPoint(3600, 5600), QPoint(3000, 5000)});
    p.append(ArcRecord{ArcKind::Chord, QRect(3600, 5000, 1200, 1200), QPoint(4800, 5600), QPoint(4200, 5000)});
    p.append(EllipseRecord{QRect(2400, 600, 1200, 1200)});
    p.append(RoundRectRecord{QRect(600, 2000, 1200, 600), QSize(200, 200)});
    p.append(PolyFillModeRecord{2});
    p.append(PolygonRecord{{QPoint(2400, 2000), QPoint(3600, 2000), QPoint(3000, 2600)}});
    p.append(PolyPolygonRecord{{{QPoint(3800, 2000), QPoint(4600, 2000), QPoint(4200, 2600)},
                                {QPoint(3900, 2700), QPoint(4500, 2700), QPoint(4200, 2900)}}});
    p.append(PolylineRecord{{QPoint(600, 3200), QPoint(1200, 3400), QPoint(1800, 3200)}});
    p.append(MoveToRecord{QPoint(0, 3000)});
    p.append(LineToRecord{QPoint(4960, 3000)});
    p.append(PixelRecord{QPoint(100, 100), 0x0000FF});
    p.append(ClipRecord{true, QRegion(0, 0, 4960, 7015)});
    FontRecord font;
    font.face = "Arial";
    font.height = 120;
    font.weight = 700;
    font.italic = true;
    p.append(font);
    p.append(TextColorRecord{0x000080});
    p.append(BackgroundModeRecord{true});
    p.append(BackgroundColorRecord{0xC0C0C0});
    p.append(TextAlignRecord{24});
    p.append(TextRecord{QPoint(600, 4000), "Tavrine", QStringLiteral("Tavrine")});
    p.append(TextRecord{QPoint(600, 4300), "\x8E\x81\x96\xBC", QStringLiteral("氏名")});
    QImage green(5, 3, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    p.append(ImageRecord{QRect(3000, 3600, 600, 600), green, QRect()});
    p.append(ImageRecord{QRect(4200, 4200, -600, 600), green, QRect(1, 1, 2, 2)});
    // A 1-bit picture with its two colours and an 8-bit one with its table (run-length codes).
    QImage mono(16, 8, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 255), qRgb(255, 255, 255)});
    mono.fill(0);
    p.append(ImageRecord{QRect(600, 6250, 600, 200), mono, QRect()});
    QImage indexed(20, 10, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(255, 255, 255)});
    indexed.fill(0);
    p.append(ImageRecord{QRect(1800, 6250, 600, 200), indexed, QRect()});
    // A clip of two parts, then none again.
    p.append(ClipRecord{true, QRegion(0, 6500, 1000, 100) + QRegion(2000, 6600, 500, 100)});
    p.append(RectangleRecord{QRect(0, 6500, 4960, 200)});
    p.append(ClipRecord{});
    return p;
}

TEST_F(MetaFiles, TheIndependentReaderTakesEveryRecordAndDrawsWhatWasDrawn) {
    const QString wmf2svg = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    const QString wmf2gd = QStandardPaths::findExecutable(QStringLiteral("wmf2gd"));
    ASSERT_FALSE(wmf2svg.isEmpty()) << "libwmf-bin is needed (scripts/deps.sh)";
    ASSERT_FALSE(wmf2gd.isEmpty());

    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    TV_SetMetaFileName(name(QStringLiteral("every.wmf")).constData());
    tavrin::openPage(0);
    tavrin::page(job()) = everyRecord();
    TV_EndPage();
    ASSERT_EQ(TV_LastError(), 0);
    TV_EndDoc();
    const QString wmf = path(QStringLiteral("every.wmf"));

    const Converted svg = convert(wmf2svg, wmf, path(QStringLiteral("every.svg")));
    ASSERT_EQ(svg.exitCode, 0) << svg.errors;
    for (const char* element : {"<rect", "<line", "<ellipse", "<path", "<polygon", "<polyline", "<image", ">Tavrine</text>"})
        EXPECT_TRUE(svg.output.contains(element)) << element << "\n" << svg.errors;

    const Converted png = convert(wmf2gd, wmf, path(QStringLiteral("every.png")));
    ASSERT_EQ(png.exitCode, 0) << png.errors;
    const QImage image = QImage::fromData(png.output, "PNG");
    ASSERT_FALSE(image.isNull()) << png.errors;
    // The frame round the sheet makes the picture the sheet: page units scale to pixels.
    const double sx = image.width() / 4960.0;
    const double sy = image.height() / 7015.0;
    EXPECT_NEAR(double(image.width()) / image.height(), 4960.0 / 7015.0, 0.01);
    auto at = [&](int x, int y) { return QColor(image.pixel(int(x * sx), int(y * sy))); };
    // Pixels of a part of the sheet (page units) that are not white.
    auto inked = [&](const QRect& part) {
        int n = 0;
        for (int y = int(part.top() * sy); y < int(part.bottom() * sy); ++y)
            for (int x = int(part.left() * sx); x < int(part.right() * sx); ++x)
                n += QColor(image.pixel(x, y)) != QColor(Qt::white);
        return n;
    };
    EXPECT_EQ(at(1200, 900), QColor(Qt::black)); // inside the filled box
    EXPECT_EQ(inked(QRect(700, 1300, 1000, 500)), 0); // below it
    EXPECT_EQ(at(3300, 3900), QColor(0, 255, 0)); // the picture
    EXPECT_EQ(at(4000, 4500), QColor(0, 255, 0)); // the mirrored part of it
    EXPECT_EQ(at(900, 6350), QColor(0, 0, 255));  // the 1-bit picture
    EXPECT_EQ(at(2100, 6350), QColor(255, 0, 0)); // the 8-bit one
    // The pie is the quarter from the right round to the top of its circle.
    EXPECT_GT(inked(QRect(1250, 5100, 450, 450)), 0);
    EXPECT_EQ(inked(QRect(700, 5650, 450, 450)), 0);
    EXPECT_GT(inked(QRect(2500, 2050, 1000, 200)), 0); // the polygon
    EXPECT_GT(inked(QRect(600, 3950, 800, 100)), 0);   // the text
}

TEST_F(MetaFiles, TheEngineReadsItsOwnFilesBackAsThePageWasDrawn) {
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    TV_SetMetaFileName(name(QStringLiteral("own.wmf")).constData());
    tavrin::openPage(0);
    tavrin::page(job()) = everyRecord();
    TV_EndPage();
    ASSERT_EQ(TV_LastError(), 0);
    TV_EndDoc();

    // Placed on a sheet of its own size from the corner, every shape comes back where it was.
    ASSERT_EQ(TV_Start(nullptr, "doc", "", enginetest::kRecord, 0, 0), 0);
    TV_SetScale(1, 1); // 1/300 inch
    ASSERT_EQ(TV_MetaFile(name(QStringLiteral("own.wmf")).constData(), 0, 0, 2480, 3507.5f), 0);
    std::vector<QRect> boxes;
    int texts = 0, images = 0;
    for (const tavrin::Record& r : job().pageDC->records()) {
        if (const auto* box = std::get_if<tavrin::RectangleRecord>(&r))
            boxes.push_back(box->box);
        texts += std::holds_alternative<tavrin::TextRecord>(r);
        images += std::holds_alternative<tavrin::ImageRecord>(r);
    }
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& [got, drawn] : {std::pair{boxes[0], QRect(0, 0, 4960, 7015)}, std::pair{boxes[1], QRect(600, 600, 1200, 600)}}) {
        EXPECT_NEAR(got.left(), drawn.left(), 1);
        EXPECT_NEAR(got.top(), drawn.top(), 1);
        EXPECT_NEAR(got.width(), drawn.width(), 2);
        EXPECT_NEAR(got.height(), drawn.height(), 2);
    }
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(images, 4);
    TV_AbortDoc();
}

TEST_F(MetaFiles, RecordsKeepTheObjectTableOfADrawingContext) {
    // Pens replaced in turn reuse the entry of the one before; a pen held by a saved state
    // stays until the state is restored.
    tavrin::PageRecord p;
    p.append(tavrin::PenRecord{0, 1, 0});
    p.append(tavrin::PenRecord{0, 2, 0});
    p.append(tavrin::SaveStateRecord{});
    p.append(tavrin::PenRecord{0, 3, 0});
    p.append(tavrin::RestoreStateRecord{});
    p.append(tavrin::PenRecord{0, 4, 0});
    const QByteArray mf = tavrin::windowsMetafile(p, 100, 100);
    ASSERT_GE(mf.size(), 18); // the header the table size is read from
    QStringList ops;
    for (qsizetype at = 18; at + 6 <= mf.size();) {
        const auto size = qFromLittleEndian<quint32>(mf.constData() + at);
        const auto function = qFromLittleEndian<quint16>(mf.constData() + at + 4);
        const qint16 first = size > 3 ? qFromLittleEndian<qint16>(mf.constData() + at + 6) : 0;
        switch (function) {
        case 0x02FA: ops << QStringLiteral("pen%1").arg(qFromLittleEndian<qint16>(mf.constData() + at + 8)); break;
        case 0x02FC: ops << QStringLiteral("brush"); break;
        case 0x012D: ops << QStringLiteral("select%1").arg(first); break;
        case 0x01F0: ops << QStringLiteral("delete%1").arg(first); break;
        case 0x001E: ops << QStringLiteral("save"); break;
        case 0x0127: ops << QStringLiteral("restore"); break;
        default: break;
        }
        at += qsizetype(size) * 2;
        if (size == 0)
            break;
    }
    EXPECT_EQ(ops.join(QLatin1Char(' ')),
              QStringLiteral("brush select0 "                         // no brush, as a page starts
                             "pen1 select1 pen2 select2 delete1 "     // the first pen goes
                             "save pen3 select1 restore delete1 "     // pen 2 is kept for the state
                             "pen4 select1 delete2"));
    // The header counts the table's largest size.
    EXPECT_EQ(qFromLittleEndian<quint16>(mf.constData() + 10), 3);
}

TEST_F(MetaFiles, PicturesAreWrittenAtTheirDepthAndReadBackAsTheyWere) {
    // A 5 MB 1-bit scanned form and a 2,000 by 2,000 8-bit picture on one page: the file holds
    // about what their bitmaps hold, and the engine reads every pixel back.
    const picturegen::Sample* form = picturegen::sample("mono-6320");
    ASSERT_NE(form, nullptr);
    const QString formFile = path(QStringLiteral("form.bmp"));
    ASSERT_TRUE(form->write(QFile::encodeName(formFile).toStdString()));
    const QString greyFile = path(QStringLiteral("grey.bmp"));
    std::vector<std::uint32_t> greys;
    for (std::uint32_t i = 0; i < 256; ++i)
        greys.push_back(i * 0x010101u);
    ASSERT_TRUE(picturegen::writeFile(QFile::encodeName(greyFile).toStdString(),
                                      picturegen::bitmap({2000, 2000, 8, 0, greys}, [](int y, unsigned char* row) {
                                          for (int x = 0; x < 2000; ++x)
                                              row[x] = static_cast<unsigned char>(y / 8 % 2 ? x * 7 + y : 255);
                                      })));
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    TV_SetMetaFileName(name(QStringLiteral("scan.wmf")).constData());
    ASSERT_EQ(TV_Bitmap(QFile::encodeName(formFile).constData(), 0, 0, 210, 210), 0);
    ASSERT_EQ(TV_Bitmap(QFile::encodeName(greyFile).constData(), 0, 210, 80, 290), 0);
    const std::vector<tavrin::Record> drawn = job().pageDC->records();
    TV_EndPage();
    ASSERT_EQ(TV_LastError(), 0);
    TV_EndDoc();
    const qint64 size = QFileInfo(path(QStringLiteral("scan.wmf"))).size();
    // The 1-bit picture's 5 MB, and the 8-bit one's noisy half (2 MB) with a few codes a row else.
    EXPECT_LT(size, 7'200'000);

    ASSERT_EQ(TV_Start(nullptr, "back", "", enginetest::kRecord, 0, 0), 0);
    ASSERT_EQ(TV_MetaFile(name(QStringLiteral("scan.wmf")).constData(), 0, 0, 210, 297), 0);
    std::vector<QImage> back;
    for (const tavrin::Record& r : job().pageDC->records())
        if (const auto* image = std::get_if<tavrin::ImageRecord>(&r))
            back.push_back(image->image);
    std::vector<QImage> written;
    for (const tavrin::Record& r : drawn)
        if (const auto* image = std::get_if<tavrin::ImageRecord>(&r))
            written.push_back(image->image);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_EQ(written.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(back[i].size(), written[i].size());
        EXPECT_EQ(back[i].format(), written[i].format());
        for (int y = 0; y < back[i].height(); y += 97)
            for (int x = 0; x < back[i].width(); x += 89)
                ASSERT_EQ(back[i].pixel(x, y), written[i].pixel(x, y)) << x << ", " << y;
    }
    TV_AbortDoc();
}

TEST_F(MetaFiles, APageTooLargeToReadBackIsRefusedWithTwentyBeforeAnythingIsWritten) {
    // Twice a picture of 36 MB of pixels that no run-length code shortens: 72 MB, more than a
    // metafile the engine reads back may be (64 MB).
    QImage noise(8000, 4500, QImage::Format_Indexed8);
    ASSERT_FALSE(noise.isNull());
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, i, i);
    noise.setColorTable(table);
    for (int y = 0; y < noise.height(); ++y) {
        uchar* line = noise.scanLine(y);
        for (int x = 0; x < noise.width(); ++x)
            line[x] = static_cast<uchar>((x * 131 + y * 71 + (x * y) % 7) % 251);
    }
    QWidget owner;
    ASSERT_EQ(TV_StartMetaFile(&owner, 2100, 2970), 0);
    TV_SetMetaFileName(name(QStringLiteral("large.wmf")).constData());
    tavrin::openPage(0);
    tavrin::page(job()).append(tavrin::ImageRecord{QRect(0, 0, 4000, 2250), noise, QRect()});
    tavrin::page(job()).append(tavrin::ImageRecord{QRect(0, 3000, 4000, 2250), noise, QRect()});
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 20);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR20 - Tavrine Reports"));
    EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("large.wmf"))) << boxes_[0].text.toStdString();
    EXPECT_TRUE(files().isEmpty()) << "nothing written";
    // The next page goes on as usual.
    drawForm("next");
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 0);
    TV_EndDoc();
}

} // namespace
