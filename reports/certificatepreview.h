#pragma once
// The certificate preview the certificate editors run from their print menus: the patient's row of
// 新32条, read once, on the certificate's page 1 and then, after that window has closed, on its
// page 2 with today's date and the hospital's data.

#include "reports/launch.h"

namespace reports {

// Shows both pages modally over the editor, one after the other, and returns when page 2 has
// closed. Any error, a failing command included, ends the program through FatalErrorExit.
void PreviewCertificate(Certificate certificate, const QLineEdit& keyBox, const QLineEdit& nameBox);

} // namespace reports
