// DeleteEpisode (frmAllPts): the current row's episode and its examination row. Each deletion is
// written at once; an episode registered without its examination row stays deleted and ends the
// program with its own message.

#include "lists/listform.h"

#include "core/conventions.h"
#include "lists/statements.h"
#include "lists/texts.h"
#include "platform/context/appcontext.h"
#include "platform/forms/messagebox.h"

#include <cstdlib>

namespace lists {

void ListForm::deleteEpisode() {
    try {
        // Read before the question, as the command always did: rows another PC adds meanwhile
        // are not seen by this run.
        episodes_ = std::make_unique<db::Recordset>(connection_, db::sqlText(sql::kEpisodeRows));
        examinations_ = std::make_unique<db::Recordset>(connection_, db::sqlText(sql::kExaminationRows));
        if (forms::msgBox(texts::kDeleteQuestion, forms::vbYesNo + forms::vbQuestion) != forms::vbYes)
            return;
        const db::Predicate episode{
            {QStringLiteral("入退院ID"), db::Op::Eq, currentText(QStringLiteral("入退院ID"))}};
        episodes_->setFilter(episode);
        episodes_->deleteCurrent();
        examinations_->setFilter(episode);
        examinations_->deleteCurrent();
        requeryList();
        episodes_.reset();
        examinations_.reset();
    } catch (const db::Error& e) {
        if (core::TellFileBusy(e, core::BusyOutcome::NothingChanged)) { // nothing deleted: the list stays for another try
            episodes_.reset();
            examinations_.reset();
            return;
        }
        if (e.number() != db::kNoCurrentRecord)
            core::FatalErrorExit();
        forms::msgBox(texts::kIncompleteEpisode, forms::vbCritical);
        app::context().terminator(1);
        std::_Exit(1); // a terminator that returns must not let the handler go on
    }
}

} // namespace lists
