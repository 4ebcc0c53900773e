#pragma once
// The preview window of a banded report: Qt's print preview (zoom, pages, page setup, printing)
// over the report laid out for the printer's paper. The report is laid out when the window is
// made, so a fault in its data shows in the caller that makes it; the paper or orientation chosen
// in the window lays it out again from the same rows.

#include "platform/print/reportlayout.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace print {

namespace detail {
// Made before the dialog and destroyed after it, which keeps a pointer to it.
struct PreviewPrinter {
    QPrinter reportPrinter_{QPrinter::HighResolution};
};
} // namespace detail

class ReportPreview : private detail::PreviewPrinter, public QPrintPreviewDialog {
public:
    // The rows must outlive the window. Raises what layoutReport raises.
    ReportPreview(ReportDefinition report, const Rows& rows, QWidget* parent = nullptr);

    const ReportDefinition& report() const { return report_; }
    const LaidOutReport& laidOut() const { return laidOut_; }
    QPrinter& reportPrinter() { return reportPrinter_; }

private:
    void paint(QPrinter* target);

    ReportDefinition report_;
    const Rows& rows_;
    QDate today_;
    LaidOutReport laidOut_;
};

} // namespace print
