#include "engine/wmfwriter.h"

#include "engine/job.h"
#include "engine/outputtexts.h"
#include "engine/wmfformat.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <vector>

namespace tavrin {

namespace {

// The whole of what a page's 16-bit coordinates can name: the region of "no clip".
const QRect kSurface(QPoint(-32768, -32768), QPoint(32766, 32766));

std::uint16_t word16(int v) {
    return static_cast<std::uint16_t>(std::clamp(v, -32768, 32767));
}

void putWord(QByteArray& out, std::uint16_t w) {
    out.append(char(w & 0xFF));
    out.append(char(w >> 8));
}

void putDword(QByteArray& out, std::uint32_t d) {
    putWord(out, std::uint16_t(d & 0xFFFF));
    putWord(out, std::uint16_t(d >> 16));
}

// Parameters of one record, in 16-bit words.
class Params {
public:
    Params& w(int v) {
        words_.push_back(word16(v));
        return *this;
    }
    Params& u(std::uint16_t v) {
        words_.push_back(v);
        return *this;
    }
    Params& color(ColorRef c) {
        words_.push_back(std::uint16_t(c & 0xFFFF));
        words_.push_back(std::uint16_t((c >> 16) & 0xFF));
        return *this;
    }
    // Bytes packed into words, a zero byte added to make the count even.
    Params& bytes(const QByteArray& b) {
        for (qsizetype i = 0; i < b.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(b[i]);
            const auto hi = i + 1 < b.size() ? static_cast<unsigned char>(b[i + 1]) : 0;
            words_.push_back(std::uint16_t(lo | (hi << 8)));
        }
        return *this;
    }
    Params& points(const std::vector<QPoint>& pts) {
        for (const QPoint& p : pts)
            w(p.x()).w(p.y());
        return *this;
    }
    // The box as a drawing context takes it: left, top, right, bottom, given last to first.
    Params& box(const QRect& r) {
        return w(r.y() + r.height()).w(r.x() + r.width()).w(r.y()).w(r.x());
    }
    const std::vector<std::uint16_t>& words() const { return words_; }
    void set(std::size_t n, std::uint16_t v) { words_[n] = v; }

private:
    std::vector<std::uint16_t> words_;
};

// Where a metafile's bytes go: a block in memory or a file, or nowhere when only its size is
// wanted (the sizes are the same either way).
class Out {
public:
    virtual ~Out() = default;
    virtual void write(const char* data, std::size_t n) = 0;
    virtual bool counting() const { return false; }
};

class CountingOut : public Out {
public:
    void write(const char*, std::size_t) override {}
    bool counting() const override { return true; }
};

class BlockOut : public Out {
public:
    explicit BlockOut(QByteArray& block) : block_(block) {}
    void write(const char* data, std::size_t n) override { block_.append(data, qsizetype(n)); }

private:
    QByteArray& block_;
};

// A file written a megabyte at a time; the first failure is kept.
class FileOut : public Out {
public:
    explicit FileOut(QIODevice& file) : file_(file) { buffer_.reserve(kChunk); }
    void write(const char* data, std::size_t n) override {
        buffer_.append(data, qsizetype(n));
        if (buffer_.size() >= kChunk)
            flush();
    }
    bool flush() {
        if (ok_ && !buffer_.isEmpty() && file_.write(buffer_) != buffer_.size()) {
            ok_ = false;
            error_ = errno; // why, before later calls change it
        }
        buffer_.clear();
        return ok_;
    }
    // The system's error number of the write that failed; 0 when none did.
    int error() const { return error_; }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    QIODevice& file_;
    QByteArray buffer_;
    bool ok_ = true;
    int error_ = 0;
};

// The pixels of a record's picture, written straight from the page's image: the part that shows,
// mirrored as the record draws it, at the picture's own depth: 1 bit with its two colours, 8 bits
// with its table in run-length codes (a scanned form takes little more than its file), else 24
// bits; bottom row first.
class DibPayload {
public:
    // `pixelBytes`: the size of the pixel data when already known (it is worked out by encoding).
    DibPayload(const QImage& image, const QRect& source, bool flipX, bool flipY,
               std::optional<std::size_t> pixelBytes = std::nullopt)
        : image_(image), source_(source), flipX_(flipX), flipY_(flipY) {
        if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
            bits_ = 1;
        else if (image.format() == QImage::Format_Indexed8)
            bits_ = 8;
        else
            bits_ = 24;
        colors_ = bits_ == 24 ? 0 : (1 << bits_);
        // A record gives the bitmap's size in 16 bits: a wider part is written at that many pixels.
        width_ = std::min(source.width(), 32767);
        height_ = std::min(source.height(), 32767);
        stride_ = (std::size_t(bits_) * std::size_t(width_) + 31) / 32 * 4;
        if (pixelBytes) {
            pixelBytes_ = *pixelBytes;
        } else if (bits_ == 8) {
            CountingOut counter;
            pixelBytes_ = writePixels(counter);
        } else {
            pixelBytes_ = stride_ * std::size_t(height_);
        }
    }
    std::size_t pixelBytes() const { return pixelBytes_; }
    std::size_t size() const { return 40 + 4 * std::size_t(colors_) + pixelBytes_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void writeTo(Out& out) const {
        QByteArray head;
        putDword(head, 40);
        putDword(head, std::uint32_t(width_));
        putDword(head, std::uint32_t(height_));
        putWord(head, 1); // planes
        putWord(head, std::uint16_t(bits_));
        putDword(head, bits_ == 8 ? 1 : 0); // run-length codes for 8 bits
        putDword(head, std::uint32_t(pixelBytes_));
        putDword(head, 23622); // 600 dots per inch
        putDword(head, 23622);
        putDword(head, std::uint32_t(colors_));
        putDword(head, 0);
        const QList<QRgb> table = image_.colorTable();
        for (int i = 0; i < colors_; ++i) {
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            head.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
        }
        out.write(head.constData(), std::size_t(head.size()));
        if (!out.counting())
            writePixels(out);
    }

private:
    // Writes the pixels; their byte count.
    std::size_t writePixels(Out& out) const {
        // Which pixel of the image each pixel written takes.
        std::vector<int> columns(static_cast<std::size_t>(width_));
        for (int x = 0; x < width_; ++x) {
            const int k = int((2 * std::int64_t(x) + 1) * source_.width() / (2 * std::int64_t(width_)));
            columns[std::size_t(x)] = source_.x() + (flipX_ ? source_.width() - 1 - k : k);
        }
        const bool msb = image_.format() != QImage::Format_MonoLSB;
        QByteArray row(qsizetype(stride_), '\0');
        auto* bytes = reinterpret_cast<unsigned char*>(row.data());
        std::size_t written = 0;
        QByteArray codes;
        for (int i = 0; i < height_; ++i) { // bottom row first
            const int k = int((2 * std::int64_t(height_ - 1 - i) + 1) * source_.height() / (2 * std::int64_t(height_)));
            const int y = source_.y() + (flipY_ ? source_.height() - 1 - k : k);
            const uchar* line = image_.constScanLine(y);
            row.fill('\0');
            for (int x = 0; x < width_; ++x) {
                const int sx = columns[std::size_t(x)];
                switch (bits_) {
                case 1:
                    if (msb ? (line[sx >> 3] >> (7 - (sx & 7))) & 1 : (line[sx >> 3] >> (sx & 7)) & 1)
                        bytes[x >> 3] = static_cast<unsigned char>(bytes[x >> 3] | (0x80 >> (x & 7)));
                    break;
                case 8: bytes[x] = line[sx]; break;
                default: {
                    const QRgb c = image_.pixel(sx, y);
                    bytes[3 * x] = static_cast<unsigned char>(qBlue(c));
                    bytes[3 * x + 1] = static_cast<unsigned char>(qGreen(c));
                    bytes[3 * x + 2] = static_cast<unsigned char>(qRed(c));
                    break;
                }
                }
            }
            if (bits_ == 8) {
                codes.clear();
                encodeRow(bytes, width_, codes);
                codes.append('\0').append(i + 1 < height_ ? '\0' : '\1'); // end of the line, of the bitmap
                out.write(codes.constData(), std::size_t(codes.size()));
                written += std::size_t(codes.size());
            } else {
                out.write(row.constData(), stride_);
                written += stride_;
            }
        }
        return written;
    }

    // One row of 8-bit pixels as run-length codes: runs of three or more equal pixels as a count
    // and the pixel, the pixels between them as absolute runs (padded to a whole word).
    static void encodeRow(const unsigned char* px, int width, QByteArray& out) {
        auto runAt = [&](int i) {
            int n = 1;
            while (i + n < width && n < 255 && px[i + n] == px[i])
                ++n;
            return n;
        };
        int i = 0;
        while (i < width) {
            const int run = runAt(i);
            if (run >= 3 || width - i < 3) {
                out.append(char(run)).append(char(px[i]));
                i += run;
                continue;
            }
            int j = i;
            while (j < width && j - i < 255 && runAt(j) < 3)
                ++j;
            const int n = j - i;
            if (n < 3) {
                for (; i < j; ++i)
                    out.append('\1').append(char(px[i]));
                continue;
            }
            out.append('\0').append(char(n)).append(reinterpret_cast<const char*>(px + i), n);
            if (n % 2)
                out.append('\0');
            i = j;
        }
    }

    const QImage& image_;
    QRect source_;
    bool flipX_, flipY_;
    int bits_ = 24;
    int colors_ = 0;
    int width_ = 0, height_ = 0;
    std::size_t stride_ = 0;
    std::size_t pixelBytes_ = 0;
};

// Writes the records of one page, keeping the object table as a drawing context would: each
// pen, brush and font is created, selected and the one it replaces deleted once nothing (the
// context or a saved state of it) holds it any more.
class MetafileBuilder {
public:
    explicit MetafileBuilder(Out& out) : out_(out) {}
    bool counting() const { return out_.counting(); }

