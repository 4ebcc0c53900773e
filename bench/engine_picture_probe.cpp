// One picture through one output of the engine, in a process of its own, for the figures of the
// picture path: its time, and the most memory the process held (run it under /usr/bin/time -v
// for the same figure from outside).
//
//   engine_picture_probe FOLDER SAMPLE OUTPUT [PAGES]
//
// FOLDER holds the sample files (written there when missing, tools/picturesamples.h); SAMPLE is a
// sample's name, or "text-1mb" (a 1 MB text through TV_Output, nearly all of it off the sheet), or
// "text-1mb-box" (the same text through TV_OutputFormat into a box of the sheet).
// OUTPUT is one of:
//   metafile      a metafile job: each page written as a file, the last one read back with
//                 TV_MetaFile;
//   printer       print mode 1 into a PDF file, as a queue's document is drawn;
//   printer-each  print mode 2, the same;
//   queue         print mode 1 to the system's default print queue (CUPS_SERVER names a server);
//   preview       the preview window painted (offscreen): its first paint, a later one, a scroll
//                 and the largest zoom.
// PAGES pages each draw the picture into the whole A4 sheet (default 1). With PROBE_LAYOUT set,
// the picture is a layout's text object whose text names it (#WMF= or #BMP=), as a form names
// its pictures. With PROBE_SHOT=FILE, the preview is also shown on the screen (the platform the
// environment gives, e.g. an X server) and the screen taken into FILE once it shows the page.
#include "bench/support/pdfcatalog.h"
#include "engine/catalog.h"
#include "engine/device.h"
#include "engine/job.h"
#include "engine/preview.h"
#include "engine/tavrin32.h"
#include "engine/wmfwriter.h"
#include "tools/picturesamples.h"
#include "tools/tvrsource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

constexpr std::int32_t kPreview = 0;
constexpr std::int32_t kPrintAtEnd = 1 << 17;
constexpr std::int32_t kPrintEachPage = 2 << 17;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double peakMegabytes() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}


int draw(const QString& file, bool bitmap) {
    const QByteArray path = QFile::encodeName(file);
    if (qEnvironmentVariableIsEmpty("PROBE_LAYOUT"))
        return bitmap ? TV_Bitmap(path.constData(), 0, 0, 210, 297) : TV_MetaFile(path.constData(), 0, 0, 210, 297);
    // A layout of one text object over the sheet, its text naming the picture.
    static const QString layout = [] {
        const QString f = QDir::temp().filePath(QStringLiteral("probe-%1.TVR").arg(QCoreApplication::applicationPid()));
        const std::vector<unsigned char> bytes = tvrc::compile("unit mm\ntext picture at 0 0 to 210 297 capacity 255\n");
        QFile out(f);
        if (out.open(QIODevice::WriteOnly))
            out.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        return f;
    }();
    if (const int code = TV_LoadReport(0, 0, QFile::encodeName(layout).constData()); code != 0)
        return code;
    TV_RepSetText("picture", (QByteArray(bitmap ? "#BMP=" : "#WMF=") + path).constData());
    TV_PlayReport();
    return TV_LastError();
}

