// Fonts and text of the C interface: TV_SetFont ... TV_GetTextSize, BunkatuText, TextOutSingle.
#include "engine/text.h"

#include "engine/device.h"
#include "engine/tavrin32.h"
#include "engine/textcodec.h"
#include "engine/textfaces.h"
#include "engine/textfit.h"

#include <cstdlib>
#include <cstring>

namespace tavrin {

// Copies the job's draw state into a record and doubles both sizes, so a font height of 10 becomes
// 20 page units; TV_GetTextSize halves its results to undo this. The face stays in CP932 bytes,
// and only the family lookup needs it decoded.
FontRecord buildLogFont(const PrintJob& j) {
    const DrawState& d = j.draw;
    FontRecord f;
    f.face = d.fontFace;
    f.family = familyForFace(decodeCp932(d.fontFace.constData(), int(d.fontFace.size())));
    f.height = 2 * d.fontHeight;
    f.width = 2 * d.fontWidth;
    f.weight = d.fontWeight;
    f.italic = d.fontItalic != 0;
    f.underline = d.fontUnderline != 0;
    f.strikeOut = d.fontStrikeOut != 0;
    f.escapement = 0;
    return f;
}

// Searches the slots in turn and, on a miss, overwrites the one at `next`. The result refers into
// the cache, so don't hold it across later calls: a miss may replace that slot.
const FontRecord& getCachedFont(PrintJob& j, const FontRecord& font) {
    FontCache& cache = j.fontCache;
    for (const std::optional<FontRecord>& cached : cache.fonts)
        if (cached && sameFont(*cached, font))
            return *cached;
    std::optional<FontRecord>& target = cache.fonts[std::size_t(cache.next)];
    target = font;
    // Hits don't move `next`, so the slot filled longest ago is replaced, even if its font was
    // used a moment ago.
    cache.next = (cache.next + 1) % int(cache.fonts.size());
    return *target;
}

namespace {

// Drops the top byte: 0x120000FF becomes 0x0000FF, red.
ColorRef colorRef(std::int32_t c) { return static_cast<ColorRef>(c) & 0xFFFFFFu; }

// Steps 1-4 and 6 of every text call around the drawing itself: the page is open, the page
// has the job's font and colour, and `draw` measures with the same font on the job's device.
template <typename Draw>
void withPreparedText(int slotIndex, Draw&& draw) {
    PrintJob& j = job(slotIndex);
    openPage(slotIndex);
    const FontRecord logical = buildLogFont(j);
    const TextMeasure measure(fontForRecord(logical), measuringDevice(j));
    PageRecord& p = page(j);
    // Several setter calls between two texts put just one font on the page. The flag is cleared
    // after the append, so if that throws, the next text tries again.
    if (j.draw.fontDirty) {
        p.append(getCachedFont(j, logical));
        j.draw.fontDirty = 0;
    }
    if (j.draw.textColorDirty) {
        p.append(TextColorRecord{colorRef(j.draw.textColor)});
        j.draw.textColorDirty = 0;
    }
    // Runs after the font and colour records, so the text appended here follows them on the page.
    // Success is stored even when `draw` returns early without text, but not when it throws.
    draw(j, p, measure);
    j.lastError = kOk;
}

// A page holds 16-bit coordinates: a group starting past the largest of them is on no sheet, nor
// is the rest of the text, which is neither measured nor recorded.
constexpr int kLastPageX = 32767;

void recordGroups(PageRecord& p, const TextMeasure& measure, int x, int y, const char* text,
                  int count) {
    placeGroups(
        measure, x, y, text, count,
        [&p](int gx, int gy, const char* bytes, int n) {
            // The byte array copies the group, so the record outlives the buffer it came from,
            // such as the local copy in TV_OutputFormat.
            p.append(TextRecord{QPoint(gx, gy), QByteArray(bytes, n), textForDrawing(bytes, n)});
        },
        kLastPageX);
}

} // namespace

} // namespace tavrin

using namespace tavrin;