    void record(std::uint16_t function, const Params& p = Params(), const DibPayload* payload = nullptr) {
        const std::size_t payloadWords = payload ? (payload->size() + 1) / 2 : 0;
        const std::uint64_t size = 3 + p.words().size() + payloadWords;
        QByteArray head;
        putDword(head, std::uint32_t(size));
        putWord(head, function);
        for (std::uint16_t w : p.words())
            putWord(head, w);
        out_.write(head.constData(), std::size_t(head.size()));
        if (payload) {
            payload->writeTo(out_);
            if (payload->size() % 2)
                out_.write("", 1);
        }
        words_ += size;
        maxRecord_ = std::max<std::uint64_t>(maxRecord_, size);
    }

    void selectPen(const PenRecord& r) {
        select(current_.pen, wmf::CreatePenIndirect,
               Params().w(r.style).w(r.width).w(0).color(r.color));
    }
    void selectBrush(const BrushRecord& r) {
        int style = 1; // hollow
        ColorRef color = r.color;
        int hatch = 0;
        if (r.style == 1) {
            style = 0; // solid
        } else if (r.style >= 2 && r.style <= 7) {
            style = 2; // hatched
            color = r.hatchColor;
            hatch = r.style - 2;
        }
        select(current_.brush, wmf::CreateBrushIndirect, Params().w(style).color(color).w(hatch));
    }
    void selectFont(const FontRecord& r) {
        Params p;
        // A negative height asks for the character height, as the record holds it.
        p.w(-r.height).w(r.width).w(r.escapement).w(r.escapement).w(r.weight);
        QByteArray flags;
        flags.append(char(r.italic ? 1 : 0));
        flags.append(char(r.underline ? 1 : 0));
        flags.append(char(r.strikeOut ? 1 : 0));
        flags.append(char(128)); // Shift-JIS character set
        flags.append(char(0)).append(char(0)).append(char(0)).append(char(0));
        QByteArray face = r.face.left(31);
        face.append('\0');
        p.bytes(flags + face);
        select(current_.font, wmf::CreateFontIndirect, p);
    }
    void save() {
        saved_.push_back(current_);
        record(wmf::SaveDC);
    }
    void restore() {
        if (saved_.empty())
            return;
        const Selected was = current_;
        current_ = saved_.back();
        saved_.pop_back();
        record(wmf::RestoreDC, Params().w(-1));
        release(was.pen);
        release(was.brush);
        release(was.font);
    }

