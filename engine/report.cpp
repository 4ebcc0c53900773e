// TV_LoadReport and TV_PlayReport: a report-layout file read into the job in one block, and drawn
// onto the page being recorded with the job's own text, shape and picture calls.

#include "engine/report.h"

#include "engine/filesource.h"
#include "engine/pictures.h"

#include <new>

namespace tavrin {

namespace {

std::int16_t loadFailed(int slot, PrintJob& j, std::int16_t code) {
    j.reportMemory.reset();
    j.reportCount = 0;
    j.lastError = code;
    showEngineError(slot, code);
    return code;
}

void playObject(const tvr::Body& body, int i, int originX, int originY) {
    const unsigned char* r = body.record(i);
    const float x1 = static_cast<float>(originX + tvr::getI16(r + tvr::field::left));
    const float y1 = static_cast<float>(originY + tvr::getI16(r + tvr::field::top));
    const float x2 = x1 + static_cast<float>(tvr::getI16(r + tvr::field::width));
    const float y2 = y1 + static_cast<float>(tvr::getI16(r + tvr::field::height));
    const auto color = static_cast<std::int32_t>(tvr::getU32(r + tvr::field::color) & 0xFFFFFF);
    const int kind = r[tvr::field::kind];
    if (kind == tvr::Text) {
        char* text = body.text(i);
        switch (tvr::pictureKind(text, body.capacity(i))) {
        case tvr::Picture::Bitmap:
            TV_Bitmap(text + 5, x1, y1, x2, y2);
            return;
        case tvr::Picture::Metafile:
            TV_MetaFile(text + 5, x1, y1, x2, y2);
            return;
        case tvr::Picture::None:
            break;
        }
        const int style = r[tvr::field::style];
        TV_SetFont(body.face(i), static_cast<std::int16_t>((style >> 2) & 0x0F));
        TV_SetFontSize(tvr::getI16(r + tvr::field::textHeight), 0);
        TV_SetFontColor(color);
        TV_OutputFormat(x1, y1, x2, y2, text, static_cast<std::int16_t>(style & 3));
        return;
    }
    if (kind < tvr::Line || kind > tvr::RoundBox)
        return;
    TV_SetPen(tvr::getI16(r + tvr::field::penCode));
    TV_SetPenColor(color);
    if (kind == tvr::Line) {
        TV_Line(x1, y1, x2, y2);
        return;
    }
    if (kind == tvr::RisingLine) {
        TV_Line(x2, y1, x1, y2);
        return;
    }
    const std::uint32_t brush = tvr::getU32(r + tvr::field::brush);
    TV_SetBrush(static_cast<std::int16_t>(tvr::fileBrushToEngine(static_cast<int>(brush >> 24))),
                static_cast<std::int32_t>(brush & 0xFFFFFF));
    if (kind == tvr::Box)
        TV_BoxFill(x1, y1, x2, y2);
    else if (kind == tvr::Ellipse)
        TV_CircleFill(x1, y1, x2, y2);
    else
        TV_RoundBoxFill(x1, y1, x2, y2);
}

// What playing a layout changes in the job and gives back afterwards.
struct SavedState {
    DrawState draw;
    std::int16_t lastError;
    std::int16_t meta[8];

    explicit SavedState(const PrintJob& j)
        : draw(j.draw), lastError(j.lastError),
          meta{j.metaSourceOriginX, j.metaSourceOriginY, j.metaSourceExtentX, j.metaSourceExtentY,
               j.metaTargetOriginX, j.metaTargetOriginY, j.metaTargetExtentX, j.metaTargetExtentY} {}
    void restore(PrintJob& j) const {
        j.draw = draw;
        j.lastError = lastError;
        j.metaSourceOriginX = meta[0];
        j.metaSourceOriginY = meta[1];
        j.metaSourceExtentX = meta[2];
        j.metaSourceExtentY = meta[3];
        j.metaTargetOriginX = meta[4];
        j.metaTargetOriginY = meta[5];
        j.metaTargetExtentX = meta[6];
        j.metaTargetExtentY = meta[7];
    }
};

} // namespace

} // namespace tavrin

using namespace tavrin;

extern "C" {

TV_API int16_t TV_LoadReport(float x, float y, const char* path) try {
    const int slot = findJob();
    if (slot < 0)
        return kNoJob;
    PrintJob& j = job(slot);
    // A layout loaded before is gone even if this load fails.
    j.reportMemory.reset();
    j.reportCount = 0;

    tvfile::FileSource file;
    if (!file.open(nativePath(path).constData()))
        return loadFailed(slot, j, kReportNotOpened);
    tvr::Body body;
    const tvr::LoadCode code = tvr::load(
        file,
        [&j](std::size_t n) -> unsigned char* {
            try {
                j.reportMemory.emplace(static_cast<qsizetype>(n), '\0');
                return reinterpret_cast<unsigned char*>(j.reportMemory->data());
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        },
        body);
    if (code != tvr::Loaded)
        return loadFailed(slot, j, static_cast<std::int16_t>(code));
    j.reportCount = static_cast<std::int16_t>(body.count());
    // The origin in 1/300 inch, as the job's scale and margin place it now.
    j.reportOffsetX = static_cast<std::int16_t>(toDeviceX(j, x) / 2);
    j.reportOffsetY = static_cast<std::int16_t>(toDeviceY(j, y) / 2);
    j.lastError = kOk;
    return kOk;
} catch (...) {
    return tavrin::failedCall();
}

TV_API void TV_PlayReport(void) try {
    const int slot = findJob();
    if (slot < 0)
        return;
    PrintJob& j = job(slot);
    if (j.reportCount == 0) {
        j.lastError = kReportNotLoaded;
        showEngineError(slot, kReportNotLoaded);
        return;
    }
    openPage(slot);
    const SavedState saved(j);
    // File values in 1/300 inch map one to one onto user units.
    TV_SetMargin(0, 0);
    TV_SetScale(1, 1);
    const tvr::Body body = loadedLayout(j);
    for (int i = 0; i < body.count(); ++i) {
        if (body.record(i)[tvr::field::visible] == 0)
            continue;
        playObject(body, i, j.reportOffsetX, j.reportOffsetY);
    }
    // Errors of the drawing calls (a picture that cannot be read) are not reported.
    saved.restore(j);
    j.draw.fontDirty = 1;
    j.draw.textColorDirty = 1;
    j.draw.penDirty = 1;
    j.draw.brushDirty = 1;
    j.reportMemory.reset();
    j.reportCount = 0;
    j.lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

} // extern "C"
