#include "certificates/launch.h"

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "platform/forms/owner.h"
#include "platform/forms/textbox.h"

#include <QPointer>

namespace certificates {

void OpenCertificateEditor(CertificateKind kind, qlonglong chartId, QWidget* list) {
    // A new window at each opening: it loads afresh on exactly this patient.
    QPointer<CertificateEditor> editor;
    switch (kind) {
    case CertificateKind::PublicFunding:
        editor = new frm32New(list);
        break;
    case CertificateKind::Handbook:
        editor = new frmWelfare(list);
        break;
    case CertificateKind::OutpatientSupport:
        editor = new frmJiritsu(list);
        break;
    }
    if (!editor->load(chartId)) { // the file was busy on another PC: told, nothing to show
        delete editor.data();
        return;
    }
    editor->Text1->setValue(chartId); // the value the bound key already holds: nothing to save
    forms::execOver(editor, list);
}

} // namespace certificates
