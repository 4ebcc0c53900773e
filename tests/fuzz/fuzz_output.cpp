// Picture files the engine did not write, taken all the way to its outputs: a placeable metafile
// (or a bitmap file, told apart by its first bytes) drawn into a box of a page as TV_MetaFile and
// TV_Bitmap draw it (its bitmaps decoded once and shared, as a job shares them), then the page
// written as a metafile file's bytes, printed into a PDF document as a printer job prints it,
// replayed onto a printer's sheet and painted as the preview paints it, at its largest and
// smallest zoom. Every output must stay within the fuzzer's limits on memory and time whatever
// the file's numbers say.
#include "engine/bmpformat.h"
#include "engine/device.h"
#include "engine/facenames.h"
#include "engine/pagerecord.h"
#include "engine/picturecache.h"
#include "engine/wmfformat.h"
#include "engine/wmfplayer.h"
#include "engine/wmfwriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTransform>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// An A4 sheet in page units (1/600 inch), as a job measures it.
constexpr int kPageWidth = 4960;
constexpr int kPageHeight = 7015;

// The page a picture file makes in the box (x1, y1)-(x2, y2); false when the file is refused.
bool drawFile(const unsigned char* data, std::size_t size, int x1, int y1, int x2, int y2, tavrin::PageRecord& page,
              tavrin::PictureCache& pictures) {
    tvfile::MemorySource source(data, size);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        bmp::Info info;
        QImage image;
        if (bmp::readFileHeader(source, info) != bmp::Ok ||
            tavrin::decodeImage(source, info, x2 - x1, y2 - y1, image) != bmp::Ok || image.isNull())
            return false;
        page.append(tavrin::ImageRecord{QRect(x1, y1, x2 - x1, y2 - y1), image, QRect()});
        return true;
    }
    wmf::Metafile mf;
    if (wmf::readFile(source, mf) != wmf::Ok)
        return false;
    tavrin::playMetafile(mf, wmf::mappingFor(mf.bounds, std::int16_t(x1), std::int16_t(y1), std::int16_t(x2),
                                             std::int16_t(y2)),
                         page, &pictures, "input");
    return true;
}

// A printer job's document: the page played at the printer's resolution into a PDF file.
void print(const tavrin::PageRecord& page) {
    static const QString file = QDir::temp().filePath(QStringLiteral("fuzz_output-%1.pdf").arg(QCoreApplication::applicationPid()));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(QPageSize::A4));
    const double scale = printer->resolution() / 600.0;
    const std::unique_ptr<tavrin::OutputDevice> device = tavrin::makePrinterDevice(std::move(printer));
    device->startDocument(QStringLiteral("fuzz"));
    device->playPage(page, QTransform::fromScale(scale, scale));
    device->endDocument();
    QFile::remove(file);
}

void replayOnto(QImage& surface, const tavrin::PageRecord& page, const QTransform& pageToDevice, const QRect& clip) {
    QPainter painter(&surface);
    painter.setClipRect(clip);
    page.replay(painter, pageToDevice);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text needs an application; no screen is asked for.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    // The process's one-off text set-up happens here, before any input is timed: the font
    // database read from the system's font files, then each face the forms name and a family the
    // system lacks (the fallback's match), regular and bold, shaped and drawn once.
    static_cast<void>(QFontDatabase::families());
    QImage scratch(64, 64, QImage::Format_RGB32);
    QPainter painter(&scratch);
    QStringList families{QStringLiteral("NoSuchFace")};
    for (const tavrin::FaceMapping& m : tavrin::kFaceMappings)
        families.append(QString::fromUtf16(m.family));
    for (const QString& family : families)
        for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
            QFont font(family);
            font.setPixelSize(12);
            font.setWeight(weight);
            painter.setFont(font);
            painter.drawText(QPointF(0, 32), QStringLiteral("様式ABC１２３"));
        }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // The whole sheet, and a box of it mirrored both ways.
    const int boxes[][4] = {{0, 0, kPageWidth, kPageHeight}, {3000, 3000, 600, 600}};
    tavrin::PictureCache pictures;
    for (const auto& b : boxes) {
        tavrin::PageRecord page;
        if (!drawFile(data, size, b[0], b[1], b[2], b[3], page, pictures))
            return 0;
        // A metafile job's file.
        volatile qsizetype written = tavrin::placeableHeader(kPageWidth, kPageHeight).size() +
                                     tavrin::windowsMetafile(page, kPageWidth, kPageHeight).size();
        static_cast<void>(written);
        print(page);
        // A printer's sheet at 75 dots per inch, from its printable corner.
        QImage sheet(kPageWidth / 8, kPageHeight / 8, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QTransform printer = QTransform::fromScale(75.0 / 600, 75.0 / 600);
        printer.translate(-100, -100);
        replayOnto(sheet, page, printer, sheet.rect());
        // The preview's client area at its largest and smallest zoom (percent / 600 pixels a unit).
        QImage window(1366, 640, QImage::Format_RGB32);
        for (const double zoom : {300.0, 25.0}) {
            window.fill(Qt::darkGray);
            QTransform preview = QTransform::fromScale(zoom / 600, zoom / 600);
            preview.translate(60, 60);
            replayOnto(window, page, preview, window.rect());
        }
    }
    return 0;
}
