// Pictures from files through the engine's outputs: picture files made on purpose (thousands of
// clip records nested, repeated or excluded, thousands of fonts, scanned pages up to 112 MB, a
// megabyte of text on one line; tools/picturesamples.h) drawn into an A4 page and
//   - printed at the job's end (print mode 1) into a PDF document, as a queue's document is drawn;
//   - written as a metafile file (a metafile job);
//   - shown by the preview window (offscreen): its first paint at 100 %, and a paint after it
//     (the page scrolled), which draws nothing again.
// The 5 MB scanned form is drawn on twenty pages. Figures of their own, cold and warm; the peak
// memory of each is taken in a process of its own by engine_picture_probe (bench/README.md).
#include "bench/support/figures.h"
#include "bench/support/pdfcatalog.h"
#include "engine/catalog.h"
#include "engine/device.h"
#include "engine/job.h"
#include "engine/preview.h"
#include "engine/tavrin32.h"
#include "engine/wmfwriter.h"
#include "tools/picturesamples.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr std::int32_t kPreview = 0;
constexpr std::int32_t kPrintAtEnd = 1 << 17;

// The picture files, written once into $KOVLU_BENCH_DATA/pictures (or a temporary folder).
QString pictureFolder() {
    static const QString folder = [] {
        const QString data = qEnvironmentVariable("KOVLU_BENCH_DATA");
        static QTemporaryDir temporary;
        const QString f = data.isEmpty() ? temporary.path() : QDir(data).filePath(u"pictures"_s);
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}


struct Picture {
    QString label;
    std::function<void()> draw; // one page's drawing
    int pages = 1;
};

Picture picture(const char* name, int pages = 1) {
    const picturegen::Sample* s = picturegen::sample(name);
    const QString file = QDir(pictureFolder()).filePath(QString::fromStdString(s->name));
    if (!QFile::exists(file))
        s->write(QFile::encodeName(file).toStdString());
    const QByteArray path = QFile::encodeName(file);
    const bool bitmap = s->bitmap();
    QString label = QString::fromStdString(s->name);
    if (pages > 1)
        label += u", %1 pages"_s.arg(pages);
    return {label,
            [path, bitmap] {
                if (bitmap)
                    TV_Bitmap(path.constData(), 0, 0, 210, 297);
                else
                    TV_MetaFile(path.constData(), 0, 0, 210, 297);
            },
            pages};
}

Picture longText() {
    static const QByteArray text = [] {
        QByteArray t(1024 * 1024, 'A');
        for (qsizetype i = 0; i < t.size(); i += 7)
            t[i] = ' ';
        return t;
    }();
    return {u"a 1 MB line of text (TV_Output)"_s, [] { TV_Output(10, 10, text.constData()); }, 1};
}

void drawPages(const Picture& p) {
    for (int i = 0; i < p.pages; ++i) {
        p.draw();
        TV_EndPage();
    }
}

void figures(const Picture& p) {
    const bench::DataSet set{p.label, 0, 0, {}, {}};
    bench::timing(u"printed at the job's end (mode 1) into a PDF document"_s, set, [p](bench::Timer& t) {
        const QTemporaryDir dir;
        tavrin::setPrinterCatalog(std::make_unique<bench::PdfCatalog>(dir.filePath(u"printed.pdf"_s)));
        t.start();
        TV_Start(nullptr, "bench", "", kPrintAtEnd, 0, 0);
        drawPages(p);
        TV_EndDoc();
        t.stop();
    });
    bench::timing(u"written as metafile files (a metafile job)"_s, set, [p](bench::Timer& t) {
        QTemporaryDir dir;
        const QByteArray name = QFile::encodeName(dir.filePath(u"page.wmf"_s));
        t.start();
        TV_StartMetaFile(nullptr, 2100, 2970);
        for (int i = 0; i < p.pages; ++i) {
            p.draw();
            TV_SetMetaFileName(name.constData());
            TV_EndPage();
        }
        TV_EndDoc();
        t.stop();
    });
    // The preview: the job recorded and the window made before the timing.
    const auto preview = [p](bench::Timer& t, bool again) {
        const QTemporaryDir dir;
        tavrin::setPrinterCatalog(std::make_unique<bench::PdfCatalog>(dir.filePath(u"printed.pdf"_s)));
        TV_Start(nullptr, "bench", "", kPreview, 0, 0);
        drawPages(p);
        {
            tavrin::PreviewWindow window(0, nullptr);
            window.setWindowState(Qt::WindowNoState);
            window.resize(1366, 728);
            QImage shown(window.size(), QImage::Format_RGB32);
            if (again)
                window.render(&shown);
            tavrin::currentJob()->previewScrollY = again ? 500 : -1000;
            t.start();
            window.render(&shown);
            t.stop();
        }
        TV_AbortDoc();
    };
    bench::timing(u"the preview's first paint (100 %)"_s, set, [preview](bench::Timer& t) { preview(t, false); });
    bench::timing(u"a preview paint after the first (the page scrolled)"_s, set,
                  [preview](bench::Timer& t) { preview(t, true); });
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    QApplication application(argc, argv);
    tavrin::setMetaFileWriter(&tavrin::writePlaceableMetaFile);
    for (const Picture& p : {picture("nested-clips-30000"), picture("flat-clips-3000"), picture("nested-excludes-30000"),
                             picture("fonts-30000"), picture("mono-6320", 20), picture("scan-a4-600"),
                             picture("mono-30000"), longText()})
        figures(p);
    return bench::runFigures(argc, argv, u"Print engine: pictures from files on every output"_s);
}
