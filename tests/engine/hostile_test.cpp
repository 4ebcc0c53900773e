// Small hostile picture files (the fuzz corpus and its findings, none over 1 KB) walked through
// every output of the engine: a metafile job's file, a printer job printed to a PDF file, and the
// preview window painted at its largest and smallest zoom. Whatever a file claims, no output may
// take more memory than the page it draws on needs; the bytes allocated while each output runs
// are counted, not timed.

#include "enginefixture.h"
#include "pdfcatalog.h"

#include "engine/device.h"
#include "engine/job.h"
#include "engine/preview.h"
#include "engine/wmfwriter.h"
#include "tools/picturesamples.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

// gcc says that AddressSanitizer is on with __SANITIZE_ADDRESS__, clang 14 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KOVLU_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVLU_ADDRESS_SANITIZER 1
#endif
#endif

#if !defined(KOVLU_ADDRESS_SANITIZER)
#include <malloc.h>
#endif

// ---- Counting the heap ----------------------------------------------------------------------

namespace {

std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};

void allocated(std::int64_t n) {
    const std::int64_t now = liveBytes.fetch_add(n, std::memory_order_relaxed) + n;
    std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// An allocation that failed still counts towards the peak: it is what was asked for.
[[maybe_unused]] void refused(std::int64_t n) {
    allocated(n);
    liveBytes.fetch_sub(n, std::memory_order_relaxed);
}

void released(std::int64_t n) {
    liveBytes.fetch_sub(n, std::memory_order_relaxed);
}

} // namespace

#if defined(KOVLU_ADDRESS_SANITIZER)
// The sanitizer's allocator tells of every block it hands out and takes back (its interface, as
// the runtime exports it: the compiler ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
namespace {
void onMalloc(const volatile void*, std::size_t size) {
    allocated(static_cast<std::int64_t>(size));
}
void onFree(const volatile void* p) {
    released(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
}
const bool kHooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
} // namespace
#else
// Every allocation of the process (Qt's images included) goes through these.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    void* p = __libc_malloc(n);
    if (p)
        allocated(static_cast<std::int64_t>(malloc_usable_size(p)));
    else
        refused(static_cast<std::int64_t>(n));
    return p;
}
void* calloc(std::size_t n, std::size_t size) {
    void* p = __libc_calloc(n, size);
    if (p)
        allocated(static_cast<std::int64_t>(malloc_usable_size(p)));
    else
        refused(static_cast<std::int64_t>(n * size));
    return p;
}
void* realloc(void* old, std::size_t n) {
    const std::int64_t was = old ? static_cast<std::int64_t>(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, n);
    if (p) {
        released(was);
        allocated(static_cast<std::int64_t>(malloc_usable_size(p)));
    } else if (n == 0) {
        released(was);
    } else {
        refused(static_cast<std::int64_t>(n));
    }
    return p;
}
void* memalign(std::size_t alignment, std::size_t n) {
    void* p = __libc_memalign(alignment, n);
    if (p)
        allocated(static_cast<std::int64_t>(malloc_usable_size(p)));
    else
        refused(static_cast<std::int64_t>(n));
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    return memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    void* p = memalign(alignment, n);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    if (p)
        released(static_cast<std::int64_t>(malloc_usable_size(p)));
    __libc_free(p);
}
} // extern "C"
namespace {
const bool kHooked = true;
} // namespace
#endif

