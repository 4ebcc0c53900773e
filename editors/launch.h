#pragma once
// What the list windows open in the record editors, without including the editors' windows.
//
// The list side of opening a record (its mnuFileOpen, the grid's double click and Enter) stays
// with the list: it hides its grid, sets the hourglass, reads the current row's 入退院ID (and, in
// the outpatient list, 緩和チェック to choose the kind), calls OpenRecordEditor, and requeries
// when it is active again. Errors of its grid (6160) are its own to report.

#include <QtGlobal>

class QWidget;

namespace editors {

enum class RecordEditorKind {
    InPt,    // frmInPt, from frmInPts
    AllPt,   // frmAllPt, from frmAllPts
    OutPt,   // frmOutPt, from frmOutPts when 緩和チェック reads 0
    KanwaPt, // frmKanwaPt, from frmOutPts otherwise
};

// OpenRecordEditor, from the key on: loads a new editor of `kind` on episode `key` (its whole
// load runs first), writes the key into its hidden Text1 and shows it modally; returns when the
// editor has closed (the pointer as the editor left it). A load that met a file busy on another
// PC has said so and returns false without showing the editor. Any other failing load shows the
// fatal message, unloads `list` and then the editor, and ends the program.
bool OpenRecordEditor(RecordEditorKind kind, qlonglong key, QWidget* list);

// CreateNewRecord, editor side: loads frmNewPt on episode `episodeKey`, the one the list's command
// has just added (its examination row is added when it has none), and shows it modally; returns
// when it has closed. A load that met a file busy on another PC has said so and shows nothing (the
// episode is there; opened later, its examination row is added then). Any other failing load shows
// the fatal message, unloads the three list windows and the editor, and ends the program.
void OpenNewRecordEditor(qlonglong episodeKey, QWidget* list);

} // namespace editors
