// TV_Bitmap and TV_MetaFile: a bitmap file or a placeable metafile stretched into a box of the
// page being recorded.

#include "engine/pictures.h"

#include "engine/tavrin32.h" // tv_dc, which the job holds
#include "engine/bmpformat.h"
#include "engine/filesource.h"
#include "engine/job.h"
#include "engine/picturecache.h"
#include "engine/wmfformat.h"
#include "engine/wmfplayer.h"

#include <QFile>
#include <QImage>

#include <cmath>
#include <cstring>

namespace tavrin {

// The CP932 bytes are decoded to Unicode and encoded again as Qt encodes local file names, since a
// Japanese name has other bytes on a UTF-8 file system.
QByteArray nativePath(const char* cp932Path) {
    return QFile::encodeName(fromCp932(cText(cp932Path)));
}

namespace {

struct Box {
    std::int16_t x1, y1, x2, y2; // page units
};

int drawBitmapFile(PrintJob& j, const char* path, const Box& b) {
    tvfile::FileSource file;
    if (!file.open(nativePath(path).constData()))
        return kPictureNotOpened;
    bmp::Info info;
    if (const bmp::Code code = bmp::readFileHeader(file, info); code != bmp::Ok)
        return code;
    // Leaves before the store is touched: decodeImage would give a null image with code 0, and
    // that would be kept and recorded.
    if (info.layout == bmp::Layout::None)
        return kOk;
    // Decoded once for the job at each size it is drawn at, and shared by the pages.
    const std::int64_t width = std::int64_t(b.x2) - b.x1, height = std::int64_t(b.y2) - b.y1;
    const bmp::Size size = bmp::plan(info, width, height);
    // The key ends in the planned size, as in path|identity:640x480, so two boxes that plan to the
    // same size share one image.
    const QByteArray key = nativePath(path) + '|' + QByteArray::fromStdString(file.identity()) + ':' +
                           QByteArray::number(size.width) + 'x' + QByteArray::number(size.height);
    QImage image = j.pictures.find(key);
    if (image.isNull()) {
        if (const int code = decodeImage(file, info, width, height, image); code != kOk)
            return code;
        j.pictures.keep(key, image);
    }
    // The record and the store now share the pixels. The record's hold is what stops a later keep
    // from dropping the image.
    page(j).append(ImageRecord{QRect(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1), std::move(image), QRect()});
    return kOk;
}

int drawMetaFileFile(PrintJob& j, const char* path, const Box& b) {
    tvfile::FileSource file;
    if (!file.open(nativePath(path).constData()))
        return kPictureNotOpened;
    wmf::Metafile mf;
    const wmf::Code code = wmf::readFile(file, mf);
    if (code != wmf::Ok)
        return code;
    const wmf::Mapping m = wmf::mappingFor(mf.bounds, b.x1, b.y1, b.x2, b.y2);
    // The mapping goes into the job only once the file has been read, so a failed read leaves the
    // values of the metafile before it.
    j.metaSourceOriginX = m.sourceOriginX;
    j.metaSourceOriginY = m.sourceOriginY;
    j.metaSourceExtentX = m.sourceExtentX;
    j.metaSourceExtentY = m.sourceExtentY;
    j.metaTargetOriginX = m.targetOriginX;
    j.metaTargetOriginY = m.targetOriginY;
    j.metaTargetExtentX = m.targetExtentX;
    j.metaTargetExtentY = m.targetExtentY;
    playMetafile(mf, m, page(j), &j.pictures, nativePath(path) + '|' + QByteArray::fromStdString(file.identity()));
    return kOk;
}

using Drawer = int (*)(PrintJob&, const char*, const Box&);

// The steps shared by both calls. Without a job the result is -1 and no lastError is written. The
// page is opened before the drawer runs, so it is open even when the picture fails. trunc cuts
// toward zero: 12.7 becomes 12 and -3.9 becomes -3. The drawer's code is both stored and returned,
// so a success sets lastError back to 0.
std::int32_t drawPicture(Drawer draw, const char* path, float x1, float y1, float x2, float y2) {
    const int slot = findJob();
    if (slot < 0)
        return -1;
    PrintJob& j = job(slot);
    openPage(slot);
    // The box snaps to whole user units (whole millimetres by default).
    const Box b{toDeviceX(j, std::trunc(x1)), toDeviceY(j, std::trunc(y1)), toDeviceX(j, std::trunc(x2)),
                toDeviceY(j, std::trunc(y2))};
    const int code = draw(j, path ? path : "", b);
    j.lastError = static_cast<std::int16_t>(code);
    return code;
}

} // namespace

} // namespace tavrin

extern "C" {

// The try covers the whole body, so that no C++ exception crosses the C interface; the caller gets
// the value of failedCall instead.
TV_API int32_t TV_Bitmap(const char* path, float x1, float y1, float x2, float y2) try {
    return tavrin::drawPicture(tavrin::drawBitmapFile, path, x1, y1, x2, y2);
} catch (...) {
    return tavrin::failedCall();
}

TV_API int32_t TV_MetaFile(const char* path, float x1, float y1, float x2, float y2) try {
    return tavrin::drawPicture(tavrin::drawMetaFileFile, path, x1, y1, x2, y2);
} catch (...) {
    return tavrin::failedCall();
}

} // extern "C"
