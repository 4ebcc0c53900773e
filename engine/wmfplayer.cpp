#include "engine/wmfplayer.h"

#include "engine/tavrin32.h" // tv_dc, which the job holds
#include "engine/job.h"

#include <QImage>

#include <cstring>
#include <optional>
#include <variant>

namespace tavrin {

namespace {

// What a metafile's object table holds. Objects the page has no record for (palettes, regions)
// still take their place in the table, so that the indexes of the others stay right.
struct Other {};
using GdiObject = std::variant<PenRecord, BrushRecord, FontRecord, Other>;

// A metafile asks for at most this many objects at once; a damaged count must not grow the table.
constexpr std::size_t kMaxObjects = 4096;

QRect box(int left, int top, int right, int bottom) {
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QSize(std::abs(right - left), std::abs(bottom - top)));
}

QImage toImage(const bmp::Image& image) {
    if (image.pixels.empty())
        return {};
    QImage out(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width),
                    static_cast<std::size_t>(image.width) * 4);
    return out;
}

class Player {
public:
    explicit Player(PageRecord& page) : page_(page) {}

    void play(const wmf::Params& p, std::uint16_t function);
    void finish() {
        for (; depth_ > 0; --depth_)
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
    void select(std::size_t index) {
        if (index >= objects_.size() || !objects_[index])
            return;
        std::visit(
            [this](const auto& o) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(o)>, Other>)
                    page_.append(o);
            },
            *objects_[index]);
    }
    void text(const wmf::Params& p, int x, int y, std::size_t firstWord, std::size_t length) {
        const unsigned char* bytes = p.bytes(firstWord, length);
        if (!bytes)
            return;
        const QByteArray raw(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
        page_.append(TextRecord{QPoint(x, y), raw, fromCp932(raw)});
    }
    void image(const wmf::Params& p, std::size_t dibWord, QRect target, QRect source) {
        bmp::Image decoded;
        if (wmf::decodeDib(p, dibWord, decoded) != bmp::Ok || decoded.pixels.empty())
            return;
        QImage picture = toImage(decoded);
        // Source rectangles count rows from the bottom of the bitmap.
        if (!source.isEmpty())
            source.moveTop(picture.height() - source.bottom() - 1);
        if (source == picture.rect())
            source = QRect();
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

    PageRecord& page_;
    std::vector<std::optional<GdiObject>> objects_;
    int depth_ = 0;
};

void Player::play(const wmf::Params& p, std::uint16_t function) {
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
    case wmf::CreatePalette:
    case wmf::CreatePatternBrush:
    case wmf::DibCreatePatternBrush:
    case wmf::CreateRegion:
        create(Other{});
        break;
    case wmf::SelectObject:
        select(p.u16(3));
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
        page_.append(SaveStateRecord{});
        ++depth_;
        break;
    case wmf::RestoreDC: {
        // Never below the state the engine saved before the metafile.
        const int n = p.i16(3) < 0 ? -p.i16(3) : 1;
        for (int i = 0; i < n && depth_ > 0; ++i, --depth_)
            page_.append(RestoreStateRecord{});
        break;
    }
    case wmf::IntersectClipRect:
        page_.append(ClipRectRecord{box(p.i16(6), p.i16(5), p.i16(4), p.i16(3))});
        break;
    case wmf::MoveTo:
        page_.append(MoveToRecord{QPoint(p.i16(4), p.i16(3))});
        break;
    case wmf::LineTo:
        page_.append(LineToRecord{QPoint(p.i16(4), p.i16(3))});
        break;
    case wmf::Rectangle:
        page_.append(RectangleRecord{box(p.i16(6), p.i16(5), p.i16(4), p.i16(3))});
        break;
    case wmf::Ellipse:
        page_.append(EllipseRecord{box(p.i16(6), p.i16(5), p.i16(4), p.i16(3))});
        break;
    case wmf::RoundRect:
        page_.append(RoundRectRecord{box(p.i16(8), p.i16(7), p.i16(6), p.i16(5)),
                                     QSize(std::abs(p.i16(4)), std::abs(p.i16(3)))});
        break;
    case wmf::Polygon:
        page_.append(PolygonRecord{points(p, 4, p.u16(3))});
        break;
    case wmf::Polyline:
        page_.append(PolylineRecord{points(p, 4, p.u16(3))});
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
        page_.append(std::move(r));
        break;
    }
    case wmf::Arc:
    case wmf::Pie:
    case wmf::Chord: {
        const ArcKind kind = function == wmf::Arc ? ArcKind::Arc : function == wmf::Pie ? ArcKind::Pie : ArcKind::Chord;
        page_.append(ArcRecord{kind, box(p.i16(10), p.i16(9), p.i16(8), p.i16(7)), QPoint(p.i16(6), p.i16(5)),
                               QPoint(p.i16(4), p.i16(3))});
        break;
    }
    case wmf::SetPixel:
        page_.append(PixelRecord{QPoint(p.i16(6), p.i16(5)), p.u32(3) & 0xFFFFFF});
        break;
    case wmf::TextOut: {
        const std::size_t length = p.u16(3);
        if (p.words() >= 6)
            text(p, p.i16(p.words() - 1), p.i16(p.words() - 2), 4, length);
        break;
    }
    case wmf::ExtTextOut: {
        const std::size_t first = (p.u16(6) & 0x0006) ? 11 : 7;
        text(p, p.i16(4), p.i16(3), first, p.u16(5));
        break;
    }
    case wmf::PatBlt: {
        // A fill of the box with the current brush and no outline.
        page_.append(SaveStateRecord{});
        page_.append(PenRecord{5, 0, 0});
        page_.append(RectangleRecord{box(p.i16(8), p.i16(7), p.i16(8) + p.i16(6), p.i16(7) + p.i16(5))});
        page_.append(RestoreStateRecord{});
        break;
    }
    case wmf::StretchDib:
        image(p, 14, QRect(p.i16(13), p.i16(12), p.i16(11), p.i16(10)),
              QRect(p.i16(9), p.i16(8), p.i16(7), p.i16(6)));
        break;
    case wmf::DibStretchBlt:
        image(p, 13, QRect(p.i16(12), p.i16(11), p.i16(10), p.i16(9)), QRect(p.i16(8), p.i16(7), p.i16(6), p.i16(5)));
        break;
    case wmf::DibBitBlt:
        image(p, 11, QRect(p.i16(10), p.i16(9), p.i16(8), p.i16(7)), QRect());
        break;
    case wmf::SetDibToDev:
        image(p, 12, QRect(p.i16(11), p.i16(10), p.i16(9), p.i16(8)), QRect());
        break;
    default:
        break;
    }
}

} // namespace

void playMetafile(const wmf::Metafile& mf, const wmf::Mapping& m, PageRecord& page) {
    page.append(SaveStateRecord{});
    Player player(page);
    for (const wmf::Record& r : mf.records) {
        if (!wmf::mapRecord(mf, r, m))
            continue;
        player.play(wmf::Params(mf, r), r.function);
    }
    player.finish();
    page.append(RestoreStateRecord{});
}

} // namespace tavrin
