#include "engine/wmfplayer.h"

#include "engine/tavrin32.h" // tv_dc, which the job holds
#include "engine/job.h"
#include "engine/picturecache.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <variant>

namespace tavrin {

namespace {

// What a metafile's object table holds. Objects the page has no record for (palettes, pattern
// brushes) still take their place in the table, so that the indexes of the others stay right.
struct Other {};
struct RegionObject {
    std::shared_ptr<const QRegion> region; // page units
};
using GdiObject = std::variant<PenRecord, BrushRecord, FontRecord, RegionObject, Other>;

// A metafile asks for at most this many objects at once; a damaged count must not grow the table.
constexpr std::size_t kMaxObjects = 4096;

// The device's whole surface for a clip that starts from it (an excluded rectangle with no clip
// before it): every place a page's 16-bit coordinates can name.
const QRect kSurface(QPoint(-32768, -32768), QPoint(32767, 32767));

QRect box(int left, int top, int right, int bottom) {
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QSize(std::abs(right - left), std::abs(bottom - top)));
}

// The clip of a drawing context, kept as what made it rather than as a region: the region
// selected last (none: the whole surface), the intersection of the rectangles intersected since,
// less the rectangles excluded since, all moved by the offsets since. Saving it costs nothing
// whatever its shape; the region is worked out when a drawing needs it.
struct ClipFormula {
    bool clipped = false;
    std::shared_ptr<const QRegion> base; // null: the whole surface
    std::optional<QRect> within;
    std::size_t from = 0, to = 0; // the excluded rectangles, in the player's list
    QPoint offset;                // all of the above are moved by it
    bool operator==(const ClipFormula&) const = default;
};

// One saved state of the metafile's drawing context: its clip, and the clip the page's own
// state has at that point (what the last clip record put on the page gave it).
struct Level {
    ClipFormula clip;
    bool pageClipped = false;
    QRegion pageClip;
};

class Player {
public:
    Player(PageRecord& page, PictureCache* cache, const QByteArray& fileKey)
        : page_(page), cache_(cache), fileKey_(fileKey) {}

    void play(const wmf::Params& p, std::uint16_t function, std::size_t offset);
    void finish() {
        for (; levels_.size() > 1; levels_.pop_back())
            page_.append(RestoreStateRecord{});
    }

private:
    void create(GdiObject o) {
        for (auto& slot : objects_) {
            if (!slot) {
                slot = std::move(o);
                return;
            }
        }
        if (objects_.size() < kMaxObjects)
            objects_.emplace_back(std::move(o));
    }
    const GdiObject* object(std::size_t index) const {
        return index < objects_.size() && objects_[index] ? &*objects_[index] : nullptr;
    }
    void select(std::size_t index) {
        const GdiObject* o = object(index);
        if (!o)
            return;
        if (const auto* r = std::get_if<RegionObject>(o)) {
            selectClip(*r);
            return;
        }
        std::visit(
            [this](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (!std::is_same_v<T, Other> && !std::is_same_v<T, RegionObject>)
                    page_.append(x);
            },
            *o);
    }

    // --- The clip ---------------------------------------------------------------------------
    ClipFormula& clip() { return levels_.back().clip; }

    void intersectClip(const QRect& r) {
        ClipFormula& f = clip();
        const QRect inFrame = r.translated(-f.offset);
        f.within = f.within ? f.within->intersected(inFrame) : inFrame;
        f.clipped = true;
    }
    void excludeClip(const QRect& r) {
        ClipFormula& f = clip();
        forgetExcludedFrom(f.to);
        excluded_.push_back(r.translated(-f.offset));
        f.to = excluded_.size();
        f.clipped = true;
    }
    void offsetClip(QPoint by) {
        if (clip().clipped)
            clip().offset += by;
    }
    void selectClip(const RegionObject& r) {
        ClipFormula& f = clip();
        forgetExcludedFrom(f.to);
        f = ClipFormula{true, r.region, std::nullopt, f.to, f.to, QPoint()};
    }
    // The excluded rectangles past `length` belong to states restored since: they go before new
    // ones are added, and a region worked out from them is no longer one.
    void forgetExcludedFrom(std::size_t length) {
        if (excluded_.size() <= length)
            return;
        excluded_.resize(length);
        if (cached_ && cached_->to > length)
            cached_.reset();
    }

    // Charges region work; false once the picture has had all it may have.
    bool charge(std::int64_t rects) {
        work_ += rects + 1;
        return work_ <= kClipWork;
    }

