#pragma once
// The certificate windows loaded directly on a patient's certificate row, over the record
// editors' database fixture (message boxes recorded, the program's end unwinding).

#include "certificates/certificateeditor.h"
#include "editors/editorfixture.h"

namespace certificate_tests {

using core_tests::ProgramEnded;

using editor_tests::s;

class CertificateTest : public editor_tests::EditorTest {
protected:
    // A patient with a certificate row holding the given columns of 32条診断書.
    void addCertificate(int chart, const QVariantMap& certificate = {}, const QVariantMap& patient = {});

    // A new window of type W loaded on the patient's certificate and shown (not modally).
    template <typename W> W* open(int chart) { return openAs<W>(chart); }

    // A column of the patient's joined certificate row, read on the test's own connection.
    QVariant stored(int chart, const QString& column);
};

} // namespace certificate_tests
