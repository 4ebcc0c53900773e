#pragma once
// The preview window of a banded report, with the tool bar of Qt's print preview (fit width, fit
// page, zoom, orientation, first / previous / page number / next / last page, single, facing or
// all pages, page setup, print) over the report laid out for the printer's paper.
//
// The report is paginated when the window is made, so a fault in its data shows in the caller
// that makes it, and the page count is known at once; a page is laid out and painted only when it
// comes into view (page 1 at once) or is printed, and only the few pages last shown are kept
// painted: what the window holds grows with the pages looked at, not with the rows. The paper or
// orientation chosen in the window paginates it again from the same rows.

#include "platform/print/reportlayout.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QDialog>
#include <QPixmap>
#include <QPrinter>
#include <QSet>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QIntValidator;
class QLineEdit;

namespace print {

// The pages of a paged report side by side in one, two or as many columns as fit, each painted
// when it comes into view.
class PageView : public QAbstractScrollArea {
public:
    enum class Zoom { FitWidth, FitPage, Custom };
    enum class Mode { Single, Facing, All };

    explicit PageView(QWidget* parent = nullptr);

    // The report shown (it must outlive the view or the next call); the view keeps its page.
    void setReport(const PagedReport* report);
    int pageCount() const;
    int currentPage() const { return current_; } // 1-based; 0 without pages
    void setCurrentPage(int page);

    Zoom zoomMode() const { return zoomMode_; }
    void setZoomMode(Zoom mode);
    double zoomFactor() const { return zoom_; } // 1: the paper's own size on the screen
    void setZoomFactor(double factor);
    Mode viewMode() const { return mode_; }
    void setViewMode(Mode mode);

    // The pages painted since the report was set (1-based).
    const QSet<int>& paintedPages() const { return painted_; }

    std::function<void()> changed; // the current page, the zoom or the number of pages changed

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pageSize() const; // at the current zoom, in pixels
    int columns() const;
    double spacing() const;
    QRectF pageRect(int index) const; // in content coordinates
    QSizeF contentSize() const;
    void relayout();
    void updateCurrent();
    QPixmap painted(int index, const QSize& size);
    void paintOn(QPainter& painter, int index, double scale);
    void showAgainAt(int page);
    void notify();

    const PagedReport* report_ = nullptr;
    Zoom zoomMode_ = Zoom::FitPage;
    Mode mode_ = Mode::Single;
    double zoom_ = 1.0;
    int current_ = 0;
    QCache<int, QPixmap> pixmaps_;
    QSet<int> painted_;
};

class ReportPreview : public QDialog {
public:
    // The rows must outlive the window. Raises what layoutReport raises.
    ReportPreview(ReportDefinition report, const Rows& rows, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const ReportDefinition& report() const { return report_; }
    QPrinter& reportPrinter() { return printer_; }

    int pageCount() const { return paged_->pageCount(); }
    PageView* pageView() const { return view_; }
    // Every page laid out at once (for checks of what the pages hold; the window itself lays out
    // only the pages it shows or prints).
    const LaidOutReport& laidOut() const;

    // What the tool bar's print does: the print dialog, then every page (or the range chosen) on
    // the printer, then the window closes.
    void print();
    // Prints without asking, on the window's printer as it is set up.
    void printPages();

private:
    void paginate();
    void buildToolBar();
    void refreshToolBar();
    void setOrientation(QPageLayout::Orientation orientation);
    bool canSetUpPage() const;
    void pageSetup();

    QPrinter printer_{QPrinter::HighResolution};
    ReportDefinition report_;
    const Rows& rows_;
    QDate today_;
    std::optional<PagedReport> paged_;
    mutable std::optional<LaidOutReport> all_;
    PageView* view_ = nullptr;
    QAction* fitWidth_ = nullptr;
    QAction* fitPage_ = nullptr;
    QAction* portrait_ = nullptr;
    QAction* landscape_ = nullptr;
    QAction* first_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
    QAction* single_ = nullptr;
    QAction* facing_ = nullptr;
    QAction* overview_ = nullptr;
    QAction* pageSetup_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QLineEdit* pageNumber_ = nullptr;
    QIntValidator* pageNumbers_ = nullptr;
    QLabel* pageTotal_ = nullptr;
};

} // namespace print