    // The region of a clip formula; none when working it out would cost more than is left.
    std::optional<QRegion> regionOf(const ClipFormula& f) {
        if (cached_ && *cached_ == f)
            return cachedRegion_;
        QRegion region;
        std::size_t next = f.from;
        if (cached_ && cached_->base == f.base && cached_->within == f.within && cached_->offset == f.offset &&
            cached_->from == f.from && cached_->to <= f.to) {
            // A clip that only excluded more since: the rest taken from the last region.
            region = cachedRegion_;
            next = cached_->to;
        } else {
            region = f.base ? f.base->translated(f.offset) : QRegion(kSurface);
            if (!charge(region.rectCount()))
                return std::nullopt;
            if (f.within)
                region &= f.within->translated(f.offset);
        }
        for (; next < f.to; ++next) {
            if (!charge(region.rectCount()))
                return std::nullopt;
            region -= excluded_[next].translated(f.offset);
        }
        cached_ = f;
        cachedRegion_ = region;
        return region;
    }

    // Before a drawing: the page gets the clip the drawing has, when it differs from the page's.
    void syncClip() {
        if (exhausted_)
            return;
        Level& level = levels_.back();
        const ClipFormula& f = level.clip;
        QRegion region;
        if (f.clipped) {
            std::optional<QRegion> r = regionOf(f);
            if (!r) {
                exhausted_ = true;
                return;
            }
            region = std::move(*r);
        }
        if (f.clipped == level.pageClipped && (!f.clipped || region == level.pageClip))
            return;
        pageRects_ += region.rectCount();
        if (pageRects_ > kClipRects) {
            exhausted_ = true;
            return;
        }
        page_.append(ClipRecord{f.clipped, region});
        level.pageClipped = f.clipped;
        level.pageClip = std::move(region);
    }

    void save() {
        levels_.push_back(levels_.back());
        page_.append(SaveStateRecord{});
    }
    void restore() {
        levels_.pop_back();
        page_.append(RestoreStateRecord{});
    }

    // A region object's parts (its record mapped onto the page), as one region; none when it
    // holds more parts than a picture's clips may.
    std::optional<QRegion> regionRecord(const wmf::Params& p) {
        std::vector<QRegion> parts;
        const std::size_t scans = p.u16(wmf::kRegionScanCount);
        std::size_t at = wmf::kRegionScans;
        for (std::size_t i = 0; i < scans && at + 2 < p.words(); ++i) {
            const std::size_t count = p.u16(at);
            const int top = p.i16(at + 1), bottom = p.i16(at + 2);
            for (std::size_t k = 0; k + 1 < count && at + 4 + k < p.words(); k += 2) {
                const QRect r = box(p.i16(at + 3 + k), top, p.i16(at + 4 + k), bottom);
                if (!r.isEmpty())
                    parts.emplace_back(r);
                if (std::int64_t(parts.size()) > kClipRects || !charge(1))
                    return std::nullopt;
            }
            at += 4 + count;
        }
        // United pairwise, so that the work grows with the parts and not with their square.
        for (std::size_t step = 1; step < parts.size(); step *= 2) {
            for (std::size_t i = 0; i + step < parts.size(); i += 2 * step) {
                if (!charge(parts[i].rectCount() + parts[i + step].rectCount()))
                    return std::nullopt;
                parts[i] |= parts[i + step];
                parts[i + step] = QRegion();
            }
        }
        return parts.empty() ? QRegion() : parts.front();
    }

    // A region filled with a brush (none: the brush selected), no outline.
    void fillRegion(const GdiObject* region, const BrushRecord* brush) {
        if (const auto* r = region ? std::get_if<RegionObject>(region) : nullptr)
            fill(*r->region, brush);
    }

    // The border of a region, `width` across and `height` down, drawn inside it with a brush: what
    // of the region lies within that distance of its outside.
    void frameRegion(const GdiObject* region, const GdiObject* brush, int width, int height) {
        const auto* r = region ? std::get_if<RegionObject>(region) : nullptr;
        const auto* b = brush ? std::get_if<BrushRecord>(brush) : nullptr;
        if (!r || !b || width <= 0 || height <= 0)
            return;
        QRegion inside = *r->region;
        for (const QPoint by : {QPoint(width, 0), QPoint(-width, 0), QPoint(0, height), QPoint(0, -height)}) {
            if (!charge(inside.rectCount() + r->region->rectCount()))
                return;
            inside &= r->region->translated(by);
        }
        if (!charge(inside.rectCount() + r->region->rectCount()))
            return;
        fill(*r->region - inside, b);
    }