    void finish() { record(wmf::Eof); }

    // The 18-byte header of the metafile whose records were written.
    QByteArray header() const {
        QByteArray out;
        putWord(out, 1);      // in memory
        putWord(out, 9);      // header words
        putWord(out, 0x0300); // version
        putDword(out, std::uint32_t(9 + words_));
        putWord(out, std::uint16_t(std::max<std::size_t>(used_.size(), 1)));
        putDword(out, std::uint32_t(maxRecord_));
        putWord(out, 0);
        return out;
    }
    // Bytes of the whole metafile, its header included.
    std::uint64_t bytes() const { return 18 + 2 * words_; }

    // The clip from here on: a region object of it (of the whole surface for none) selected as
    // the clip and deleted at once (the clip keeps its shape), as a drawing context takes it.
    void clip(const ClipRecord& r) {
        const QRegion region = r.clipped ? r.region : QRegion(kSurface);
        std::vector<std::vector<QRect>> scans;
        for (const QRect& q : region) {
            if (scans.empty() || scans.back().front().top() != q.top() || scans.back().front().height() != q.height())
                scans.emplace_back();
            scans.back().push_back(q);
        }
        const QRect bounds = region.boundingRect();
        Params p;
        p.w(0).w(6).w(0).w(0); // next in chain, a region, object count
        const std::size_t sizeAt = p.words().size();
        p.w(0); // the region's size in bytes, below
        std::size_t widest = 0;
        for (const auto& scan : scans)
            widest = std::max(widest, scan.size());
        p.w(int(scans.size())).w(int(2 * widest));
        p.w(bounds.left()).w(bounds.top()).w(bounds.left() + bounds.width()).w(bounds.top() + bounds.height());
        for (const auto& scan : scans) {
            p.w(int(2 * scan.size())).w(scan.front().top()).w(scan.front().top() + scan.front().height());
            for (const QRect& q : scan)
                p.w(q.left()).w(q.left() + q.width());
            p.w(int(2 * scan.size()));
        }
        p.set(sizeAt, std::uint16_t(std::min<std::size_t>(2 * p.words().size(), 0xFFFF)));
        record(wmf::CreateRegion, p);
        const int index = allocate();
        record(wmf::SelectClipRegion, Params().w(index));
        record(wmf::DeleteObject, Params().w(index));
        used_[std::size_t(index)] = false;
    }

private:
    struct Selected {
        int pen = -1; // index in the object table; -1 = the context's own
        int brush = -1;
        int font = -1;
    };

