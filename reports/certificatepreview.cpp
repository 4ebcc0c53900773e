#include "reports/certificatepreview.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "platform/context/appcontext.h"
#include "platform/forms/activation.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/owner.h"
#include "platform/print/reportformat.h"
#include "platform/print/reportpreview.h"
#include "reports/certificatepages.h"
#include "reports/dbmain.h"
#include "reports/definitions.h"
#include "reports/texts.h"

#include <QLineEdit>

#include <exception>

namespace reports {

namespace {

struct Pages {
    CertificatePage first;
    QString firstCaption;
    CertificatePage second;
    QString secondCaption;
};

Pages pagesOf(Certificate certificate) {
    if (certificate == Certificate::PublicFunding)
        return {CertificatePage::Rpt32New, texts::kCaption32New1, CertificatePage::Rpt32New2,
                texts::kCaption32New2};
    return {CertificatePage::RptWelfare1, texts::kCaptionWelfare1, CertificatePage::RptWelfare2,
            texts::kCaptionWelfare2};
}

// One page in its preview window, modal over the editor; returns when the user has closed it.
void showPage(print::ReportDefinition page, const print::Rows& row, QWidget* editor) {
    page.orientation = print::Orientation::Portrait;
    print::ReportPreview window(std::move(page), row);
    window.setObjectName(window.report().name);
    forms::watchActivation(&window, [] {});
    forms::setBusy(false); // read and laid out
    forms::execOver(&window, editor);
}

} // namespace

void PreviewCertificate(Certificate certificate, const QLineEdit& keyBox, const QLineEdit& nameBox) {
    try {
        forms::setBusy(true);
        const Pages pages = pagesOf(certificate);
        QWidget* editor = keyBox.window();
        SetPrmNo(keyBox.text());
        // The patient's row, read now for both pages: a result another preview left open is of
        // another patient, or older.
        print::DataEnvironment& env = dbMain();
        env.close(command::kCertificate);
        const print::RecordsetRows row(env.open(command::kCertificate));

        print::ReportDefinition first = certificatePage(pages.first);
        first.caption = nameBox.text() + pages.firstCaption;
        showPage(std::move(first), row, editor);

        // Page 2 is prepared once page 1 has closed: its day is the day it opens.
        forms::setBusy(true);
        print::ReportDefinition second = certificatePage(pages.second);
        second.caption = nameBox.text() + pages.secondCaption;
        print::setCaption(second, kDetail, kLabelToday,
                          print::formatValue(app::now().date(), texts::kCertificateDayFormat));
        const core::HospitalInfo hospital = core::HospitalData(env.connection());
        print::setCaption(second, kDetail, kLabelHospitalName, hospital.name);
        print::setCaption(second, kDetail, kLabelHospitalAddress, hospital.address);
        print::setCaption(second, kDetail, kLabelHospitalPhone, hospital.phone);
        showPage(std::move(second), row, editor);
        env.close(command::kCertificate);
    } catch (const std::exception&) {
        forms::setBusy(false);
        core::FatalErrorExit();
    }
}

} // namespace reports