namespace {

using enginetest::EngineTest;
using enginetest::kPreview;
using enginetest::kPrintAtEnd;

// Far less than the 100 MB no small file may cost, far more than a page needs here.
constexpr std::int64_t kAllowedBytes = 64 * 1024 * 1024;

// The most the heap grew above where it stood when the measure began.
class HeapGrowth {
public:
    HeapGrowth() : start_(liveBytes.load()) { peakBytes.store(start_); }
    std::int64_t bytes() const { return peakBytes.load() - start_; }

private:
    std::int64_t start_;
};

struct HostileFile {
    QString path;
    bool bitmap; // drawn with TV_Bitmap, else TV_MetaFile
};

// Every regression input and corpus file of the picture readers up to 1 KB.
std::vector<HostileFile> hostileFiles() {
    std::vector<HostileFile> out;
    const QString fuzz = qEnvironmentVariable("KOVLU_SOURCE_DIR") + QStringLiteral("/tests/fuzz");
    for (const char* kind : {"bitmap", "metafile"}) {
        for (const char* set : {"findings", "corpus"}) {
            const QDir dir(fuzz + QLatin1Char('/') + QLatin1String(set) + QLatin1Char('/') + QLatin1String(kind));
            for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name))
                if (f.size() <= 1024)
                    out.push_back({f.filePath(), QLatin1String(kind) == QLatin1String("bitmap")});
        }
    }
    return out;
}

// The boxes a picture is drawn into: the whole sheet, and the same mirrored both ways.
struct Box {
    float x1, y1, x2, y2;
};
constexpr Box kBoxes[] = {{0, 0, 210, 297}, {210, 297, 0, 0}};

class HostileFiles : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(kHooked) << "the allocator's hooks could not be installed";
        ASSERT_TRUE(dir_.isValid());
        auto pdf = std::make_unique<enginetest::PdfCatalog>();
        pdf->defaultPrinter = "PDF,CUPS,PDF:";
        pdf->printers = {{"PDF", "CUPS,PDF:"}};
        pdf->file = dir_.filePath(QStringLiteral("printed.pdf"));
        tavrin::setPrinterCatalog(std::move(pdf));
        tavrin::setMetaFileWriter(&tavrin::writePlaceableMetaFile);
    }

    static void drawPicture(const HostileFile& f, const Box& b) {
        const QByteArray path = QFile::encodeName(f.path);
        if (f.bitmap)
            TV_Bitmap(path.constData(), b.x1, b.y1, b.x2, b.y2);
        else
            TV_MetaFile(path.constData(), b.x1, b.y1, b.x2, b.y2);
    }

    // A metafile job: each page is written to a placeable metafile file.
    void metafileJob(const std::function<void()>& draw, int pages = 1) {
        ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
        for (int p = 0; p < pages; ++p) {
            draw();
            TV_SetMetaFileName(QFile::encodeName(dir_.filePath(QStringLiteral("page.wmf"))).constData());
            TV_EndPage();
        }
        TV_AbortDoc();
    }

    // A printer job printed when it ends, into a PDF file.
    void printerJob(const std::function<void()>& draw, int pages = 1) {
        ASSERT_EQ(TV_Start(nullptr, "hostile", "", kPrintAtEnd, 0, 0), 0);
        for (int p = 0; p < pages; ++p) {
            draw();
            TV_EndPage();
        }
        TV_EndDoc();
    }

    // A preview job's window painted at 300 % and at 25 %, on its first page and its last.
    void preview(const std::function<void()>& draw, int pages = 1) {
        ASSERT_EQ(TV_Start(nullptr, "hostile", "", kPreview, 0, 0), 0);
        for (int p = 0; p < pages; ++p) {
            draw();
            TV_EndPage();
        }
        {
            tavrin::PreviewWindow window(0, nullptr);
            window.setWindowState(Qt::WindowNoState);
            window.resize(1366, 728);
            for (const std::int16_t page : {std::int16_t(1), std::int16_t(pages)}) {
                job().previewPage = page;
                for (const std::int16_t zoom : {std::int16_t(300), std::int16_t(25)}) {
                    job().previewZoom = zoom;
                    window.grab();
                }
            }
        }
        TV_AbortDoc();
    }

    QTemporaryDir dir_;
};