    void select(int& current, std::uint16_t create, const Params& p) {
        record(create, p);
        const int index = allocate();
        record(wmf::SelectObject, Params().w(index));
        const int old = current;
        current = index;
        release(old);
    }
    // The lowest free entry, as the player fills its table.
    int allocate() {
        const auto free = std::find(used_.begin(), used_.end(), false);
        if (free != used_.end()) {
            *free = true;
            return int(free - used_.begin());
        }
        used_.push_back(true);
        return int(used_.size()) - 1;
    }
    bool held(int index) const {
        if (index == current_.pen || index == current_.brush || index == current_.font)
            return true;
        return std::any_of(saved_.begin(), saved_.end(), [index](const Selected& s) {
            return index == s.pen || index == s.brush || index == s.font;
        });
    }
    void release(int index) {
        if (index < 0 || held(index))
            return;
        record(wmf::DeleteObject, Params().w(index));
        used_[std::size_t(index)] = false;
    }

    Out& out_;
    std::uint64_t words_ = 0;
    std::uint64_t maxRecord_ = 3;
    std::vector<bool> used_;
    Selected current_;
    std::vector<Selected> saved_;
};

struct RecordWriter {
    MetafileBuilder& m;
    QRectF sheet; // the page, page units
    std::vector<std::size_t>& imageSizes; // of each picture's pixels, in order
    std::size_t nextImage = 0;

