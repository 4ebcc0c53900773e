// Draws the records of a placeable metafile, already mapped onto the page box, into a page.
#pragma once

#include "engine/pagerecord.h"
#include "engine/wmfformat.h"

#include <QByteArray>

namespace tavrin {

class PictureCache;

// Maps every record of mf with m (in place) and appends what it draws to page, between a save and
// a restore of the page's state, so that pens, brushes, colours, modes and the clip set by the
// metafile end with it. The clip records (IntersectClipRect, ExcludeClipRect, OffsetClipRgn,
// SelectClipRgn, a region selected) and the saves and restores round them are worked out here:
// the page gets the clip each drawing has, once for each drawing whose clip changed. What clip
// arithmetic a picture may cost is bounded; a picture that asks for more keeps the clip it had
// reached, as a drawing context whose region memory has run out does.
// Bitmaps in the metafile are decoded at the size they are drawn at; with a cache and the key of
// the file they come from, each is decoded once for the job and shared by every page.
void playMetafile(const wmf::Metafile& mf, const wmf::Mapping& m, PageRecord& page, PictureCache* cache = nullptr,
                  const QByteArray& fileKey = {});

// The bounds of a picture's clip arithmetic: rectangles gone through in region operations, and
// rectangles of the clips put on the page.
inline constexpr std::int64_t kClipWork = 4'000'000;
inline constexpr std::int64_t kClipRects = 100'000;

} // namespace tavrin
