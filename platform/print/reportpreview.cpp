#include "platform/print/reportpreview.h"

#include "platform/context/appcontext.h"
#include "platform/print/reportpaint.h"

#include <QGuiApplication>
#include <QScreen>

namespace print {

ReportPreview::ReportPreview(ReportDefinition report, const Rows& rows, QWidget* parent)
    : QPrintPreviewDialog(&reportPrinter_, parent), report_(std::move(report)), rows_(rows),
      today_(app::now().date()) {
    reportPrinter_.setPageOrientation(report_.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                                    : QPageLayout::Portrait);
    reportPrinter_.setFullPage(true);
    reportPrinter_.setDocName(report_.caption);
    laidOut_ = layoutReport(report_, rows_, PageSetup{paperTwips(reportPrinter_), today_});
    setWindowTitle(report_.caption);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(area.width() * 3 / 4, area.height() * 9 / 10);
    }
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { paint(target); });
}

void ReportPreview::paint(QPrinter* target) {
    const QSize paper = paperTwips(*target);
    if (paper != laidOut_.paper) // the same day as before: the window shows the moment it was made
        laidOut_ = layoutReport(report_, rows_, PageSetup{paper, today_});
    printReport(laidOut_, *target);
}

} // namespace print