TEST_F(HostileFiles, NoFileOfAKilobyteMakesAnyOutputTakeMoreThanItsPage) {
    const std::vector<HostileFile> files = hostileFiles();
    ASSERT_GT(files.size(), 100u) << "the fuzz corpus was not found under KOVLU_SOURCE_DIR";
    // The outputs' own first-time costs (fonts, the PDF engine) are not the files'.
    for (const Box& b : kBoxes) {
        metafileJob([&] { drawPicture(files.front(), b); });
        printerJob([&] { drawPicture(files.front(), b); });
        preview([&] { drawPicture(files.front(), b); });
    }
    const std::pair<const char*, std::function<void(const HostileFile&, const Box&)>> outputs[] = {
        {"metafile job", [this](const HostileFile& f, const Box& b) { metafileJob([&] { drawPicture(f, b); }); }},
        {"printer job", [this](const HostileFile& f, const Box& b) { printerJob([&] { drawPicture(f, b); }); }},
        {"preview", [this](const HostileFile& f, const Box& b) { preview([&] { drawPicture(f, b); }); }},
    };
    std::map<std::string, std::int64_t> most;
    for (const HostileFile& f : files) {
        for (const Box& b : kBoxes) {
            for (const auto& [name, output] : outputs) {
                const HeapGrowth growth;
                output(f, b);
                EXPECT_LE(growth.bytes(), kAllowedBytes)
                    << name << " of " << f.path.toStdString() << " into (" << b.x1 << ", " << b.y1 << ")-("
                    << b.x2 << ", " << b.y2 << ")";
                most[name] = std::max(most[name], growth.bytes());
            }
        }
    }
    for (const auto& [name, bytes] : most) // what the outputs took at most, for the record
        RecordProperty(name, std::to_string(bytes));
}

} // namespace

namespace {

// No picture may cost more than this on any output, whatever its records or its size.
constexpr std::int64_t kPictureBytes = 100 * 1024 * 1024;

TEST_F(HostileFiles, ManyRecordsOrALargeBitmapCostWhatTheirPageCosts) {
    // Clip records nested, repeated and excluded by the thousand, thousands of fonts, bitmaps of
    // 5 and 112 MB (the 5 MB one on five pages: a job's pages share it), and a text of a megabyte
    // mostly off the sheet.
    struct Drawing {
        const char* name;
        int pages;
    };
    const Drawing drawings[] = {
        {"nested-clips-300", 1},  {"nested-clips-30000", 1}, {"flat-clips-3000", 1}, {"nested-excludes-30000", 1},
        {"fonts-30000", 1},       {"rle4-6320", 1},          {"mono-6320", 5},      {"mono-30000", 1},
        {"text", 1},
    };
    QByteArray text(1024 * 1024, 'A');
    for (qsizetype i = 0; i < text.size(); i += 7)
        text[i] = ' ';
    // The outputs' own first-time costs (fonts, the PDF engine) are not the pictures'.
    const auto warm = [] { TV_Output(10, 10, "A"); };
    metafileJob(warm);
    printerJob(warm);
    preview(warm);
    for (const Drawing& d : drawings) {
        std::function<void()> draw = [&] { TV_Output(10, 10, text.constData()); };
        if (const picturegen::Sample* s = picturegen::sample(d.name)) {
            const QString file = dir_.filePath(QString::fromStdString(s->name));
            ASSERT_TRUE(s->write(QFile::encodeName(file).toStdString())) << d.name;
            draw = [file, bitmap = s->bitmap()] { drawPicture({file, bitmap}, {0, 0, 210, 297}); };
        }
        const std::pair<const char*, std::function<void()>> outputs[] = {
            {"metafile job", [&] { metafileJob(draw, d.pages); }},
            {"printer job", [&] { printerJob(draw, d.pages); }},
            {"preview", [&] { preview(draw, d.pages); }},
        };
        for (const auto& [name, output] : outputs) {
            const HeapGrowth growth;
            output();
            EXPECT_LE(growth.bytes(), kPictureBytes) << name << " of " << d.name << " on " << d.pages << " page(s)";
            RecordProperty(std::string(d.name) + " " + name, std::to_string(growth.bytes()));
        }
        QFile::remove(dir_.filePath(QStringLiteral("mono-30000.bmp")));
    }
}

} // namespace
