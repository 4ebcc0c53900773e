#include "platform/print/linedevice.h"

#include "engine/facenames.h"

#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace print {

namespace {

constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;

QSizeF twips(const QPageLayout& layout) {
    return layout.fullRect(QPageLayout::Millimeter).size() * kTwipsPerMillimetre;
}

// The faces of the line fonts in use, made once: the font, its raw font (glyphs and advances) and
// its ascent. A printout uses a handful.
struct FaceEntry {
    LineFont key; // underline aside: it changes no glyph
    QFont font;
    QRawFont raw;
    double ascent = 0;
    // The texts shaped in this face so far: a printout repeats most of its texts (dates, ages,
    // doctors, the characters of its long texts). Bounded; emptied when full.
    QHash<QString, LineText> shaped;
};
constexpr qsizetype kShapedTexts = 8192;

FaceEntry& face(const LineFont& wanted) {
    static std::vector<FaceEntry> faces;
    static std::size_t last = 0; // a printout asks for the same face many times in a row
    const auto same = [&wanted](const FaceEntry& f) {
        return f.key.points == wanted.points && f.key.bold == wanted.bold && f.key.face == wanted.face;
    };
    if (last < faces.size() && same(faces[last]))
        return faces[last];
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (same(faces[i])) {
            last = i;
            return faces[i];
        }
    LineFont key = wanted;
    key.underline = false;
    FaceEntry f;
    f.key = key;
    f.font = lineQFont(key);
    f.raw = QRawFont::fromFont(f.font);
    f.ascent = QFontMetricsF(f.font).ascent();
    faces.push_back(std::move(f));
    last = faces.size() - 1;
    return faces.back();
}

// Qt's PDF writer, under the printer too, compresses every page through two buffers of 16 MB that
// it takes and frees at each new page. By the C library's own rule such a buffer comes from the
// system and goes back to it, or, once one has been freed, from the top of the heap, which is
// handed back as soon as the page is done: either way the memory is taken afresh, and faulted in
// again, at every page. Buffers up to 32 MB come from the heap, and the heap's top is kept while
// less than 64 MB of it is free, so the pages reuse the same memory. Set once per process.
void keepHeapForPages() {
#if defined(__GLIBC__)
    static const bool kept =
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 1 && mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 1;
    Q_UNUSED(kept);
#endif
}

class PrinterLineDevice : public LineDevice {
public:
    PrinterLineDevice(std::unique_ptr<QPrinter> printer, bool minimalMargins)
        : printer_(std::move(printer)), minimalMargins_(minimalMargins) {}

    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) override {
        printer_->setPageSize(QPageSize(size));
        printer_->setPageOrientation(orientation);
        // The printable area of the printer, as positions are measured from its corner.
        if (minimalMargins_)
            printer_->setPageMargins(printer_->pageLayout().minimumMargins(), printer_->pageLayout().units());
    }
    QSizeF paperSize() const override { return twips(printer_->pageLayout()); }

    bool begin() override {
        keepHeapForPages();
        if (!painter_.begin(printer_.get()))
            return false;
        const double scale = printer_->resolution() / 1440.0;
        painter_.scale(scale, scale);
        painter_.setPen(Qt::black);
        return true;
    }
    bool newPage() override {
        flush();
        return printer_->newPage();
    }
    // The glyphs of the texts in one face go to the page together, as one run, until the face
    // changes: a long text printed character by character, or a page of entries, costs the page
    // one text, not one per character or per cell. An underline joins only the texts it runs
    // under without a gap.
    void drawText(const QPointF& at, const LineFont& font, const LineText& text) override {
        const double baseline = at.y() + text.ascent;
        for (const QGlyphRun& run : text.runs) {
            const QList<QPointF> positions = run.positions();
            if (positions.isEmpty())
                continue;
            const bool joins =
                !pending_.glyphs.isEmpty() && pending_.raw == run.rawFont() &&
                pending_.underline == font.underline &&
                (!font.underline || (pending_.baseline == baseline &&
                                     std::abs(pending_.end - (at.x() + positions.first().x())) < 0.01));
            if (!joins) {
                flush();
                pending_.raw = run.rawFont();
                pending_.underline = font.underline;
                pending_.baseline = baseline;
            }
            // Blanks draw nothing: without an underline they are left out of the page.
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<quint32>& blanks = font.underline ? noBlanks_ : blankGlyphs(run.rawFont());
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                if (blanks.contains(glyphs[i]))
                    continue;
                pending_.glyphs.append(glyphs[i]);
                pending_.positions.append(QPointF(at.x() + positions[i].x(), baseline + positions[i].y()));
            }
        }
        pending_.end = at.x() + text.width;
    }
    bool end() override {
        flush();
        return painter_.end();
    }