    void fill(const QRegion& region, const BrushRecord* brush) {
        syncClip();
        PolyPolygonRecord parts;
        for (const QRect& q : region)
            parts.polygons.push_back({q.topLeft(), QPoint(q.x() + q.width(), q.y()),
                                      QPoint(q.x() + q.width(), q.y() + q.height()), QPoint(q.x(), q.y() + q.height())});
        page_.append(SaveStateRecord{});
        if (brush)
            page_.append(*brush);
        page_.append(PenRecord{5, 0, 0});
        page_.append(std::move(parts));
        page_.append(RestoreStateRecord{});
    }

    void text(const wmf::Params& p, int x, int y, std::size_t firstWord, std::size_t length) {
        const unsigned char* bytes = p.bytes(firstWord, length);
        if (!bytes)
            return;
        syncClip();
        const QByteArray raw(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
        page_.append(TextRecord{QPoint(x, y), raw, fromCp932(raw)});
    }

    // A bitmap of a record, stretched from `source` (in its pixels, rows counted from the bottom;
    // empty: all of it) into `target`.
    void image(const wmf::Params& p, std::size_t dibWord, std::size_t offset, QRect target, QRect source) {
        const std::size_t size = p.bytesFrom(dibWord);
        const unsigned char* dib = p.bytes(dibWord, size);
        if (!dib || size == 0 || target.width() == 0 || target.height() == 0)
            return;
        tvfile::MemorySource bytes(dib, size);
        bmp::Info info;
        if (bmp::readDibHeader(bytes, static_cast<std::int64_t>(size), info) != bmp::Ok ||
            info.layout == bmp::Layout::None)
            return;
        const std::int64_t w = info.width, h = info.rows();
        // The box the whole picture would fill at the record's stretch.
        const std::int64_t sw = source.isEmpty() ? w : std::max(1, std::abs(source.width()));
        const std::int64_t sh = source.isEmpty() ? h : std::max(1, std::abs(source.height()));
        const std::int64_t boxWidth = std::abs(std::int64_t(target.width())) * w / sw;
        const std::int64_t boxHeight = std::abs(std::int64_t(target.height())) * h / sh;
        const bmp::Size planned = bmp::plan(info, boxWidth, boxHeight);
        const QByteArray key = fileKey_.isEmpty() ? QByteArray()
                                                  : fileKey_ + '@' + QByteArray::number(qulonglong(offset)) + ':' +
                                                        QByteArray::number(planned.width) + 'x' +
                                                        QByteArray::number(planned.height);
        QImage picture = cache_ && !key.isEmpty() ? cache_->find(key) : QImage();
        if (picture.isNull()) {
            if (decodeImage(bytes, info, boxWidth, boxHeight, picture) != bmp::Ok || picture.isNull())
                return;
            if (cache_ && !key.isEmpty())
                cache_->keep(key, picture);
        }
        if (!source.isEmpty()) {
            // Rows counted from the top, then in the pixels of the picture as decoded.
            source.moveTop(int(h - source.bottom() - 1));
            const double fx = double(picture.width()) / double(w), fy = double(picture.height()) / double(h);
            source = QRect(QPoint(int(std::floor(source.left() * fx)), int(std::floor(source.top() * fy))),
                           QPoint(int(std::ceil((source.right() + 1) * fx)) - 1,
                                  int(std::ceil((source.bottom() + 1) * fy)) - 1));
        }
        if (source == picture.rect())
            source = QRect();
        syncClip();
        page_.append(ImageRecord{target, std::move(picture), source});
    }

    std::vector<QPoint> points(const wmf::Params& p, std::size_t first, std::size_t count) {
        std::vector<QPoint> out;
        count = std::min(count, p.words() > first ? (p.words() - first) / 2 : 0);
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            out.emplace_back(p.i16(first + 2 * i), p.i16(first + 2 * i + 1));
        return out;
    }

    // Appends a drawing, in the clip it has.
    void draw(Record r) {
        syncClip();
        page_.append(std::move(r));
    }

    PageRecord& page_;
    PictureCache* cache_;
    QByteArray fileKey_;
    std::vector<std::optional<GdiObject>> objects_;
    // The metafile's states; the first is the one it starts in and is never restored.
    std::vector<Level> levels_{Level{}};
    std::vector<QRect> excluded_;
    std::optional<ClipFormula> cached_;
    QRegion cachedRegion_;
    std::int64_t work_ = 0;
    std::int64_t pageRects_ = 0;
    bool exhausted_ = false;
};

void Player::play(const wmf::Params& p, std::uint16_t function, std::size_t offset) {
    switch (function) {
    case wmf::CreatePenIndirect:
        create(PenRecord{p.u16(3) & 0x0F, p.i16(4), p.u32(6) & 0xFFFFFF});
        break;
    case wmf::CreateBrushIndirect: {
        BrushRecord b;
        const std::uint16_t style = p.u16(3);
        const ColorRef colour = p.u32(4) & 0xFFFFFF;
        if (style == 0) {
            b.style = 1;
            b.color = colour;
        } else if (style == 2 && p.u16(6) <= 5) {
            b.style = 2 + p.u16(6);
            b.hatchColor = colour;
        } else {
            b.style = 0;
        }
        create(b);
        break;
    }
    case wmf::CreateFontIndirect: {
        FontRecord f;
        f.height = std::abs(static_cast<int>(p.i16(3)));
        f.width = std::abs(static_cast<int>(p.i16(4)));
        f.escapement = p.i16(5);
        f.weight = p.i16(7) > 0 ? p.i16(7) : 400;
        f.italic = (p.u16(8) & 0xFF) != 0;
        f.underline = (p.u16(8) >> 8) != 0;
        f.strikeOut = (p.u16(9) & 0xFF) != 0;
        if (const unsigned char* face = p.bytes(12, 0)) {
            const std::size_t room = std::min<std::size_t>(32, p.bytesFrom(12));
            f.face = QByteArray(reinterpret_cast<const char*>(face),
                                static_cast<qsizetype>(strnlen(reinterpret_cast<const char*>(face), room)));
        }
        create(f);
        break;
    }
    case wmf::CreateRegion:
        if (std::optional<QRegion> r = regionRecord(p))
            create(RegionObject{std::make_shared<const QRegion>(std::move(*r))});
        else
            create(Other{});
        break;
    case wmf::CreatePalette:
    case wmf::CreatePatternBrush:
    case wmf::DibCreatePatternBrush:
        create(Other{});
        break;
    case wmf::SelectObject:
        select(p.u16(3));
        break;
    case wmf::SelectClipRegion:
        if (const GdiObject* o = object(p.u16(3)))
            if (const auto* r = std::get_if<RegionObject>(o))
                selectClip(*r);
        break;
    case wmf::DeleteObject:
        if (p.u16(3) < objects_.size())
            objects_[p.u16(3)].reset();
        break;
    case wmf::SetTextColor:
        page_.append(TextColorRecord{p.u32(3) & 0xFFFFFF});
        break;
    case wmf::SetBkColor:
        page_.append(BackgroundColorRecord{p.u32(3) & 0xFFFFFF});
        break;
    case wmf::SetBkMode:
        page_.append(BackgroundModeRecord{p.u16(3) == 2});
        break;
    case wmf::SetPolyFillMode:
        page_.append(PolyFillModeRecord{p.u16(3) == 2 ? 2 : 1});
        break;
    case wmf::SetTextAlign:
        page_.append(TextAlignRecord{p.u16(3)});
        break;
    case wmf::SaveDC:
        save();
        break;
    case wmf::RestoreDC: {
        // Never below the state the engine saved before the metafile.
        const int n = p.i16(3) < 0 ? -p.i16(3) : 1;
        for (int i = 0; i < n && levels_.size() > 1; ++i)
            restore();
        break;
    }
    case wmf::IntersectClipRect:
        intersectClip(box(p.i16(6), p.i16(5), p.i16(4), p.i16(3)));
        break;
    case wmf::ExcludeClipRect:
        excludeClip(box(p.i16(6), p.i16(5), p.i16(4), p.i16(3)));
        break;
    case wmf::OffsetClipRgn:
        offsetClip(QPoint(p.i16(4), p.i16(3)));
        break;
    case wmf::FillRegion: {
        const GdiObject* brush = object(p.u16(4));
        fillRegion(object(p.u16(3)), brush ? std::get_if<BrushRecord>(brush) : nullptr);
        break;
    }
    case wmf::PaintRegion:
        fillRegion(object(p.u16(3)), nullptr);
        break;
    case wmf::FrameRegion:
        frameRegion(object(p.u16(3)), object(p.u16(4)), std::abs(p.i16(6)), std::abs(p.i16(5)));
        break;
    case wmf::MoveTo:
        page_.append(MoveToRecord{QPoint(p.i16(4), p.i16(3))});
        break;
    case wmf::LineTo:
        draw(LineToRecord{QPoint(p.i16(4), p.i16(3))});
        break;
    case wmf::Rectangle:
        draw(RectangleRecord{box(p.i16(6), p.i16(5), p.i16(4), p.i16(3))});
        break;
    case wmf::Ellipse:
        draw(EllipseRecord{box(p.i16(6), p.i16(5), p.i16(4), p.i16(3))});
        break;
    case wmf::RoundRect:
        draw(RoundRectRecord{box(p.i16(8), p.i16(7), p.i16(6), p.i16(5)), QSize(std::abs(p.i16(4)), std::abs(p.i16(3)))});
        break;
    case wmf::Polygon:
        draw(PolygonRecord{points(p, 4, p.u16(3))});
        break;
    case wmf::Polyline:
        draw(PolylineRecord{points(p, 4, p.u16(3))});
        break;
    case wmf::PolyPolygon: {
        PolyPolygonRecord r;
        const std::size_t count = p.u16(3);
        std::size_t at = 4 + count;
        for (std::size_t i = 0; i < count && at < p.words(); ++i) {
            const std::size_t n = p.u16(4 + i);
            r.polygons.push_back(points(p, at, n));
            at += 2 * n;
        }
        draw(std::move(r));
        break;
    }
    case wmf::Arc:
    case wmf::Pie:
    case wmf::Chord: {
        const ArcKind kind = function == wmf::Arc ? ArcKind::Arc : function == wmf::Pie ? ArcKind::Pie : ArcKind::Chord;
        draw(ArcRecord{kind, box(p.i16(10), p.i16(9), p.i16(8), p.i16(7)), QPoint(p.i16(6), p.i16(5)),
                       QPoint(p.i16(4), p.i16(3))});
        break;
    }
    case wmf::SetPixel:
        draw(PixelRecord{QPoint(p.i16(6), p.i16(5)), p.u32(3) & 0xFFFFFF});
        break;
    case wmf::TextOut: {
        const std::size_t length = p.u16(3);
        if (p.words() >= 6)
            text(p, p.i16(p.words() - 1), p.i16(p.words() - 2), 4, length);
        break;
    }
    case wmf::ExtTextOut: {
        const std::uint16_t options = p.u16(6);
        const std::size_t first = (options & 0x0006) ? 11 : 7;
        if (options & 0x0004) { // clipped to its rectangle
            save();
            intersectClip(box(p.i16(7), p.i16(8), p.i16(9), p.i16(10)));
            text(p, p.i16(4), p.i16(3), first, p.u16(5));
            restore();
        } else {
            text(p, p.i16(4), p.i16(3), first, p.u16(5));
        }
        break;
    }
    case wmf::PatBlt: {
        // A fill of the box with the current brush and no outline.
        syncClip();
        page_.append(SaveStateRecord{});
        page_.append(PenRecord{5, 0, 0});
        page_.append(RectangleRecord{box(p.i16(8), p.i16(7), p.i16(8) + p.i16(6), p.i16(7) + p.i16(5))});
        page_.append(RestoreStateRecord{});
        break;
    }
    case wmf::StretchDib:
        image(p, 14, offset, QRect(p.i16(13), p.i16(12), p.i16(11), p.i16(10)),
              QRect(p.i16(9), p.i16(8), p.i16(7), p.i16(6)));
        break;
    case wmf::DibStretchBlt:
        image(p, 13, offset, QRect(p.i16(12), p.i16(11), p.i16(10), p.i16(9)),
              QRect(p.i16(8), p.i16(7), p.i16(6), p.i16(5)));
        break;
    case wmf::DibBitBlt:
        image(p, 11, offset, QRect(p.i16(10), p.i16(9), p.i16(8), p.i16(7)), QRect());
        break;
    case wmf::SetDibToDev:
        image(p, 12, offset, QRect(p.i16(11), p.i16(10), p.i16(9), p.i16(8)), QRect());
        break;
    default:
        break;
    }
}

} // namespace

void playMetafile(const wmf::Metafile& mf, const wmf::Mapping& m, PageRecord& page, PictureCache* cache,
                  const QByteArray& fileKey) {
    page.append(SaveStateRecord{});
    Player player(page, cache, fileKey);
    for (const wmf::Record& r : mf.records) {
        if (!wmf::mapRecord(mf, r, m))
            continue;
        player.play(wmf::Params(mf, r), r.function, r.offset);
    }
    player.finish();
    page.append(RestoreStateRecord{});
}

} // namespace tavrin
