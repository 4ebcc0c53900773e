// The TV_Rep exports: the loaded layout's objects changed in place through their names.
// Errors are stored only, never shown: the print routines set every field and ignore them.

#include "engine/report.h"
#include "engine/textfit.h"

#include <cstring>

namespace tavrin {

namespace {

enum class Kinds { Any, Text, Lines, Filled };

bool accepts(Kinds kinds, std::int8_t kind) {
    switch (kinds) {
    case Kinds::Any: return true;
    case Kinds::Text: return kind == tvr::Text;
    case Kinds::Lines: return kind > 1;
    case Kinds::Filled: return kind > 3;
    }
    return false;
}

// Finds the first object of that name and changes it, or stores why not.
template <typename Change>
void changeObject(const char* name, Kinds kinds, Change change) {
    PrintJob* j = currentJob();
    if (!j)
        return;
    if (j->reportCount == 0) {
        j->lastError = kReportNotLoaded;
        return;
    }
    const tvr::Body body = loadedLayout(*j);
    const int i = body.find(name ? name : "");
    if (i < 0) {
        j->lastError = kNoSuchObject;
        return;
    }
    if (!accepts(kinds, static_cast<std::int8_t>(body.record(i)[tvr::field::kind]))) {
        j->lastError = kWrongObjectKind;
        return;
    }
    change(*j, body, i, body.record(i));
    j->lastError = kOk;
}

// Copies at most limit bytes of text and the terminating NUL.
void copyText(char* area, const char* text, std::size_t limit) {
    const std::size_t n = text ? strnlen(text, limit) : 0;
    if (n > 0)
        std::memcpy(area, text, n);
    area[n] = '\0';
}

// A new edge in 1/300 inch from the layout origin: the value placed as the load origin is.
std::int16_t edge(std::int16_t device, std::int16_t offset) {
    return wrap16((device + 1) / 2 - offset);
}

float userValue(int e, int offset, int margin, int scale) {
    const int v = e + offset - margin;
    if (scale != 0)
        return static_cast<float>(v) / static_cast<float>(scale);
    return static_cast<float>(static_cast<long double>(v) * 254.0L * (1.0L / 3000.0L));
}

} // namespace

} // namespace tavrin

using namespace tavrin;

extern "C" {

TV_API void TV_RepSetText(const char* name, const char* text) try {
    changeObject(name, Kinds::Text, [text](PrintJob&, const tvr::Body& body, int i, unsigned char*) {
        // A text longer than the area says so on paper, as a text longer than its box does.
        const QByteArray kept = withinCapacity(text, body.capacity(i));
        char* area = body.text(i);
        if (!kept.isEmpty())
            std::memcpy(area, kept.constData(), static_cast<std::size_t>(kept.size()));
        area[kept.size()] = '\0';
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_RepSetFont(const char* name, const char* face, int16_t style) try {
    changeObject(name, Kinds::Text, [face, style](PrintJob&, const tvr::Body& body, int i, unsigned char* r) {
        copyText(body.face(i), face, tvr::kFaceSize - 1);
        r[tvr::field::style] =
            static_cast<unsigned char>((r[tvr::field::style] & 0x03) | ((static_cast<unsigned>(style) << 2) & 0xFC));
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_RepSetFontSize(const char* name, int16_t height) try {
    changeObject(name, Kinds::Text, [height](PrintJob&, const tvr::Body&, int, unsigned char* r) {
        tvr::putI16(r + tvr::field::textHeight, height);
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_RepSetTextAlign(const char* name, int16_t align) try {
    changeObject(name, Kinds::Text, [align](PrintJob&, const tvr::Body&, int, unsigned char* r) {
        r[tvr::field::style] = static_cast<unsigned char>((r[tvr::field::style] & ~0x03) | (align & 0x03));
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_RepSetColor(const char* name, int32_t color) try {
    changeObject(name, Kinds::Any, [color](PrintJob&, const tvr::Body&, int, unsigned char* r) {
        tvr::putU32(r + tvr::field::color, static_cast<std::uint32_t>(color) & 0xFFFFFF);
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_RepSetPen(const char* name, int16_t code) try {
    changeObject(name, Kinds::Lines, [code](PrintJob&, const tvr::Body&, int, unsigned char* r) {
        tvr::putI16(r + tvr::field::penCode, code);
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_RepSetBrush(const char* name, int16_t style, int32_t color) try {
    changeObject(name, Kinds::Filled, [style, color](PrintJob&, const tvr::Body&, int, unsigned char* r) {
        const std::uint32_t stored = tvr::getU32(r + tvr::field::brush);
        const std::uint32_t fileStyle =
            style == -1 ? stored >> 24 : static_cast<std::uint32_t>(tvr::engineBrushToFile(style & 0xFF));
        const std::uint32_t rgb = color == -1 ? stored : static_cast<std::uint32_t>(color);
        tvr::putU32(r + tvr::field::brush, (fileStyle << 24) | (rgb & 0xFFFFFF));
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_RepSetVisible(const char* name, int16_t visible) try {
    changeObject(name, Kinds::Any, [visible](PrintJob&, const tvr::Body&, int, unsigned char* r) {
        r[tvr::field::visible] = visible != 0 ? 1 : 0;
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_RepSetPos(const char* name, float x1, float y1, float x2, float y2) try {
    changeObject(name, Kinds::Any, [=](PrintJob& j, const tvr::Body&, int, unsigned char* r) {
        std::int16_t left = tvr::getI16(r + tvr::field::left);
        std::int16_t top = tvr::getI16(r + tvr::field::top);
        std::int16_t right = wrap16(left + tvr::getI16(r + tvr::field::width));
        std::int16_t bottom = wrap16(top + tvr::getI16(r + tvr::field::height));
        if (x1 != -1.0f)
            left = edge(toDeviceX(j, x1), j.reportOffsetX);
        if (y1 != -1.0f)
            top = edge(toDeviceY(j, y1), j.reportOffsetY);
        if (x2 != -1.0f)
            right = edge(toDeviceX(j, x2), j.reportOffsetX);
        if (y2 != -1.0f)
            bottom = edge(toDeviceY(j, y2), j.reportOffsetY);
        tvr::putI16(r + tvr::field::left, std::min(left, right));
        tvr::putI16(r + tvr::field::top, std::min(top, bottom));
        tvr::putI16(r + tvr::field::width, wrap16(std::abs(right - left)));
        tvr::putI16(r + tvr::field::height, wrap16(std::abs(bottom - top)));
    });
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_RepGetPos(const char* name, float* x1, float* y1, float* x2, float* y2) try {
    changeObject(name, Kinds::Any, [=](PrintJob& j, const tvr::Body&, int, unsigned char* r) {
        const int left = tvr::getI16(r + tvr::field::left);
        const int top = tvr::getI16(r + tvr::field::top);
        const int right = left + tvr::getI16(r + tvr::field::width);
        const int bottom = top + tvr::getI16(r + tvr::field::height);
        const DrawState& d = j.draw;
        if (x1)
            *x1 = userValue(left, j.reportOffsetX, d.marginX, d.scaleX);
        if (y1)
            *y1 = userValue(top, j.reportOffsetY, d.marginY, d.scaleY);
        if (x2)
            *x2 = userValue(right, j.reportOffsetX, d.marginX, d.scaleX);
        if (y2)
            *y2 = userValue(bottom, j.reportOffsetY, d.marginY, d.scaleY);
    });
} catch (...) {
    tavrin::failedCall();
}

} // extern "C"
