#include "reports/launchers.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "platform/forms/activation.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/owner.h"
#include "platform/forms/placement.h"
#include "platform/print/reportpreview.h"
#include "reports/certificatepreview.h"
#include "reports/dbmain.h"
#include "reports/frmstat.h"
#include "reports/launch.h"
#include "reports/texts.h"

#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>

namespace reports {

namespace {

// Each report exists once per process: its window, while it is open.
std::array<QPointer<print::ReportPreview>, 8> windows;

QPointer<print::ReportPreview>& windowOf(ReportId id) {
    return windows[static_cast<std::size_t>(id)];
}

enum class Show { Modal, Modeless };

// The check sheets open together: the first at the work area's top left corner, each next one a
// title bar's height below and right of it, so that every caption shows, all of one size that
// keeps each frame within the work area.
void cascade(print::ReportPreview* window, int earlier) {
    const QMargins frame = forms::expectedFrame(window);
    const int step = std::max(frame.top(), 24) + 6;
    const QRect area = window->screen()->availableGeometry();
    constexpr int kSheets = 3;
    const QSize client(area.width() - (kSheets - 1) * step - frame.left() - frame.right(),
                       area.height() - (kSheets - 1) * step - frame.top() - frame.bottom());
    window->resize(window->size().boundedTo(client));
    window->move(area.topLeft() + QPoint(step, step) * earlier);
}

// Runs the report's command (or takes its open rows), lays the report out and shows its preview.
// When the window closes the report ends: it closes its command's recordset, so that the next
// showing queries again.
void showReport(ReportId id, print::ReportDefinition report, Show how) {
    QPointer<print::ReportPreview>& open = windowOf(id);
    if (open && open->isVisible()) { // a check sheet still open: the same report again
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    // Reading the rows and laying the pages out takes a while over a large database.
    forms::setBusy(true);
    const QString command = report.dataMember;
    auto rows = std::make_shared<print::RecordsetRows>(dbMain().open(command));
    auto* window = new print::ReportPreview(std::move(report), *rows);
    forms::setBusy(false);
    window->setObjectName(window->report().name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    forms::watchActivation(window, [] {});
    // The connection lives as long as the window, and keeps the rows it shows for as long.
    QObject::connect(window, &QDialog::finished, window, [command, rows] { dbMain().close(command); });
    open = window;
    if (how == Show::Modeless) {
        // A window of its own beside the list, which may cover it: kept over no window.
        window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        int earlier = 0;
        for (const QPointer<print::ReportPreview>& w : windows)
            earlier += w && w != window && !w->isModal() && w->isVisible() ? 1 : 0;
        cascade(window, earlier);
        window->show();
        return;
    }
    forms::execOver(window, nullptr); // over the list whose menu opened it
}

// A launcher: any error of its steps, the command's included, ends the program.
template <typename Steps> void launch(Steps steps) {
    try {
        steps();
    } catch (const std::exception&) {
        forms::setBusy(false);
        core::FatalErrorExit();
    }
}

QString treatmentTitle() {
    const core::HospitalInfo hospital = core::HospitalData(dbMain().connection());
    return hospital.name + texts::kTreatmentSeparator + hospital.department + texts::kTreatmentSuffix;
}

void showPortrait(ReportId id) {
    launch([id] { showReport(id, reportDefinition(id), Show::Modal); });
}

} // namespace

void ShowRpt32Alert() {
    showPortrait(ReportId::Rpt32Alert);
}

void ShowRptWelfareAlert() {
    showPortrait(ReportId::RptWelfareAlert);
}

void ShowRptGenkyoAlert() {
    showPortrait(ReportId::RptGenkyoAlert);
}

void ShowRptPtCaution() {
    showPortrait(ReportId::RptPtCaution);
}

void ShowRptTreatment() {
    launch([] {
        print::ReportDefinition report = reportDefinition(ReportId::RptTreatment);
        print::setCaption(report, kPageHeader, QStringLiteral("Label1"), treatmentTitle());
        report.caption = treatmentTitle();
        report.orientation = print::Orientation::Portrait;
        showReport(ReportId::RptTreatment, std::move(report), Show::Modal);
    });
}

void ShowRptAdmPsy() {
    launch([] {
        for (const ReportId id : {ReportId::RptAdmPsy1, ReportId::RptAdmPsy2, ReportId::RptAdmPsy3}) {
            print::ReportDefinition report = reportDefinition(id);
            report.orientation = print::Orientation::Landscape;
            showReport(id, std::move(report), Show::Modeless);
        }
    });
}

print::ReportPreview* reportWindow(ReportId id) {
    return windowOf(id).data();
}

void registerReports() {
    showRpt32Alert = &ShowRpt32Alert;
    showRptWelfareAlert = &ShowRptWelfareAlert;
    showRptGenkyoAlert = &ShowRptGenkyoAlert;
    showRptPtCaution = &ShowRptPtCaution;
    showRptTreatment = &ShowRptTreatment;
    showRptAdmPsy = &ShowRptAdmPsy;
    previewCertificate = &PreviewCertificate;
    openStatistics = &OpenStatistics;
}

} // namespace reports
