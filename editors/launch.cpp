#include "editors/launch.h"

#include "editors/frmallpt.h"
#include "editors/frminpt.h"
#include "editors/frmkanwapt.h"
#include "editors/frmnewpt.h"
#include "editors/frmoutpt.h"
#include "platform/forms/owner.h"
#include "platform/forms/textbox.h"

#include <QPointer>

namespace editors {

bool OpenRecordEditor(RecordEditorKind kind, qlonglong key, QWidget* list) {
    // A new editor at each opening: it loads on exactly the row asked for.
    QPointer<RecordEditor> editor;
    switch (kind) {
    case RecordEditorKind::InPt:
        editor = new frmInPt(list);
        break;
    case RecordEditorKind::AllPt:
        editor = new frmAllPt(list);
        break;
    case RecordEditorKind::OutPt:
        editor = new frmOutPt(list);
        break;
    case RecordEditorKind::KanwaPt:
        editor = new frmKanwaPt(list);
        break;
    }
    if (!editor->load(key)) {
        delete editor.data();
        return false;
    }
    editor->Text1->setValue(key); // the value the bound key already holds: nothing to save
    forms::execOver(editor, list);
    return true;
}

void OpenNewRecordEditor(qlonglong episodeKey, QWidget* list) {
    QPointer<RecordEditor> editor = new frmNewPt(list);
    if (!editor->load(episodeKey)) {
        delete editor.data();
        return;
    }
    forms::execOver(editor, list);
}

} // namespace editors
