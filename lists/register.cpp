/*
 * Ties the list windows to the command slots and window openers that menus and other code call
 * through. registerCommands stores a function in each command slot named there, and
 * registerListWindows hands core one opener per window kind. The small templates turn an enum
 * value into a function of its own, because a slot or opener takes a plain function that has no
 * room for an extra argument. When a command runs it gets the ListForm it was chosen in and works
 * on that window's grid or current row.
 */
#include "editors/launch.h"
#include "lists/certificaterow.h"
#include "lists/csv/csvexport.h"
#include "lists/launch.h"
#include "lists/listform.h"
#include "lists/newrecord.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/datagrid.h"

#include <QApplication>

namespace lists {

// A window counts as loaded only while visible, so a hidden ListForm of the same kind is passed
// over. Gives null when none matches.
ListForm* loadedListForm(Kind kind) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = dynamic_cast<ListForm*>(w);
            list != nullptr && list->kind() == kind && list->isVisible())
            return list;
    return nullptr;
}

namespace {

// Shows a list window modelessly, loading it first when it is not loaded.
template <Kind kind> QWidget* openListForm() {
    // An open window is brought forward instead of a second one being made for the same kind.
    if (ListForm* loaded = loadedListForm(kind)) {
        loaded->activateWindow();
        return loaded;
    }
    auto* w = new ListForm(kind);
    w->show();
    return w;
}

// OpenRecordEditor, list side: grid hidden and hourglass while the editor loads on the current row;
// the list requeries and shows its grid again when it is active again.
void openRecordEditor(ListForm& list) {
    try {
        list.DataGrid1->hide();
        forms::setBusy(true);
        editors::RecordEditorKind kind = editors::RecordEditorKind::InPt;
        switch (list.kind()) {
        case Kind::InPts:
            kind = editors::RecordEditorKind::InPt;
            break;
        case Kind::AllPts:
            kind = editors::RecordEditorKind::AllPt;
            break;
        case Kind::OutPts: {
            bool number = false;
            // toLongLong clears the flag for empty text as well, so a row without a readable value
            // raises an error, handled below like a failed read, instead of passing as 0.
            const long long palliative = list.currentText(QStringLiteral("緩和チェック")).toLongLong(&number);
            if (!number)
                throw db::Error(db::kUnspecified, QStringLiteral("緩和チェック"));
            // 0 opens the outpatient editor; any other number, such as the -1 the palliative
            // statements select on, opens the palliative one.
            kind = palliative == 0 ? editors::RecordEditorKind::OutPt : editors::RecordEditorKind::KanwaPt;
            break;
        }
        }
        const qlonglong key = list.currentValue(QStringLiteral("入退院ID")).toLongLong();
        if (!editors::OpenRecordEditor(kind, key, &list)) { // the file was busy: told, no editor shown
            // With no editor shown, the list would stay hidden behind the hourglass, so both are
            // undone here.
            forms::setBusy(false);
            list.DataGrid1->show();
        }
    } catch (const db::Error& e) {
        list.currentRowFailed(e);
    }
}

template <CsvExportId id> void exportCsv(ListForm& list) {
    ExportCsv(id, list.DataGrid1);
}

template <certificates::CertificateKind kind> void openCertificate(ListForm& list) {
    OpenCertificateEditor(list, kind);
}

} // namespace

// The menu tables keep the address of a slot, not the function in it, so they may be built before
// or after this runs.
void registerCommands() {
    commands::openRecordEditor = &openRecordEditor;
    commands::createNewRecord = &CreateNewRecord;
    commands::exportInPtsCsv = &exportCsv<CsvExportId::InPts>;
    commands::exportDischargedCsv = &exportCsv<CsvExportId::Discharged>;
    commands::exportAllPtsCsv = &exportCsv<CsvExportId::AllPts>;
    commands::exportRawDataCsv = &exportCsv<CsvExportId::RawData>;
    commands::exportOutPtsCsv = &exportCsv<CsvExportId::OutPts>;
    commands::exportLiaisonNowCsv = &exportCsv<CsvExportId::LiaisonNow>;
    commands::exportLiaisonAllCsv = &exportCsv<CsvExportId::LiaisonAll>;
    commands::exportKanwaNowCsv = &exportCsv<CsvExportId::KanwaNow>;
    commands::exportKanwaNowKeitaiCsv = &exportCsv<CsvExportId::KanwaNowKeitai>;
    commands::exportKanwaAllCsv = &exportCsv<CsvExportId::KanwaAll>;
    commands::exportResearchConsultCsv = &exportCsv<CsvExportId::ResearchConsult>;
    commands::open32NewCertificate = &openCertificate<certificates::CertificateKind::PublicFunding>;
    commands::openWelfareCertificate = &openCertificate<certificates::CertificateKind::Handbook>;
}

void registerListWindows() {
    core::setListWindowOpener(Kind::InPts, openListForm<Kind::InPts>);
    core::setListWindowOpener(Kind::OutPts, openListForm<Kind::OutPts>);
    core::setListWindowOpener(Kind::AllPts, openListForm<Kind::AllPts>);
}

} // namespace lists