    void operator()(const PenRecord& r) { m.selectPen(r); }
    void operator()(const BrushRecord& r) { m.selectBrush(r); }
    void operator()(const FontRecord& r) { m.selectFont(r); }
    void operator()(const TextColorRecord& r) { m.record(wmf::SetTextColor, Params().color(r.color)); }
    void operator()(const BackgroundColorRecord& r) { m.record(wmf::SetBkColor, Params().color(r.color)); }
    void operator()(const BackgroundModeRecord& r) { m.record(wmf::SetBkMode, Params().w(r.opaque ? 2 : 1)); }
    void operator()(const PolyFillModeRecord& r) { m.record(wmf::SetPolyFillMode, Params().w(r.mode)); }
    void operator()(const TextAlignRecord& r) { m.record(wmf::SetTextAlign, Params().w(r.align)); }
    void operator()(const SaveStateRecord&) { m.save(); }
    void operator()(const RestoreStateRecord&) { m.restore(); }
    void operator()(const ClipRecord& r) { m.clip(r); }
    void operator()(const MoveToRecord& r) { m.record(wmf::MoveTo, Params().w(r.to.y()).w(r.to.x())); }
    void operator()(const LineToRecord& r) { m.record(wmf::LineTo, Params().w(r.to.y()).w(r.to.x())); }
    void operator()(const PolylineRecord& r) {
        m.record(wmf::Polyline, Params().w(int(r.points.size())).points(r.points));
    }
    void operator()(const PolygonRecord& r) {
        m.record(wmf::Polygon, Params().w(int(r.points.size())).points(r.points));
    }
    void operator()(const PolyPolygonRecord& r) {
        Params p;
        p.w(int(r.polygons.size()));
        for (const auto& poly : r.polygons)
            p.w(int(poly.size()));
        for (const auto& poly : r.polygons)
            p.points(poly);
        m.record(wmf::PolyPolygon, p);
    }
    void operator()(const RectangleRecord& r) { m.record(wmf::Rectangle, Params().box(r.box)); }
    void operator()(const EllipseRecord& r) { m.record(wmf::Ellipse, Params().box(r.box)); }
    void operator()(const RoundRectRecord& r) {
        m.record(wmf::RoundRect, Params().w(r.corner.height()).w(r.corner.width()).box(r.box));
    }
    void operator()(const ArcRecord& r) {
        const std::uint16_t f = r.kind == ArcKind::Pie ? wmf::Pie : r.kind == ArcKind::Chord ? wmf::Chord : wmf::Arc;
        m.record(f, Params().w(r.end.y()).w(r.end.x()).w(r.start.y()).w(r.start.x()).box(r.box));
    }
    void operator()(const PixelRecord& r) {
        m.record(wmf::SetPixel, Params().color(r.color).w(r.at.y()).w(r.at.x()));
    }
    void operator()(const TextRecord& r) {
        const QByteArray bytes = r.bytes.left(32767);
        m.record(wmf::ExtTextOut, Params().w(r.at.y()).w(r.at.x()).w(int(bytes.size())).w(0).bytes(bytes));
    }
    void operator()(const ImageRecord& r) {
        // Only what shows on the sheet is written: the source cut to the image's own pixels and
        // to those that land on the page (a file's numbers never size what is copied).
        const std::optional<ImagePart> part = visibleImagePart(r, sheet);
        if (!part)
            return;
        const QRect target(QPoint(int(std::lround(part->target.left())), int(std::lround(part->target.top()))),
                           QPoint(int(std::lround(part->target.right())) - 1,
                                  int(std::lround(part->target.bottom())) - 1));
        if (target.isEmpty())
            return;
        // The pixels are encoded once to learn their size, as the file's size is worked out
        // first; the file's own pass takes that size over.
        const bool measuring = m.counting();
        const DibPayload dib(r.image, part->source, part->flipX, part->flipY,
                             measuring || nextImage >= imageSizes.size() ? std::nullopt
                                                                         : std::optional(imageSizes[nextImage]));
        if (measuring)
            imageSizes.push_back(dib.pixelBytes());
        ++nextImage;
        Params p;
        p.color(0x00CC0020u); // copy the source
        p.w(0);               // colours given as RGB
        p.w(dib.height()).w(dib.width()).w(0).w(0);
        p.w(target.height()).w(target.width()).w(target.y()).w(target.x());
        m.record(wmf::StretchDib, p, &dib);
    }
};

} // namespace

QByteArray placeableHeader(std::int16_t width, std::int16_t height) {
    const std::uint16_t words[10] = {
        std::uint16_t(wmf::kKey & 0xFFFF), std::uint16_t(wmf::kKey >> 16),
        0, 0, 0, // handle, left, top
        std::uint16_t(width), std::uint16_t(height),
        600, // units per inch
        0, 0,
    };
    QByteArray out;
    std::uint16_t checksum = 0;
    for (std::uint16_t w : words) {
        putWord(out, w);
        checksum ^= w;
    }
    putWord(out, checksum);
    return out;
}

namespace {

void writeRecords(MetafileBuilder& m, const PageRecord& page, std::int16_t width, std::int16_t height,
                  std::vector<std::size_t>& imageSizes) {
    // The frame of page units that importers map onto the bounding box, and the recording
    // context's start: transparent background, alternate filling, no brush.
    m.record(wmf::SetWindowOrg, Params().w(0).w(0));
    m.record(wmf::SetWindowExt, Params().w(height).w(width));
    m.record(wmf::SetBkMode, Params().w(1));
    m.record(wmf::SetPolyFillMode, Params().w(1));
    m.selectBrush(BrushRecord{});
    RecordWriter writer{m, QRectF(0, 0, width, height), imageSizes};
    for (const Record& r : page.records())
        std::visit(writer, r);
    m.finish();
}

} // namespace

QByteArray windowsMetafile(const PageRecord& page, std::int16_t width, std::int16_t height) {
    QByteArray body;
    BlockOut out(body);
    MetafileBuilder m(out);
    std::vector<std::size_t> imageSizes;
    writeRecords(m, page, width, height, imageSizes);
    return m.header() + body;
}

DocumentResult writePlaceableMetaFile(int slot, const PageRecord& page, const QByteArray& fileName) {
    if (fileName.isEmpty())
        return {kFileNotCreated, QString()};
    const PrintJob& j = job(slot);
    // Its size first: a page the engine could not read back is refused before anything is written.
    CountingOut nowhere;
    MetafileBuilder measured(nowhere);
    std::vector<std::size_t> imageSizes;
    writeRecords(measured, page, j.pageWidth, j.pageHeight, imageSizes);
    if (measured.bytes() > std::uint64_t(wmf::kMaxFile))
        return {kOutOfMemory, outputtext::pageTooLarge(QFileInfo(fromCp932(fileName)).fileName(),
                                                       double(measured.bytes() + 22) / 1e6,
                                                       int(wmf::kMaxFile / (1024 * 1024)))};
    QSaveFile file(fromCp932(fileName));
    // Why, in the engine's words: the system's error number of the call that failed.
    const auto failed = [&](int errorNumber) {
        return DocumentResult{kFileNotCreated,
                              file.fileName() + QStringLiteral(": ") + outputtext::fileFailure(errorNumber)};
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(errno);
    FileOut out(file);
    const QByteArray head = placeableHeader(j.pageWidth, j.pageHeight) + measured.header();
    out.write(head.constData(), std::size_t(head.size()));
    MetafileBuilder m(out);
    writeRecords(m, page, j.pageWidth, j.pageHeight, imageSizes);
    // Flushed here: a write the file's buffer held until the commit would fail there unnoticed
    // (a full disk), and the commit would put an empty file in the place.
    if (!out.flush() || !file.flush()) {
        const DocumentResult why = failed(out.error() != 0 ? out.error() : errno);
        file.cancelWriting();
        file.commit();
        return why;
    }
    if (!file.commit())
        return failed(errno);
    return {};
}

} // namespace tavrin
