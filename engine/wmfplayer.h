// Draws the records of a placeable metafile, already mapped onto the page box, into a page.
#pragma once

#include "engine/pagerecord.h"
#include "engine/wmfformat.h"

namespace tavrin {

// Maps every record of mf with m (in place) and appends what it draws to page, between a save and
// a restore of the page's state, so that pens, brushes, colours and modes set by the metafile end
// with it.
void playMetafile(const wmf::Metafile& mf, const wmf::Mapping& m, PageRecord& page);

} // namespace tavrin
