// Decoded pictures: a bitmap's pixels as an image of the size it is drawn at, and the job's store
// of them, so that a picture drawn on many pages is decoded once and held once.
#pragma once

#include "engine/bmpformat.h"

#include <QByteArray>
#include <QHash>
#include <QImage>

namespace tavrin {

// Decodes the pixels of a bitmap whose header was read (`info`) into an image of the size
// bmp::plan gives for a box of boxWidth by boxHeight page units: Mono and Indexed8 images keep
// the bitmap's colour table, deeper ones are RGB32. The code: 0, 25 for pixels that cannot be
// read, 20 when there is no memory for the image. A bitmap the engine does not draw gives 0 and
// a null image.
int decodeImage(tvfile::Source& source, const bmp::Info& info, std::int64_t boxWidth, std::int64_t boxHeight,
                QImage& image);

// The pictures a job has decoded, by a key naming the file (its identity, so that a changed file
// is read again), the picture within it and the size. A picture is kept while a page holds it.
class PictureCache {
public:
    QImage find(const QByteArray& key) const { return images_.value(key); }
    void keep(const QByteArray& key, const QImage& image);
    void clear() { images_.clear(); }
    qsizetype size() const { return images_.size(); }

private:
    QHash<QByteArray, QImage> images_;
};

} // namespace tavrin