void longText(bool boxed) {
    QByteArray text(1024 * 1024, 'A');
    for (qsizetype i = 0; i + 1 < text.size(); i += 7)
        text[i] = ' ';
    if (boxed)
        TV_OutputFormat(10, 10, 200, 287, text.constData(), 0);
    else
        TV_Output(10, 10, text.constData());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FOLDER SAMPLE OUTPUT [PAGES]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::string name = argv[2];
    const QString output = QString::fromLocal8Bit(argv[3]);
    const int pages = argc > 4 ? std::atoi(argv[4]) : 1;

    QString file;
    bool bitmap = false;
    if (name != "text-1mb" && name != "text-1mb-box") {
        const picturegen::Sample* s = picturegen::sample(name);
        if (!s) {
            std::fprintf(stderr, "no sample %s\n", name.c_str());
            return 2;
        }
        QDir().mkpath(folder);
        file = QDir(folder).filePath(QString::fromStdString(s->name));
        if (!QFileInfo::exists(file) && !s->write(QFile::encodeName(file).toStdString())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 2;
        }
        bitmap = s->bitmap();
    }
    const QString pdf = QDir(folder).filePath(QStringLiteral("probe-%1.pdf").arg(QCoreApplication::applicationPid()));
    if (output != u"queue")
        tavrin::setPrinterCatalog(std::make_unique<bench::PdfCatalog>(pdf));
    tavrin::setMetaFileWriter(&tavrin::writePlaceableMetaFile);
    const double before = peakMegabytes();

    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    int code = 0;
    QString extra;
    auto drawPages = [&] {
        for (int p = 0; p < pages; ++p) {
            const int c = file.isEmpty() ? (longText(name == "text-1mb-box"), TV_LastError()) : draw(file, bitmap);
            if (c != 0)
                code = c;
            if (output == u"metafile")
                TV_SetMetaFileName(QFile::encodeName(QDir(folder).filePath(QStringLiteral("probe-page.wmf"))).constData());
            TV_EndPage();
        }
    };
    if (output == u"metafile") {
        TV_StartMetaFile(nullptr, 2100, 2970);
        drawPages();
        TV_EndDoc();
        const int written = TV_LastError();
        const QString page = QDir(folder).filePath(QStringLiteral("probe-page.wmf"));
        // Read back as a picture of a page of its own.
        TV_Start(nullptr, "probe", "", 3 << 17, 0, 0);
        const int back = TV_MetaFile(QFile::encodeName(page).constData(), 0, 0, 210, 297);
        TV_AbortDoc();
        extra = QStringLiteral(" written=%1 file=%2MB readback=%3")
                    .arg(written)
                    .arg(QFileInfo(page).size() / 1e6, 0, 'f', 1)
                    .arg(back);
        if (qEnvironmentVariableIsEmpty("PROBE_KEEP"))
            QFile::remove(page);
    } else if (output == u"queue") {
        const int started = TV_Start(nullptr, "probe", "", kPrintAtEnd, 0, 0);
        drawPages();
        TV_EndDoc();
        extra = QStringLiteral(" started=%1 ended=%2").arg(started).arg(TV_LastError());
    } else if (output == u"printer" || output == u"printer-each") {
        TV_Start(nullptr, "probe", "", output == u"printer" ? kPrintAtEnd : kPrintEachPage, 0, 0);
        drawPages();
        TV_EndDoc();
        extra = QStringLiteral(" ended=%1 pdf=%2MB").arg(TV_LastError()).arg(QFileInfo(pdf).size() / 1e6, 0, 'f', 1);
        if (qEnvironmentVariableIsEmpty("PROBE_KEEP"))
            QFile::remove(pdf);
    } else if (output == u"preview") {
        TV_Start(nullptr, "probe", "", kPreview, 0, 0);
        drawPages();
        QElapsedTimer t;
        tavrin::PreviewWindow window(0, nullptr);
        window.setWindowState(Qt::WindowNoState);
        window.resize(1366, 728);
        t.start();
        window.grab();
        const double first = t.nsecsElapsed() / 1e6;
        t.restart();
        window.grab();
        const double again = t.nsecsElapsed() / 1e6;
        tavrin::currentJob()->previewScrollY = 500;
        t.restart();
        window.grab();
        const double scrolled = t.nsecsElapsed() / 1e6;
        tavrin::currentJob()->previewZoom = 300;
        t.restart();
        window.grab();
        const double zoomed = t.nsecsElapsed() / 1e6;
        t.restart();
        window.grab();
        const double zoomedAgain = t.nsecsElapsed() / 1e6;
        if (const QString shot = qEnvironmentVariable("PROBE_SHOT"); !shot.isEmpty()) {
            tavrin::currentJob()->previewZoom = 100;
            tavrin::currentJob()->previewScrollY = -1000;
            window.showMaximized();
            while (!window.windowHandle() || !window.windowHandle()->isExposed())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            window.repaint();
            QCoreApplication::processEvents();
            window.screen()->grabWindow(0).save(shot);
        }
        extra = QStringLiteral(" paint_ms first=%1 again=%2 scrolled=%3 zoom300=%4 zoom300_again=%5")
                    .arg(first, 0, 'f', 0)
                    .arg(again, 0, 'f', 0)
                    .arg(scrolled, 0, 'f', 0)
                    .arg(zoomed, 0, 'f', 0)
                    .arg(zoomedAgain, 0, 'f', 0);
        TV_AbortDoc();
    } else {
        std::fprintf(stderr, "no output %s\n", qPrintable(output));
        return 2;
    }
    std::printf("%s %s pages=%d code=%d wall=%.2fs cpu=%.2fs peak_rss=%.0fMB (%.0fMB before)%s\n", name.c_str(),
                qPrintable(output), pages, code, wall.nsecsElapsed() / 1e9, cpuSeconds() - cpu0, peakMegabytes(),
                before, qPrintable(extra));
    return 0;
}
