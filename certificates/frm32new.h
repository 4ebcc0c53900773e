#pragma once
// frm32New, the diagnosis certificate for public funding of outpatient care, on four tabs; and
// frmJiritsu, the outpatient-support certificate: the same controls on the same columns laid out
// on seven tabs, with inputs on its basic-data tab that nothing stores. The list's design never
// offers frmJiritsu; it is complete all the same.

#include "certificates/certificateeditor.h"

namespace certificates {

class frm32New : public CertificateEditor {
public:
    // Builds the window hidden; load() reads the patient's certificate (OpenCertificateEditor).
    explicit frm32New(QWidget* opener = nullptr);
};

class frmJiritsu : public CertificateEditor {
public:
    explicit frmJiritsu(QWidget* opener = nullptr);
};

} // namespace certificates
