/*
 * Seeds a patient and a certificate row under one chart number, and reads columns back through the
 * certificates' joined query.
 */
#include "certificates/certfixture.h"

#include "certificates/statements.h"

namespace certificate_tests {

void CertificateTest::addCertificate(int chart, const QVariantMap& certificate, const QVariantMap& patient) {
    addPatient(chart, patient);
    QVariantMap all = certificate;
    // Replaces any カルテID the caller passed.
    all.insert(QStringLiteral("カルテID"), chart);
    insertRow(QStringLiteral("32条診断書"), all);
}

QVariant CertificateTest::stored(int chart, const QString& column) {
    return storedBy(db::sqlText(certificates::sql::kCertificateRecordByKey), chart, column);
}

} // namespace certificate_tests
