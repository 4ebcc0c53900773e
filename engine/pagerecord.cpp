#include "engine/pagerecord.h"

#include "engine/job.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace tavrin {

namespace {

QColor toColor(ColorRef c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QString colorText(ColorRef c) {
    return QStringLiteral("#%1").arg(toColor(c).rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString pointText(QPoint p) {
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

QString boxText(const QRect& r) {
    return QStringLiteral("%1,%2 %3,%4").arg(r.x()).arg(r.y()).arg(r.x() + r.width()).arg(r.y() + r.height());
}

QString pointsText(const std::vector<QPoint>& points) {
    QStringList out;
    for (const QPoint& p : points)
        out << pointText(p);
    return out.join(QLatin1Char(' '));
}

// The box as a painter draws it: the excluded right and bottom edges one unit in.
QRectF drawnBox(const QRect& r) {
    return QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1);
}

// Whether bold text in this font is made up from its regular face: the family has no face of its
// own for it (the IPA faces have none).
bool synthesizedBold(const QFont& f) {
    if (f.weight() < QFont::DemiBold)
        return false;
    static QHash<QString, bool> boldFaces;
    const QString family = QFontInfo(f).family();
    auto known = boldFaces.constFind(family);
    if (known == boldFaces.cend()) {
        bool any = false;
        for (const QString& style : QFontDatabase::styles(family))
            any = any || QFontDatabase::weight(family, style) >= QFont::DemiBold;
        known = boldFaces.insert(family, any);
    }
    return !*known;
}

// Bold made up from the regular outlines: filled and stroked with a line of 1/24 em, as the font
// engine widens them on paper, but drawn as a path so it scales with the page. The font engine's
// own emboldening is sized for the font's height in page units, not for what the page is played
// at, and smears a preview at small zoom into black blots.
void drawEmboldened(QPainter& painter, const QPointF& baseline, const QFont& bold, const QString& text,
                    const QColor& color) {
    QFont regular = bold;
    regular.setWeight(QFont::Normal);
    QPainterPath path;
    path.addText(baseline, regular, text);
    QPen outline(color, bold.pixelSize() / 24.0);
    outline.setJoinStyle(Qt::MiterJoin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outline);
    painter.setBrush(color);
    painter.drawPath(path);
}

QPolygonF polygonOf(const std::vector<QPoint>& points) {
    QPolygonF poly;
    for (const QPoint& p : points)
        poly << QPointF(p);
    return poly;
}

// A font as the replay draws it, with what drawing it needs to know, made once for all the
// texts (of every page and every paint) that use it: finding a font is the costly part of text.
struct ResolvedFont {
    QFont font;
    qreal ascent = 0;
    qreal descent = 0;
    qreal height = 0;
    bool emboldened = false;
};

QString fontKey(const FontRecord* r, int dpi) {
    if (!r)
        return QStringLiteral("|%1").arg(dpi);
    return QStringLiteral("%1|%2|%3|%4|%5%6%7|%8|%9")
        .arg(r->family.isEmpty() ? fromCp932(r->face) : r->family)
        .arg(r->height)
        .arg(r->width)
        .arg(r->weight)
        .arg(int(r->italic))
        .arg(int(r->underline))
        .arg(int(r->strikeOut))
        .arg(r->escapement)
        .arg(dpi);
}

std::shared_ptr<const ResolvedFont> resolvedFont(const FontRecord* record, QPaintDevice* device) {
    static QHash<QString, std::shared_ptr<const ResolvedFont>> fonts;
    const int dpi = device ? device->logicalDpiY() : 0;
    const QString key = fontKey(record, dpi);
    if (auto it = fonts.constFind(key); it != fonts.cend())
        return *it;
    // A page may name many sizes; a few hundred fonts are kept, then the cache starts again.
    if (fonts.size() >= 512)
        fonts.clear();
    QFont f;
    if (record) {
        const FontRecord& r = *record;
        const QString family = r.family.isEmpty() ? fromCp932(r.face) : r.family;
        if (!family.isEmpty())
            f.setFamilies({family});
        f.setPixelSize(r.height > 0 ? r.height : 12);
        if (r.width > 0 && r.height > 0)
            f.setStretch(std::clamp(r.width * 200 / r.height, 1, 4000));
        f.setWeight(QFont::Weight(std::clamp(r.weight, 1, 1000)));
        f.setItalic(r.italic);
        f.setUnderline(r.underline);
        f.setStrikeOut(r.strikeOut);
    }
    auto out = std::make_shared<ResolvedFont>();
    const QFontMetricsF m = device ? QFontMetricsF(f, device) : QFontMetricsF(f);
    out->ascent = m.ascent();
    out->descent = m.descent();
    out->height = m.height();
    out->emboldened = synthesizedBold(f);
    out->font = f;
    fonts.insert(key, out);
    return out;
}

// The state a drawing context keeps between records.
struct ReplayState {
    PenRecord pen;
    BrushRecord brush;
    bool hasFont = false;
    FontRecord font;
    std::shared_ptr<const ResolvedFont> resolved; // of `font`, once a text needed it
    ColorRef textColor = 0;
    ColorRef backgroundColor = 0xFFFFFF;
    bool opaque = false;
    int fillMode = 1;
    int textAlign = 0;
    QPointF position;
    bool clipped = false;
    QRegion clip; // page units
};

// Plays records onto a painter as a drawing context would. The context's states are kept here,
// not in the painter's own stack: a page may save thousands of them, and the painter would copy
// its whole clip history into each. The clip reaches the painter once for each drawing whose
// clip changed, as one region in device pixels.
class Player {
public:
    Player(QPainter& painter, const QTransform& t) : p_(painter) {
        p_.save();
        // The clip the painter came with (a window's part, a sheet), in the painter's own
        // coordinates before the page's mapping: whatever the page clips stays within it.
        const QTransform outer = p_.worldTransform();
        baseClipped_ = p_.hasClipping();
        if (baseClipped_)
            baseClip_ = outer.map(p_.clipRegion());
        p_.setWorldTransform(t, true);
        pageToPainter_ = p_.worldTransform();
        applyPen();
        applyBrush();
        visible_ = visibleArea();
    }
    ~Player() { p_.restore(); }

    void operator()(const PenRecord& r) { s_.pen = r; applyPen(); }
    void operator()(const BrushRecord& r) { s_.brush = r; applyBrush(); }
    void operator()(const FontRecord& r) {
        s_.font = r;
        s_.hasFont = true;
        s_.resolved.reset();
    }
    void operator()(const TextColorRecord& r) { s_.textColor = r.color; }
    void operator()(const BackgroundColorRecord& r) {
        s_.backgroundColor = r.color;
        p_.setBackground(toColor(r.color));
    }
    void operator()(const BackgroundModeRecord& r) {
        s_.opaque = r.opaque;
        p_.setBackgroundMode(r.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    }
    void operator()(const PolyFillModeRecord& r) { s_.fillMode = r.mode; }
    void operator()(const TextAlignRecord& r) { s_.textAlign = r.align; }
    void operator()(const SaveStateRecord&) { saved_.push_back(s_); }
    void operator()(const RestoreStateRecord&) {
        if (saved_.empty())
            return;
        const bool clipChanged = saved_.back().clipped != s_.clipped || saved_.back().clip != s_.clip;
        s_ = std::move(saved_.back());
        saved_.pop_back();
        applyPen();
        applyBrush();
        p_.setBackground(toColor(s_.backgroundColor));
        p_.setBackgroundMode(s_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        clipDirty_ = clipDirty_ || clipChanged;
    }
    void operator()(const ClipRecord& r) {
        s_.clipped = r.clipped;
        s_.clip = r.region;
        clipDirty_ = true;
    }
    void operator()(const MoveToRecord& r) { s_.position = r.to; }
    void operator()(const LineToRecord& r) {
        if (ready())
            p_.drawLine(s_.position, QPointF(r.to));
        s_.position = r.to;
    }
    void operator()(const PolylineRecord& r) {
        if (ready())
            p_.drawPolyline(polygonOf(r.points));
    }
    void operator()(const PolygonRecord& r) {
        if (ready())
            p_.drawPolygon(polygonOf(r.points), fillRule());
    }
    void operator()(const PolyPolygonRecord& r) {
        if (!ready())
            return;
        QPainterPath path;
        path.setFillRule(fillRule());
        for (const auto& poly : r.polygons) {
            QPolygonF f = polygonOf(poly);
            if (!f.isEmpty())
                f << f.first();
            path.addPolygon(f);
        }
        p_.drawPath(path);
    }
    void operator()(const RectangleRecord& r) {
        if (ready())
            p_.drawRect(insideFrame(drawnBox(r.box)));
    }
    void operator()(const EllipseRecord& r) {
        if (ready())
            p_.drawEllipse(insideFrame(drawnBox(r.box)));
    }
    void operator()(const RoundRectRecord& r) {
        if (ready())
            p_.drawRoundedRect(insideFrame(drawnBox(r.box)), r.corner.width() / 2.0, r.corner.height() / 2.0);
    }
    void operator()(const ArcRecord& r) {
        if (!ready())
            return;
        const QRectF box = insideFrame(drawnBox(r.box));
        const QPointF c = box.center();
        // The painter's angles are the ellipse's own parameter, not the direction of the radial.
        const double rx = std::max(box.width() / 2, 1e-9);
        const double ry = std::max(box.height() / 2, 1e-9);
        auto angle = [&](QPoint q) {
            return std::atan2(-(q.y() - c.y()) / ry, (q.x() - c.x()) / rx) * 180.0 / std::numbers::pi;
        };
        const double a1 = angle(r.start);
        double span = angle(r.end) - a1;
        while (span <= 0)
            span += 360.0;
        const int start16 = int(std::lround(a1 * 16));
        const int span16 = int(std::lround(span * 16));
        switch (r.kind) {
        case ArcKind::Arc: p_.drawArc(box, start16, span16); break;
        case ArcKind::Pie: p_.drawPie(box, start16, span16); break;
        case ArcKind::Chord: p_.drawChord(box, start16, span16); break;
        }
    }
    void operator()(const PixelRecord& r) {
        if (ready())
            p_.fillRect(QRectF(r.at, QSizeF(1, 1)), toColor(r.color));
    }
    void operator()(const TextRecord& r) {
        if (!ready() || r.text.isEmpty())
            return;
        if (!s_.resolved)
            s_.resolved = resolvedFont(s_.hasFont ? &s_.font : nullptr, p_.device());
        const ResolvedFont& f = *s_.resolved;
        // No character is wider than its font is high (twice that for a stretched face): text
        // wholly outside what can be seen is not shaped at all.
        const qreal em = f.height * std::max<qreal>(1, s_.hasFont && s_.font.height > 0 ? 2.0 * s_.font.width / s_.font.height : 1);
        const qreal reach = em * (r.text.size() + 1);
        if (!visible_.intersects(QRectF(r.at.x() - reach, r.at.y() - 2 * f.height, 2 * reach, 4 * f.height)))
            return;
        if (appliedFont_ != s_.resolved) {
            p_.setFont(f.font);
            appliedFont_ = s_.resolved;
        }
        QPointF at(r.at);
        double width = 0;
        if ((s_.textAlign & 6) || s_.opaque) {
            width = QFontMetricsF(f.font, p_.device()).horizontalAdvance(r.text);
            if ((s_.textAlign & 6) == 6)
                at.rx() -= width / 2;
            else if (s_.textAlign & 2)
                at.rx() -= width;
        }
        double baseline = at.y() + f.ascent;
        if ((s_.textAlign & 24) == 24)
            baseline = at.y();
        else if (s_.textAlign & 8)
            baseline = at.y() - f.descent;
        if (s_.opaque)
            p_.fillRect(QRectF(at.x(), baseline - f.ascent, width, f.height), toColor(s_.backgroundColor));
        if (f.emboldened) {
            const bool antialiased = p_.testRenderHint(QPainter::Antialiasing);
            drawEmboldened(p_, QPointF(at.x(), baseline), f.font, r.text, toColor(s_.textColor));
            p_.setRenderHint(QPainter::Antialiasing, antialiased);
            applyBrush();
        } else {
            p_.setPen(toColor(s_.textColor));
            p_.drawText(QPointF(at.x(), baseline), r.text);
        }
        applyPen();
    }
    void operator()(const ImageRecord& r) {
        if (!ready())
            return;
        // Only the pixels that land on the device are drawn, straight from the record's image:
        // nothing is copied, and the work follows the device's pixels, not the record's numbers.
        const std::optional<ImagePart> part = visibleImagePart(r, visible_);
        if (!part)
            return;
        const QTransform kept = p_.worldTransform();
        if (part->flipX || part->flipY) {
            const QPointF c = part->target.center();
            p_.translate(c);
            p_.scale(part->flipX ? -1 : 1, part->flipY ? -1 : 1);
            p_.translate(-c);
        }
        drawImagePart(r.image, part->target, part->source);
        p_.setWorldTransform(kept);
    }

private:
    // Brings the painter's clip up to the page's before a drawing; false when nothing of the
    // drawing can show (an empty clip, or none of the device).
    bool ready() {
        if (clipDirty_) {
            applyClip();
            clipDirty_ = false;
        }
        return !visible_.isEmpty();
    }

    void applyClip() {
        const QTransform kept = p_.worldTransform();
        p_.setWorldTransform(QTransform());
        if (s_.clipped) {
            QRegion device = pageToPainter_.map(s_.clip);
            if (baseClipped_)
                device &= baseClip_;
            p_.setClipRegion(device, Qt::ReplaceClip);
        } else if (baseClipped_) {
            p_.setClipRegion(baseClip_, Qt::ReplaceClip);
        } else {
            p_.setClipping(false);
        }
        p_.setWorldTransform(kept);
        visible_ = visibleArea();
    }

    // A picture drawn by a paint engine that converts what it draws into pixels of its own (a
    // printer's document) is handed over in strips, so that the engine's copy of it stays small
    // whatever the picture's size, and no finer than the device shows it; each strip overlaps
    // the next by a row, leaving no seam.
    void drawImagePart(const QImage& image, const QRectF& target, const QRect& source) {
        const QPaintEngine* engine = p_.paintEngine();
        const QRectF onDevice = p_.combinedTransform().mapRect(target);
        const int deviceWidth = std::max(1, int(std::ceil(onDevice.width())));
        const int deviceHeight = std::max(1, int(std::ceil(onDevice.height())));
        const bool finer = source.width() > deviceWidth || source.height() > deviceHeight;
        constexpr qint64 kStripPixels = 1 << 20;
        if (!engine || engine->type() == QPaintEngine::Raster ||
            (!finer && qint64(source.width()) * source.height() <= kStripPixels)) {
            p_.drawImage(target, image, QRectF(source));
            return;
        }
        const int rows = int(std::max<qint64>(1, kStripPixels / std::max(1, source.width())));
        const double perRow = target.height() / source.height();
        const double devicePerRow = double(deviceHeight) / source.height();
        for (int y = 0; y < source.height(); y += rows) {
            const int n = std::min(rows + 1, source.height() - y);
            const QRect strip(source.x(), source.y() + y, source.width(), n);
            const QRectF to(target.x(), target.y() + y * perRow, target.width(), n * perRow);
            QImage part = image.copy(strip);
            if (finer)
                part = part.scaled(std::min(source.width(), deviceWidth),
                                   std::clamp(int(std::ceil(n * devicePerRow)), 1, n), Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
            p_.drawImage(to, part);
        }
    }

    // What of the record's coordinates can reach the device: the device, and the clip within it.
    QRectF visibleArea() const {
        bool invertible = false;
        const QTransform toRecord = p_.combinedTransform().inverted(&invertible);
        const QPaintDevice* device = p_.device();
        if (!invertible || !device)
            return {};
        // A pixel's margin round it: a picture's edge pixel is drawn where it is partly visible.
        QRectF area = toRecord.mapRect(QRectF(-1, -1, device->width() + 2, device->height() + 2));
        if (p_.hasClipping()) {
            const QRectF clip = p_.clipBoundingRect();
            area = clip.isEmpty() ? QRectF() : area.intersected(clip.adjusted(-1, -1, 1, 1));
        }
        return area;
    }

    Qt::FillRule fillRule() const { return s_.fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill; }

    // An inside-frame pen keeps its whole width inside the box.
    QRectF insideFrame(const QRectF& box) const {
        if (s_.pen.style != 6 || s_.pen.width <= 1)
            return box;
        const double h = s_.pen.width / 2.0;
        return box.adjusted(h, h, -h, -h);
    }

    void applyPen() {
        const PenRecord& r = s_.pen;
        if (r.style == 5) {
            p_.setPen(Qt::NoPen);
            return;
        }
        QPen pen(toColor(r.color));
        pen.setWidth(r.width); // 0: one device pixel, as the thinnest line of the device
        Qt::PenStyle style = Qt::SolidLine;
        if (r.width <= 1) { // styled lines exist only one pixel wide
            switch (r.style) {
            case 1: style = Qt::DashLine; break;
            case 2: style = Qt::DotLine; break;
            case 3: style = Qt::DashDotLine; break;
            case 4: style = Qt::DashDotDotLine; break;
            default: break;
            }
        }
        pen.setStyle(style);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p_.setPen(pen);
    }

    void applyBrush() {
        const BrushRecord& r = s_.brush;
        switch (r.style) {
        case 1: p_.setBrush(toColor(r.color)); return;
        case 2: p_.setBrush(QBrush(toColor(r.hatchColor), Qt::HorPattern)); break;
        case 3: p_.setBrush(QBrush(toColor(r.hatchColor), Qt::VerPattern)); break;
        case 4: p_.setBrush(QBrush(toColor(r.hatchColor), Qt::FDiagPattern)); break; // top-left to bottom-right
        case 5: p_.setBrush(QBrush(toColor(r.hatchColor), Qt::BDiagPattern)); break; // bottom-left to top-right
        case 6: p_.setBrush(QBrush(toColor(r.hatchColor), Qt::CrossPattern)); break;
        case 7: p_.setBrush(QBrush(toColor(r.hatchColor), Qt::DiagCrossPattern)); break;
        default: p_.setBrush(Qt::NoBrush); return;
        }
    }

    QPainter& p_;
    ReplayState s_;
    std::vector<ReplayState> saved_;
    QTransform pageToPainter_;
    bool baseClipped_ = false;
    QRegion baseClip_;
    bool clipDirty_ = false;
    QRectF visible_;
    std::shared_ptr<const ResolvedFont> appliedFont_;
};

// One axis of an image part: source pixels [s, s + sw) of an image n pixels long fill
// [t, t + tw) (tw < 0 mirrors); the part of them that shows within [v0, v1).
struct AxisPart {
    int s0, s1;     // source pixels
    double t0, t1;  // where they go, t0 < t1
    bool flip;
};

std::optional<AxisPart> axisPart(std::int64_t s, std::int64_t sw, std::int64_t n, std::int64_t t,
                                 std::int64_t tw, double v0, double v1) {
    if (sw <= 0 || tw == 0 || n <= 0 || !(v0 < v1))
        return std::nullopt;
    const double k = double(tw) / double(sw); // target units per source pixel
    auto to = [&](double x) { return double(t) + (x - double(s)) * k; };
    auto from = [&](double y) { return double(s) + (y - double(t)) / k; };
    // The pixels the image has.
    const std::int64_t c0 = std::max<std::int64_t>(s, 0);
    const std::int64_t c1 = std::min<std::int64_t>(s + sw, n);
    if (c0 >= c1)
        return std::nullopt;
    // Those whose place is visible, whole pixels round it.
    const double a = to(double(c0)), b = to(double(c1));
    const double lo = std::max(std::min(a, b), v0);
    const double hi = std::min(std::max(a, b), v1);
    if (!(lo < hi))
        return std::nullopt;
    const double e0 = std::min(from(lo), from(hi));
    const double e1 = std::max(from(lo), from(hi));
    const auto i0 = std::clamp<std::int64_t>(std::int64_t(std::floor(e0)), c0, c1);
    const auto i1 = std::clamp<std::int64_t>(std::int64_t(std::ceil(e1)), c0, c1);
    if (i0 >= i1)
        return std::nullopt;
    const double p = to(double(i0)), q = to(double(i1));
    return AxisPart{int(i0), int(i1), std::min(p, q), std::max(p, q), k < 0};
}

} // namespace

std::optional<ImagePart> visibleImagePart(const ImageRecord& r, const QRectF& visible) {
    if (r.image.isNull() || visible.isEmpty())
        return std::nullopt;
    const QRect source = r.source.isEmpty() ? r.image.rect() : r.source;
    const auto x = axisPart(source.x(), source.width(), r.image.width(), r.target.x(), r.target.width(),
                            visible.left(), visible.right());
    const auto y = axisPart(source.y(), source.height(), r.image.height(), r.target.y(), r.target.height(),
                            visible.top(), visible.bottom());
    if (!x || !y)
        return std::nullopt;
    return ImagePart{QRect(QPoint(x->s0, y->s0), QPoint(x->s1 - 1, y->s1 - 1)),
                     QRectF(QPointF(x->t0, y->t0), QPointF(x->t1, y->t1)), x->flip, y->flip};
}

void PageRecord::replay(QPainter& painter, const QTransform& pageToDevice) const {
    Player player(painter, pageToDevice);
    for (const Record& r : records_)
        std::visit(player, r);
}

void PageRecord::replay(QPainter& painter, double scale) const {
    replay(painter, QTransform::fromScale(scale, scale));
}

QString dumpRecord(const Record& record) {
    struct Dumper {
        QString operator()(const PenRecord& r) const {
            return QStringLiteral("pen %1 %2 %3").arg(r.style).arg(r.width).arg(colorText(r.color));
        }
        QString operator()(const BrushRecord& r) const {
            return QStringLiteral("brush %1 %2 %3").arg(r.style).arg(colorText(r.color), colorText(r.hatchColor));
        }
        QString operator()(const FontRecord& r) const {
            return QStringLiteral("font \"%1\" height=%2 width=%3 weight=%4 italic=%5 underline=%6 strikeout=%7 escapement=%8")
                .arg(r.family.isEmpty() ? fromCp932(r.face) : r.family)
                .arg(r.height)
                .arg(r.width)
                .arg(r.weight)
                .arg(int(r.italic))
                .arg(int(r.underline))
                .arg(int(r.strikeOut))
                .arg(r.escapement);
        }
        QString operator()(const TextColorRecord& r) const { return QStringLiteral("textcolor ") + colorText(r.color); }
        QString operator()(const BackgroundColorRecord& r) const { return QStringLiteral("bkcolor ") + colorText(r.color); }
        QString operator()(const BackgroundModeRecord& r) const {
            return r.opaque ? QStringLiteral("bkmode opaque") : QStringLiteral("bkmode transparent");
        }
        QString operator()(const PolyFillModeRecord& r) const { return QStringLiteral("fillmode %1").arg(r.mode); }
        QString operator()(const TextAlignRecord& r) const { return QStringLiteral("textalign %1").arg(r.align); }
        QString operator()(const SaveStateRecord&) const { return QStringLiteral("save"); }
        QString operator()(const RestoreStateRecord&) const { return QStringLiteral("restore"); }
        QString operator()(const ClipRecord& r) const {
            if (!r.clipped)
                return QStringLiteral("clip none");
            if (r.region.isEmpty())
                return QStringLiteral("clip empty");
            QStringList rects;
            for (const QRect& rect : r.region)
                rects << boxText(rect);
            return QStringLiteral("clip ") + rects.join(QStringLiteral(" + "));
        }
        QString operator()(const MoveToRecord& r) const { return QStringLiteral("moveto ") + pointText(r.to); }
        QString operator()(const LineToRecord& r) const { return QStringLiteral("lineto ") + pointText(r.to); }
        QString operator()(const PolylineRecord& r) const { return QStringLiteral("polyline ") + pointsText(r.points); }
        QString operator()(const PolygonRecord& r) const { return QStringLiteral("polygon ") + pointsText(r.points); }
        QString operator()(const PolyPolygonRecord& r) const {
            QStringList parts;
            for (const auto& poly : r.polygons)
                parts << QLatin1Char('[') + pointsText(poly) + QLatin1Char(']');
            return QStringLiteral("polypolygon ") + parts.join(QLatin1Char(' '));
        }
        QString operator()(const RectangleRecord& r) const { return QStringLiteral("rect ") + boxText(r.box); }
        QString operator()(const EllipseRecord& r) const { return QStringLiteral("ellipse ") + boxText(r.box); }
        QString operator()(const RoundRectRecord& r) const {
            return QStringLiteral("roundrect %1 %2,%3").arg(boxText(r.box)).arg(r.corner.width()).arg(r.corner.height());
        }
        QString operator()(const ArcRecord& r) const {
            const QString kind = r.kind == ArcKind::Pie     ? QStringLiteral("pie")
                                 : r.kind == ArcKind::Chord ? QStringLiteral("chord")
                                                            : QStringLiteral("arc");
            return QStringLiteral("%1 %2 %3 %4").arg(kind, boxText(r.box), pointText(r.start), pointText(r.end));
        }
        QString operator()(const PixelRecord& r) const {
            return QStringLiteral("pixel %1 %2").arg(pointText(r.at), colorText(r.color));
        }
        QString operator()(const TextRecord& r) const {
            return QStringLiteral("text %1 \"%2\"").arg(pointText(r.at), r.text);
        }
        QString operator()(const ImageRecord& r) const {
            QString out = QStringLiteral("image %1 %2x%3").arg(boxText(r.target)).arg(r.image.width()).arg(r.image.height());
            if (!r.source.isEmpty())
                out += QLatin1Char(' ') + boxText(r.source);
            return out;
        }
    };
    return std::visit(Dumper{}, record);
}

QString PageRecord::dump() const {
    QString out;
    for (const Record& r : records_) {
        out += dumpRecord(r);
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace tavrin
