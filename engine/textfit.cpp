#include "engine/textfit.h"

#include "engine/textcodec.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace tavrin {

TextMeasure::TextMeasure(const QFont& font, QPaintDevice* device) : metrics_(font, device) {}

QString textForDrawing(const char* bytes, int count) {
    QString s = decodeCp932(bytes, count);
    for (QChar& c : s)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return s;
}

qreal TextMeasure::advance(QStringView text) const {
    qreal sum = 0;
    for (const QChar c : text) {
        auto it = advances_.constFind(c.unicode());
        if (it == advances_.constEnd())
            it = advances_.insert(c.unicode(), metrics_.horizontalAdvance(c));
        sum += *it;
    }
    return sum;
}

QSize TextMeasure::extent(const char* bytes, int count) const {
    const qreal w = advance(textForDrawing(bytes, count));
    return QSize(int(std::lround(w)), int(std::lround(metrics_.height())));
}

int fitLine(const TextMeasure& measure, char* text, int width, int* lineWidth) {
    // byteEnd[k] = bytes of the first k characters; a lead byte right before the end of the
    // text is a character of no bytes, so it is never measured nor drawn.
    std::vector<int> byteEnd{0};
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int i = 0;
    while (p[i] != 0 && p[i] != 0x0D) {
        int next = i + 1;
        if (isLeadByte(p[i])) {
            if (p[i + 1] == 0) {
                byteEnd.push_back(i);
                break;
            }
            next = i + 2;
        }
        // A line's byte count is returned as a 16-bit number.
        if (next > std::numeric_limits<std::int16_t>::max() - 2)
            break;
        byteEnd.push_back(next);
        i = next;
    }

    const int count = int(byteEnd.size()) - 1;
    int bestBytes = 0;
    int bestExtent = 0;
    int low = 0;
    int high = count;
    while (high >= low) {
        const int mid = (low + high) / 2;
        const int w = measure.width(text, byteEnd[mid]);
        if (w > width) {
            high = mid - 1;
        } else {
            bestBytes = byteEnd[mid];
            bestExtent = w;
            low = mid + 1;
        }
    }

    int bytes = bestBytes;
    if (static_cast<unsigned char>(text[bytes]) == 0x0D) {
        text[bytes++] = ' ';
        if (static_cast<unsigned char>(text[bytes]) == 0x0A)
            text[bytes++] = ' ';
    }
    if (lineWidth)
        *lineWidth = bestExtent;
    return bytes;
}

bool runsOn(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; p[i] != 0;) {
        if (p[i] <= 0x20) {
            ++i;
        } else if (p[i] == 0x81 && p[i + 1] == 0x40) {
            i += 2;
        } else {
            // A lead byte alone at the end is no character: it is never drawn.
            return !(isLeadByte(p[i]) && p[i + 1] == 0);
        }
    }
    return false;
}

namespace {

// "…" in CP932.
constexpr char kEllipsis[] = "\x81\x63";
constexpr int kEllipsisBytes = 2;

// The end of the last character of the first `kept` bytes that draws anything: blanks before a
// cut would only push the "…" away from the text.
int endOfLastDrawn(const char* text, int kept) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int end = 0;
    for (int i = 0; i < kept;) {
        const bool blank = p[i] <= 0x20 || (p[i] == 0x81 && i + 1 < kept && p[i + 1] == 0x40);
        i += isLeadByte(p[i]) && i + 1 < kept ? 2 : 1;
        if (!blank)
            end = i;
    }
    return end;
}

} // namespace

QByteArray lineWithEllipsis(const TextMeasure& measure, QByteArray line, int width, int* lineWidth) {
    const qsizetype lineBreak = line.indexOf('\r');
    if (lineBreak >= 0)
        line.truncate(lineBreak);
    const int room = width - measure.width(kEllipsis, kEllipsisBytes);
    int kept = 0;
    if (room > 0)
        kept = fitLine(measure, line.data(), room, nullptr);
    QByteArray out = line.left(endOfLastDrawn(line.constData(), kept)) + kEllipsis;
    if (lineWidth)
        *lineWidth = measure.width(out.constData(), int(out.size()));
    return out;
}

QByteArray withinCapacity(const char* text, int capacity) {
    if (!text || capacity <= 0)
        return {};
    const auto whole = static_cast<int>(strnlen(text, std::size_t(capacity) + 1));
    if (whole <= capacity)
        return QByteArray(text, whole);
    const bool marked = capacity >= kEllipsisBytes;
    const int room = marked ? capacity - kEllipsisBytes : capacity;
    // Whole characters only: a lead byte never stands without its second byte.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int kept = 0;
    while (kept < room) {
        const int length = isLeadByte(p[kept]) ? 2 : 1;
        if (kept + length > room)
            break;
        kept += length;
    }
    if (!marked)
        return QByteArray(text, kept);
    return QByteArray(text, endOfLastDrawn(text, kept)) + kEllipsis;
}

namespace {

// The grouping counts every byte from 0xE0 up as a lead byte.
int groupCharLength(unsigned char b) { return ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) ? 2 : 1; }

} // namespace

void placeGroups(const TextMeasure& measure, int x, int y, const char* text, int count,
                 const GroupSink& draw, int lastX) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // The advance of the bytes before pos: measuring each prefix anew would make long texts
    // quadratic.
    qreal before = 0;
    int pos = 0;
    while (pos < count) {
        if (p[pos] <= 0x20) {
            before += measure.advance(textForDrawing(text + pos, 1));
            ++pos;
            continue;
        }
        if (p[pos] == 0x81 && pos + 1 < count && p[pos + 1] == 0x40) {
            before += measure.advance(textForDrawing(text + pos, 2));
            pos += 2;
            continue;
        }
        int length = groupCharLength(p[pos]);
        if (pos + length < count) {
            const unsigned char second = p[pos + length];
            if (groupCharLength(second) == 2)
                length += 2;
            else if (second != 0)
                length += 1;
        }
        // Never past the given bytes: a lead byte cut off there draws nothing.
        if (pos + length > count)
            length = count - pos;
        const qreal group = measure.advance(textForDrawing(text + pos, length));
        const int prefixEnd = int(std::lround(before + group));
        const std::int64_t at = std::int64_t(x) + prefixEnd - int(std::lround(group));
        if (at > lastX)
            return;
        draw(int(at), y, text + pos, length);
        before += group;
        pos += length;
    }
}

} // namespace tavrin
