#include "editors/saving.h"

#include "core/conventions.h"
#include "editors/texts.h"
#include "platform/context/appcontext.h"
#include "platform/data/error.h"
#include "platform/data/recordset.h"
#include "platform/forms/binder.h"
#include "platform/forms/messagebox.h"

#include <cstdlib>

namespace editors {

void SaveRecord(forms::Binder& binder) {
    db::Recordset* rs = binder.recordset();
    if (rs == nullptr)
        return;
    binder.writeBack();
    // The move writes the pending edit first; the update then finds nothing left to write.
    if (rs->recordCount() > 0)
        rs->moveLast();
    rs->update();
}

void SaveSizeError(std::exception_ptr error) {
    bool sizeExceeded = false;
    try {
        std::rethrow_exception(error);
    } catch (const db::Error& e) {
        sizeExceeded = e.number() == db::kSizeExceeded;
    } catch (...) {
    }
    if (!sizeExceeded)
        core::FatalErrorExit();
    forms::msgBox(texts::kSizeLine1 + u'\r' + texts::kSizeLine2, forms::vbExclamation);
    app::context().terminator(1);
    std::_Exit(1); // a terminator that returns must not let the failed handler go on
}

} // namespace editors
