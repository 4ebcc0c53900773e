#pragma once
// What the outpatient list opens in the certificate editors, without including their windows.
//
// The list side of opening a certificate (the items of 診断書作成(&C)) stays with the list: it
// hides its grid, sets the hourglass, adds the patient's key-only certificate row when there is
// none, calls OpenCertificateEditor, and requeries when it is active again.

#include <QtGlobal>

class QWidget;

namespace certificates {

enum class CertificateKind {
    PublicFunding,     // frm32New
    Handbook,          // frmWelfare
    OutpatientSupport, // frmJiritsu
};

// OpenCertificateEditor, editor side: loads a new window of `kind` on the patient `chartId`, whose
// certificate row exists (its whole load runs first), writes the chart ID into its hidden Text1
// and shows it modally; returns when it has closed. A failing load shows the fatal message,
// unloads `list` and then the window, and ends the program.
void OpenCertificateEditor(CertificateKind kind, qlonglong chartId, QWidget* list);

} // namespace certificates
