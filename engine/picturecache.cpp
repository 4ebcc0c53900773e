/*
 * Decodes a bitmap into an image sized for its box and holds decoded images by key. decodeImage
 * clears the caller's image first and fills it only when the decoder returns Ok, so a failure
 * never leaves half-drawn pixels behind. keep drops unused images before it adds one.
 */
#include "engine/picturecache.h"

#include <new>

namespace tavrin {

namespace {

// Lends the decoder the image's own rows. It holds a reference, so the image must outlive it, and
// the image must not be shared, or scanLine would first copy the pixels.
class ImageCanvas : public bmp::Canvas {
public:
    explicit ImageCanvas(QImage& image) : image_(image) {}
    unsigned char* row(int y) override { return image_.scanLine(y); }

private:
    QImage& image_;
};

} // namespace

int decodeImage(tvfile::Source& source, const bmp::Info& info, std::int64_t boxWidth, std::int64_t boxHeight,
                QImage& image) {
    image = QImage();
    if (info.layout == bmp::Layout::None)
        return bmp::Ok;
    const bmp::Size size = bmp::plan(info, boxWidth, boxHeight);
    QImage::Format format = QImage::Format_RGB32;
    if (info.layout == bmp::Layout::Mono)
        format = QImage::Format_Mono;
    else if (info.layout == bmp::Layout::Indexed)
        format = QImage::Format_Indexed8;
    QImage out;
    try {
        out = QImage(size.width, size.height, format);
    } catch (const std::bad_alloc&) {
        return bmp::NoMemory;
    }
    // QImage reports a failed allocation as a null image too, not just by throwing.
    if (out.isNull())
        return bmp::NoMemory;
    if (format != QImage::Format_RGB32)
        out.setColorTable(QList<QRgb>(info.palette.begin(), info.palette.end()));
    ImageCanvas canvas(out);
    const bmp::Code code = bmp::decode(source, info, size, canvas);
    if (code == bmp::Ok)
        image = std::move(out);
    return code;
}

void PictureCache::keep(const QByteArray& key, const QImage& image) {
    // A picture that only this store still holds was dropped with the pages that drew it.
    for (auto it = images_.begin(); it != images_.end();)
        it = it->isDetached() ? images_.erase(it) : std::next(it);
    images_.insert(key, image);
}

} // namespace tavrin
