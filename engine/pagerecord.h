#pragma once
// One recorded page: a display list in page units (1/600 inch from the sheet's corner), as a
// drawing context would keep it. Drawing code appends records; the page is replayed at the
// resolution of whatever it is played onto (printer, preview, image), written out as a
// metafile, or dumped as text for tests.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

class QPainter;
class QTransform;

namespace tavrin {

// Colours are 0x00BBGGRR, as the C interface passes them.
using ColorRef = std::uint32_t;

// Pen styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside frame.
struct PenRecord {
    int style = 0;
    int width = 0; // page units; 0 = the thinnest line of the device
    ColorRef color = 0;
};

// Brush styles: 0 hollow, 1 solid, 2..7 hatch (horizontal, vertical, top-left to
// bottom-right diagonal, bottom-left to top-right diagonal, cross, diagonal cross).
struct BrushRecord {
    int style = 0;
    ColorRef color = 0xFFFFFF; // solid colour
    ColorRef hatchColor = 0;   // lines of a hatch brush
};

struct FontRecord {
    QByteArray face; // CP932 face name as the job holds it
    QString family;  // the installed family drawn with; empty = the face decoded
    int height = 60; // character height, page units
    int width = 0;   // average character width, page units; 0 = the face's own
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0; // tenths of a degree, counterclockwise
};

struct TextColorRecord { ColorRef color = 0; };
struct BackgroundColorRecord { ColorRef color = 0xFFFFFF; };
struct BackgroundModeRecord { bool opaque = false; };
// 1 alternate, 2 winding.
struct PolyFillModeRecord { int mode = 1; };
// Text alignment bits as a drawing context takes them: 0 top-left (default), 2 right,
// 6 centre, 8 bottom, 24 baseline.
struct TextAlignRecord { int align = 0; };
// The drawing state (pen, brush, font, colours, modes, position, clip) kept aside and taken
// back; a restore without a save changes nothing.
struct SaveStateRecord {};
struct RestoreStateRecord {};
// The clip from here on, in place of the one before: none (the whole device), or exactly
// `region` (page units; an empty region lets nothing be drawn). Pictures merge their clip
// records into these before they reach the page, one for each drawing whose clip changed.
struct ClipRecord {
    bool clipped = false;
    QRegion region;
};

struct MoveToRecord { QPoint to; };
// A line from the current position to `to`; the end point itself is not drawn.
struct LineToRecord { QPoint to; };
struct PolylineRecord { std::vector<QPoint> points; };
struct PolygonRecord { std::vector<QPoint> points; };
struct PolyPolygonRecord { std::vector<std::vector<QPoint>> polygons; };
// Boxes are QRect(L, T, R - L, B - T) for the corners (L, T) and (R, B) that a drawing
// context takes: the right and bottom edges R and B are excluded.
struct RectangleRecord { QRect box; };
struct EllipseRecord { QRect box; };
struct RoundRectRecord { QRect box; QSize corner; };
// Arc, pie and chord of the ellipse in `box`, counterclockwise from the radial through
// `start` to the radial through `end`.
enum class ArcKind { Arc, Pie, Chord };
struct ArcRecord {
    ArcKind kind = ArcKind::Arc;
    QRect box;
    QPoint start;
    QPoint end;
};
struct PixelRecord { QPoint at; ColorRef color = 0; };
// Text at a point (top-left by default, see TextAlignRecord) in the selected font and text colour.
struct TextRecord {
    QPoint at;
    QByteArray bytes; // CP932, as given
    QString text;     // the same, decoded
};
// Picture pixels are shared: the same picture drawn on many pages (or many times on one) is held
// once (QImage shares its pixels between copies).
// A picture stretched into `target` (a negative width or height mirrors it).
struct ImageRecord {
    QRect target;
    QImage image;
    QRect source; // part of the image; empty = all of it
};

// The part of an image record that can show within `visible` (record coordinates): the source
// cut to the pixels the image has, and to those whose place lies in `visible`, and the box they
// fill there, at the record's own scale. The rectangles in a record are numbers from a file: all
// that is drawn, copied or written for it is this part, never more.
struct ImagePart {
    QRect source;   // within the image
    QRectF target;  // normalised
    bool flipX = false;
    bool flipY = false;
};
// Nothing when no pixel of the image lands in `visible`.
std::optional<ImagePart> visibleImagePart(const ImageRecord& r, const QRectF& visible);

using Record = std::variant<PenRecord, BrushRecord, FontRecord, TextColorRecord,
                            BackgroundColorRecord, BackgroundModeRecord, PolyFillModeRecord,
                            TextAlignRecord, SaveStateRecord, RestoreStateRecord, ClipRecord,
                            MoveToRecord, LineToRecord, PolylineRecord, PolygonRecord,
                            PolyPolygonRecord, RectangleRecord, EllipseRecord, RoundRectRecord,
                            ArcRecord, PixelRecord, TextRecord, ImageRecord>;

class PageRecord {
public:
    // A new page: transparent background, alternate polygon filling, nothing selected.
    PageRecord() = default;

    void append(Record r) { records_.push_back(std::move(r)); }
    const std::vector<Record>& records() const { return records_; }
    bool empty() const { return records_.empty(); }

    // Plays the page onto the painter. Coordinates go through `pageToDevice`; the painter's
    // own state is saved and restored around the play.
    void replay(QPainter& painter, const QTransform& pageToDevice) const;
    // The same with page units scaled by `scale` device pixels per page unit.
    void replay(QPainter& painter, double scale) const;

    // One line per record, e.g. "line 10,20 30,40", for tests and golden files.
    QString dump() const;

private:
    std::vector<Record> records_;
};

// The dump of one record, as dump() writes it.
QString dumpRecord(const Record& r);

} // namespace tavrin