private:
    void flush() {
        if (pending_.glyphs.isEmpty())
            return;
        // Positions from the run's first glyph, which is where an underline starts.
        const QPointF origin = pending_.positions.first();
        for (QPointF& p : pending_.positions)
            p -= origin;
        QGlyphRun run;
        run.setRawFont(pending_.raw);
        run.setGlyphIndexes(pending_.glyphs);
        run.setPositions(pending_.positions);
        run.setUnderline(pending_.underline);
        painter_.drawGlyphRun(origin, run);
        // Kept allocated: the next line fills the same lists.
        pending_.glyphs.resize(0);
        pending_.positions.resize(0);
    }

    // The glyphs of the blanks (space and ideographic space) of a face.
    const QList<quint32>& blankGlyphs(const QRawFont& raw) {
        if (!(blanksOf_ == raw)) {
            blanksOf_ = raw;
            blanks_ = raw.glyphIndexesForString(QStringLiteral(" \u3000"));
            blanks_.removeAll(0u);
        }
        return blanks_;
    }

    struct Pending {
        QRawFont raw;
        bool underline = false;
        double baseline = 0;
        double end = 0;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    bool minimalMargins_;
    Pending pending_;
    QRawFont blanksOf_;
    QList<quint32> blanks_;
    const QList<quint32> noBlanks_;
};

LineDeviceFactory& factory() {
    static LineDeviceFactory f;
    return f;
}

} // namespace

QFont lineQFont(const LineFont& font) {
    QFont f(tavrin::installedFamily(font.face));
    f.setPixelSize(std::max(1, int(font.points * 20 + 0.5)));
    f.setBold(font.bold);
    f.setUnderline(font.underline);
    // Advances as the face defines them, the same on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QFontMetricsF lineFontMetrics(const LineFont& font) {
    return QFontMetricsF(lineQFont(font));
}

namespace {

LineText shapeIn(const FaceEntry& f, const QString& text) {
    LineText out;
    out.text = text;
    out.ascent = f.ascent;
    const QString shown = drawableText(text);
    if (shown.isEmpty())
        return out;
    const QList<quint32> glyphs = f.raw.glyphIndexesForString(shown);
    if (!glyphs.isEmpty() && !glyphs.contains(0u)) {
        const QList<QPointF> advances = f.raw.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        double x = 0;
        for (const QPointF& a : advances) {
            positions.append(QPointF(x, 0));
            x += a.x();
        }
        QGlyphRun run;
        run.setRawFont(f.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        out.runs.append(run);
        out.width = x;
        return out;
    }
    // A character the face lacks: laid out as Qt draws it, in the faces it falls back on.
    QTextLayout layout(shown, f.font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    out.width = line.horizontalAdvance();
    for (QGlyphRun run : line.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= line.ascent();
        run.setPositions(positions);
        out.runs.append(run);
    }
    return out;
}

} // namespace

LineText shapeLineText(const LineFont& font, const QString& text) {
    FaceEntry& f = face(font);
    if (const auto found = f.shaped.constFind(text); found != f.shaped.cend())
        return *found;
    if (f.shaped.size() >= kShapedTexts)
        f.shaped.clear();
    return *f.shaped.insert(text, shapeIn(f, text));
}

double lineAscent(const LineFont& font) {
    return face(font).ascent;
}

QString drawableText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out.append(c);
    return out;
}

std::shared_ptr<LineDevice> printerLineDevice(const QPrinterInfo& printer) {
    if (printer.isNull())
        return nullptr;
    return std::make_shared<PrinterLineDevice>(std::make_unique<QPrinter>(printer, QPrinter::HighResolution),
                                               true);
}

std::shared_ptr<LineDevice> printerLineDevice(std::unique_ptr<QPrinter> printer) {
    return std::make_shared<PrinterLineDevice>(std::move(printer), false);
}

std::shared_ptr<LineDevice> openDefaultLineDevice() {
    if (factory())
        return factory()();
    return printerLineDevice(QPrinterInfo::defaultPrinter());
}

void setLineDeviceFactory(LineDeviceFactory f) {
    factory() = std::move(f);
}

// ---- Recording

void RecordingLineDevice::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
    layout_ = QPageLayout(QPageSize(size), orientation, QMarginsF());
    pageSet_ = true;
}

QSizeF RecordingLineDevice::paperSize() const {
    return twips(layout_);
}

bool RecordingLineDevice::begin() {
    if (refuseJob)
        return false;
    ++jobs_;
    page_ = 1;
    return true;
}

bool RecordingLineDevice::newPage() {
    ++page_;
    return true;
}

void RecordingLineDevice::drawText(const QPointF& at, const LineFont& font, const LineText& text) {
    items_.append({page_, at, font, text.text});
}

bool RecordingLineDevice::end() {
    ++ended_;
    return true;
}

} // namespace print
