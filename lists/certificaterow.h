#pragma once
// OpenCertificateEditor, list side (frmOutPts, ツール(&T) → 診断書作成(&C)): the patient of the
// grid's current row gets a key-only row of 32条診断書 when he has none (never a second one), then
// the certificate window opens modally on it; the list requeries when it is active again.

#include "certificates/launch.h"

namespace lists {

class ListForm;

// The grid is hidden and the hourglass on while the window loads and is open. A list without a
// current row says so and stays as it was; any other error ends the program (FatalErrorExit).
void OpenCertificateEditor(ListForm& list, certificates::CertificateKind kind);

} // namespace lists
