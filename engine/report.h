// The layout loaded into a job, as the report exports use it in place.
#pragma once

#include "engine/tavrin32.h" // tv_dc, which the job holds
#include "engine/job.h"
#include "engine/tvrformat.h"

namespace tavrin {

// The loaded body of the job's layout (empty when none is loaded).
inline tvr::Body loadedLayout(PrintJob& j) {
    if (!j.reportMemory || j.reportCount <= 0)
        return {};
    return tvr::Body(reinterpret_cast<unsigned char*>(j.reportMemory->data()),
                     static_cast<std::size_t>(j.reportMemory->size()), j.reportCount);
}

} // namespace tavrin