extern "C" {

TV_API void TV_SetFont(const char* face, int16_t style) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    DrawState& d = j->draw;
    const QByteArray given = cText(face);
    // An empty face keeps the current one, so a caller can change the style alone.
    if (!given.isEmpty() && given != d.fontFace) {
        d.fontFace = cut(given, 31);
        d.fontDirty = 1;
    }
    if (style != d.fontStyle) {
        // Style 5, for example, sets weight 700 and underline, and clears italic and strike-out.
        d.fontWeight = (style & 1) ? 700 : 400;
        d.fontItalic = (style & 2) ? 1 : 0;
        d.fontUnderline = (style & 4) ? 1 : 0;
        d.fontStrikeOut = (style & 8) ? 1 : 0;
        d.fontStyle = style;
        d.fontDirty = 1;
    }
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_SetFontSize(int16_t height, int16_t width) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    DrawState& d = j->draw;
    // Zero and negative heights are stored too; TV_OutputFormat then draws nothing.
    if (height != d.fontHeight) {
        d.fontHeight = height;
        d.fontDirty = 1;
    }
    if (width != d.fontWidth) {
        d.fontWidth = width;
        d.fontDirty = 1;
    }
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_SetFontColor(int32_t color) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    // Colour has its own flag, so changing it records no new font.
    if (color != j->draw.textColor) {
        j->draw.textColor = color;
        j->draw.textColorDirty = 1;
    }
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_Output(float x, float y, const char* text) try {
    const int s = findJob();
    if (s < 0)
        return;
    withPreparedText(s, [&](PrintJob& j, PageRecord& p, const TextMeasure& measure) {
        const QByteArray bytes = cText(text);
        recordGroups(p, measure, toDeviceX(j, x), toDeviceY(j, y), bytes.constData(),
                     int(bytes.size()));
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_OutputFormat(float x1, float y1, float x2, float y2, const char* text,
                            int16_t format) try {
    const int s = findJob();
    if (s < 0)
        return;
    withPreparedText(s, [&](PrintJob& j, PageRecord& p, const TextMeasure& measure) {
        const int height = j.draw.fontHeight;
        // The height divides the box below, so zero must not get past here.
        if (height <= 0)
            return;
        const int top = toDeviceY(j, y1);
        const int left = toDeviceX(j, x1);
        // Only whole lines count: at height 10 a line takes 20 units, so a box 75 high holds 3 and
        // one 19 high holds none. The corners may be swapped, but the text still starts at the
        // first one and runs down.
        const int lines = std::abs(int(toDeviceY(j, y2)) - top) / (2 * height);
        const int boxWidth = std::abs(int(toDeviceX(j, x2)) - left);
        // The line breaks are consumed in a copy: the caller's text may be read-only.
        QByteArray copy = cText(text);
        // fitLine writes into this buffer; `rest` walks through it and stays valid because `copy`
        // isn't changed otherwise.
        char* rest = copy.data();
        for (int i = 0; i < lines; ++i) {
            // The last line's own bytes, before fitting consumes its line break.
            const QByteArray unbroken = i == lines - 1 ? QByteArray(rest) : QByteArray();
            int lineWidth = 0;
            const int n = fitLine(measure, rest, boxWidth, &lineWidth);
            if (n == 0)
                break;
            const char* line = rest;
            int lineBytes = n;
            QByteArray cut;
            if (i == lines - 1 && runsOn(rest + n)) {
                // The text goes on past the box: the last line says so rather than ending as if
                // the text were whole.
                cut = lineWithEllipsis(measure, unbroken.left(n), boxWidth, &lineWidth);
                // The shortened line replaces only what is drawn. `lineWidth` was updated with it,
                // so the alignment below fits the ellipsis too.
                line = cut.constData();
                lineBytes = int(cut.size());
            }
            int offset = 0;
            if ((format & 3) == 1)
                offset = (boxWidth - lineWidth) / 2;
            else if ((format & 3) == 2)
                offset = boxWidth - lineWidth;
            // The row is computed in 64 bits before wrap16 brings it to 16. At height 10 the third
            // line (i = 2) lies 40 units below the top.
            recordGroups(p, measure, wrap16(left + offset),
                         wrap16(std::int64_t(top) + std::int64_t(2) * height * i), line, lineBytes);
            rest += n;
        }
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_GetTextSize(const char* text, int16_t* width, int16_t* height) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    const QByteArray bytes = cText(text);
    // Measures with a font built afresh and leaves the page and the dirty flags alone, so the next
    // text still records a pending font change.
    const TextMeasure measure(fontForRecord(buildLogFont(*j)), measuringDevice(*j));
    const QSize e = measure.extent(bytes.constData(), int(bytes.size()));
    if (width)
        *width = wrap16((e.width() + 1) / 2);
    if (height)
        *height = wrap16((e.height() + 1) / 2);
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

// Works from the context's own font, without a job. The result is the byte count of the first
// line, so a caller advances `text` by it to fit the next, as TV_OutputFormat does.
TV_API int16_t BunkatuText(tv_dc dc, char* text, int16_t width, int16_t* lineWidth) try {
    int measured = 0;
    int bytes = 0;
    if (dc && dc->device && text) {
        const TextMeasure measure(dc->font, dc->device->paintDevice());
        bytes = fitLine(measure, text, width, &measured);
    }
    // Written even when the context or text is null; the width and the result are then both 0.
    if (lineWidth)
        *lineWidth = wrap16(measured);
    return wrap16(bytes);
} catch (...) {
    tavrin::failedCall();
    if (lineWidth)
        *lineWidth = 0;
    return 0;
}

TV_API int32_t TextOutSingle(tv_dc outDC, int16_t x, int16_t y, const char* text, int16_t count,
                             tv_dc measureDC) try {
    // Rejecting a count below 1 here matters, since -1 would turn into a huge size in the cast
    // below.
    if (!outDC || !outDC->device || !measureDC || !measureDC->device || !text || count <= 0)
        return 1;
    // Never past the end of the caller's string, whatever count says.
    count = int16_t(strnlen(text, std::size_t(count)));
    const TextMeasure measure(measureDC->font, measureDC->device->paintDevice());
    // A temporary page carries the font and then the text to the output device, leaving the job's
    // page and font cache untouched. Group positions come from the measuring context's font, the
    // drawn font from the output context.
    PageRecord drawn;
    drawn.append(recordForFont(outDC->font));
    recordGroups(drawn, measure, x, y, text, count);
    outDC->device->drawDirect(drawn);
    return 1;
} catch (...) {
    tavrin::failedCall();
    return 1;
}

} // extern "C"
