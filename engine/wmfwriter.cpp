#include "engine/wmfwriter.h"

#include "engine/job.h"
#include "engine/outputtexts.h"
#include "engine/wmfformat.h"

#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <vector>

namespace tavrin {

namespace {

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

private:
    std::vector<std::uint16_t> words_;
};

// A device-independent bitmap of the image: a 40-byte header and 24-bit rows, bottom row first.
QByteArray dib(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int stride = (image.width() * 3 + 3) / 4 * 4;
    QByteArray out;
    putDword(out, 40);
    putDword(out, std::uint32_t(image.width()));
    putDword(out, std::uint32_t(image.height()));
    putWord(out, 1);  // planes
    putWord(out, 24); // bits per pixel
    putDword(out, 0); // no compression
    putDword(out, std::uint32_t(stride * image.height()));
    putDword(out, 0);
    putDword(out, 0);
    putDword(out, 0);
    putDword(out, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            row[3 * x] = char(line[3 * x + 2]); // blue, green, red
            row[3 * x + 1] = char(line[3 * x + 1]);
            row[3 * x + 2] = char(line[3 * x]);
        }
        out += row;
    }
    return out;
}

// Writes the records of one page, keeping the object table as a drawing context would: each
// pen, brush and font is created, selected and the one it replaces deleted once nothing (the
// context or a saved state of it) holds it any more.
class MetafileBuilder {
public:
    void record(std::uint16_t function, const Params& p = Params()) {
        const auto size = std::uint32_t(3 + p.words().size());
        putDword(body_, size);
        putWord(body_, function);
        for (std::uint16_t w : p.words())
            putWord(body_, w);
        maxRecord_ = std::max(maxRecord_, size);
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

    QByteArray finish() {
        record(wmf::Eof);
        QByteArray out;
        putWord(out, 1);      // in memory
        putWord(out, 9);      // header words
        putWord(out, 0x0300); // version
        putDword(out, std::uint32_t((18 + body_.size()) / 2));
        putWord(out, std::uint16_t(std::max<std::size_t>(used_.size(), 1)));
        putDword(out, maxRecord_);
        putWord(out, 0);
        return out + body_;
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

    QByteArray body_;
    std::uint32_t maxRecord_ = 3;
    std::vector<bool> used_;
    Selected current_;
    std::vector<Selected> saved_;
};

struct RecordWriter {
    MetafileBuilder& m;
    QRectF sheet; // the page, page units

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
    void operator()(const ClipRectRecord& r) { m.record(wmf::IntersectClipRect, Params().box(r.rect)); }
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
        QImage image = r.image.copy(part->source);
        if (part->flipX || part->flipY)
            image = image.mirrored(part->flipX, part->flipY);
        if (image.isNull())
            return;
        Params p;
        p.color(0x00CC0020u);     // copy the source
        p.w(0);                   // colours given as RGB
        p.w(image.height()).w(image.width()).w(0).w(0);
        p.w(target.height()).w(target.width()).w(target.y()).w(target.x());
        p.bytes(dib(image));
        m.record(wmf::StretchDib, p);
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

QByteArray windowsMetafile(const PageRecord& page, std::int16_t width, std::int16_t height) {
    MetafileBuilder m;
    // The frame of page units that importers map onto the bounding box, and the recording
    // context's start: transparent background, alternate filling, no brush.
    m.record(wmf::SetWindowOrg, Params().w(0).w(0));
    m.record(wmf::SetWindowExt, Params().w(height).w(width));
    m.record(wmf::SetBkMode, Params().w(1));
    m.record(wmf::SetPolyFillMode, Params().w(1));
    m.selectBrush(BrushRecord{});
    RecordWriter writer{m, QRectF(0, 0, width, height)};
    for (const Record& r : page.records())
        std::visit(writer, r);
    return m.finish();
}

std::optional<QString> writePlaceableMetaFile(int slot, const PageRecord& page, const QByteArray& fileName) {
    if (fileName.isEmpty())
        return QString();
    const PrintJob& j = job(slot);
    QSaveFile file(fromCp932(fileName));
    // Why, in the engine's words: the system's error number of the call that failed.
    const auto failed = [&](int errorNumber) {
        return file.fileName() + QStringLiteral(": ") + outputtext::fileFailure(errorNumber);
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(errno);
    const QByteArray bytes = placeableHeader(j.pageWidth, j.pageHeight) +
                             windowsMetafile(page, j.pageWidth, j.pageHeight);
    // Flushed here: a write the file's buffer held until the commit would fail there unnoticed
    // (a full disk), and the commit would put an empty file in the place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = failed(errno);
        file.cancelWriting();
        file.commit();
        return why;
    }
    if (!file.commit())
        return failed(errno);
    return std::nullopt;
}

} // namespace tavrin
