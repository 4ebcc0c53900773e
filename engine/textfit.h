// Measuring, fitting and placing CP932 text: the line breaking and glyph placement that every
// text call shares, independent of where the text ends up.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSize>
#include <QString>

#include <functional>
#include <limits>

class QPaintDevice;

namespace tavrin {

// One font measured on one device; extents in the device's units, whole numbers as a device
// reports them. A text's extent is the sum of its characters' advances (no kerning), so the
// extent of a prefix plus that of the rest is the extent of the whole before rounding.
class TextMeasure {
public:
    TextMeasure(const QFont& font, QPaintDevice* device);
    QSize extent(const char* bytes, int count) const;
    int width(const char* bytes, int count) const { return extent(bytes, count).width(); }
    // Unrounded advance of decoded text.
    qreal advance(QStringView text) const;

private:
    QFontMetricsF metrics_;
    mutable QHash<char16_t, qreal> advances_;
};

// Decoded for measuring and drawing: control bytes count as spaces (they are never drawn, but
// keep a width that does not depend on the face's missing-glyph box).
QString textForDrawing(const char* bytes, int count);

// The bytes of text that form the next line of at most `width` (see BunkatuText): whole
// characters up to the first carriage return; a carriage return and its line feed right after
// the line are overwritten with spaces and belong to the line. `lineWidth` gets the extent of
// the characters before the break. 0 at the end of the text or when the first character does
// not fit.
int fitLine(const TextMeasure& measure, char* text, int width, int* lineWidth);

// Whether anything drawable is left in text: a character other than spaces, control bytes and
// full-width spaces.
bool runsOn(const char* text);

// The last line of a box whose text goes on past it: as much of `line` (one line's bytes, up to
// its line break) as fits `width` together with a closing "…", and the "…". `lineWidth` gets the
// extent of the whole.
QByteArray lineWithEllipsis(const TextMeasure& measure, QByteArray line, int width, int* lineWidth);

// A text as an area of `capacity` bytes holds it: whole when it fits; otherwise the whole
// characters that fit with a closing "…", blanks and line breaks before the cut dropped, as the
// last line of a box ends. An area of less than the "…" holds whole characters only.
QByteArray withinCapacity(const char* text, int capacity);

// Draws count bytes of text at (x, y) in groups of (mostly) two characters, each group placed
// so that it ends where the measured prefix of the text ends. Space, control bytes and the
// full-width space are passed over. `draw` gets each group's position and bytes. The text ends
// at the first group that would start beyond lastX (the groups only move right).
using GroupSink = std::function<void(int x, int y, const char* bytes, int count)>;
void placeGroups(const TextMeasure& measure, int x, int y, const char* text, int count,
                 const GroupSink& draw, int lastX = std::numeric_limits<int>::max());

} // namespace tavrin
