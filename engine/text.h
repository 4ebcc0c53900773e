// The job's text: its logical font, measuring on the job's device and recording on its page.
#pragma once

#include "engine/tavrin32.h" // tv_dc, which the job holds
#include "engine/job.h"
#include "engine/pagerecord.h"

namespace tavrin {

// The logical font of the job's font state (sizes in page units).
FontRecord buildLogFont(const PrintJob& j);

// The cached font equal to `font`, created in the next slot when none is (recorded on the page
// that the next text is drawn on).
const FontRecord& getCachedFont(PrintJob& j, const FontRecord& font);

} // namespace tavrin
