#include "editors/launch.h"

#include "editors/frmallpt.h"
#include "editors/frminpt.h"
#include "editors/frmkanwapt.h"
#include "editors/frmnewpt.h"
#include "platform/forms/textbox.h"

#include <QPointer>

namespace editors {

bool hasRecordEditor(RecordEditorKind kind) {
    return kind == RecordEditorKind::InPt || kind == RecordEditorKind::AllPt ||
           kind == RecordEditorKind::KanwaPt;
}

bool OpenRecordEditor(RecordEditorKind kind, qlonglong key, QWidget* list) {
    if (!hasRecordEditor(kind))
        return false;
    // A new editor at each opening: it loads on exactly the row asked for.
    QPointer<RecordEditor> editor;
    if (kind == RecordEditorKind::AllPt)
        editor = new frmAllPt(list);
    else if (kind == RecordEditorKind::KanwaPt)
        editor = new frmKanwaPt(list);
    else
        editor = new frmInPt(list);
    editor->load(key);
    editor->Text1->setValue(key); // the value the bound key already holds: nothing to save
    editor->exec();
    return true;
}

void OpenNewRecordEditor(qlonglong episodeKey, QWidget* list) {
    QPointer<RecordEditor> editor = new frmNewPt(list);
    editor->load(episodeKey);
    editor->exec();
}

} // namespace editors
